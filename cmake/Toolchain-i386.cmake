# The 32-bit Linux build: the host's gcc with -m32 (Debian's multilib) and
# the i386 libraries of a private sysroot that scripts/i386_sysroot.sh
# unpacks. Headers and libraries of the sysroot come first; the C library
# and the C++ runtime are the host's 32-bit ones.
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
set(_i386_libs "${_i386_root}/usr/lib/i386-linux-gnu;${_i386_root}/lib/i386-linux-gnu")

# SSE2 arithmetic, as at 64 bits: the x87 unit's extended precision would
# round doubles differently (the engine's results, the swap files' shortest
# double images). 64-bit file offsets and times: swap files pass 2 GB, and
# dates pass 2038.
set(_i386_flags "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64 -isystem ${_i386_root}/usr/include/i386-linux-gnu -isystem ${_i386_root}/usr/include")
set(CMAKE_C_FLAGS_INIT "${_i386_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_i386_flags}")
# Transitive libraries (libmongoc's snappy, zstd, sasl) are found through
# -rpath-link at link time and through the build's RPATH at run time; an
# RPATH (not RUNPATH) also serves the libraries the driver loads.
set(_i386_link "-m32")
foreach(dir IN LISTS _i386_libs)
  string(APPEND _i386_link " -L${dir} -Wl,-rpath-link,${dir}")
endforeach()
string(APPEND _i386_link " -Wl,--disable-new-dtags")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_i386_link}")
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
