#!/usr/bin/env bash
# isql against the drivers: the test driver answers with its own diagnostic
# record, and the real driver starts its data store and names the key its
# data source lacks. Arguments: the test driver; DOCODBC_DRIVER names the
# real one.
set -euo pipefail

test_driver=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-isql.XXXXXX")
trap 'rm -rf "$dir"' EXIT

cat > "$dir/odbcinst.ini" <<INI
[DocODBC Test]
Driver = $test_driver

[DocODBC]
Driver = $DOCODBC_DRIVER
INI
cat > "$dir/odbc.ini" <<INI
[TestSource]
Driver = DocODBC Test

[ServedSource]
Driver = DocODBC Test
SERVER = here

[RealSource]
Driver = DocODBC
INI
export ODBCSYSINI=$dir ODBCINSTINI=odbcinst.ini ODBCINI=$dir/odbc.ini
unset TOLVAINI

fail() { printf 'isql_test: %s\n' "$*" >&2; exit 1; }

# TestSource's section gives no SERVER, which the test store needs.
out=$(isql -v TestSource 2>&1 < /dev/null || true)
printf '%s\n' "$out"
grep -q '\[08001\]' <<<"$out" || fail "no 08001 from the test driver"
grep -q 'SERVER' <<<"$out" || fail "the driver's record does not name the missing key"
if grep -qi "can't open lib\|file not found\|undefined symbol" <<<"$out"; then
  fail "the test driver did not load"
fi

# ServedSource's section gives it.
out=$(isql -v ServedSource 2>&1 < /dev/null || true)
printf '%s\n' "$out"
grep -q 'Connected!' <<<"$out" || fail "the test driver did not connect with the section's SERVER"

# RealSource's section gives no Server, which the data store needs.
out=$(isql -v RealSource 2>&1 < /dev/null || true)
printf '%s\n' "$out"
grep -q '\[08001\].*Server' <<<"$out" || fail "the real driver did not ask for Server"
if grep -q 'Driver initialization error' <<<"$out"; then
  fail "the real driver did not start its data store"
fi
if grep -qi "can't open lib\|undefined symbol" <<<"$out"; then
  fail "the real driver did not load"
fi
echo "isql_test: ok"
