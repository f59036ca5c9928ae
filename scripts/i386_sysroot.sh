#!/usr/bin/env bash
# The 32-bit (i386) build's dependencies: gcc's 32-bit target from the host
# and a private sysroot of Debian's i386 libraries, unpacked with dpkg -x.
#
#   i386_sysroot.sh prepare    set up what is missing, print the sysroot's path
#   i386_sysroot.sh path       print the sysroot's path
#   i386_sysroot.sh libpath    print the sysroot's library directories (for LD_LIBRARY_PATH)
#
# Nothing here installs an i386 package into the system: most of the -dev
# packages, and libmongoc itself, are not co-installable with their amd64
# versions, and installing them would remove or upgrade the host's packages.
# The compiler (g++-multilib) is installed only when a simulated install
# shows that it removes and upgrades nothing.
#
# Environment:
#   DOCODBC_CACHE   cache root (default ${XDG_CACHE_HOME:-$HOME/.cache}/docodbc)
set -euo pipefail

CACHE=${DOCODBC_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/docodbc}
SYSROOT=$CACHE/i386-sysroot
readonly CACHE SYSROOT

# What the driver, its tests and the 32-bit ODBC client link or run.
readonly ROOTS=(
  libicu-dev libssl-dev libmongoc-dev libbson-dev zlib1g-dev libsasl2-dev libkrb5-dev
  libexpat1-dev unixodbc-dev libgtest-dev libgmock-dev libgmp-dev unixodbc odbcinst
)
# Packages of the closure the host's multilib compiler provides (the C and C++
# runtimes, the C library and its headers) or that a sysroot has no use for.
# A second copy of the C library would not match the host's 32-bit loader.
readonly EXCLUDED_RE='^(libc6|libc6-dev|libc-dev-bin|libgcc-s1|libstdc\+\+6|gcc-12-base|linux-libc-dev|libcrypt1|libcrypt-dev|libnsl-dev|libnsl2|libtirpc-dev|libtirpc3|rpcsvc-proto|dpkg|tar|install-info|icu-devtools)$'

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
die() { printf 'i386_sysroot: %s\n' "$*" >&2; exit 1; }
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# safe_install <package>...: installs the missing ones, only if apt's
# simulation removes nothing and upgrades nothing already installed.
safe_install() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local plan
  plan=$(apt-get -s install --no-install-recommends "${missing[@]}" 2>&1) || { as_root apt-get update -qq;
    plan=$(apt-get -s install --no-install-recommends "${missing[@]}" 2>&1) || die "cannot install ${missing[*]}: $plan"; }
  # "Inst name [old version]" is an upgrade of an installed package.
  if grep -Eq '^Remv |^Inst [^ ]+ \[' <<<"$plan"; then
    grep -E '^Remv |^Inst [^ ]+ \[' <<<"$plan" >&2
    die "installing ${missing[*]} would remove or replace installed packages; install them by hand"
  fi
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
    --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_architecture() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    say "enabling Debian's i386 architecture (package lists only)"
    as_root dpkg --add-architecture i386
    as_root apt-get update -qq
  elif ! apt-cache show libmongoc-dev:i386 >/dev/null 2>&1; then
    as_root apt-get update -qq
  fi
}

# The closure of ROOTS in i386, as "name=version" lines, sorted (one call of
# each apt tool: every call reads the whole package cache).
closure() {
  local roots=() names=() pkg
  for pkg in "${ROOTS[@]}"; do roots+=("$pkg:i386"); done
  while read -r pkg; do names+=("$pkg:i386"); done < <(
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "${roots[@]}" 2>/dev/null |
      grep -E '^[^ <][^ ]*:i386$' | sed 's/:i386$//' | sort -u | grep -Ev "$EXCLUDED_RE")
  [ ${#names[@]} -gt 0 ] || return 0
  apt-cache policy "${names[@]}" |
    awk '/^[^ ].*:i386:$/ { name = $1; sub(/:i386:$/, "", name) }
         /^  Candidate: / && name != "" { print name "=" $2; name = "" }' | sort
}

# Absolute symbolic links of the packages (/lib/..., /usr/lib/...) point
# into the sysroot instead of the host.
relink_absolute() {
  local link target
  while IFS= read -r link; do
    target=$(readlink "$link")
    case "$target" in
      /*) ln -sfn "$SYSROOT$target" "$link" ;;
    esac
  done < <(find "$SYSROOT" -type l)
}

# Libraries of a merged-/usr system may sit in lib/ or usr/lib/; both are searched.
libdirs() {
  printf '%s\n' "$SYSROOT/usr/lib/i386-linux-gnu" "$SYSROOT/lib/i386-linux-gnu"
}

# deb_name <package> <version>: the file apt-get download writes (an epoch's
# colon becomes %3a).
deb_name() {
  printf '%s_%s_i386.deb' "$1" "${2//:/%3a}"
}

prepare() {
  ensure_architecture
  safe_install g++-multilib gcc-multilib pkg-config
  local wanted stamp="$SYSROOT/.packages"
  wanted=$(closure)
  [ -n "$wanted" ] || die "no i386 packages found (apt-get update?)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    echo "$SYSROOT"
    return 0
  fi
  say "unpacking $(wc -l <<<"$wanted") i386 packages into $SYSROOT"
  local debs="$CACHE/i386-debs" spec fetch=()
  mkdir -p "$debs"
  rm -rf "$SYSROOT.new"
  mkdir -p "$SYSROOT.new"
  while read -r spec; do
    local name=${spec%%=*} version=${spec#*=}
    [ -f "$debs/$(deb_name "$name" "$version")" ] || fetch+=("$name:i386=$version")
  done <<<"$wanted"
  if [ ${#fetch[@]} -gt 0 ]; then
    # The cache belongs to the caller; apt's sandbox user may not write there.
    (cd "$debs" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" "${fetch[@]}" >/dev/null) ||
      die "cannot download ${fetch[*]}"
  fi
  while read -r spec; do
    dpkg -x "$debs/$(deb_name "${spec%%=*}" "${spec#*=}")" "$SYSROOT.new"
  done <<<"$wanted"
  rm -rf "$SYSROOT"
  mv "$SYSROOT.new" "$SYSROOT"
  relink_absolute
  printf '%s\n' "$wanted" >"$stamp"
  echo "$SYSROOT"
}

case "${1:-}" in
  prepare) prepare ;;
  path) echo "$SYSROOT" ;;
  libpath) libdirs | paste -sd: ;;
  *) die "usage: i386_sysroot.sh prepare|path|libpath" ;;
esac
