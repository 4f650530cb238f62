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
dir="$datos/wan"
mkdir -p "$dir"
chmod 700 "$dir"
# The owner's password: the server checks it on the network, as a
# department's does; it serves the relay too, at this machine's address.
[ -f "$dir/clave" ] || head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$dir/clave"
chmod 644 "$dir/clave"  # initdb reads it as the server's user
export PGPASSFILE="$dir/pgpass"
printf '*:*:*:licencias:%s\n' "$(cat "$dir/clave")" >"$PGPASSFILE"
chmod 600 "$PGPASSFILE"
source "$(dirname "$0")/servidor.sh"
inicia_servidor "$dir" "" --auth-local=trust --auth-host=scram-sha-256 --pwfile="$dir/clave"
url="postgresql://licencias@127.0.0.1:$port/licencias"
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
