#!/usr/bin/env bash
# make bench-wan: every clerk action, a command's start and a few commands
# through the bench's own relay, which puts 0, 30 and then 80 ms of round
# trip between the program and a PostgreSQL server of the bench's own that
# checks passwords as a department's does, holding 100,000 generated
# applications (LICENCIAS_BENCH_CANTIDAD another number). Its data stays in
# build/bench-datos/wan, so it is filled once. For each action it prints
# the round trips counted on the wire and the time.
# Usage: bench/wan.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
datos=${LICENCIAS_BENCH_DATOS:-$build/bench-datos}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
dir="$datos/wan"
port=$((20000 + RANDOM % 10000))
mkdir -p "$dir"
chmod 700 "$dir"

# The server refuses to run as root: it runs as the postgres user then.
como=()
if [ "$(id -u)" = 0 ]; then
  chown postgres "$dir"
  como=(runuser -u postgres --)
fi
export PGPASSFILE="$dir/pgpass"
if [ ! -d "$dir/datos" ]; then
  head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$dir/clave"
  "${como[@]}" "$bin/initdb" -D "$dir/datos" --auth-local=trust --auth-host=scram-sha-256 \
    --pwfile="$dir/clave" -U licencias -E UTF8 --locale=C.UTF-8 >/dev/null
fi
# The owner's password serves any port of the loopback, the relay's too.
printf '127.0.0.1:*:*:licencias:%s\n' "$(cat "$dir/clave")" >"$PGPASSFILE"
chmod 600 "$PGPASSFILE" "$dir/clave"
detiene() {
  "${como[@]}" "$bin/pg_ctl" -D "$dir/datos" -m fast stop >/dev/null 2>&1 || true
}
trap detiene EXIT
"${como[@]}" "$bin/pg_ctl" -D "$dir/datos" -l "$dir/registro" -w \
  -o "-k $dir -p $port -c listen_addresses=127.0.0.1" start >/dev/null
url="postgresql://licencias@127.0.0.1:$port/licencias"
if [ -z "$(psql "postgresql://licencias@127.0.0.1:$port/postgres" -tAc "SELECT 1 FROM pg_database WHERE datname = 'licencias'")" ]; then
  "${como[@]}" "$bin/createdb" -h "$dir" -p "$port" -U licencias licencias
fi
"$build/bench/llena_base" --db "$url" --total "${LICENCIAS_BENCH_CANTIDAD:-100000}" >/dev/null
psql "$url" -qc "VACUUM ANALYZE"
# A clerk with every flag, whose password the bench types at the login.
clave=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
if psql "$url" -tAc "SELECT 1 FROM TUsuarios WHERE Usuario = 'escribiente'" | grep -q 1; then
  printf '%s\n' "$clave" | "$build/licencias" --db "$url" usuario clave escribiente >/dev/null
else
  printf '%s\n' "$clave" | "$build/licencias" --db "$url" usuario agregar escribiente \
    --nombre "Escribiente" --accesos todos >/dev/null
fi
LICENCIAS_BENCH_CLAVE=$clave "$build/bench/rendimiento" --db "$url" --red "${LICENCIAS_BENCH_RED:-0,30,80}" \
  --usuario escribiente
