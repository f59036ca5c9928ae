# The Windows cross build (toolchain cmake/MinGW64.cmake, ./dev build --windows).
# It builds the layers ported so far, with each _Windows variant in place of
# its Linux twin, and runs the Windows tests under Wine. The libraries it
# links come from scripts/windows/build_deps.sh.

# Sources of the built layers not yet ported to Windows. They stay out of the
# Windows build, so nothing links against a body that does not exist there;
# each leaves this list when its _Windows variant (or a portable body) lands.
set(DOCODBC_WINDOWS_PENDING
  # The step hook's connection to the test harness, which runs on Linux only.
  Support/Step/step.cpp
  # GSS-API only: the security classes stand on SSPI on Windows.
  Support/Security/GSSAPIWrapper.cpp
  Support/Security/SecurityHelpers.cpp
  # Not part of the Windows build: the stand-in for the macOS calls.
  Support/PlatformAbstraction/MacOSShim.cpp
)

# LLVM's archiver and linker where the machine has them (./dev installs
# them): the toolchain's GNU ar and ld take minutes over the objects of the
# larger layers (their symbol index and their many COMDAT sections), LLVM's
# take seconds, with the same archives and the same MinGW link arguments.
find_program(DOCODBC_LLVM_AR llvm-ar)
find_program(DOCODBC_LLVM_RANLIB llvm-ranlib)
find_program(DOCODBC_LLD ld.lld)
if(DOCODBC_LLVM_AR AND DOCODBC_LLVM_RANLIB)
  # The compiler's own settings hold the toolchain's names as plain
  # variables, which hide the cache: both are set.
  set(CMAKE_AR "${DOCODBC_LLVM_AR}" CACHE FILEPATH "" FORCE)
  set(CMAKE_RANLIB "${DOCODBC_LLVM_RANLIB}" CACHE FILEPATH "" FORCE)
  set(CMAKE_AR "${DOCODBC_LLVM_AR}")
  set(CMAKE_RANLIB "${DOCODBC_LLVM_RANLIB}")
endif()
if(DOCODBC_LLD)
  add_link_options("-B${CMAKE_SOURCE_DIR}/cmake/mingw-lld/")
  # Its MinGW driver has no --push-state: whole archives are bracketed by
  # the plain pair instead.
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()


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
# The unity batches of the conversion tables hold more sections than a
# plain COFF object may (32,767).
add_compile_options(-Wa,-mbig-obj)
# The ODBC 3.8 bases of driver-specific values, which mingw's ODBC headers
# do not declare.
add_compile_definitions(SQL_DRIVER_C_TYPE_BASE=0x4000 SQL_DRIVER_SQL_TYPE_BASE=0x4000
                        SQL_DRIVER_DESC_FIELD_BASE=0x4000 SQL_DRIVER_DIAG_FIELD_BASE=0x4000
                        SQL_DRIVER_INFO_TYPE_BASE=0x4000 SQL_DRIVER_CONN_ATTR_BASE=0x00004000
                        SQL_DRIVER_STMT_ATTR_BASE=0x00004000
                        # The other ODBC 3.8 names those headers lack.
                        SQL_OV_ODBC3_80=380UL SQL_API_SQLCANCELHANDLE=1022
                        SQL_ATTR_RESET_CONNECTION=116 SQL_RESET_CONNECTION_YES=1UL
                        SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE=117 SQL_ASYNC_DBC_ENABLE_ON=1UL SQL_ASYNC_DBC_ENABLE_OFF=0UL
                        SQL_ASYNC_DBC_FUNCTIONS=10023 SQL_ASYNC_DBC_CAPABLE=0x00000001L
                        SQL_DRIVER_AWARE_POOLING_SUPPORTED=10024 SQL_ASYNC_NOTIFICATION=10025
                        SQL_PARAM_INPUT_OUTPUT_STREAM=8 SQL_PARAM_OUTPUT_STREAM=16)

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
set(RAPIDJSON_INCLUDE_DIR "${header_only}" CACHE PATH "" FORCE)
# The C and C++ run times of the toolchain go into each binary, so a DLL
# needs no mingw DLL beside it.
add_link_options(-static-libgcc -static-libstdc++)
# And the threads library under the C++ run time (winpthread): -static makes
# the linker take its archive; the Windows libraries are import archives
# anyway, and the cross-built DLLs are named by their import libraries' paths.
add_link_options(-static)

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

# The 32-bit build: 64-bit file offsets, as the 32-bit Linux build has them
# (swap files pass 2 GB). time_t stays the 32 bits of mingw-w64's msvcrt
# default: its winpthreads and C++ run time are built so, and a 64-bit one
# would hand them timespecs of another layout; the driver keeps dates in
# counts of its own, not in time_t. And whether this Wine runs 32-bit
# programs at all (a wine64 without its 32-bit half does not): where it
# cannot, the 32-bit test programs are built but not run.
set(DOCODBC_WINE_RUNS ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64)
  check_cxx_source_compiles("#include <sys/types.h>
static_assert(sizeof(off_t) == 8, \"32-bit file offsets\");
int main() { return 0; }" DOCODBC_WIN32_WIDE_OFFSETS)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  if(NOT DOCODBC_WIN32_WIDE_OFFSETS)
    message(FATAL_ERROR "the 32-bit Windows build needs a 64-bit off_t")
  endif()
  if(NOT DEFINED DOCODBC_WINE_RUNS_32BIT)
    set(probe_dir ${CMAKE_BINARY_DIR}/wine32-probe)
    file(WRITE ${probe_dir}/probe.c "#include <stdio.h>\nint main(void) { puts(\"wine32-ok\"); return 0; }\n")
    try_compile(probe_built ${probe_dir}/build ${probe_dir}/probe.c COPY_FILE ${probe_dir}/probe.exe)
    set(probe_out "")
    if(probe_built AND DOCODBC_WINE)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
                              ${DOCODBC_WINE} ${probe_dir}/probe.exe
                      OUTPUT_VARIABLE probe_out ERROR_QUIET TIMEOUT 180)
    endif()
    if(probe_out MATCHES "wine32-ok")
      set(runs ON)
    else()
      set(runs OFF)
    endif()
    set(DOCODBC_WINE_RUNS_32BIT ${runs} CACHE BOOL "Wine runs 32-bit Windows programs")
    file(REMOVE_RECURSE ${probe_dir})
  endif()
  set(DOCODBC_WINE_RUNS ${DOCODBC_WINE_RUNS_32BIT})
  if(NOT DOCODBC_WINE_RUNS)
    message(STATUS "Wine runs no 32-bit programs here: the 32-bit Windows tests are built, not run")
  endif()
endif()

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
  if(NOT DOCODBC_WINE_RUNS)
    return()
  endif()
  # One process per program: Wine's start-up is the slow part.
  tolva_gtest_entry(${name} ${name} EMULATOR ${DOCODBC_WINE} ARGS --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "unit;windows" ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEPATH=${DOCODBC_WINEPATH}")
endfunction()

# The test wrapper's self-test under Wine: the probe's crash, early exit and
# hang fail their entries there too (testing/gtest_run/CMakeLists.txt).
add_executable(windows_gtest_run_probe ${PROJECT_SOURCE_DIR}/testing/gtest_run/probe.cpp)
target_link_libraries(windows_gtest_run_probe PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
target_include_directories(windows_gtest_run_probe PRIVATE ${PROJECT_SOURCE_DIR})
if(DOCODBC_WINE_RUNS)
  add_test(NAME windows_gtest_run_selftest COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gtest_run.py
           --self-test --ctest ${CMAKE_CTEST_COMMAND} --probe $<TARGET_FILE:windows_gtest_run_probe>
           --emulator ${DOCODBC_WINE})
  set_tests_properties(windows_gtest_run_selftest PROPERTIES LABELS "unit;windows" TIMEOUT 300 ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEPATH=${DOCODBC_WINEPATH}")
endif()
add_test(NAME ctest_timeouts COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_ctest_entries.py
         ${CMAKE_CTEST_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(ctest_timeouts PROPERTIES LABELS "unit;windows" TIMEOUT 120)

add_subdirectory(tools)
add_subdirectory(Support)
add_subdirectory(DSI)
pkg_check_modules(MONGOC REQUIRED IMPORTED_TARGET libmongoc-1.0)
pkg_check_modules(BSON REQUIRED IMPORTED_TARGET libbson-1.0)
add_subdirectory(ODBC)
add_subdirectory(VAZAziruz)
add_subdirectory(DriverSupport)
add_subdirectory(SchemaMap)
add_subdirectory(DataStore)
add_subdirectory(LiveConnection)
add_subdirectory(messages)

# The cross-built libraries under Wine.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
tolva_windows_tests(windows_deps_tests DIR testing/windows
                    LIBS PkgConfig::MONGOC PkgConfig::EXPAT PkgConfig::ICU)

# The driver DLL: every layer archive linked whole, exporting the ODBC entry
# points and the schema-editor table (DocODBC_tv64.def, the Linux export
# map's list), with the message files beside it.
get_property(layers GLOBAL PROPERTY DOCODBC_LAYERS)
set(driver_archives "")
foreach(layer IN LISTS layers)
  get_target_property(kind ${layer} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    list(APPEND driver_archives ${layer})
  endif()
endforeach()
set(driver_unit ${CMAKE_BINARY_DIR}/generated/docodbc_driver.cpp)
file(CONFIGURE OUTPUT ${driver_unit} CONTENT "// Generated: the driver is linked from the layer archives.\n")
# The string table (and the setup's resources) go into the DLL itself.
enable_language(RC)
file(GLOB driver_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/DriverSupport/*/*.rc ${PROJECT_SOURCE_DIR}/DataStore/*/*.rc)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The 32-bit DLL, DocODBC_tv32.dll: the ODBC functions are stdcall there
  # (decorated "SQLConnect@28"), and the driver manager looks them up by
  # their plain names, so its export list is the 64-bit one with each entry
  # bound to its decorated symbol (scripts/windows/stdcall_def.sh). No fuzzy
  # stdcall fix-up: a reference that names the wrong calling convention
  # fails the link.
  set(driver_name DocODBC_tv32)
  set(driver_def ${CMAKE_BINARY_DIR}/generated/DocODBC_tv32.def)
  set(driver_def_archives "")
  foreach(layer IN LISTS driver_archives)
    list(APPEND driver_def_archives "$<TARGET_FILE:${layer}>")
  endforeach()
  find_program(DOCODBC_MINGW_NM ${DOCODBC_MINGW_HOST}-nm REQUIRED)
  add_custom_command(OUTPUT ${driver_def}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows/stdcall_def.sh ${DOCODBC_MINGW_NM}
            ${PROJECT_SOURCE_DIR}/cmake/DocODBC_tv64.def ${driver_def} ${driver_name} ${driver_def_archives}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/DocODBC_tv64.def ${PROJECT_SOURCE_DIR}/scripts/windows/stdcall_def.sh
            ${driver_archives}
    COMMENT "Binding the 32-bit DLL's exports to their stdcall symbols" VERBATIM)
else()
  set(driver_name DocODBC_tv64)
  set(driver_def ${PROJECT_SOURCE_DIR}/cmake/DocODBC_tv64.def)
endif()
add_library(docodbc_tv64 SHARED ${driver_unit} ${driver_resources} ${driver_def})
set_target_properties(docodbc_tv64 PROPERTIES OUTPUT_NAME ${driver_name} PREFIX "" IMPORT_PREFIX "lib")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(docodbc_tv64 PRIVATE -Wl,--disable-stdcall-fixup)
endif()
# Each archive once inside --whole-archive; the plain dependencies after it
# bring the outside libraries and add no member twice.
set(whole_archives "")
foreach(layer IN LISTS driver_archives)
  list(APPEND whole_archives "$<TARGET_FILE:${layer}>")
endforeach()
target_link_options(docodbc_tv64 PRIVATE -Wl,--no-undefined -Wl,--whole-archive ${whole_archives} -Wl,--no-whole-archive)
target_link_libraries(docodbc_tv64 PRIVATE ${driver_archives})
add_dependencies(docodbc_tv64 driver_messages)

# The ETW provider's message table and compiled manifest (WEVT_TEMPLATE)
# among the DLL's resources, built from its manifest (no manifest compiler
# needed), compiled in by windres.
enable_language(RC)
set(etw_manifest ${PROJECT_SOURCE_DIR}/resources/windows/${driver_name}.man)
set(etw_table ${CMAKE_BINARY_DIR}/generated/etw/${driver_name}_messages.bin)
set(etw_template ${CMAKE_BINARY_DIR}/generated/etw/${driver_name}_template.bin)
set(etw_script ${CMAKE_BINARY_DIR}/generated/etw/${driver_name}_etw.rc)
add_custom_command(OUTPUT ${etw_table} ${etw_template} ${etw_script}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/etw
                   COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/scripts/windows/etw_resources.py
                           ${etw_manifest} ${etw_table} ${etw_template} ${etw_script}
                   DEPENDS ${etw_manifest} ${PROJECT_SOURCE_DIR}/scripts/windows/etw_resources.py
                           ${PROJECT_SOURCE_DIR}/scripts/windows/wevt_template.py
                   COMMENT "ETW message table and compiled manifest of ${driver_name}.dll")
set_source_files_properties(${etw_script} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${etw_table};${etw_template}")
target_sources(docodbc_tv64 PRIVATE ${etw_script})
# The manifest itself beside the DLL, for registering the provider on a host
# (wevtutil im ... /rf: /mf: naming the DLL).
configure_file(${etw_manifest} ${CMAKE_BINARY_DIR}/bin/${driver_name}.man COPYONLY)


# A Windows client of the driver DLL: loads it, connects to the java server
# (DOCODBC_TEST_URI_JAVA), lists the tables and reads a query's rows.
tolva_windows_tests(windows_driver_client_tests DIR testing/windows/client
                    LIBS PkgConfig::MONGOC PkgConfig::BSON)
add_dependencies(windows_driver_client_tests docodbc_tv64)

# The DLL's resources as the system reads them: the ETW message table and
# compiled manifest.
tolva_windows_tests(windows_driver_resources_tests DIR testing/windows/resources LIBS)
add_dependencies(windows_driver_resources_tests docodbc_tv64)
# The compiled manifest read back from the DLL (windres lists its resources)
# by the decoder of testing/windows/resources.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(etw_arch 32)
else()
  set(etw_arch 64)
endif()
add_test(NAME windows_driver_compiled_manifest
         COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/testing/windows/resources/wevt_template_test.py
                 --dll $<TARGET_FILE:docodbc_tv64> --windres ${CMAKE_RC_COMPILER} --arch ${etw_arch})
set_tests_properties(windows_driver_compiled_manifest PROPERTIES LABELS "unit;windows" TIMEOUT 120)

# The DLL's export table is the Linux export map's: every ODBC entry point
# the layers define and the schema-editor table, with the setup entry points
# ConfigDSN and ConfigDSNW, nothing more.
find_program(DOCODBC_MINGW_OBJDUMP ${DOCODBC_MINGW_HOST}-objdump REQUIRED)
find_program(DOCODBC_MINGW_NM ${DOCODBC_MINGW_HOST}-nm REQUIRED)
add_test(NAME windows_driver_exports COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows/check_exports.sh
         ${DOCODBC_MINGW_OBJDUMP} ${DOCODBC_MINGW_NM} $<TARGET_FILE:docodbc_tv64> $<TARGET_FILE:ODBC>
         $<TARGET_FILE:LiveConnection> $<TARGET_FILE:DriverSupport>)
set_tests_properties(windows_driver_exports PROPERTIES LABELS "unit;windows" TIMEOUT ${DOCODBC_TEST_TIMEOUT})

# The schema editor's bridges and its launcher: 64-bit Windows only, as the
# editor's runtime.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_subdirectory(JvmBridge)
  add_subdirectory(ProfileBridge)
  add_subdirectory(Launcher)
endif()

# The data-source setup under Wine, whose installer keeps odbc.ini in its
# registry: ConfigDSNW requests of the driver DLL without a window.
tolva_windows_tests(windows_setup_tests DIR testing/windows/setup LIBS odbccp32 crypt32)
add_dependencies(windows_setup_tests docodbc_tv64)
# The document store's data-source model, with the driver's string table
# linked in (the setup's support: DriverSupport/CMakeLists.txt).
tolva_windows_tests(DataStore_windows_tests DIR DataStore/tests/windows LIBS DataStore)
target_sources(DataStore_windows_tests PRIVATE ${PROJECT_SOURCE_DIR}/DriverSupport/Setup/DSSetupStrings.rc)
# The setup dialogs' logic in the same program, under Wine, which has no
# display here (the window procedures are built, not shown): what each
# dialog loads, allows and stores against a configuration, the definition
# file, starting the schema editor (a stand-in that reports what it got) and
# the connection test against the java server. The dialogs' templates go
# into the program as into the DLL.
target_sources(DataStore_windows_tests PRIVATE ${PROJECT_SOURCE_DIR}/DataStore/Setup/DocODBCSetup.rc)
add_executable(windows_fake_editor ${PROJECT_SOURCE_DIR}/DataStore/tests/windows/editor/fake_editor.cpp)
target_link_options(windows_fake_editor PRIVATE -municode)
add_dependencies(DataStore_windows_tests windows_fake_editor driver_messages docodbc_tv64)
# The check itself, on small DLLs whose export tables are wrong in one way
# each (decorated or cdecl entry points at 32 bits).
add_test(NAME windows_driver_exports_check COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows/check_exports_test.sh
         ${CMAKE_C_COMPILER} ${DOCODBC_MINGW_OBJDUMP} ${DOCODBC_MINGW_NM})
set_tests_properties(windows_driver_exports_check PROPERTIES LABELS "unit;windows" TIMEOUT ${DOCODBC_TEST_TIMEOUT})
