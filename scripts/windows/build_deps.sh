#!/usr/bin/env bash
# Cross-builds for Windows (x86_64-w64-mingw32, or i686-w64-mingw32 with
# --arch i686) the libraries the driver links that Debian ships only for
# Linux, from Debian's own source packages of the versions the Linux build
# uses. Each library installs into a prefix of its own under the cache,
# keyed by its source version, and is built once:
#   ${XDG_CACHE_HOME:-~/.cache}/docodbc/mingw64/<source>-<version>/   (x86_64)
#   ${XDG_CACHE_HOME:-~/.cache}/docodbc/mingw32/<source>-<version>/   (i686)
# Source trees are unpacked in a scratch folder and deleted after the build.
# Every compiler runs through ccache, with paths taken relative to the
# scratch folder, so a rebuild from nothing (a new version key, an empty
# prefix cache) compiles only what changed; in depend mode, so that a build
# from an empty compiler cache (CI's) pays no preprocessor run per file. The CPU time of each build is
# kept in its prefix (build-time.txt) and printed.
# Prints the prefixes, one a line; the cross build reads them from
# ${cache}/prefixes.txt.
#
# usage: scripts/windows/build_deps.sh [--arch x86_64|i686] [--jobs N] [--prepare] [LIBRARY...]
#   LIBRARY: expat openssl icu mongo-c-driver googletest (default: all, in that order)
#   --prepare: only what changes the system (the packages, the source
#   indexes), so that a build started after it in the background runs apt
#   only to read.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ARCH=x86_64
JOBS=4
LIBS=()
PREPARE=0
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) ARCH=${2:-}; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    --prepare) PREPARE=1; shift ;;
    -*) echo "build_deps: unknown option $1" >&2; exit 2 ;;
    *) LIBS+=("$1"); shift ;;
  esac
done
[ ${#LIBS[@]} -gt 0 ] || LIBS=(expat openssl icu mongo-c-driver googletest)
case "$ARCH" in
  x86_64) HOST=x86_64-w64-mingw32 BITS=64 OPENSSL_TARGET=mingw64 ;;
  i686) HOST=i686-w64-mingw32 BITS=32 OPENSSL_TARGET=mingw ;;
  *) echo "build_deps: --arch takes x86_64 or i686" >&2; exit 2 ;;
esac
CACHE=${DOCODBC_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/docodbc}/mingw$BITS
TOOLCHAIN=$ROOT/cmake/MinGW$BITS.cmake

# The libraries' optimisation: they serve the Windows build, which checks
# that the sources build and behave on Windows, its own code at -O0; at -O0
# too (rather than their -O2 and -O3) ICU and OpenSSL compile in about two
# thirds of the time.
OPT=-O0

# The 32-bit DLLs carry their own GCC run time. Unwinding there is DWARF's:
# each module registers its unwind tables at load with libgcc_s_dw2-1.dll
# when that is in the process, else with its own static copy; a library
# that brought the shared one in would take the tables of the driver and the
# test programs (whose run time is static) away from the unwinder they throw
# with, and every exception they throw would end the process. The static
# run time's symbols stay inside each DLL (--exclude-libs), so that no import
# library offers them to the next DLL's link. Such prefixes are named apart
# from those built before (FLAVOUR).
FLAVOUR=""
if [ "$ARCH" = i686 ]; then
  export LDFLAGS="${LDFLAGS:+$LDFLAGS }-static-libgcc -static-libstdc++ -Wl,--exclude-libs,ALL"
  FLAVOUR=-static-runtime
fi

# The compilers of the autotools and Configure builds, through ccache.
CROSS_CC="ccache $HOST-gcc-posix"
CROSS_CXX="ccache $HOST-g++-posix"

# shellcheck source=scripts/cache_lock.sh
. "$ROOT/scripts/cache_lock.sh"

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
die() { printf 'build_deps: %s\n' "$*" >&2; exit 1; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

"$ROOT/scripts/windows/packages.sh" --arch "$ARCH"
command -v ccache >/dev/null || die "ccache is missing (./dev setup installs it)"
mkdir -p "$CACHE"

# The versions of a source package in the archive, newest first (the Linux
# build's -dev packages come from the same archive).
source_versions() {
  ensure_deb_src
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u |
    while read -r v; do printf '%s\n' "$v"; done | sort_debian_versions
}

# Sorts Debian version texts, newest first, by dpkg's own ordering.
sort_debian_versions() {
  local list=() v i j t
  while read -r v; do list+=("$v"); done
  for ((i = 0; i < ${#list[@]}; i++)); do
    for ((j = i + 1; j < ${#list[@]}; j++)); do
      if dpkg --compare-versions "${list[j]}" gt "${list[i]}"; then
        t=${list[i]}; list[i]=${list[j]}; list[j]=$t
      fi
    done
  done
  [ ${#list[@]} -eq 0 ] || printf '%s\n' "${list[@]}"
}

# Source indexes are needed once for apt-get source; added beside the
# system's own list so that nothing of it changes.
ensure_deb_src() {
  local known
  known=$(apt-cache showsrc expat 2>/dev/null || true)
  case "$known" in *"Package: expat"*) return ;; esac
  say "adding deb-src entries"
  as_root tee /etc/apt/sources.list.d/docodbc-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  as_root apt-get update -qq
}

# unpack <source> <version> <dir>: the patched Debian source tree in <dir>/src.
unpack() {
  local pkg=$1 version=$2 dir=$3
  rm -rf "$dir/dl"
  mkdir -p "$dir/dl"
  (cd "$dir/dl" && apt-get source -qq --download-only "$pkg=$version" >/dev/null 2>&1) || return 1
  dpkg-source --no-check -x "$dir"/dl/*.dsc "$dir/src" >/dev/null
  rm -rf "$dir/dl"
}

# CMake of a library, cross: it finds the libraries built before it.
cmake_cross() {
  local prefixes
  prefixes=$(built_prefixes | paste -sd ';')
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$OPT -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$OPT -DNDEBUG" \
    -DDOCODBC_MINGW_PREFIXES="$prefixes" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
}

build_expat() {
  local src=$1 prefix=$2
  # The library's sources test XML_DTD == 1; its CMake header defines it empty.
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat/expat_config.h.cmake"
  cmake_cross -S "$src/expat" -B "$src/b" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_SHARED_LIBS=ON
  cmake --build "$src/b" -j "$JOBS"
  cmake --install "$src/b"
}

build_openssl() {
  local src=$1 prefix=$2
  # Debian's patch for position-independent i386 ELF code makes the 32-bit
  # assembly reach its tables through a GOT, which COFF has not.
  if [ "$ARCH" = i686 ]; then (cd "$src" && patch -R -p1 -s <debian/patches/pic.patch); fi
  # The tools by name instead of --cross-compile-prefix, which would also
  # prefix the ccache launcher. Only the two DLLs, their import libraries,
  # headers and pkg-config files: OpenSSL compiles every source of a static
  # library apart from the DLL's (LIBS= leaves the static ones out, half the
  # compile time), and no program, engine or provider module is used.
  (cd "$src" && CC="$CROSS_CC" CXX="$CROSS_CXX" CFLAGS="$OPT" AR=$HOST-ar RANLIB=$HOST-ranlib RC=$HOST-windres \
     ./Configure "$OPENSSL_TARGET" --prefix="$prefix" --libdir=lib shared no-tests &&
   make -j "$JOBS" LIBS= build_libs && make LIBS= INSTALL_LIBS= install_dev DESTDIR="$DESTDIR")
}

# ICU cross-builds against a native build of its own tools: the source holds
# the data prebuilt (source/data/in/icudt*.dat), which the cross build's data
# step converts with the native icupkg and packs into a DLL with the native
# pkgdata. Where the host's icu-devtools are of the same ICU version those
# two are the host's and the native side is only configured; else it builds
# them and the libraries they link (over the stub data library), unoptimised
# (they only copy the data). The cross side builds no tools (Windows
# programs nobody runs), without debug information (ICU's configure adds -g
# when CFLAGS are not given).
build_icu() {
  local src=$1 prefix=$2 version=$3
  local opts=(--disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio)
  ls "$src"/source/data/in/icudt*.dat >/dev/null 2>&1 || die "icu: the source has no prebuilt data"
  mkdir -p "$src/native" "$src/cross"
  # Debian keeps icupkg in /usr/sbin, pkgdata in /usr/bin.
  local host_tools=0 upstream=${version#*:} icupkg=/usr/sbin/icupkg pkgdata=/usr/bin/pkgdata
  upstream=${upstream%%-*}
  if [ -x "$icupkg" ] && [ -x "$pkgdata" ] &&
      [ "$(dpkg-query -W -f='${Version}' icu-devtools 2>/dev/null | sed 's/^[0-9]*://; s/-[^-]*$//')" = "$upstream" ]; then
    host_tools=1
  fi
  (cd "$src/native" && CC="ccache gcc" CXX="ccache g++" CFLAGS="-O0" CXXFLAGS="-O0" \
     "$src/source/configure" "${opts[@]}" &&
   make config/icucross.mk config/icucross.inc && mkdir -p lib bin)
  if [ "$host_tools" = 1 ]; then
    ln -s "$icupkg" "$pkgdata" "$src/native/bin/"
  else
    (cd "$src/native" && local dir &&
     for dir in stubdata common i18n; do make -j "$JOBS" -C "$dir"; done &&
     make -j "$JOBS" -C tools SUBDIRS="toolutil icupkg pkgdata")
  fi
  # Its makefiles run the preprocessor once more for each source, only to
  # write the header dependencies that a build in a scratch folder never
  # reads again: GEN_DEPS writes a rule without headers instead, and the
  # compiler writes the real list (-MMD) as it compiles, which also lets
  # ccache's depend mode skip its own preprocessor run.
  local no_deps=(GEN_DEPS.c="echo :" GEN_DEPS.cc="echo :")
  (cd "$src/cross" && CC="$CROSS_CC" CXX="$CROSS_CXX" CFLAGS="$OPT -MMD" CXXFLAGS="$OPT -MMD" \
     "$src/source/configure" --host=$HOST --with-cross-build="$src/native" \
     --prefix="$prefix" "${opts[@]}" --disable-tools --with-data-packaging=library &&
   make -j "$JOBS" LIBPREFIX= "${no_deps[@]}" && make install LIBPREFIX= DESTDIR="$DESTDIR" "${no_deps[@]}")
  # The native pkgdata names the data DLL with the platform file's library
  # prefix, which the 32-bit one sets to "lib": the common library would then
  # load the stub data DLL of the expected name (hence LIBPREFIX= above).
  local data
  data=$(find "$DESTDIR$prefix/bin" -name 'icudt*.dll' -size +10M | head -n 1)
  [ -n "$data" ] || { echo "icu: the installed data DLL is the stub" >&2; return 1; }
}

# The MongoDB client over OpenSSL for TLS, as the driver's other platforms;
# Kerberos through the system's SSPI in place of Cyrus SASL.
build_mongo-c-driver() {
  local src=$1 prefix=$2 version=$3
  # The source package is no git checkout: its version is given.
  local upstream=${version%%-*}
  upstream=${upstream#*:}
  # It names some system headers with capitals; mingw's are lower case.
  mkdir -p "$src/winheaders"
  local header
  for header in Windows.h WinDNS.h Mstcpip.h DbgHelp.h; do
    ln -sf "/usr/share/mingw-w64/include/${header,,}" "$src/winheaders/$header"
  done
  # And some system libraries.
  local library
  for library in Shlwapi Dnsapi; do
    ln -sf "/usr/$HOST/lib/lib${library,,}.a" "$src/winheaders/lib$library.a"
  done
  # As C99: the C11 branch of its allocator calls aligned_alloc, which the
  # Windows C run time lacks; the C99 branch is the one its MSVC build takes.
  cmake_cross -S "$src" -B "$src/b" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_VERSION="$upstream" \
    -DCMAKE_C_STANDARD=99 -DCMAKE_C_EXTENSIONS=ON -DCMAKE_C_FLAGS="-idirafter $src/winheaders" \
    -DCMAKE_SHARED_LINKER_FLAGS="-L$src/winheaders ${LDFLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="-L$src/winheaders ${LDFLAGS:-}" \
    -DMONGO_USE_LLD=OFF \
    -DOPENSSL_ROOT_DIR="$(dep_prefix openssl)" -DICU_ROOT="$(dep_prefix icu)" \
    -DENABLE_SSL=OPENSSL -DENABLE_SASL=SSPI -DENABLE_ZLIB=SYSTEM -DENABLE_SNAPPY=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_ICU=ON -DENABLE_SRV=ON -DENABLE_TESTS=OFF -DENABLE_EXAMPLES=OFF -DENABLE_MAN_PAGES=OFF \
    -DENABLE_HTML_DOCS=OFF -DENABLE_UNINSTALL=OFF -DENABLE_AUTOMATIC_INIT_AND_CLEANUP=OFF \
    -DENABLE_MONGODB_AWS_AUTH=OFF -DENABLE_CLIENT_SIDE_ENCRYPTION=OFF -DENABLE_STATIC=OFF \
    -DMONGO_USE_CCACHE=OFF
  cmake --build "$src/b" -j "$JOBS"
  cmake --install "$src/b"
}

build_googletest() {
  local src=$1 prefix=$2
  cmake_cross -S "$src" -B "$src/b" -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF \
    -DBUILD_GMOCK=ON
  cmake --build "$src/b" -j "$JOBS"
  cmake --install "$src/b"
}

# children_cpu <file>: CPU seconds (user and system) of every child this
# shell has waited for. `times` runs in this shell: in a command
# substitution it would count the subshell's children only.
children_cpu() {
  times >"$1"
  tail -n 1 "$1" | awk '{ split($1, u, "m"); split($2, s, "m"); printf "%d", u[1]*60 + u[2] + s[1]*60 + s[2] }'
}

# Every built prefix of the libraries, in build order.
built_prefixes() {
  local lib
  for lib in expat openssl icu mongo-c-driver googletest; do
    if [ -f "$CACHE/$lib.current" ]; then cat "$CACHE/$lib.current"; fi
  done
}

# The prefix of the last build of a library.
dep_prefix() {
  [ -f "$CACHE/$1.current" ] || die "$1 is not built yet"
  cat "$CACHE/$1.current"
}

# write_file <file> <text>: the file replaced in one rename.
write_file() {
  printf '%s\n' "$2" >"$1.$$"
  mv -f "$1.$$" "$1"
}

# check_runtime <library> <prefix>: at 32 bits no DLL of the prefix imports
# the shared GCC run time (FLAVOUR above).
check_runtime() {
  [ "$ARCH" = i686 ] || return 0
  local dll shared
  for dll in "$2"/bin/*.dll; do
    [ -f "$dll" ] || continue
    shared=$("$HOST-objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: \(libgcc_s_dw2-1\.dll\|libstdc++-6\.dll\)$/\1/p')
    [ -z "$shared" ] || die "$1: ${dll##*/} imports $(echo $shared) (the driver's exceptions would end the process)"
  done
}

# build_one <library>: the newest version already built, else the newest
# whose source the archive serves (a mirror may lack the security pool).
# One build of a library at a time on the machine (a lock per library); the
# build installs into a staging folder (DESTDIR) that is renamed into the
# prefix once it is complete, so a prefix with .built is whole.
build_one() {
  local lib=$1 version prefix scratch
  declare -F "build_$lib" >/dev/null || die "unknown library $lib"
  local versions
  versions=$(source_versions "$lib")
  [ -n "$versions" ] || die "$lib: no source package in the archive"
  built_version() {
    local v
    for v in $versions; do
      if [ -f "$CACHE/$lib-$v$FLAVOUR/.built" ]; then echo "$v"; return; fi
    done
  }
  version=$(built_version)
  if [ -z "$version" ]; then
    cache_lock "$CACHE/.$lib.lock"
    version=$(built_version)
  fi
  if [ -n "$version" ]; then
    cache_unlock
    write_file "$CACHE/$lib.current" "$CACHE/$lib-$version$FLAVOUR"
    return
  fi
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/docodbc-mingw-$lib.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$scratch'" EXIT
  for version in $versions ""; do
    [ -n "$version" ] || die "$lib: no version of its source could be downloaded"
    unpack "$lib" "$version" "$scratch" && break
  done
  prefix="$CACHE/$lib-$version$FLAVOUR"
  local stage
  stage=$(cache_scratch "$prefix")
  # shellcheck disable=SC2064
  trap "rm -rf '$scratch' '$stage'" EXIT
  say "cross-building $lib $version (-j$JOBS)"
  local start_wall=$SECONDS cpu0 cpu
  children_cpu "$scratch/times" >"$scratch/cpu0"; cpu0=$(cat "$scratch/cpu0")
  # Not in a condition, so that set -e stops the build at its first failure.
  local rc=0
  set +e
  # Paths under the scratch folder reach ccache relative to it, so the
  # next build in another scratch folder hits. Every install goes below
  # DESTDIR: the prefix appears only when renamed.
  # Depend mode (results keyed by the compiler's -MD/-MMD dependency file):
  # a miss costs one compile, with no preprocessor run before it.
  (set -e; export CCACHE_BASEDIR="$scratch" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 DESTDIR="$stage"
   "build_$lib" "$scratch/src" "$prefix" "$version") >"$scratch/build.log" 2>&1
  rc=$?
  set -e
  if [ $rc -ne 0 ]; then
    tail -n 40 "$scratch/build.log" >&2
    die "$lib: the build failed"
  fi
  [ -d "$stage$prefix" ] || die "$lib: the build installed nothing below $stage$prefix"
  check_runtime "$lib" "$stage$prefix"
  children_cpu "$scratch/times" >"$scratch/cpu1"; cpu=$(( $(cat "$scratch/cpu1") - cpu0 ))
  printf 'cpu_seconds=%s wall_seconds=%s jobs=%s\n' "$cpu" $((SECONDS - start_wall)) "$JOBS" >"$stage$prefix/build-time.txt"
  say "$lib: $(cat "$stage$prefix/build-time.txt")"
  touch "$stage$prefix/.built"
  cache_publish "$stage$prefix" "$prefix"
  rm -rf "$scratch" "$stage"
  trap - EXIT
  write_file "$CACHE/$lib.current" "$prefix"
  write_file "$CACHE/prefixes.txt" "$(built_prefixes)"
  cache_unlock
}

if [ "$PREPARE" = 1 ]; then
  ensure_deb_src
  exit 0
fi
for lib in "${LIBS[@]}"; do build_one "$lib"; done

write_file "$CACHE/prefixes.txt" "$(built_prefixes)"
cat "$CACHE/prefixes.txt"
