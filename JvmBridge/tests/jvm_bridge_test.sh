#!/usr/bin/env bash
# The bridge to the driver from a Java program: compiles the test classes
# with javac and runs them against the built driver and the test server.
# Arguments: javac, java, the Java sources, the bridge, the driver, a library
# without the driver's table, the fixture program. Environment: the server's
# DOCODBC_TEST_URI_JAVA or else DOCODBC_TEST_URI; without one, exit 77.
set -euo pipefail

javac=$1 java=$2 sources=$3 bridge=$4 driver=$5 no_table=$6 fixture=$7
uri=${DOCODBC_TEST_URI_JAVA:-${DOCODBC_TEST_URI:-}}
if [ -z "$uri" ]; then
  echo "jvm_bridge_test: no test server: skipped" >&2
  exit 77
fi
# The sanitizer runtime is for the Java process alone.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD

dir=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-jvmbridge.XXXXXX")
database="jvmbridge_$$"
trap '"$fixture" drop "$uri" "$database" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
server=$("$fixture" fill "$uri" "$database")

mapfile -t files < <(find "$sources" -name '*.java')
"$javac" -encoding UTF-8 -d "$dir/classes" "${files[@]}"

# No driver manager is in the Java process: the driver's settings name the
# installer library it reads odbc.ini with. The JVM keeps its own signal
# handlers under the sanitizer.
printf '[Driver]\nODBCInstLib=libodbcinst.so.2\n' > "$dir/tolva.ini"
export TOLVAINI="$dir/tolva.ini" TOLVA_DOC_ODBC_INI="$dir/tolva.ini"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:handle_segv=0:allow_user_segv_handler=1" \
  LD_PRELOAD="$preload" \
  "$java" -Xss4m -Dfile.encoding=UTF-8 -cp "$dir/classes" JvmBridgeTest \
  "$bridge" "$driver" "$no_table" "$server" "$database"
