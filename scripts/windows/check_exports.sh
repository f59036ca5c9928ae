#!/bin/sh
# The driver DLL exports what the Linux export map gives (every SQL* function
# the layer archives define, and LCPopulateAPI), the setup entry points
# ConfigDSN and ConfigDSNW, and nothing else, under the undecorated names.
# Usage: check_exports.sh <objdump> <nm> <dll> <archive>...
set -eu
objdump=$1 nm=$2 dll=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The export table's name lines: "[ordinal] name" after "[Ordinal/Name Pointer] Table".
"$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF; next} on {on = 0}' \
  | sort -u >"$work/exported"
# A 32-bit DLL's symbols carry a leading underscore, and stdcall ones end in
# @<bytes>; the driver manager calls every SQL function as stdcall and finds
# it by its undecorated name.
i386=0
"$objdump" -f "$dll" | grep -q 'file format pei-i386' && i386=1
"$nm" -g --defined-only "$@" 2>/dev/null | awk -v i386=$i386 '
  $2 != "T" { next }
  { name = $3 }
  i386 { sub(/^_/, "", name); call = name; sub(/@[0-9]+$/, "", name) }
  name !~ /^SQL/ && name != "LCPopulateAPI" && name != "ConfigDSN" && name != "ConfigDSNW" { next }
  i386 && name ~ /^SQL/ && call == name { print name >"/dev/stderr"; next }
  { print name }' 2>"$work/cdecl" | sort -u >"$work/defined"
if [ -s "$work/cdecl" ]; then
  echo "check_exports: these entry points are not stdcall:" >&2
  cat "$work/cdecl" >&2
  exit 1
fi
if ! diff -u "$work/defined" "$work/exported"; then
  echo "check_exports: the DLL's exports differ from the entry points defined (- missing, + extra)" >&2
  exit 1
fi
[ -s "$work/exported" ] || { echo "check_exports: no exports found" >&2; exit 1; }
echo "check_exports: $(wc -l <"$work/exported") exports"
