#!/usr/bin/env bash
# The Debian packages of the Windows cross build: mingw-w64 (its posix flavour,
# whose libstdc++ has std::thread and std::mutex over winpthreads), Wine to run
# the cross-built tests, zlib as Debian ships it for mingw, and the tools the
# dependency builds need. Installs only what is missing, never removes a package
# (scripts/apt_install.sh).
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
  # ICU's packaging tools of the host's version, which ICU's cross build runs.
  icu-devtools
)

# shellcheck source=scripts/apt_install.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/apt_install.sh"
apt_install "${WINDOWS_PACKAGES[@]}" || { echo "windows packages: refused" >&2; exit 1; }
