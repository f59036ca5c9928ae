#!/bin/sh
# The export list of the 32-bit driver DLL, made from the 64-bit one: the
# same entries under the same undecorated names (the driver manager asks for
# "SQLConnect"), each bound to its stdcall symbol ("SQLConnect@28") where the
# archives define it so, else to the plain symbol. The DLL links with
# --disable-stdcall-fixup, so no other name is resolved by a fuzzy match.
# Usage: stdcall_def.sh <nm> <in.def> <out.def> <library name> <archive>...
set -eu
nm=$1 in=$2 out=$3 library=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# i386 symbols carry a leading underscore; stdcall ones end in @<bytes>.
"$nm" -g --defined-only "$@" 2>/dev/null | awk '$2 == "T" {print $3}' | sort -u >"$work/symbols"
awk -v library="$library" -v symbols="$work/symbols" '
  BEGIN {
    while ((getline s < symbols) > 0) {
      sub(/^_/, "", s)
      plain = s
      sub(/@[0-9]+$/, "", plain)
      if (!(plain in bound) || s != plain) bound[plain] = s
    }
  }
  /^LIBRARY[ \t]/ { print "LIBRARY " library; next }
  /^EXPORTS/ { exports = 1; print; next }
  exports && NF == 1 && $1 !~ /^;/ {
    if (!($1 in bound)) { printf "stdcall_def: %s is not defined\n", $1 > "/dev/stderr"; failed = 1; next }
    if (bound[$1] == $1) print "    " $1
    else print "    " $1 " = " bound[$1]
    next
  }
  { print }
  END { exit failed }
' "$in" >"$work/def"
mv "$work/def" "$out"
