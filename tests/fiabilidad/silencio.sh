#!/usr/bin/env bash
# A link to the server that goes silent. Run inside a network namespace of
# its own (unshare -n, as root): a throwaway server on its loopback, a
# command whose statement waits on it, then the loopback taken down
# (packets dropped, nothing reset). Prints the seconds the command took to
# give up after that, its exit status and its messages.
# Usage: silencio.sh PROGRAM tests/servidor_postgresql.sh
set -u
programa=$1 script=$2
ip link set lo up
source "$script"
dir=$(mktemp -d /tmp/licencias-silencio.XXXXXX)
trap 'ip link set lo up; detiene_postgresql "$dir"' EXIT
inicia_postgresql "$dir" >/dev/null 2>&1
db="postgresql://licencias@127.0.0.1:$puerto/licencias?sslmode=disable"
"$programa" --db "$db" bitacora >/dev/null 2>&1
# Another session holds the table the command reads, so that the command's
# statement waits on the server when the link goes silent.
"$bin_pg/psql" -h 127.0.0.1 -p "$puerto" -U licencias licencias -q \
  -c "BEGIN; LOCK TABLE TBitacora IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(60)" >/dev/null 2>&1 &
sleep 1
"$programa" --db "$db" bitacora >/dev/null 2>"$dir/error" &
comando=$!
sleep 1
ip link set lo down
inicio=$(date +%s.%N)
wait "$comando"
estado=$?
fin=$(date +%s.%N)
echo "segundos=$(echo "$fin - $inicio" | bc)"
echo "estado=$estado"
cat "$dir/error"
