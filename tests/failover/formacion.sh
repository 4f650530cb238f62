# Sourced by tests/failover/failover.sh. A throwaway pg_auto_failover
# formation on the loopback: a monitor and two PostgreSQL nodes, each its
# own process group, with their data, configuration and logs in one folder.
#   inicia_formacion DIR   starts the monitor, the primary and its standby,
#                          sets $monitor, $puerto1, $puerto2 and $bin_pg
#   puerto_de N            prints node N's port
#   como_superusuario PUERTO BASE SQL   runs SQL as the servers' superuser
#   mata_nodo N            kills node N (its keeper, server and sessions)
#                          with SIGKILL, as a machine that goes off
#   reanima_nodo N         starts node N again
#   nodo_primario          prints 1 or 2: the node that takes writes now
#   detiene_formacion DIR  stops what is left and removes DIR
# The tool refuses to run as root: it runs as the postgres user then.

# How long the monitor waits before it hands the primary's role to the
# standby. With the tool's defaults a standby took about 50 s here to take
# writes after its primary went off; with these, about 10 s. The
# standby waits for the old primary to stop taking writes on its own
# (primary_demote_timeout) longer than a keeper that lost the monitor and
# its standby takes to stop them (network_partition_timeout), so that two
# nodes never take writes at once.
readonly AjustesMonitor=(
  "pgautofailover.health_check_period = 1000"
  "pgautofailover.health_check_timeout = 1000"
  "pgautofailover.health_check_max_retries = 1"
  "pgautofailover.health_check_retry_delay = 500"
  "pgautofailover.node_considered_unhealthy_timeout = 3000"
  "pgautofailover.primary_demote_timeout = 6000"
)
readonly AjustesNodo=("timeout.network_partition_timeout 4")

# pg_autoctl with the formation's own configuration folders, as the
# server's account, from the formation's folder.
autoctl() {
  (cd "$dir_formacion" && "${como_pg[@]}" env "${entorno_autoctl[@]}" pg_autoctl "$@")
}

# Runs `pg_autoctl ARGS` in a process group of its own, logging into
# DIR/NOMBRE.log, and keeps the group's id in grupo[NOMBRE].
lanza() {
  local nombre=$1
  shift
  (cd "$dir_formacion" && exec setsid "${como_pg[@]}" env "${entorno_autoctl[@]}" pg_autoctl "$@") \
    >>"$dir_formacion/$nombre.log" 2>&1 &
  grupo[$nombre]=$!
  disown
}

puerto_de() {
  local variable="puerto$1"
  echo "${!variable}"
}

como_superusuario() {
  psql -X -q -v ON_ERROR_STOP=1 -At -h 127.0.0.1 -p "$1" -U "$superusuario" -d "$2" -c "$3"
}

# A new server's data folder for `nombre`, its socket in the formation's
# folder (the system's socket folder is the postgres account's alone). The
# standby's is copied from the primary's.
crea_datos() {
  "${como_pg[@]}" "$bin_pg/initdb" -D "$dir_formacion/$1" --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  echo "unix_socket_directories = '$dir_formacion/ejecucion'" >>"$dir_formacion/$1/postgresql.conf"
}

monitor_sql() {
  psql -X -q -At "postgres://autoctl_node@127.0.0.1:$monitor/pg_auto_failover" -c "$1"
}

# Waits up to `segundos` until the monitor reports every node in its goal
# state and each state in `estados` (space separated, in node order).
espera_estados() {
  local estados=$1 segundos=$2 vistos="" puerto
  for _ in $(seq $((segundos * 2))); do
    vistos=$(monitor_sql "SELECT string_agg(reportedstate::text, ' ' ORDER BY nodeid)
                          FROM pgautofailover.node WHERE reportedstate = goalstate" 2>/dev/null || true)
    [ "$vistos" = "$estados" ] && return 0
    # A standby's base backup waits for the primary's next checkpoint.
    for puerto in "$puerto1" "$puerto2"; do
      como_superusuario "$puerto" postgres CHECKPOINT >/dev/null 2>&1 || true
    done
    sleep 0.5
  done
  echo "formación: los nodos no llegaron a «$estados» en $segundos s (están en «$vistos»)" >&2
  monitor_sql "SELECT nodename, reportedstate, goalstate FROM pgautofailover.node" >&2 || true
  return 1
}

inicia_formacion() {
  dir_formacion=$1
  # The server's version the tool's extension is built for.
  local control version
  control=$(ls /usr/share/postgresql/*/extension/pgautofailover.control | sort -V | tail -n 1)
  version=${control#/usr/share/postgresql/}
  bin_pg=/usr/lib/postgresql/${version%%/*}/bin
  monitor=$((20000 + RANDOM % 10000))
  puerto1=$((monitor + 1))
  puerto2=$((monitor + 2))
  # The tool's configuration, state and pid files, all in the folder.
  entorno_autoctl=(PATH="$bin_pg:/usr/bin:/bin" LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$dir_formacion/config"
                   XDG_DATA_HOME="$dir_formacion/estado" XDG_RUNTIME_DIR="$dir_formacion/ejecucion"
                   PGHOST="$dir_formacion/ejecucion")
  # The servers' superuser is the account that made them.
  como_pg=()
  superusuario=$(id -un)
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$dir_formacion"
    como_pg=(runuser -u postgres --)
    superusuario=postgres
  fi
  "${como_pg[@]}" mkdir "$dir_formacion/ejecucion"
  declare -gA grupo=()
  crea_datos monitor
  crea_datos nodo1
  lanza monitor create monitor --pgdata "$dir_formacion/monitor" --pgport "$monitor" \
    --hostname 127.0.0.1 --auth trust --no-ssl --run
  for _ in $(seq 60); do
    monitor_sql "SELECT 1" >/dev/null 2>&1 && break
    sleep 0.5
  done
  local ajuste
  for ajuste in "${AjustesMonitor[@]}"; do
    como_superusuario "$monitor" pg_auto_failover "ALTER SYSTEM SET ${ajuste/ = / TO }" >/dev/null
  done
  como_superusuario "$monitor" pg_auto_failover "SELECT pg_reload_conf()" >/dev/null
  local n
  for n in 1 2; do
    lanza "nodo$n" create postgres --pgdata "$dir_formacion/nodo$n" --pgport "$(puerto_de "$n")" \
      --hostname 127.0.0.1 --listen 127.0.0.1 --name "nodo$n" --dbname licencias \
      --auth trust --no-ssl --monitor "postgres://autoctl_node@127.0.0.1:$monitor/pg_auto_failover?sslmode=disable" --run
    if [ "$n" = 1 ]; then
      espera_estados "single" 60
    fi
  done
  espera_estados "primary secondary" 120
  for n in 1 2; do
    for ajuste in "${AjustesNodo[@]}"; do
      # shellcheck disable=SC2086
      autoctl config set --pgdata "$dir_formacion/nodo$n" $ajuste >/dev/null
    done
  done
}

nodo_primario() {
  monitor_sql "SELECT substr(nodename, 5) FROM pgautofailover.node
               WHERE reportedstate = goalstate AND goalstate IN ('primary', 'wait_primary', 'single')"
}

# Starts node N again, after mata_nodo: it rejoins as the standby of the
# node that took over.
reanima_nodo() {
  lanza "nodo$1" run --pgdata "$dir_formacion/nodo$1"
}

# The ids to kill for `nombre`: its process group (the keeper and its
# server's postmaster) and the postmaster's children, each of which the
# server makes a group of its own. The postmaster named in the data folder
# counts only while it runs on that folder.
procesos_de() {
  local nombre=$1 postmaster
  echo "-${grupo[$nombre]}"
  postmaster=$(head -n 1 "$dir_formacion/$nombre/postmaster.pid" 2>/dev/null) || return 0
  tr '\0' ' ' <"/proc/$postmaster/cmdline" 2>/dev/null | grep -qF -- "-D $dir_formacion/$nombre " || return 0
  echo "$postmaster"
  ps -o pid= --ppid "$postmaster" || true
}

# SIGKILL to each process of `nombre`, at once, as a machine that goes off.
mata() {
  # shellcheck disable=SC2046
  kill -KILL -- $(procesos_de "$1") 2>/dev/null || true
  unset "grupo[$1]"
}

mata_nodo() {
  mata "nodo$1"
}

detiene_formacion() {
  local nombre
  for nombre in "${!grupo[@]}"; do
    mata "$nombre"
  done
  rm -rf "$1"
}
