#!/usr/bin/env bash
# Compiles the Java sources of a folder with javac and runs one class of
# them, with the sanitizer runtime preloaded into the Java process alone.
# Arguments: javac, java, the sources, the class, its arguments.
set -euo pipefail

javac=$1 java=$2 sources=$3 class=$4
shift 4
preload=${LD_PRELOAD:-}
unset LD_PRELOAD

classes=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-java.XXXXXX")
trap 'rm -rf "$classes"' EXIT
mapfile -t files < <(find "$sources" -name '*.java')
"$javac" -encoding UTF-8 -d "$classes" "${files[@]}"
# The JVM keeps its own signal handlers under the sanitizer.
status=0
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:handle_segv=0:allow_user_segv_handler=1" \
  LD_PRELOAD="$preload" "$java" -Xcheck:jni -Dfile.encoding=UTF-8 -cp "$classes" "$class" "$@" || status=$?
exit "$status"
