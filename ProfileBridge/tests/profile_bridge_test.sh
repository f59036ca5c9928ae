#!/usr/bin/env bash
# The installer bridge from a Java program over unixODBC with ini files of
# its own. Arguments: javac, java, the Java sources, the bridge, the driver.
set -euo pipefail

javac=$1 java=$2 sources=$3 bridge=$4 driver=$5
# The sanitizer runtime is for the Java process alone.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD

dir=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-profilebridge.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/user"
cat > "$dir/odbcinst.ini" <<INI
[DocODBC]
Driver = $driver

[Gone]
Driver = $dir/missing/libgone.so
INI
cat > "$dir/odbc.ini" <<INI
[b]
Driver = DocODBC

[Keys]
Driver = DocODBC
Port = 1
PWD = a;b}c
Database = x;Server=evil
Empty =
Bad;Key = 1

[B]
Driver = DocODBC

[a]
Driver = DocODBC
INI
cat > "$dir/user/odbc.ini" <<INI
[Mine]
DRIVER = $driver
Database = mine
INI
export ODBCSYSINI=$dir ODBCINSTINI=odbcinst.ini ODBCINI=$dir/user/odbc.ini

mapfile -t files < <(find "$sources" -name '*.java')
"$javac" -encoding UTF-8 -d "$dir/classes" "${files[@]}"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:handle_segv=0:allow_user_segv_handler=1" \
  LD_PRELOAD="$preload" \
  "$java" -Dfile.encoding=UTF-8 -cp "$dir/classes" ProfileBridgeTest "$bridge" "$driver" "$dir/odbc.ini"
