# The 32-bit Linux build: the host's gcc with -m32 and a private sysroot that
# scripts/i386_sysroot.sh unpacks, which holds both the compiler's 32-bit
# pieces (the C library, start files, libgcc and libstdc++ of Debian's
# multilib layout) and the i386 libraries. Nothing 32-bit of the host is
# used: gcc finds its pieces through -B, the programs their loader through
# the sysroot's path.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/Toolchain-i386.cmake -DDOCODBC_I386_SYSROOT=<dir> ...

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

if(NOT DOCODBC_I386_SYSROOT)
  set(DOCODBC_I386_SYSROOT "$ENV{DOCODBC_I386_SYSROOT}")
endif()
if(NOT DOCODBC_I386_SYSROOT OR NOT IS_DIRECTORY "${DOCODBC_I386_SYSROOT}/usr/lib/i386-linux-gnu")
  message(FATAL_ERROR "DOCODBC_I386_SYSROOT must name the sysroot of scripts/i386_sysroot.sh prepare")
endif()
set(DOCODBC_I386_SYSROOT "${DOCODBC_I386_SYSROOT}" CACHE PATH "The i386 libraries' sysroot")
# try_compile projects read the toolchain again and need the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DOCODBC_I386_SYSROOT)

set(_i386_root "${DOCODBC_I386_SYSROOT}")
set(_i386_libs "${_i386_root}/usr/lib/i386-linux-gnu;${_i386_root}/lib/i386-linux-gnu;${_i386_root}/lib32;${_i386_root}/usr/lib32")
# gcc's own 32-bit files (crtbegin.o, libgcc, libstdc++) of the host's gcc
# version: -B<dir>/ finds them in its 32/ folder, and the C library's start
# files in usr/lib32.
file(GLOB _i386_gcc_dirs LIST_DIRECTORIES true "${_i386_root}/usr/lib/gcc/x86_64-linux-gnu/*/32")
list(LENGTH _i386_gcc_dirs _i386_gcc_count)
if(NOT _i386_gcc_count EQUAL 1)
  message(FATAL_ERROR "the sysroot ${_i386_root} holds no single gcc 32-bit folder (scripts/i386_sysroot.sh prepare)")
endif()
get_filename_component(_i386_gcc_dir "${_i386_gcc_dirs}" DIRECTORY)
get_filename_component(_i386_gcc_version "${_i386_gcc_dir}" NAME)

# SSE2 arithmetic, as at 64 bits: the x87 unit's extended precision would
# round doubles differently (the engine's results, the swap files' shortest
# double images). 64-bit file offsets and times: swap files pass 2 GB, and
# dates pass 2038.
# The sysroot's usr/include holds the C library's 32-bit header links
# (bits, gnu, sys, asm) beside the -dev packages' headers; C++ adds
# libstdc++'s 32-bit configuration headers.
set(_i386_flags "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64 -B${_i386_gcc_dir}/ -B${_i386_root}/usr/lib32/ -isystem ${_i386_root}/usr/include/i386-linux-gnu -isystem ${_i386_root}/usr/include")
set(CMAKE_C_FLAGS_INIT "${_i386_flags}")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_i386_root}/usr/include/x86_64-linux-gnu/c++/${_i386_gcc_version}/32 ${_i386_flags}")
# Transitive libraries (libmongoc's snappy, zstd, sasl) are found through
# -rpath-link at link time and through the build's RPATH at run time; an
# RPATH (not RUNPATH) also serves the libraries the driver loads.
set(_i386_link "-m32")
foreach(dir IN LISTS _i386_libs)
  string(APPEND _i386_link " -L${dir} -Wl,-rpath-link,${dir}")
endforeach()
string(APPEND _i386_link " -Wl,--disable-new-dtags")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_i386_link} -Wl,--dynamic-linker=${_i386_root}/lib32/ld-linux.so.2")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_i386_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_i386_link}")
set(CMAKE_BUILD_RPATH ${_i386_libs})

# Libraries and packages only from the sysroot; programs (bison, flex,
# python) and header-only libraries from the host.
set(CMAKE_FIND_ROOT_PATH "${_i386_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_i386_root}")
set(ENV{PKG_CONFIG_LIBDIR} "${_i386_root}/usr/lib/i386-linux-gnu/pkgconfig:${_i386_root}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
