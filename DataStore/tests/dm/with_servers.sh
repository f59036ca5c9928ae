#!/usr/bin/env bash
# Runs a program against the real driver through unixODBC with the local
# servers it needs: FerretDB plain (or $DOCODBC_TEST_URI), mongo-java-server
# (or $DOCODBC_TEST_URI_JAVA), FerretDB --auth with a second user whose
# password holds "@", ":" and "/" and a user of each SCRAM mechanism alone
# ("scram-sha-1-only", password "only-SCRAM-SHA-1", and the same for
# SCRAM-SHA-256), FerretDB --tls and --mtls with their
# certificates, plus a client key encrypted with a pass phrase and a CA that
# signed nothing. Everything lives in a private directory, removed at the end.
# Arguments: the program and its arguments; DOCODBC_DRIVER names the driver;
# MD_DM_DRIVER_SETTINGS, "Key=Value" lines, join the driver-wide settings.
# A preloaded sanitizer runtime is kept for the hosts that need it
# (MD_DM_PRELOAD) and kept away from the servers and tools started here.
set -euo pipefail
export MD_DM_PRELOAD=${LD_PRELOAD:-}
unset LD_PRELOAD

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-mddm.XXXXXX")
export DOCODBC_SERVERS="$work/servers"
mkdir -p "$DOCODBC_SERVERS" "$work/logs"
# shellcheck disable=SC2064
trap "DOCODBC_SERVERS='$DOCODBC_SERVERS' '$repo/scripts/server.sh' stop >/dev/null 2>&1 || true; rm -rf '$work'" EXIT

server() { "$repo/scripts/server.sh" "$@"; }
start() { server start "$@" >/dev/null 2>&1 || { echo "with_servers: cannot start a server with $*" >&2; exit 1; }; }
field() { # field <name> <server options...>
  local name=$1; shift
  server info "$@" | sed -n "s/^$name=//p"
}
hostport() { local hp=${1#mongodb://}; hp=${hp%%/*}; echo "${hp##*@}"; }

if [ -z "${DOCODBC_TEST_URI:-}" ]; then start --kind ferretdb; DOCODBC_TEST_URI=$(server uri --kind ferretdb); fi
if [ -z "${DOCODBC_TEST_URI_JAVA:-}" ]; then start --kind java; DOCODBC_TEST_URI_JAVA=$(server uri --kind java); fi
start --kind ferretdb --auth
start --kind ferretdb --tls
start --kind ferretdb --mtls

export DOCODBC_TEST_URI DOCODBC_TEST_URI_JAVA
export MD_DM_PLAIN=$(hostport "$DOCODBC_TEST_URI")
export MD_DM_JAVA=$(hostport "$DOCODBC_TEST_URI_JAVA")
export MD_DM_AUTH_PORT=$(field port --kind ferretdb --auth)
export MD_DM_AUTH_USER=$(field user --kind ferretdb --auth)
export MD_DM_AUTH_PASSWORD=$(field password --kind ferretdb --auth)
export MD_DM_SPECIAL_USER=special
export MD_DM_SPECIAL_PASSWORD='p@ss:w/rd-42'
export MD_DM_TLS_PORT=$(field port --kind ferretdb --tls)
export MD_DM_TLS_CA=$(field cafile --kind ferretdb --tls)
export MD_DM_MTLS_PORT=$(field port --kind ferretdb --mtls)
export MD_DM_MTLS_CA=$(field cafile --kind ferretdb --mtls)
export MD_DM_CLIENT_PEM=$(field client_cert --kind ferretdb --mtls)
export MD_DM_KEY_PWD='key-phrase-7'
export MD_DM_CLIENT_PEM_ENC="$work/client-encrypted.pem"
export MD_DM_WRONG_CA="$work/wrong-ca.pem"
export MD_DM_LOGS="$work/logs"

/usr/bin/python3 - "$(server uri --kind ferretdb --auth)" <<PY
import sys, pymongo
client = pymongo.MongoClient(sys.argv[1], serverSelectionTimeoutMS=10000)
client.admin.command("createUser", "$MD_DM_SPECIAL_USER", pwd="$MD_DM_SPECIAL_PASSWORD", roles=[])
for mechanism in ("SCRAM-SHA-1", "SCRAM-SHA-256"):
    client.admin.command("createUser", mechanism.lower() + "-only", pwd="only-" + mechanism, roles=[],
                         mechanisms=[mechanism])
PY
openssl pkey -in "$(field client_key --kind ferretdb --mtls)" -aes256 -passout "pass:$MD_DM_KEY_PWD" \
  -out "$work/client-encrypted.key" 2>/dev/null
cat "$(field client_crt --kind ferretdb --mtls)" "$work/client-encrypted.key" > "$MD_DM_CLIENT_PEM_ENC"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/wrong-ca.key" -out "$MD_DM_WRONG_CA" -days 2 \
  -subj "/CN=DocODBC unrelated CA" 2>/dev/null

cat > "$work/odbcinst.ini" <<INI
[DocODBC]
Driver = $DOCODBC_DRIVER
INI
cat > "$work/odbc.ini" <<INI
[MongoDSN]
Driver = DocODBC
Server = ${MD_DM_PLAIN%:*}
Port = ${MD_DM_PLAIN##*:}
INI
printf '[Driver]\nLogLevel=DEBUG\nLogPath=%s\n%s\n' "$MD_DM_LOGS" "${MD_DM_DRIVER_SETTINGS:-}" > "$work/tolva.docodbc.ini"
export ODBCSYSINI=$work ODBCINSTINI=odbcinst.ini ODBCINI=$work/odbc.ini TOLVA_DOC_ODBC_INI=$work/tolva.docodbc.ini
unset TOLVAINI

"$@"
