#!/bin/sh
# Cases for check_exports.sh (and, for 32-bit Windows, stdcall_def.sh): small
# DLLs whose export tables are right or wrong in one way each.
# Usage: check_exports_test.sh <cc> <objdump> <nm>
set -eu
cc=$1 objdump=$2 nm=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i386=0
case "$("$cc" -dumpmachine)" in i686-*) i386=1 ;; esac

cat >"$work/driver.c" <<'SRC'
#include <windows.h>
#include <sql.h>
SQLRETURN SQL_API SQLCancel(SQLHSTMT in_statement) { return in_statement ? SQL_SUCCESS : SQL_INVALID_HANDLE; }
SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT in_statement) { return in_statement ? SQL_SUCCESS : SQL_INVALID_HANDLE; }
void LCPopulateAPI(void* out_api) { (void)out_api; }
int helper(int in_value) { return in_value + 1; }
#ifdef CDECL_ENTRY
SQLRETURN SQLCancelHandle(SQLSMALLINT in_type, SQLHANDLE in_handle) { return in_type && in_handle; }
#endif
SRC

# case <name> <expect: pass|fail> <cflags> <exports, comma-separated, or "-" for no .def>
failures=0
case_() {
  name=$1 expect=$2 cflags=$3 exports=$4
  dir="$work/$name"
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$cc" $cflags -c "$work/driver.c" -o "$dir/driver.o"
  "${cc%-gcc*}-ar" rcs "$dir/libdriver.a" "$dir/driver.o"
  link_def=""
  if [ "$exports" != - ]; then
    { echo "LIBRARY driver"; echo "EXPORTS"; echo "$exports" | tr ',' '\n' | sed 's/^/    /'; } >"$dir/in.def"
    if [ $i386 = 1 ]; then
      "$here/stdcall_def.sh" "$nm" "$dir/in.def" "$dir/driver.def" driver "$dir/libdriver.a"
    else
      cp "$dir/in.def" "$dir/driver.def"
    fi
    link_def="$dir/driver.def"
  fi
  fixup=""
  [ $i386 = 1 ] && [ -n "$link_def" ] && fixup=-Wl,--disable-stdcall-fixup
  # shellcheck disable=SC2086
  "$cc" -shared -o "$dir/driver.dll" "$dir/driver.o" $link_def $fixup
  if "$here/check_exports.sh" "$objdump" "$nm" "$dir/driver.dll" "$dir/libdriver.a" >"$dir/out" 2>&1; then
    got=pass
  else
    got=fail
  fi
  if [ "$got" = "$expect" ]; then
    echo "ok   $name ($got)"
  else
    echo "FAIL $name: expected $expect, got $got"
    sed 's/^/     /' "$dir/out"
    failures=$((failures + 1))
  fi
}

case_ exact pass "" SQLCancel,SQLCloseCursor,LCPopulateAPI
case_ missing_entry fail "" SQLCancel,LCPopulateAPI
case_ extra_export fail "" SQLCancel,SQLCloseCursor,LCPopulateAPI,helper
if [ $i386 = 1 ]; then
  # Without a .def every function is exported under its decorated name.
  case_ decorated_names fail "" -
  # A cdecl SQL function: the driver manager would call it as stdcall.
  case_ cdecl_entry fail -DCDECL_ENTRY SQLCancel,SQLCloseCursor,SQLCancelHandle,LCPopulateAPI
fi
[ $failures -eq 0 ] || { echo "check_exports_test: $failures case(s) failed"; exit 1; }
