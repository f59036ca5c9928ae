#!/bin/sh
# A bridge DLL exports the JNI natives its layer archive defines and nothing
# else. Usage: check_jni_exports.sh <objdump> <nm> <dll> <archive>
set -eu
objdump=$1 nm=$2 dll=$3 archive=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The export table's name lines: "[ordinal] name" after "[Ordinal/Name Pointer] Table".
"$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF; next} on {on = 0}' \
  | sort -u >"$work/exported"
"$nm" -g --defined-only "$archive" 2>/dev/null | awk '$2 == "T" && $3 ~ /^Java_/ {print $3}' | sort -u >"$work/defined"
[ -s "$work/defined" ] || { echo "check_jni_exports: the archive defines no natives" >&2; exit 1; }
if ! diff -u "$work/defined" "$work/exported"; then
  echo "check_jni_exports: the DLL's exports differ from the natives defined (- missing, + extra)" >&2
  exit 1
fi
echo "check_jni_exports: $(wc -l <"$work/exported") exports"
