# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
# The libraries cross-built by scripts/windows/build_deps.sh are found through
# DOCODBC_MINGW_PREFIXES (a list of install prefixes), which defaults to the
# prefixes that script recorded in its cache.
set(CMAKE_SYSTEM_NAME Windows)
# cmake/MinGW32.cmake sets these for 32-bit Windows and includes this file.
if(NOT DEFINED DOCODBC_MINGW_HOST)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(DOCODBC_MINGW_HOST x86_64-w64-mingw32)
  set(DOCODBC_MINGW_CACHE mingw64)
endif()

set(CMAKE_C_COMPILER ${DOCODBC_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DOCODBC_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${DOCODBC_MINGW_HOST}-windres)
set(CMAKE_AR ${DOCODBC_MINGW_HOST}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${DOCODBC_MINGW_HOST}-ranlib CACHE FILEPATH "")

if(NOT DEFINED DOCODBC_MINGW_PREFIXES)
  if(DEFINED ENV{DOCODBC_MINGW_PREFIXES})
    set(DOCODBC_MINGW_PREFIXES "$ENV{DOCODBC_MINGW_PREFIXES}")
  else()
    if(DEFINED ENV{DOCODBC_CACHE})
      set(_cache "$ENV{DOCODBC_CACHE}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(_cache "$ENV{XDG_CACHE_HOME}/docodbc")
    else()
      set(_cache "$ENV{HOME}/.cache/docodbc")
    endif()
    set(DOCODBC_MINGW_PREFIXES "")
    if(EXISTS "${_cache}/${DOCODBC_MINGW_CACHE}/prefixes.txt")
      file(STRINGS "${_cache}/${DOCODBC_MINGW_CACHE}/prefixes.txt" DOCODBC_MINGW_PREFIXES)
    endif()
  endif()
endif()
# Try-compiles get the list too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DOCODBC_MINGW_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${DOCODBC_MINGW_HOST} ${DOCODBC_MINGW_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers from the cross-built prefixes only, never from the
# build machine's own libraries.
set(_pc "")
foreach(prefix IN LISTS DOCODBC_MINGW_PREFIXES)
  list(APPEND _pc "${prefix}/lib/pkgconfig" "${prefix}/share/pkgconfig")
endforeach()
string(REPLACE ";" ":" _pc "${_pc}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run under Wine.
# Debian's wine64 keeps its loader out of PATH.
find_program(DOCODBC_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(DOCODBC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DOCODBC_WINE})
endif()
