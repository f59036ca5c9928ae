#!/usr/bin/env bash
# The 32-bit (i386) build's dependencies, all in a private sysroot unpacked
# with dpkg -x: the 32-bit pieces of the host's own compiler (gcc -m32's
# C library, start files, libgcc and libstdc++: the amd64 packages that
# Debian's multilib compiler would install, such as libc6-dev-i386,
# lib32gcc-12-dev and lib32stdc++-12-dev) and Debian's i386 libraries that
# the driver, its tests and the 32-bit ODBC client link or run.
#
#   i386_sysroot.sh prepare    set up what is missing, print the sysroot's path
#   i386_sysroot.sh path       print the sysroot's path
#   i386_sysroot.sh libpath    print the sysroot's library directories (for LD_LIBRARY_PATH)
#
# Nothing of the host changes (the i386 architecture is added to dpkg's
# package lists, no i386 package is installed): most of the -dev packages,
# and libmongoc itself, are not co-installable with their amd64 versions, and
# the multilib compiler needs its C library in lockstep with the host's, so
# on a machine whose libc6 lags its security update installing it would
# upgrade the host's C library. The sysroot takes the C library of the
# host's version where the archive still has it (else the newest); its
# programs run under the sysroot's own loader (patchelf sets it).
#
# The sysroot is shared by every clone on the machine: it is built under a
# lock, in a scratch folder that is renamed into i386-sysroot-<key> (the key
# digests the package list), and i386-sysroot is a link to the current one.
#
# Environment:
#   DOCODBC_CACHE   cache root (default ${XDG_CACHE_HOME:-$HOME/.cache}/docodbc)
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/cache_lock.sh
. "$HERE/cache_lock.sh"
# shellcheck source=scripts/apt_install.sh
. "$HERE/apt_install.sh"

CACHE=${DOCODBC_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/docodbc}
SYSROOT=$CACHE/i386-sysroot
readonly CACHE SYSROOT
# Changes of what prepare makes of the packages change the key too.
readonly LAYOUT=2

# What the driver, its tests and the 32-bit ODBC client link or run.
readonly ROOTS=(
  libicu-dev libssl-dev libmongoc-dev libbson-dev zlib1g-dev libsasl2-dev libkrb5-dev
  libexpat1-dev unixodbc-dev libgtest-dev libgmock-dev libgmp-dev unixodbc odbcinst
)
# Packages of the i386 closure that the compiler's 32-bit pieces below
# provide (the C and C++ runtimes, the C library and its headers) or that a
# sysroot has no use for.
readonly EXCLUDED_RE='^(libc6|libc6-dev|libc-dev-bin|libgcc-s1|libstdc\+\+6|gcc-12-base|linux-libc-dev|libcrypt1|libcrypt-dev|libnsl-dev|libnsl2|libtirpc-dev|libtirpc3|rpcsvc-proto|dpkg|tar|install-info|icu-devtools)$'
# The 32-bit pieces of the host's compiler (amd64 packages of the multilib
# layout: /usr/lib32, /usr/lib/gcc/x86_64-linux-gnu/N/32): of the C library,
# at the host libc6's version, and of gcc, at the host gcc's.
readonly LIBC_PIECES=(libc6-i386 libc6-dev-i386)
GCC_MAJOR=$(gcc -dumpversion | cut -d. -f1)
readonly GCC_MAJOR
readonly GCC_PIECES=("lib32gcc-$GCC_MAJOR-dev" "lib32stdc++-$GCC_MAJOR-dev" lib32gcc-s1 lib32stdc++6 lib32atomic1)

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
die() { printf 'i386_sysroot: %s\n' "$*" >&2; exit 1; }

ensure_architecture() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    say "enabling Debian's i386 architecture (package lists only)"
    apt_as_root dpkg --add-architecture i386
    apt_as_root apt-get update -qq
  elif ! apt-cache show libmongoc-dev:i386 >/dev/null 2>&1; then
    apt_as_root apt-get update -qq
  fi
}

# The closure of ROOTS in i386, as "name:i386=version" lines, sorted (one
# call of each apt tool: every call reads the whole package cache).
closure() {
  local roots=() names=() pkg
  for pkg in "${ROOTS[@]}"; do roots+=("$pkg:i386"); done
  while read -r pkg; do names+=("$pkg:i386"); done < <(
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "${roots[@]}" 2>/dev/null |
      grep -E '^[^ <][^ ]*:i386$' | sed 's/:i386$//' | sort -u | grep -Ev "$EXCLUDED_RE")
  [ ${#names[@]} -gt 0 ] || return 0
  apt-cache policy "${names[@]}" |
    awk '/^[^ ].*:i386:$/ { name = $1; sub(/:$/, "", name) }
         /^  Candidate: / && name != "" { print name "=" $2; name = "" }' | sort
}

# pinned <version> <package>...: "name:amd64=version" lines, each at the
# version given where the archive has it, else at its candidate.
pinned() {
  local version=$1 pkg; shift
  for pkg in "$@"; do
    if [ -n "$version" ] && apt-cache show "$pkg:amd64=$version" >/dev/null 2>&1; then
      printf '%s:amd64=%s\n' "$pkg" "$version"
    else
      apt-cache policy "$pkg:amd64" | awk -v p="$pkg" '/^  Candidate: / && $2 != "(none)" { print p ":amd64=" $2 }'
    fi
  done
}

# The compiler's 32-bit pieces at the host's versions of the C library and
# of gcc.
toolchain() {
  local libc gcc
  libc=$(dpkg-query -W -f='${Version}' libc6:amd64 2>/dev/null || true)
  gcc=$(dpkg-query -W -f='${Version}' "gcc-$GCC_MAJOR-base:amd64" 2>/dev/null || true)
  pinned "$libc" "${LIBC_PIECES[@]}"
  pinned "$gcc" "${GCC_PIECES[@]}"
}

# Libraries of a merged-/usr system may sit in lib/ or usr/lib/; both are
# searched, and the C library's lib32/ and usr/lib32/.
libdirs() {
  printf '%s\n' "$SYSROOT/usr/lib/i386-linux-gnu" "$SYSROOT/lib/i386-linux-gnu" "$SYSROOT/lib32" "$SYSROOT/usr/lib32"
}

# deb_name <name:arch=version>: the file apt-get download writes (an epoch's
# colon becomes %3a).
deb_name() {
  local spec=$1 name arch version
  name=${spec%%:*} arch=${spec#*:} version=${spec#*=}
  arch=${arch%%=*}
  printf '%s_%s_%s.deb' "$name" "${version//:/%3a}" "$arch"
}

# Absolute symbolic links of the packages (/lib/..., /usr/lib/...) point
# into the sysroot instead of the host: relink_absolute <tree> <its final path>.
relink_absolute() {
  local tree=$1 final=$2 link target
  while IFS= read -r link; do
    target=$(readlink "$link")
    case "$target" in
      /*) ln -sfn "$final$target" "$link" ;;
    esac
  done < <(find "$tree" -type l)
}

# The linker scripts (libc.so, libm.so, ...) name their libraries by
# absolute paths, which are the sysroot's.
rebase_linker_scripts() {
  local tree=$1 final=$2 file
  while IFS= read -r file; do
    head -c 64 "$file" | grep -q 'GNU ld script' || continue
    sed -i -E "/^(GROUP|INPUT)/ s#([ (])/#\\1$final/#g" "$file"
  done < <(find "$tree/lib32" "$tree/usr/lib32" "$tree/usr/lib/i386-linux-gnu" "$tree/lib/i386-linux-gnu" \
             -maxdepth 1 -type f -name '*.so' -size -4k 2>/dev/null)
}

# libc6-dev-i386 links its headers (usr/include/bits, gnu, sys/...) to the
# biarch ones of the host's usr/include/x86_64-linux-gnu; the sysroot's copy
# of that folder gets the host's entries beside its own 32-bit ones
# (gnu/stubs-32.h), and usr/include/asm the kernel's, as gcc-multilib adds.
graft_headers() {
  local tree=$1 host=/usr/include/x86_64-linux-gnu entry name
  mkdir -p "$tree/usr/include/x86_64-linux-gnu/gnu"
  for entry in "$host"/* "$host"/gnu/*; do
    name=${entry#"$host"/}
    [ -e "$tree/usr/include/x86_64-linux-gnu/$name" ] || ln -s "$entry" "$tree/usr/include/x86_64-linux-gnu/$name"
  done
  ln -sfn x86_64-linux-gnu/asm "$tree/usr/include/asm"
}

# The packages' 32-bit programs (isql, odbcinst) run under the sysroot's
# loader: the host has no /lib/ld-linux.so.2.
set_interpreters() {
  local tree=$1 final=$2 file
  while IFS= read -r file; do
    [ "$(patchelf --print-interpreter "$file" 2>/dev/null)" = /lib/ld-linux.so.2 ] || continue
    patchelf --set-interpreter "$final/lib32/ld-linux.so.2" "$file"
  done < <(find "$tree/usr/bin" "$tree/bin" "$tree/usr/sbin" -maxdepth 1 -type f 2>/dev/null)
}

# build <final folder> <package list>: downloads what the deb cache lacks,
# unpacks every package into a scratch folder, adapts it to its final path
# and renames it there.
build() {
  local final=$1 wanted=$2 debs="$CACHE/i386-debs" spec fetch=() scratch
  say "unpacking $(wc -l <<<"$wanted") packages into ${final}"
  mkdir -p "$debs"
  while read -r spec; do
    [ -f "$debs/$(deb_name "$spec")" ] || fetch+=("$spec")
  done <<<"$wanted"
  if [ ${#fetch[@]} -gt 0 ]; then
    # The cache belongs to the caller; apt's sandbox user may not write there.
    (cd "$debs" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" "${fetch[@]}" >/dev/null) ||
      die "cannot download ${fetch[*]}"
  fi
  scratch=$(cache_scratch "$final")
  # shellcheck disable=SC2064
  trap "rm -rf '$scratch'" EXIT
  while read -r spec; do
    dpkg -x "$debs/$(deb_name "$spec")" "$scratch"
  done <<<"$wanted"
  relink_absolute "$scratch" "$final"
  rebase_linker_scripts "$scratch" "$final"
  graft_headers "$scratch"
  set_interpreters "$scratch" "$final"
  printf '%s\n' "$wanted" >"$scratch/.packages"
  cache_publish "$scratch" "$final"
  trap - EXIT
}

prepare() {
  ensure_architecture
  apt_install --no-upgrades pkg-config patchelf || die "cannot install pkg-config and patchelf"
  local wanted key final
  wanted=$({ closure; toolchain; } | sort)
  grep -q ':i386=' <<<"$wanted" || die "no i386 packages found (apt-get update?)"
  grep -q "^lib32stdc++-$GCC_MAJOR-dev:" <<<"$wanted" || die "no lib32stdc++-$GCC_MAJOR-dev in the archive"
  key=$(printf '%s\n%s\n' "$LAYOUT" "$wanted" | sha256sum | cut -c1-16)
  final="$CACHE/i386-sysroot-$key"
  if [ ! -f "$final/.packages" ] || [ "$(readlink "$SYSROOT" 2>/dev/null)" != "${final##*/}" ]; then
    cache_lock "$CACHE/.i386-sysroot.lock"
    [ -f "$final/.packages" ] || build "$final" "$wanted"
    local previous
    previous=$(readlink "$SYSROOT" 2>/dev/null || true)
    cache_point "$SYSROOT" "${final##*/}"
    # Older sysroots go, but the one just replaced, which a build running in
    # another clone may still read.
    local old
    for old in "$CACHE"/i386-sysroot-*; do
      [ -d "$old" ] || continue
      case "${old##*/}" in "${final##*/}"|"$previous") continue ;; esac
      rm -rf "$old"
    done
    cache_unlock
  fi
  echo "$SYSROOT"
}

case "${1:-}" in
  prepare) prepare ;;
  path) echo "$SYSROOT" ;;
  libpath) libdirs | paste -sd: ;;
  *) die "usage: i386_sysroot.sh prepare|path|libpath" ;;
esac
