# The Windows cross build (toolchain cmake/MinGW64.cmake, ./dev build --windows).
# It builds the layers ported so far, with each _Windows variant in place of
# its Linux twin, and runs the Windows tests under Wine. The libraries it
# links come from scripts/windows/build_deps.sh.

# Sources of the built layers not yet ported to Windows. They stay out of the
# Windows build, so nothing links against a body that does not exist there;
# each leaves this list when its _Windows variant (or a portable body) lands.
set(DOCODBC_WINDOWS_PENDING
  # Encrypted swap files (BCrypt) and swap files.
  Support/PlatformAbstraction/EncryptedRandomAccessFile.cpp
  Support/PlatformAbstraction/SwapFile.cpp
  # Signals and the step hook.
  Support/PlatformAbstraction/Signals/
  Support/Step/
  # SSPI in place of GSS-API.
  Support/Security/
  # Sockets, file maps and child processes of the C utility library.
  tools/filemap.cpp
  tools/sock.cpp
  tools/sock_local.cpp
  tools/sock_opt.cpp
  tools/sock_resolve.cpp
  tools/swatch.cpp
  tools/thread.cpp
  # Not part of the Windows build: the stand-in for the macOS calls.
  Support/PlatformAbstraction/MacOSShim.cpp
)

# Nothing here is batched: the static libraries hold one object per source,
# so a test program links only what it uses of a partly ported layer.
set(DOCODBC_UNITY OFF CACHE BOOL "" FORCE)

# <windows.h> without its rarely used parts and without min/max macros; the
# C99 printf family of the mingw run time (%zu, %lld), as on Linux.
# 64-bit file offsets (off_t is 32 bits in the Windows C run time); the
# POSIX re-entrant time functions (localtime_r) of the mingw headers; the
# ODBC 3.8 interface, as unixODBC declares it by default.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 __USE_MINGW_ANSI_STDIO=1
                        _FILE_OFFSET_BITS=64 _POSIX_THREAD_SAFE_FUNCTIONS=200112L ODBCVER=0x0380)
# The system's ODBC headers need the Windows types before them. Every source
# gets <windows.h> first, so that its macros (the A/W names among them) are
# the same in every translation unit.
add_compile_options("SHELL:-include windows.h")
# The ODBC 3.8 bases of driver-specific values, which mingw's ODBC headers
# do not declare.
add_compile_definitions(SQL_DRIVER_C_TYPE_BASE=0x4000 SQL_DRIVER_SQL_TYPE_BASE=0x4000
                        SQL_DRIVER_DESC_FIELD_BASE=0x4000 SQL_DRIVER_DIAG_FIELD_BASE=0x4000
                        SQL_DRIVER_INFO_TYPE_BASE=0x4000 SQL_DRIVER_CONN_ATTR_BASE=0x00004000
                        SQL_DRIVER_STMT_ATTR_BASE=0x00004000)

# The header-only libraries are the build machine's own: they hold no
# platform code.
set(header_only "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${header_only}")
foreach(library fast_float rapidjson)
  if(NOT EXISTS "/usr/include/${library}")
    message(FATAL_ERROR "the Windows build needs /usr/include/${library} (./dev setup installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${library}" "${header_only}/${library}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${header_only}")
# The C and C++ run times of the toolchain go into each binary, so a DLL
# needs no mingw DLL beside it.
add_link_options(-static-libgcc -static-libstdc++)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

enable_testing()

# The DLLs of the cross-built libraries, for Wine's search path.
set(DOCODBC_WINE_DLL_DIRS "")
foreach(prefix IN LISTS DOCODBC_MINGW_PREFIXES)
  if(IS_DIRECTORY "${prefix}/bin")
    list(APPEND DOCODBC_WINE_DLL_DIRS "${prefix}/bin")
  endif()
  if(IS_DIRECTORY "${prefix}/lib")
    list(APPEND DOCODBC_WINE_DLL_DIRS "${prefix}/lib")
  endif()
endforeach()
# The toolchain's own run-time DLLs (winpthread; the C++ run time that the
# cross-built libraries link).
foreach(dll libwinpthread-1.dll libstdc++-6.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(EXISTS "${dll_path}")
    get_filename_component(dll_dir "${dll_path}" DIRECTORY)
    list(APPEND DOCODBC_WINE_DLL_DIRS "${dll_dir}")
  endif()
endforeach()
list(APPEND DOCODBC_WINE_DLL_DIRS "/usr/${DOCODBC_MINGW_HOST}/lib")
string(REPLACE ";" "\\;" DOCODBC_WINEPATH "${DOCODBC_WINE_DLL_DIRS}")

# tolva_windows_tests(<name> DIR <folder> LIBS <targets>...)
# A GoogleTest program of the Windows variants, run under Wine by ctest with
# a Wine prefix of the build's own (the first run creates it).
function(tolva_windows_tests name)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # One process per program: Wine's start-up is the slow part.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "unit;windows" ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEPATH=${DOCODBC_WINEPATH}")
endfunction()

add_subdirectory(tools)
add_subdirectory(Support)

# The cross-built libraries under Wine, before any layer that links them is
# ported.
pkg_check_modules(MONGOC REQUIRED IMPORTED_TARGET libmongoc-1.0)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
tolva_windows_tests(windows_deps_tests DIR testing/windows
                    LIBS PkgConfig::MONGOC PkgConfig::EXPAT PkgConfig::ICU)
