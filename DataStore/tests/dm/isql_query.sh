#!/usr/bin/env bash
# Queries through isql, unixODBC and the real driver against the java test
# server: a filter of two conjuncts and a whole table over documents written
# here, a missing table refused with its SQLSTATE. Then the program given as
# arguments runs. Run by with_servers.sh.
set -euo pipefail

fail() { printf 'isql_query: %s\n' "$*" >&2; exit 1; }
host_isql() { LD_PRELOAD=$MD_DM_PRELOAD isql "$@"; }

db="isqlq_$$"
/usr/bin/python3 - "mongodb://$MD_DM_JAVA/" "$db" <<'PY'
import sys, pymongo
client = pymongo.MongoClient(sys.argv[1], serverSelectionTimeoutMS=10000)
client[sys.argv[2]].coll.insert_many([{"_id": i, "a": i, "b": "x" if i % 3 else "y"} for i in range(1, 8)])
PY
errors=$(mktemp)
# Also run before the exec at the end, which skips the EXIT trap.
cleanup() {
  cat "$errors" >&2 2>/dev/null || true
  rm -f "$errors" "$errors.segment"
  /usr/bin/python3 -c 'import pymongo,sys; pymongo.MongoClient(sys.argv[1]).drop_database(sys.argv[2])' \
    "mongodb://$MD_DM_JAVA/" "$db" >/dev/null 2>&1 || true
}
trap cleanup EXIT

connection="DRIVER=DocODBC;Server=${MD_DM_JAVA%:*};Port=${MD_DM_JAVA##*:};Database=$db"

# -d,: delimited rows without a header. Rows come from stdout alone: the client
# library may warn on stderr as it loads (a shared-memory counter segment left
# by an earlier process with the same id), before the driver can route it.
# This first query runs with such a segment planted for isql's own id (bash -c
# keeps its id across exec), so the warning is always there to be ignored.
show_errors() { cat "$errors" >&2; : >"$errors"; }
stale_segment_isql() {
  bash -c 'segment=/dev/shm/mongoc-$$
    if [ -d /dev/shm ] && [ -w /dev/shm ] && [ ! -e "$segment" ]; then : >"$segment"; echo "$segment" >&3; fi
    exec env LD_PRELOAD="$0" isql "$@"' "$MD_DM_PRELOAD" "$@" 3>"$errors.segment"
}
rows=$(echo "SELECT a, b FROM coll WHERE a > 1 AND b = 'x'" | stale_segment_isql -b -d, -k "$connection" 2>"$errors" | sort -n)
xargs -r rm -f <"$errors.segment"
show_errors
printf '%s\n' "$rows"
[ "$rows" = "$(printf '2,x\n4,x\n5,x\n7,x')" ] || fail "the filter gave other rows"

count=$(echo "SELECT * FROM coll" | host_isql -b -d, -k "$connection" 2>"$errors" | grep -c ',')
show_errors
[ "$count" = 7 ] || fail "the whole table gave $count rows, not 7"

out=$(echo "SELECT a FROM missing_table" | host_isql -b -v -k "$connection" 2>&1 || true)
printf '%s\n' "$out"
grep -q 'S0002\|42S02' <<<"$out" || fail "a missing table was not refused with its state"

echo "isql_query: ok"
cleanup; trap - EXIT
[ $# -eq 0 ] || exec "$@"
