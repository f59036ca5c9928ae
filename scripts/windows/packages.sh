#!/usr/bin/env bash
# The Debian packages of the Windows cross build: mingw-w64 (its posix flavour,
# whose libstdc++ has std::thread and std::mutex over winpthreads), Wine to run
# the cross-built tests, zlib as Debian ships it for mingw, and the tools the
# dependency builds need. Installs only what is missing, never removes a package.
# Every package is amd64 or arch-all: the 32-bit toolchain runs on the build
# machine and nothing i386 is installed.
#
# usage: scripts/windows/packages.sh [--arch x86_64|i686]
set -euo pipefail

ARCH=x86_64
case "${1:-}" in
  "") ;;
  --arch) ARCH=${2:-} ;;
  *) echo "windows packages: unknown option $1" >&2; exit 2 ;;
esac
case "$ARCH" in
  x86_64) TOOLCHAIN=x86-64 ;;
  i686) TOOLCHAIN=i686 ;;
  *) echo "windows packages: --arch takes x86_64 or i686" >&2; exit 2 ;;
esac

WINDOWS_PACKAGES=(
  "g++-mingw-w64-$TOOLCHAIN-posix" "gcc-mingw-w64-$TOOLCHAIN-posix" "mingw-w64-$TOOLCHAIN-dev"
  "binutils-mingw-w64-$TOOLCHAIN" libz-mingw-w64-dev wine64 dpkg-dev
  # LLVM's archiver and linker: the build's archives and DLLs in seconds.
  llvm lld
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for pkg in "${WINDOWS_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  printf '\033[1m==> installing %s\033[0m\n' "${missing[*]}" >&2
  as_root apt-get update -qq
  # Refuse a plan that would remove anything: the machine's other packages stay.
  if as_root apt-get -s install --no-install-recommends "${missing[@]}" | grep -q '^Remv'; then
    echo "windows packages: installing ${missing[*]} would remove packages; refused" >&2
    exit 1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
