#!/usr/bin/env bash
# make bench: makes (or reuses) the two bench databases and times every clerk
# action and monthly run on them, the literal way (on a fresh copy of each)
# beside the program's; on SQLite, and on PostgreSQL too when
# LICENCIAS_BENCH_DB names a database of a PostgreSQL server
# (postgresql://usuario@servidor:puerto/base; the bench databases are made
# beside it). Usage: bench/bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
datos=${LICENCIAS_BENCH_DATOS:-$build/bench-datos}
mkdir -p "$datos"

# A million applications over twenty years (about 4,000 a month), and a
# million over six months (164,000 a month: the busiest month an office could
# have), both in date order as a register grows.
bases=(veinte_anios seis_meses)
llena() {  # CONEXION BASE
  case $2 in
    veinte_anios) "$build/bench/llena_base" --db "$1" --total 1000000 --desde-anio 2005 --hasta-anio 2024 ;;
    seis_meses) "$build/bench/llena_base" --db "$1" --total 1000000 --en-orden ;;
  esac
}
mide() {  # CONEXION COPIA: the literal way runs on the copy
  # shellcheck disable=SC2086
  "$build/bench/rendimiento" --db "$1" --literal "$2" ${LICENCIAS_BENCH_OPCIONES:-}
  echo
}

# The import of the twenty years' million applications into an empty
# database: its time, rows per second and (with /usr/bin/time) peak memory.
mide_importacion() {  # ORIGEN DESTINO QUE
  local inicio fin filas memoria=""
  local medidor=()
  [ -x /usr/bin/time ] && medidor=(/usr/bin/time -f %M -o "$datos/importar.kb")
  inicio=$(date +%s%N)
  filas=$("${medidor[@]}" "$build/licencias" --db "$2" importar --origen "$1" |
    sed -n 's/^TLicencias: leídas \([0-9]*\).*/\1/p')
  fin=$(date +%s%N)
  [ -x /usr/bin/time ] && memoria=$(tail -n 1 "$datos/importar.kb")
  awk -v ns=$((fin - inicio)) -v filas="$filas" -v kb="$memoria" -v que="$3" 'BEGIN {
    s = ns / 1e9
    printf "importar %s: %d solicitudes en %.1f s, %d filas/s", que, filas, s, filas / s
    if (kb != "") printf ", %d MB", kb / 1024
    printf "\n"
  }'
}

for base in "${bases[@]}"; do
  conexion="sqlite:$datos/$base.sqlite"
  llena "$conexion" "$base"
  rm -f "$datos/$base-literal.sqlite"*
  cp "$datos/$base.sqlite" "$datos/$base-literal.sqlite"
  mide "$conexion" "sqlite:$datos/$base-literal.sqlite"
done
rm -f "$datos/importada.sqlite"*
mide_importacion "sqlite:$datos/veinte_anios.sqlite" "sqlite:$datos/importada.sqlite" "SQLite a SQLite"
rm -f "$datos/importada.sqlite"*

if [ -n "${LICENCIAS_BENCH_DB:-}" ]; then
  servidor=${LICENCIAS_BENCH_DB%/*}
  prefijo=${LICENCIAS_BENCH_DB##*/}
  for base in "${bases[@]}"; do
    nombre="${prefijo}_$base"
    if [ -z "$(psql "$LICENCIAS_BENCH_DB" -tAc "SELECT 1 FROM pg_database WHERE datname = '$nombre'")" ]; then
      psql "$LICENCIAS_BENCH_DB" -qc "CREATE DATABASE $nombre"
    fi
    conexion="$servidor/$nombre"
    llena "$conexion" "$base"
    # What autovacuum does on a server in use: statistics for the planner.
    psql "$conexion" -qc "VACUUM ANALYZE"
    copia="${nombre}_literal"
    psql "$LICENCIAS_BENCH_DB" -qc "DROP DATABASE IF EXISTS $copia"
    # The server's own workers may still be reading the database a moment.
    for intento in 1 2 3 4 5; do
      psql "$LICENCIAS_BENCH_DB" -qc "CREATE DATABASE $copia TEMPLATE $nombre" && break
      [ "$intento" = 5 ] && exit 1
      sleep 5
    done
    mide "$conexion" "$servidor/$copia"
  done
  importada="${prefijo}_importada"
  psql "$LICENCIAS_BENCH_DB" -qc "DROP DATABASE IF EXISTS $importada"
  psql "$LICENCIAS_BENCH_DB" -qc "CREATE DATABASE $importada"
  mide_importacion "sqlite:$datos/veinte_anios.sqlite" "$servidor/$importada" "SQLite a PostgreSQL"
  psql "$LICENCIAS_BENCH_DB" -qc "DROP DATABASE $importada"
fi
