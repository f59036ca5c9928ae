#!/usr/bin/env bash
# Local MongoDB-compatible servers for tests.
#
#   server.sh install
#   server.sh start  [--kind ferretdb|java] [--tls|--mtls] [--auth]
#   server.sh uri    [--kind ...] [--tls|--mtls] [--auth]
#   server.sh info   [--kind ...] [--tls|--mtls] [--auth]
#   server.sh stop   [--kind ...] [--tls|--mtls] [--auth]   (no options: stop all)
#   server.sh status
#
# Each kind+options combination is one instance (ferretdb, ferretdb-tls,
# ferretdb-tls-auth, java, java-tls, ...); several may run at once. An
# instance lives entirely in $DOCODBC_SERVERS/<instance>/ (data, certificates,
# log, state), which stop removes.
#
# Environment:
#   DOCODBC_CACHE           built servers (default ${XDG_CACHE_HOME:-$HOME/.cache}/docodbc)
#   DOCODBC_SERVERS         instance directories (default ${TMPDIR:-/tmp}/docodbc-servers)
#   DOCODBC_SERVER_TIMEOUT  seconds to wait for a server to answer (default 60)
#   DOCODBC_JAVA_OPTS       extra JVM options for the java kind (default -Xmx1g)
#   DOCODBC_NO_SERVERS      1: start refuses (a test run whose servers are forced off)
set -euo pipefail

readonly FERRETDB_MODULE=github.com/FerretDB/FerretDB
readonly FERRETDB_VERSION=v1.24.2
readonly JAVASERVER_VERSION=1.46.0

HERE=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
REPO=$(dirname -- "$HERE")
readonly HERE REPO
readonly JAVASERVER_SRC=$REPO/testing/javaserver

# Debian's interpreter: the one on PATH may be a separate build without pymongo.
readonly PY=/usr/bin/python3

CACHE=${DOCODBC_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/docodbc}
ROOT=${DOCODBC_SERVERS:-${TMPDIR:-/tmp}/docodbc-servers}
READY_TIMEOUT=${DOCODBC_SERVER_TIMEOUT:-60}
readonly CACHE ROOT READY_TIMEOUT

readonly FERRETDB_BIN=$CACHE/ferretdb-$FERRETDB_VERSION/ferretdb
readonly JAVASERVER_DIR=$CACHE/mongo-java-server-$JAVASERVER_VERSION

readonly HOST=127.0.0.1
readonly USER_NAME=docodbc
readonly AUTH_DB=admin

say() { printf 'server: %s\n' "$*" >&2; }
die() { printf 'server: %s\n' "$*" >&2; exit 1; }
refuse() { printf 'server: %s\n' "$*" >&2; exit 2; }

usage() { # [STATUS]
    # The header comment above is the usage text.
    sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}" >&2
    exit "${1:-2}"
}

# Small helpers that bash does badly: free ports, detached spawning, and the
# readiness ping (which needs pymongo anyway).
readonly PYHELPER='
import os, sys, socket, subprocess, time

def port():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    print(s.getsockname()[1])
    s.close()

def spawn(args):
    # spawn LOG [--env K=V]... -- CMD...
    log, rest = args[0], args[1:]
    env = {k: v for k, v in os.environ.items() if not k.startswith("FERRETDB_")}
    while rest and rest[0] != "--":
        if rest[0] != "--env":
            sys.exit("spawn: bad argument " + rest[0])
        k, _, v = rest[1].partition("=")
        env[k] = v
        rest = rest[2:]
    with open(log, "ab") as out:
        p = subprocess.Popen(rest[1:], stdin=subprocess.DEVNULL, stdout=out,
                             stderr=subprocess.STDOUT, env=env,
                             start_new_session=True, close_fds=True)
    print(p.pid)

def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rpartition(")")[2].split()[0] not in ("Z", "X")
    except OSError:
        return False

def wait(args):
    # wait PID URI TIMEOUT; exit 0 ready, 3 process died, 4 timed out, 5 refused
    import pymongo
    from pymongo.errors import OperationFailure, PyMongoError
    pid, uri, timeout = int(args[0]), args[1], float(args[2])
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        if not alive(pid):
            sys.exit(3)
        client = pymongo.MongoClient(uri, serverSelectionTimeoutMS=1000,
                                     connectTimeoutMS=1000, socketTimeoutMS=5000)
        try:
            client.admin.command("ping")
            return
        except OperationFailure as e:
            print("server answered but refused: %s" % e, file=sys.stderr)
            sys.exit(5)
        except PyMongoError as e:
            last = e
        finally:
            client.close()
        time.sleep(0.1)
    print("no answer within %gs: %s" % (timeout, last), file=sys.stderr)
    sys.exit(4)

cmd = sys.argv[1]
if cmd == "port":
    port()
elif cmd == "spawn":
    spawn(sys.argv[2:])
elif cmd == "wait":
    wait(sys.argv[2:])
else:
    sys.exit("unknown helper " + cmd)
'
pyhelper() { "$PY" -c "$PYHELPER" "$@"; }

# ---------------------------------------------------------------- install

deb_installed() {
    dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed
}

ensure_debs() {
    local missing=()
    deb_installed python3-pymongo || missing+=(python3-pymongo)
    deb_installed openssl || missing+=(openssl)
    # Any JDK will do; only install one when there is no javac at all.
    if ! command -v javac >/dev/null 2>&1; then missing+=(openjdk-17-jdk-headless); fi
    if ! command -v mvn >/dev/null 2>&1; then missing+=(maven); fi
    ((${#missing[@]})) || return 0

    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null 2>&1 ||
            die "missing Debian packages: ${missing[*]} (install them as root)"
        sudo=(sudo)
    fi
    say "installing Debian packages: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

ensure_ferretdb() {
    [[ -x $FERRETDB_BIN ]] && return 0
    command -v go >/dev/null 2>&1 || die "go (1.24 or newer) is needed to build FerretDB"

    say "building FerretDB $FERRETDB_VERSION (once; cached in ${FERRETDB_BIN%/*})"
    local tmp src
    tmp=$(mktemp -d "$CACHE/.ferretdb.XXXXXX")
    # shellcheck disable=SC2064 # expand now: tmp is local
    trap "rm -rf '$tmp'; trap - RETURN" RETURN
    src=$(cd "$tmp" && GOFLAGS=-mod=mod go mod download -json "$FERRETDB_MODULE@$FERRETDB_VERSION" |
        "$PY" -c 'import json, sys; d = json.load(sys.stdin); print(d.get("Dir") or sys.exit(d.get("Error", "no Dir")))')
    # The module as published lacks the generated version file, and the
    # binary refuses to start without it; build from a writable copy.
    cp -r "$src" "$tmp/src"
    chmod -R u+w "$tmp/src"
    printf '%s\n' "$FERRETDB_VERSION" >"$tmp/src/build/version/version.txt"
    if ! (cd "$tmp/src" && CGO_ENABLED=0 go build -buildvcs=false -trimpath -o "$tmp/ferretdb" ./cmd/ferretdb) \
        >"$tmp/build.log" 2>&1; then
        cat "$tmp/build.log" >&2
        die "could not build FerretDB"
    fi
    # Read whole before matching: grep -q ends at the first match, and the
    # binary writing its next line into the closed pipe then fails the
    # pipeline (pipefail), now and then, as the machine's load has it.
    local reported
    reported=$("$tmp/ferretdb" --version) || die "built FerretDB does not start: $reported"
    grep -qx "version: $FERRETDB_VERSION" <<<"$reported" ||
        die "built FerretDB does not report $FERRETDB_VERSION: $reported"
    mkdir -p "${FERRETDB_BIN%/*}"
    mv -f "$tmp/ferretdb" "$FERRETDB_BIN"
}

# Cached jars and classes are only valid for the inputs they were made from:
# each lives in a folder named by a digest of its inputs, made in a scratch
# folder and renamed into place, so clones with other inputs keep theirs and
# a server that starts reads a complete folder.
javaserver_stamp() {
    { printf '%s\n' "$JAVASERVER_VERSION"; cat "$@"; } | sha256sum | cut -c1-16
}
javaserver_lib() { echo "$JAVASERVER_DIR/lib-$(javaserver_stamp "$JAVASERVER_SRC/pom.xml")"; }
javaserver_classes() {
    echo "$JAVASERVER_DIR/classes-$(javaserver_stamp "$JAVASERVER_SRC/pom.xml" "$JAVASERVER_SRC/TestServer.java")"
}

ensure_javaserver() {
    local pom=$JAVASERVER_SRC/pom.xml java=$JAVASERVER_SRC/TestServer.java
    local lib classes
    lib=$(javaserver_lib)
    classes=$(javaserver_classes)
    [[ -f $lib/.complete && -f $classes/.complete ]] && return 0

    local tmp
    tmp=$(mktemp -d "$CACHE/.javaserver.XXXXXX")
    # shellcheck disable=SC2064
    trap "rm -rf '$tmp'; trap - RETURN" RETURN
    mkdir -p "$JAVASERVER_DIR"

    if ! [[ -f $lib/.complete ]]; then
        say "fetching mongo-java-server $JAVASERVER_VERSION (once; cached in $lib)"
        if ! mvn -B -q -Dstyle.color=never -f "$pom" \
            -Dmongo-java-server.version="$JAVASERVER_VERSION" \
            dependency:copy-dependencies -DincludeScope=runtime \
            -DoutputDirectory="$tmp/lib" >"$tmp/mvn.log" 2>&1; then
            cat "$tmp/mvn.log" >&2
            die "could not fetch mongo-java-server from Maven"
        fi
        touch "$tmp/lib/.complete"
        rm -rf "$lib"
        mv -T "$tmp/lib" "$lib"
    fi

    say "compiling TestServer.java"
    mkdir -p "$tmp/classes"
    javac -nowarn -d "$tmp/classes" -cp "$lib/*" "$java" >&2
    touch "$tmp/classes/.complete"
    rm -rf "$classes"
    mv -T "$tmp/classes" "$classes"
}

cmd_install() {
    ensure_debs
    mkdir -p "$CACHE"
    # Concurrent installs (parallel test jobs) must not build twice into the same place.
    exec {lockfd}>"$CACHE/.install.lock"
    flock "$lockfd"
    # Leftovers of an install that was killed half-way (the Go module copy may be read-only).
    chmod -R u+w "$CACHE"/.ferretdb.* 2>/dev/null || true
    rm -rf "$CACHE"/.ferretdb.* "$CACHE"/.javaserver.*
    ensure_ferretdb
    ensure_javaserver
    exec {lockfd}>&-
}

installed() {
    [[ -x $FERRETDB_BIN && -x $PY ]] || return 1
    [[ -f $(javaserver_lib)/.complete && -f $(javaserver_classes)/.complete ]] || return 1
    "$PY" -c 'import pymongo' 2>/dev/null && command -v openssl >/dev/null
}

# ---------------------------------------------------------------- instances

KIND=ferretdb
TLS=none # none | tls | mtls
AUTH=0
ANY_OPTION=0

parse_opts() {
    while (($#)); do
        case $1 in
        --kind) (($# >= 2)) || usage; KIND=$2; shift ;;
        --kind=*) KIND=${1#--kind=} ;;
        --tls) [[ $TLS == mtls ]] || TLS=tls ;;
        --mtls) TLS=mtls ;;
        --auth) AUTH=1 ;;
        -h | --help) usage 0 ;;
        *) say "unknown option: $1"; usage ;;
        esac
        ANY_OPTION=1
        shift
    done
    case $KIND in
    ferretdb) ;;
    java)
        ((AUTH == 0)) || refuse "--auth: mongo-java-server has no authentication (it ignores credentials)"
        [[ $TLS != mtls ]] || refuse "--mtls: mongo-java-server cannot require client certificates"
        ;;
    *) refuse "unknown kind '$KIND' (ferretdb or java)" ;;
    esac
}

instance_name() {
    local name=$KIND
    [[ $TLS == none ]] || name+=-$TLS
    ((AUTH == 0)) || name+=-auth
    printf '%s\n' "$name"
}

# pid and its start time, so that a recycled pid is not taken for our server.
proc_starttime() {
    local stat
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    stat=${stat##*) }
    local -a f
    read -ra f <<<"$stat"
    [[ ${f[0]} != Z && ${f[0]} != X ]] || return 1
    printf '%s\n' "${f[19]}"
}

info_get() { # FILE KEY
    local line
    while IFS= read -r line; do
        [[ $line == "$2="* ]] && { printf '%s\n' "${line#*=}"; return 0; }
    done <"$1"
    return 1
}

# Running means: state written after the server answered, and that very process alive.
running() { # DIR
    local dir=$1 pid st
    [[ -f $dir/info ]] || return 1
    pid=$(info_get "$dir/info" pid) || return 1
    st=$(info_get "$dir/info" starttime) || return 1
    [[ $(proc_starttime "$pid" 2>/dev/null) == "$st" ]]
}

lock_instances() {
    mkdir -p "$CACHE"
    exec {INSTANCE_LOCK}>"$CACHE/.instances.lock"
    flock "$INSTANCE_LOCK"
}

# Polls until the process has exited; 1 if it is still there after N tenths of a second.
wait_exit() { # PID STARTTIME N
    local i
    for ((i = 0; i < $3; i++)); do
        [[ $(proc_starttime "$1" 2>/dev/null) == "$2" ]] || return 0
        sleep 0.1
    done
    return 1
}

kill_group() { # PID STARTTIME
    local pid=$1 st=$2 i
    [[ $(proc_starttime "$pid" 2>/dev/null) == "$st" ]] || return 0
    # The server leads its own session and process group (see spawn).
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    if ! wait_exit "$pid" "$st" 300; then
        say "pid $pid ignored SIGTERM for 30s; killing it"
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
        wait_exit "$pid" "$st" 100 || die "pid $pid does not go away"
    fi
    # The orphan is reaped by init, a moment later; give it that moment so
    # that nothing of ours shows up in ps afterwards, not even as a zombie.
    for ((i = 0; i < 50; i++)); do
        [[ -e /proc/$pid ]] || break
        sleep 0.1
    done
}

# Stops whatever a directory describes (fully started or not) and removes it.
teardown() { # DIR
    local dir=$1 pid st f
    for f in info starting; do
        [[ -f $dir/$f ]] || continue
        pid=$(info_get "$dir/$f" pid) || continue
        st=$(info_get "$dir/$f" starttime) || continue
        kill_group "$pid" "$st"
    done
    rm -rf -- "$dir"
}

# Directories of instances whose process is gone (crash, reboot, killed start).
clean_stale() {
    local dir
    [[ -d $ROOT ]] || return 0
    for dir in "$ROOT"/*/; do
        dir=${dir%/}
        [[ -d $dir ]] || continue
        running "$dir" || teardown "$dir"
    done
}

remove_root_if_empty() {
    rmdir -- "$ROOT" 2>/dev/null || true
}

# A test CA, a server certificate for 127.0.0.1/localhost and a client certificate.
make_certs() { # DIR
    local dir=$1
    local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
        "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" >"$dir/server.ext"
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
        "extendedKeyUsage=clientAuth" >"$dir/client.ext"
    if ! {
        openssl req -x509 "${ec[@]}" -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 30 \
            -subj "/O=docodbc tests/CN=docodbc test CA" \
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" &&
            openssl req "${ec[@]}" -keyout "$dir/server.key" -out "$dir/server.csr" \
                -subj "/O=docodbc tests/CN=localhost" &&
            openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
                -set_serial "0x$(openssl rand -hex 8)" -days 30 -extfile "$dir/server.ext" -out "$dir/server.crt" &&
            openssl req "${ec[@]}" -keyout "$dir/client.key" -out "$dir/client.csr" \
                -subj "/O=docodbc tests/CN=docodbc-client" &&
            openssl x509 -req -in "$dir/client.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
                -set_serial "0x$(openssl rand -hex 8)" -days 30 -extfile "$dir/client.ext" -out "$dir/client.crt"
    } >"$dir/openssl.log" 2>&1; then
        cat "$dir/openssl.log" >&2
        die "openssl failed"
    fi
    # Drivers take the client certificate and its key as one PEM file.
    cat "$dir/client.crt" "$dir/client.key" >"$dir/client.pem"
    rm -f "$dir"/*.csr "$dir"/*.ext "$dir/openssl.log"
}

# Percent-encodes all but unreserved characters and '/', for paths in the URI.
urlencode() {
    local s=$1 out='' c i
    for ((i = 0; i < ${#s}; i++)); do
        c=${s:i:1}
        case $c in
        [A-Za-z0-9/._~-]) out+=$c ;;
        *) out+=$(printf '%%%02X' "'$c") ;;
        esac
    done
    printf '%s\n' "$out"
}

build_uri() { # PORT PASSWORD DIR
    local port=$1 password=$2 dir=$3 uri=mongodb:// q=() edir
    edir=$(LC_ALL=C urlencode "$dir")
    ((AUTH == 0)) || { uri+="$USER_NAME:$password@"; q+=("authSource=$AUTH_DB"); }
    uri+="$HOST:$port/"
    if [[ $TLS != none ]]; then
        q+=("tls=true" "tlsCAFile=$edir/ca.pem")
        [[ $TLS != mtls ]] || q+=("tlsCertificateKeyFile=$edir/client.pem")
    fi
    if ((${#q[@]})); then
        local IFS='&'
        uri+="?${q[*]}"
    fi
    printf '%s\n' "$uri"
}

server_command() { # PORT PASSWORD DIR -> SPAWN_ARGS
    local port=$1 password=$2 dir=$3
    SPAWN_ARGS=()
    case $KIND in
    ferretdb)
        mkdir -p "$dir/data" "$dir/state"
        ((AUTH == 0)) || SPAWN_ARGS+=(--env "FERRETDB_SETUP_PASSWORD=$password")
        SPAWN_ARGS+=(-- "$FERRETDB_BIN" --handler=sqlite "--sqlite-url=file:$dir/data/"
            "--state-dir=$dir/state" --telemetry=disable --debug-addr=- --log-level=info)
        if [[ $TLS == none ]]; then
            SPAWN_ARGS+=("--listen-addr=$HOST:$port")
        else
            # TLS only: no plain listener next to it.
            SPAWN_ARGS+=(--listen-addr= "--listen-tls=$HOST:$port"
                "--listen-tls-cert-file=$dir/server.crt" "--listen-tls-key-file=$dir/server.key")
            # Given a CA file, FerretDB requires and verifies client certificates.
            [[ $TLS != mtls ]] || SPAWN_ARGS+=("--listen-tls-ca-file=$dir/ca.pem")
        fi
        if ((AUTH)); then
            # SCRAM and enforced authentication are behind the "new auth" switch in 1.x;
            # without it any PLAIN credentials are accepted unchecked.
            SPAWN_ARGS+=(--test-enable-new-auth "--setup-database=$AUTH_DB" "--setup-username=$USER_NAME")
        fi
        ;;
    java)
        local java=java
        [[ -n ${JAVA_HOME:-} && -x $JAVA_HOME/bin/java ]] && java=$JAVA_HOME/bin/java
        local -a jopts
        read -ra jopts <<<"${DOCODBC_JAVA_OPTS:--Xmx1g}"
        SPAWN_ARGS+=(-- "$java" "${jopts[@]}" -XX:+UseSerialGC
            -Dorg.slf4j.simpleLogger.defaultLogLevel=info -Dorg.slf4j.simpleLogger.showDateTime=true
            -cp "$(javaserver_classes):$(javaserver_lib)/*" TestServer --host "$HOST" --port "$port")
        [[ $TLS == none ]] || SPAWN_ARGS+=(--tls-cert "$dir/server.crt" --tls-key "$dir/server.key")
        ;;
    esac
}

write_info() { # FILE key=value...
    local file=$1
    shift
    printf '%s\n' "$@" >"$file.tmp"
    mv -f "$file.tmp" "$file"
}

START_DIR=
start_cleanup() {
    [[ -z $START_DIR ]] || teardown "$START_DIR"
    remove_root_if_empty
}

cmd_start() {
    parse_opts "$@"
    # Forced off, no test can start a server of its own either.
    [[ ${DOCODBC_NO_SERVERS:-} != 1 ]] || die "servers are forced off (DOCODBC_NO_SERVERS=1): $(instance_name) not started"
    installed || cmd_install
    local name dir
    name=$(instance_name)
    dir=$ROOT/$name

    lock_instances
    clean_stale
    if running "$dir"; then
        say "$name already running"
        info_get "$dir/info" uri
        return 0
    fi

    mkdir -p "$ROOT"
    chmod 700 "$ROOT" 2>/dev/null || true
    START_DIR=$dir
    trap start_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    mkdir -p "$dir"

    local password=
    ((AUTH == 0)) || password=$(openssl rand -hex 12)
    [[ $TLS == none ]] || make_certs "$dir"

    local attempt port uri pid st rc
    for attempt in 1 2 3; do
        port=$(pyhelper port)
        uri=$(build_uri "$port" "$password" "$dir")
        server_command "$port" "$password" "$dir"
        : >"$dir/server.log"
        pid=$(pyhelper spawn "$dir/server.log" "${SPAWN_ARGS[@]}")
        st=$(proc_starttime "$pid") || st=gone
        # Recorded before waiting, so a start killed half-way is still cleaned up.
        write_info "$dir/starting" "pid=$pid" "starttime=$st"

        rc=0
        pyhelper wait "$pid" "$uri" "$READY_TIMEOUT" || rc=$?
        ((rc == 0)) && break
        kill_group "$pid" "$st"
        # Someone else took the port between our probe and the server's bind: pick another.
        if ((rc == 3 && attempt < 3)) && grep -qi 'address already in use' "$dir/server.log"; then
            say "port $port was taken; retrying"
            continue
        fi
        say "$name did not come up (see its log below)"
        tail -n 40 "$dir/server.log" >&2 || true
        exit 1
    done

    local cafile='' client_cert='' client_key='' client_crt='' tls=0 mtls=0
    if [[ $TLS != none ]]; then
        cafile=$dir/ca.pem client_cert=$dir/client.pem client_key=$dir/client.key client_crt=$dir/client.crt
        tls=1
        [[ $TLS != mtls ]] || mtls=1
    fi
    local user='' auth_source='' mechanisms=''
    if ((AUTH)); then
        user=$USER_NAME auth_source=$AUTH_DB mechanisms=SCRAM-SHA-1,SCRAM-SHA-256
    fi
    write_info "$dir/info" \
        "name=$name" "kind=$KIND" "uri=$uri" "host=$HOST" "port=$port" "pid=$pid" "starttime=$st" \
        "dir=$dir" "log=$dir/server.log" \
        "tls=$tls" "client_cert_required=$mtls" \
        "cafile=$cafile" "client_cert=$client_cert" "client_crt=$client_crt" "client_key=$client_key" \
        "auth=$AUTH" "user=$user" "password=$password" "auth_source=$auth_source" \
        "auth_mechanisms=$mechanisms"
    rm -f "$dir/starting"
    START_DIR=
    trap - EXIT INT TERM HUP

    say "$name started (pid $pid, port $port)"
    printf '%s\n' "$uri"
}

cmd_uri() {
    parse_opts "$@"
    local name dir
    name=$(instance_name)
    dir=$ROOT/$name
    running "$dir" || { say "$name is not running"; exit 1; }
    info_get "$dir/info" uri
}

cmd_info() {
    parse_opts "$@"
    local name dir
    name=$(instance_name)
    dir=$ROOT/$name
    running "$dir" || { say "$name is not running"; exit 1; }
    grep -v '^starttime=' "$dir/info"
}

cmd_stop() {
    parse_opts "$@"
    lock_instances
    if ((ANY_OPTION)); then
        local name dir
        name=$(instance_name)
        dir=$ROOT/$name
        if [[ -d $dir ]]; then
            running "$dir" || say "$name was not running; cleaning up"
            teardown "$dir"
            say "$name stopped"
        else
            say "$name is not running"
        fi
    else
        local dir n=0
        if [[ -d $ROOT ]]; then
            for dir in "$ROOT"/*/; do
                dir=${dir%/}
                [[ -d $dir ]] || continue
                teardown "$dir"
                say "${dir##*/} stopped"
                n=$((n + 1))
            done
        fi
        ((n)) || say "no server running"
    fi
    remove_root_if_empty
}

cmd_status() {
    (($# == 0)) || usage
    lock_instances
    clean_stale
    remove_root_if_empty
    local dir n=0
    if [[ -d $ROOT ]]; then
        for dir in "$ROOT"/*/; do
            dir=${dir%/}
            running "$dir" || continue
            printf '%-20s pid=%-8s port=%-6s %s\n' "${dir##*/}" \
                "$(info_get "$dir/info" pid)" "$(info_get "$dir/info" port)" "$(info_get "$dir/info" uri)"
            n=$((n + 1))
        done
    fi
    ((n)) || say "no server running"
}

main() {
    (($#)) || usage
    local sub=$1
    shift
    case $sub in
    install) (($# == 0)) || usage; cmd_install ;;
    start) cmd_start "$@" ;;
    uri) cmd_uri "$@" ;;
    info) cmd_info "$@" ;;
    stop) cmd_stop "$@" ;;
    status) cmd_status "$@" ;;
    -h | --help | help) usage 0 ;;
    *) say "unknown subcommand: $sub"; usage ;;
    esac
}

main "$@"
