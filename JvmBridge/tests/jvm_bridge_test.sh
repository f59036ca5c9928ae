#!/usr/bin/env bash
# The bridge to the driver from a Java program, against the built driver and
# the test server. Arguments: the Java runner, javac, java, the Java sources,
# the bridge, the driver, a library without the driver's table, the fixture
# program. Environment: the server's DOCODBC_TEST_URI_JAVA or else
# DOCODBC_TEST_URI; without one it fails, or exits 77 (skipped) when the run
# asks for that (DOCODBC_SKIP_SERVER_TESTS=1).
set -euo pipefail

runner=$1 javac=$2 java=$3 sources=$4 bridge=$5 driver=$6 no_table=$7 fixture=$8
uri=${DOCODBC_TEST_URI_JAVA:-${DOCODBC_TEST_URI:-}}
if [ -z "$uri" ]; then
  if [ "${DOCODBC_SKIP_SERVER_TESTS:-}" = 1 ]; then
    echo "jvm_bridge_test: no test server: skipped (DOCODBC_SKIP_SERVER_TESTS=1)" >&2
    exit 77
  fi
  echo "jvm_bridge_test: no test server (DOCODBC_TEST_URI_JAVA): run the tests with ./dev test" \
    "(DOCODBC_SKIP_SERVER_TESTS=1 skips them)" >&2
  exit 1
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-jvmbridge.XXXXXX")
database="jvmbridge_$$"
trap '"$fixture" drop "$uri" "$database" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
server=$(env -u LD_PRELOAD "$fixture" fill "$uri" "$database")

# No driver manager is in the Java process: the driver's settings name the
# installer library it reads odbc.ini with.
printf '[Driver]\nODBCInstLib=libodbcinst.so.2\n' > "$dir/tolva.ini"
export TOLVAINI="$dir/tolva.ini" TOLVA_DOC_ODBC_INI="$dir/tolva.ini"
"$runner" "$javac" "$java" "$sources" JvmBridgeTest "$bridge" "$driver" "$no_table" "$server" "$database"
