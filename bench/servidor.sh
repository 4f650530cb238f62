# Sourced by the bench's scripts. inicia_servidor DIR "SERVER OPTIONS"
# [INITDB OPTIONS...] makes once, in DIR, a PostgreSQL server of the
# bench's own with the user "licencias" and its database "licencias",
# starts it on a random port of the loopback (its socket in DIR) and sets
# $port; the server stops when the script exits. Its data stays, so that
# the bench's databases are made once.
inicia_servidor() {
  local opciones=$2
  dir_servidor=$1
  shift 2
  bin_servidor=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  port=$((20000 + RANDOM % 10000))
  mkdir -p "$dir_servidor"
  # The server refuses to run as root: it runs as the postgres user then.
  como_servidor=()
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$dir_servidor"
    como_servidor=(runuser -u postgres --)
  fi
  if [ ! -d "$dir_servidor/datos" ]; then
    "${como_servidor[@]}" "$bin_servidor/initdb" -D "$dir_servidor/datos" -U licencias -E UTF8 \
      --locale=C.UTF-8 "$@" >/dev/null
  fi
  trap detiene_servidor EXIT
  "${como_servidor[@]}" "$bin_servidor/pg_ctl" -D "$dir_servidor/datos" -l "$dir_servidor/registro" -w \
    -o "-k $dir_servidor -p $port -c listen_addresses=127.0.0.1 $opciones" start >/dev/null
  if [ -z "$(psql -h "$dir_servidor" -p "$port" -U licencias -d postgres -tAc \
    "SELECT 1 FROM pg_database WHERE datname = 'licencias'")" ]; then
    "${como_servidor[@]}" "$bin_servidor/createdb" -h "$dir_servidor" -p "$port" -U licencias licencias
  fi
}

detiene_servidor() {
  "${como_servidor[@]}" "$bin_servidor/pg_ctl" -D "$dir_servidor/datos" -m fast stop >/dev/null 2>&1 || true
}
