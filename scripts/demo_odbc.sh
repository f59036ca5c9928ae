#!/usr/bin/env bash
# The demo's ODBC half: registers the driver with unixODBC in a private
# odbcinst.ini (never /etc), connects through isql, shows the server version
# the driver read, lists the sampled tables and columns, and queries the
# sample data with a SELECT.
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

# The driver logs at INFO into the demo's directory, so that the server
# version it read at connect can be shown.
mkdir -p "$odbc/logs"
printf '[Driver]\nLogLevel=INFO\nLogPath=%s\n' "$odbc/logs" > "$odbc/tolva.docodbc.ini"
export TOLVA_DOC_ODBC_INI="$odbc/tolva.docodbc.ini"

printf '\033[1m==> %s\033[0m\n' "connecting through isql" >&2
out=$(echo quit | isql -v DocODBCDemo 2>&1) || true
printf '%s\n' "$out"
grep -q 'Connected!' <<<"$out" || { echo "demo: isql did not connect" >&2; exit 1; }
version=$(grep -ho 'Connected to MongoDB server version [0-9.]*' "$odbc"/logs/*.log | tail -n 1)
[ -n "$version" ] || { echo "demo: the connection log names no server version" >&2; exit 1; }
printf '\033[1m==> %s\033[0m\n' "the driver's connection log says" >&2
echo "$version"

# isql's "help" lists the tables (SQLTables) and "help customers" their
# columns (SQLColumns): the relational view the driver sampled.
printf '\033[1m==> %s\033[0m\n' "the tables and the columns of customers, sampled at connect" >&2
out=$(printf 'help\nhelp customers\n' | isql -v -b -m24 DocODBCDemo 2>&1) || true
printf '%s\n' "$out"
grep -q 'customers' <<<"$out" || { echo "demo: SQLTables did not list the sample's collections" >&2; exit 1; }

printf '\033[1m==> %s\033[0m\n' "a query through isql" >&2
query="SELECT cust_no, name, address_city FROM customers WHERE cust_no <= 5"
echo "$query"
out=$(echo "$query" | isql -v -b -m24 DocODBCDemo 2>&1) || true
printf '%s\n' "$out"
grep -q 'ERROR\|\[ISQL\]' <<<"$out" && { echo "demo: the query failed" >&2; exit 1; }
grep -q '^5 rows fetched' <<<"$out" || { echo "demo: the query did not return the five customers" >&2; exit 1; }
