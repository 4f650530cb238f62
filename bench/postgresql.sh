#!/usr/bin/env bash
# make bench-postgresql: the benchmark on SQLite and on a PostgreSQL server of
# its own, whose data stays under the bench folder so that its databases are
# made once. Usage: bench/postgresql.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
datos=${LICENCIAS_BENCH_DATOS:-$build/bench-datos}
source "$(dirname "$0")/servidor.sh"
inicia_servidor "$datos/postgresql" "-c shared_buffers=512MB" -A trust
LICENCIAS_BENCH_DB="postgresql://licencias@127.0.0.1:$port/licencias" "$(dirname "$0")/bench.sh" "$build"
