#!/usr/bin/env bash
# The demo's ODBC half: registers the driver with unixODBC in a private
# odbcinst.ini (never /etc) and queries the sample data through isql.
# usage: demo_odbc.sh <work dir> <driver .so> <mongodb:// URI>
set -euo pipefail

work=$1 driver=$2 uri=$3
odbc="$work/odbc"
mkdir -p "$odbc"

hostport=${uri#mongodb://}
hostport=${hostport%%/*}
host=${hostport%:*}
port=${hostport##*:}

cat > "$odbc/odbcinst.ini" <<INI
[DocODBC]
Description = ODBC driver for MongoDB
Driver      = $driver
INI
cat > "$odbc/odbc.ini" <<INI
[DocODBCDemo]
Driver   = DocODBC
Server   = $host
Port     = $port
Database = docodbc_sample
INI

export ODBCSYSINI="$odbc" ODBCINSTINI=odbcinst.ini ODBCINI="$odbc/odbc.ini"

printf '\033[1m==> %s\033[0m\n' "the driver, registered with unixODBC in $odbc" >&2
odbcinst -q -d
odbcinst -q -s

# isql needs a driver that can connect; until it can, the data above is as far as the demo goes.
if ! nm -D --defined-only "$driver" 2>/dev/null | grep -qw SQLDriverConnect; then
  printf '\033[1m==> %s\033[0m\n' "the driver cannot connect yet: the demo ends at the loaded data" >&2
  exit 0
fi

printf '\033[1m==> %s\033[0m\n' "a query through isql" >&2
echo "SELECT cust_no, name, address_city FROM customers WHERE cust_no <= 5" | isql -v -b DocODBCDemo
