#!/usr/bin/env bash
# The installer bridge from a Java program over unixODBC with ini files of
# its own. Arguments: the Java runner, javac, java, the Java sources, the
# bridge, the driver.
set -euo pipefail

runner=$1 javac=$2 java=$3 sources=$4 bridge=$5 driver=$6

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

"$runner" "$javac" "$java" "$sources" ProfileBridgeTest "$bridge" "$driver" "$dir/odbc.ini"
