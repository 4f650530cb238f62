#!/usr/bin/env bash
# The standby takes over: a pg_auto_failover formation on this machine (a
# monitor, a primary and its standby), the database prepared with the
# program's own commands on the primary, with the clerks' rules in pg_hba.conf
# of both nodes, four workstations registering applications through the
# program's register service, and the primary killed with SIGKILL half way.
# Passes when every application a workstation saw stored is on the new
# primary, once, as it was sent, and each workstation registers again
# within 30 seconds. Usage: tests/failover/failover.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
aqui=$(cd "$(dirname "$0")" && pwd)
source "$aqui/formacion.sh"
readonly Puestos=4 ReanudaEnSegundos=30 AntesDeLaCaidaSegundos=5 TrasReanudarSegundos=3
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

dir=$(mktemp -d /tmp/licencias-failover.XXXXXX)
puestos=()
termina() {
  local pid
  for pid in "${puestos[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  detiene_formacion "$dir"
}
trap termina EXIT

falla() {
  echo "[failover] FALLA: $*" >&2
  monitor_sql "SELECT nodename, reportedstate, goalstate FROM pgautofailover.node" >&2 || true
  tail -n 5 "$dir"/puesto*.errores >&2 2>/dev/null || true
  exit 1
}

# The address every workstation is given: both servers, the one that takes
# writes chosen at each connection.
direccion() {
  echo "postgresql://$1@127.0.0.1/licencias?host=127.0.0.1,127.0.0.1&port=$puerto1,$puerto2&target_session_attrs=read-write"
}

clave() {
  head -c 18 /dev/urandom | base64 | tr -d '/+='
}

# Waits up to `segundos` for `condicion` (a command), while every
# workstation still runs.
espera() {
  local segundos=$1 que=$2 pid
  shift 2
  for _ in $(seq $((segundos * 10))); do
    "$@" && return 0
    for pid in "${puestos[@]}"; do
      kill -0 "$pid" 2>/dev/null || falla "un puesto terminó antes de tiempo, esperando $que"
    done
    sleep 0.1
  done
  falla "pasaron $segundos s esperando $que"
}

todos_tienen() {
  local i
  for i in $(seq "$Puestos"); do
    grep -q "$1" "$dir/puesto$i.$2" 2>/dev/null || return 1
  done
}

inicia_formacion "$dir"
primario=$(nodo_primario)
echo "[failover] monitor en $monitor, nodos en $puerto1 y $puerto2; primario: nodo $primario"

# What IT does once: the database's owner on the primary (it replicates),
# the clerks' and the owner's rules in pg_hba.conf of each node (a file of
# its own on each), then the program's commands on the primary alone.
clave_dueno=$(clave)
clave_puestos=$(clave)
como_superusuario "$puerto1" licencias "CREATE ROLE licencias LOGIN CREATEROLE PASSWORD '$clave_dueno'"
como_superusuario "$puerto1" licencias "ALTER DATABASE licencias OWNER TO licencias"
for n in 1 2; do
  hba="$dir/nodo$n/pg_hba.conf"
  { printf 'host licencias +licencias_usuarios_licencias 127.0.0.1/32 scram-sha-256\n'
    printf 'host licencias licencias 127.0.0.1/32 scram-sha-256\n'
    cat "$hba"; } >"$hba.nuevo"
  cat "$hba.nuevo" >"$hba"
  rm "$hba.nuevo"
  como_superusuario "$(puerto_de "$n")" licencias "SELECT pg_reload_conf()" >/dev/null
done
export PGPASSFILE="$dir/pgpass"
{
  printf '127.0.0.1:*:licencias:licencias:%s\n' "$clave_dueno"
  for i in $(seq "$Puestos"); do
    printf '127.0.0.1:*:licencias:puesto%s:%s\n' "$i" "$clave_puestos"
  done
} >"$PGPASSFILE"
chmod 600 "$PGPASSFILE"
"$build/licencias" servidor preparar --db "$(direccion licencias)"
for i in $(seq "$Puestos"); do
  printf '%s\n' "$clave_puestos" |
    "$build/licencias" usuario agregar "puesto$i" --nombre "Puesto $i" --accesos 1,5 --db "$(direccion licencias)" >/dev/null
done

# The accounts reached the standby: each clerk opens a session there with
# its own password, and reads the register.
en_el_respaldo() {
  psql -X -q -At "host=127.0.0.1 port=$puerto2 user=puesto$1 dbname=licencias" \
    -c "SELECT count(*) FROM TLicencias" >/dev/null 2>&1
}
for i in $(seq "$Puestos"); do
  espera 10 "la cuenta puesto$i en el respaldo" en_el_respaldo "$i"
done
echo "[failover] servidor preparar y $Puestos cuentas de funcionarios en el primario; las cuentas entran también al respaldo"

for i in $(seq "$Puestos"); do
  "$build/tests/failover/puesto_failover" registra --db "$(direccion "puesto$i")" --serie "$i" \
    --diario "$dir/puesto$i.diario" >"$dir/puesto$i.salida" 2>"$dir/puesto$i.errores" &
  puestos+=($!)
done
espera 30 "que los puestos registren" todos_tienen listo salida
sleep "$AntesDeLaCaidaSegundos"
mata_nodo "$primario"
echo "[failover] nodo $primario (el primario) muerto con SIGKILL"
espera $((ReanudaEnSegundos + 30)) "que los puestos vuelvan a registrar" todos_tienen reanuda diario
sleep "$TrasReanudarSegundos"
for pid in "${puestos[@]}"; do
  kill -TERM "$pid"
done
for pid in "${puestos[@]}"; do
  wait "$pid" || falla "un puesto terminó con error"
done
puestos=()
nuevo=$(nodo_primario)
echo "[failover] primario ahora: nodo $nuevo"

diarios=()
for i in $(seq "$Puestos"); do
  diarios+=("$dir/puesto$i.diario")
done
estado=0
"$build/tests/failover/puesto_failover" comprueba --db "$(direccion licencias)" \
  --reanuda-en "$ReanudaEnSegundos" "${diarios[@]}" || estado=$?

# The killed node, started again, rejoins as the standby of the new
# primary: what it had written that the standby never confirmed is
# undone, and it holds the very rows the new primary holds.
contenido() {
  psql -X -q -At "host=127.0.0.1 port=$1 user=licencias dbname=licencias" -c \
    "SELECT count(*) || ' ' || md5(coalesce(string_agg(FolioActual || '|' || Nombres, ',' ORDER BY FolioActual), ''))
     FROM TLicencias" 2>/dev/null
}
iguales() {
  [ "$(contenido "$(puerto_de "$primario")")" = "$(contenido "$(puerto_de "$nuevo")")" ]
}
reanima_nodo "$primario"
esperados=("primary" "primary")
esperados[primario - 1]=secondary
espera_estados "${esperados[*]}" 120 || falla "el nodo $primario no volvió como respaldo"
espera 10 "que el nodo $primario tenga lo mismo que el nodo $nuevo" iguales
read -r filas _ <<<"$(contenido "$(puerto_de "$nuevo")")"
echo "[failover] el nodo $primario volvió como respaldo del nodo $nuevo y guarda las mismas $filas solicitudes"
exit "$estado"
