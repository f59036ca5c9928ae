#!/bin/sh
# The driver DLL exports what the Linux export map gives (every SQL* function
# the layer archives define, and LCPopulateAPI), the setup entry points
# ConfigDSN and ConfigDSNW, and nothing else.
# Usage: check_exports.sh <objdump> <nm> <dll> <archive>...
set -eu
objdump=$1 nm=$2 dll=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The export table's name lines: "[ordinal] name" after "[Ordinal/Name Pointer] Table".
"$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^[ \t]*\[/ {print $NF; next} on {on = 0}' \
  | sort -u >"$work/exported"
"$nm" -g --defined-only "$@" 2>/dev/null | awk '$2 == "T" && ($3 ~ /^SQL/ || $3 == "LCPopulateAPI" || $3 == "ConfigDSN" || $3 == "ConfigDSNW") {print $3}' \
  | sort -u >"$work/defined"
if ! diff -u "$work/defined" "$work/exported"; then
  echo "check_exports: the DLL's exports differ from the entry points defined (- missing, + extra)" >&2
  exit 1
fi
[ -s "$work/exported" ] || { echo "check_exports: no exports found" >&2; exit 1; }
echo "check_exports: $(wc -l <"$work/exported") exports"
