#!/usr/bin/env bash
# isql through unixODBC with the real driver: the data source connects and
# disconnects, a DSN-less string with a password holding "@", ":" and "/"
# connects, a wrong password is refused with the server's message. Then the
# program given as arguments runs. Run by with_servers.sh.
set -euo pipefail

fail() { printf 'isql_connect: %s\n' "$*" >&2; exit 1; }
host_isql() { LD_PRELOAD=$MD_DM_PRELOAD isql "$@"; }

out=$(echo quit | host_isql -v MongoDSN 2>&1 || true)
printf '%s\n' "$out"
grep -q 'Connected!' <<<"$out" || fail "the data source did not connect"

auth="DRIVER=DocODBC;Server=127.0.0.1;Port=$MD_DM_AUTH_PORT;authMechanism=SCRAM-SHA-256"
out=$(echo quit | host_isql -v -k "$auth;UID=$MD_DM_SPECIAL_USER;PWD={$MD_DM_SPECIAL_PASSWORD}" 2>&1 || true)
printf '%s\n' "$out"
grep -q 'Connected!' <<<"$out" || fail "the password with @ : / did not connect"

out=$(echo quit | host_isql -v -k "$auth;UID=$MD_DM_AUTH_USER;PWD=wrong" 2>&1 || true)
printf '%s\n' "$out"
grep -q 'Authentication failed' <<<"$out" || fail "a wrong password was not refused with the server's message"

echo "isql_connect: ok"
[ $# -eq 0 ] || exec "$@"
