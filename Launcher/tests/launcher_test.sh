#!/usr/bin/env bash
# The launcher in a scratch installation whose Java runtimes are fakes that
# record their arguments, environment and directory: what reaches the
# runtime, the exit status, the configuration's Java home, and a missing
# Editor.config. Argument: the built Cartograph.
set -euo pipefail

launcher=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-launcher.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { printf 'launcher_test: %s\n' "$*" >&2; failures=$((failures + 1)); }

inst="$dir/inst dir"
jdk="$dir/jdk home"
mkdir -p "$inst/app" "$inst/lib" "$inst/runtime/jre/bin" "$jdk/bin" "$dir/links"
cp "$launcher" "$inst/Cartograph"
: > "$inst/app/Cartograph.jar"
record="$dir/record"
# A fake runtime: its own path, each argument, the variables and the
# directory, one NUL-terminated field each; its status from FAKE_EXIT.
for java in "$inst/runtime/jre/bin/java" "$jdk/bin/java"; do
  cat > "$java" <<FAKE
#!/usr/bin/env bash
{
  printf 'exe=%s\0' "\$0"
  printf 'argc=%s\0' "\$#"
  for a in "\$@"; do printf 'arg=%s\0' "\$a"; done
  printf 'JAVA_HOME=%s\0' "\${JAVA_HOME-<unset>}"
  printf 'LD_LIBRARY_PATH=%s\0' "\${LD_LIBRARY_PATH-<unset>}"
  printf 'CONN=%s\0' "\${CARTOGRAPH_CONNECTION_STRING-<unset>}"
  printf 'pwd=%s\0' "\$(pwd)"
} > '$record'
exit \${FAKE_EXIT:-0}
FAKE
  chmod +x "$java"
done

# run <expected status> <launcher args...>: runs it, keeps stderr in $dir/err.
run() {
  local expected=$1 status=0
  shift
  rm -f "$record"
  "$inst/Cartograph" "$@" 2> "$dir/err" || status=$?
  [ "$status" = "$expected" ] || fail "status $status, expected $expected for: $*"
}
# field <name>: every recorded value of that name, one a line.
field() { tr '\0' '\n' < "$record" | sed -n "s/^$1=//p"; }
expect() { # expect <name> <value> <case>
  local got
  got=$(field "$1")
  [ "$got" = "$2" ] || fail "$3: $1 is [$got], expected [$2]"
}

printf 'comment=1\njavaHome=%s\njavaHome=/ignored\n' "$jdk" > "$inst/app/Editor.config"

# No argument: the jar alone, the configured home, the directory and the path.
export LD_LIBRARY_PATH=/old/path
run 0
expect exe "$jdk/bin/java" "no argument"
expect argc 2 "no argument"
expect arg "$(printf -- '-jar\nCartograph.jar')" "no argument"
expect JAVA_HOME "$jdk" "no argument"
expect LD_LIBRARY_PATH "$inst/lib:$jdk/lib/amd64:$jdk/lib/i386:/old/path" "no argument"
expect pwd "$inst/app" "no argument"

# One argument with blanks, quotes and shell characters: one argument, byte for byte.
odd=$'a b  "c" \'d\' $HOME;|*`x` \\n ü'
run 0 "$odd"
expect argc 3 "odd argument"
[ "$(tr '\0' '\n' < "$record" | grep -c '^arg=')" = 3 ] || fail "odd argument: not three arguments"
tr '\0' '\n' < "$record" | grep -qxF "arg=$odd" || fail "odd argument: not passed unchanged"

# Two arguments: neither is passed on.
run 0 one two
expect argc 2 "two arguments"

# The runtime's status is the launcher's.
FAKE_EXIT=3 run 3
FAKE_EXIT=0 run 0

# A connection string goes to the runtime's environment, not its command line.
secret='DSN=x;PWD={s3cret;pw}'
run 0 "--connString=$secret"
expect arg "$(printf -- '-jar\nCartograph.jar\n--connStringFromEnvironment')" "connection string"
expect CONN "$secret" "connection string"
tr '\0' '\n' < "$record" | grep '^arg=' | grep -q s3cret && fail "connection string: the secret is on the command line"
run 0 "plain"
expect CONN "<unset>" "plain argument"

# Started through a link: the directory is the link target's.
ln -s "$inst/Cartograph" "$dir/links/Cartograph"
status=0
"$dir/links/Cartograph" > /dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "through a link: status $status"
expect pwd "$inst/app" "through a link"

# No javaHome line, no LD_LIBRARY_PATH: the bundled runtime.
printf 'other=1\n' > "$inst/app/Editor.config"
unset LD_LIBRARY_PATH
run 0
expect exe "$inst/runtime/jre/bin/java" "bundled runtime"
expect JAVA_HOME "$inst/runtime/jre" "bundled runtime"
expect LD_LIBRARY_PATH "$inst/lib:$inst/runtime/jre/lib/amd64:$inst/runtime/jre/lib/i386:" "bundled runtime"

# A configured home ending in "/": no doubled separator.
printf 'javaHome=%s/\n' "$jdk" > "$inst/app/Editor.config"
run 0
expect exe "$jdk/bin/java" "home with a slash"
expect JAVA_HOME "$jdk/" "home with a slash"

# No Editor.config: the message, status 1, no runtime started.
rm "$inst/app/Editor.config"
run 1
grep -qxF "Can't open \"Editor.config\". Please make sure the file \"Editor.config\" is in the same directory as Cartograph.jar" "$dir/err" ||
  fail "missing Editor.config: message was [$(cat "$dir/err")]"
[ ! -e "$record" ] || fail "missing Editor.config: the runtime was started"

# A runtime that is not there: a message and a non-zero status.
printf 'javaHome=%s/none\n' "$dir" > "$inst/app/Editor.config"
run 1
grep -q "Unable to start the Java runtime" "$dir/err" || fail "missing runtime: message was [$(cat "$dir/err")]"

[ "$failures" = 0 ] || exit 1
echo "launcher_test: ok"
