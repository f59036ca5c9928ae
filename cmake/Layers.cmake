# One static library per layer, GoogleTest programs, host tests and fuzz
# targets. Whatever makes the build fast lives here, so that every layer gets
# it by calling these functions:
# - libraries and test programs compile in unity batches of the files of one
#   folder (tolva_unity below);
# - test sources compile at -O0: the libraries under test keep the build's
#   optimisation and sanitizers, and the test files, which are most of the
#   compile time, are where optimising buys nothing;
# - test programs share one precompiled header of GoogleTest and the
#   standard headers;
# - ctest runs each test program as a few gtest shards, not one process per case.

option(DOCODBC_UNITY "Compile libraries and tests in unity batches" ON)
# Every ctest entry has a time limit, so a hang fails in minutes; entries
# that need longer say so (TIMEOUT below).
set(DOCODBC_TEST_TIMEOUT 300 CACHE STRING "Seconds a test entry may run unless it sets its own limit")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Each batch compiles again every inline function and template that its
# files use: batches of 24 rather than 12 cut the compile time of the test
# programs (at -O0) by about a sixth and of the libraries by a tenth.
set(DOCODBC_UNITY_BATCH 24 CACHE STRING "Most files of one folder in one unity batch")
# Folders whose files share file-local names (helpers of the same name in
# anonymous namespaces) or lean on what an earlier file of their batch
# included: they keep batches of 12, within which their files compile today.
set(DOCODBC_UNITY_SMALL_FOLDERS
  Support/PlatformAbstraction Support/tests VAZAziruz/AEBuilder/tests VAZAziruz/AEOptimizer/tests VAZAziruz/AETree/Value
  VAZAziruz/Materializer/tests)
set(DOCODBC_UNITY_SMALL_BATCH 12)

# A layer's sources. The Windows build takes each _Windows variant in place
# of its twin without the suffix (the Linux body) and leaves out the sources
# not yet ported (DOCODBC_WINDOWS_PENDING, cmake/Windows.cmake); elsewhere
# the _Windows files stay out.
function(_tolva_collect out_var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  list(FILTER found EXCLUDE REGEX "/(tests|fuzz)/")
  list(FILTER found EXCLUDE REGEX "_(MacOS|Darwin)\\.(c|cpp)$")
  if(WIN32)
    set(variants ${found})
    list(FILTER variants INCLUDE REGEX "_Windows\\.(c|cpp)$")
    foreach(variant IN LISTS variants)
      string(REGEX REPLACE "_Windows(\\.(c|cpp))$" "\\1" twin "${variant}")
      list(REMOVE_ITEM found "${twin}")
    endforeach()
    # An entry ending in "/" leaves out the whole folder.
    foreach(pending IN LISTS DOCODBC_WINDOWS_PENDING)
      string(REPLACE "." "\\." pattern "^${PROJECT_SOURCE_DIR}/${pending}")
      if(NOT pending MATCHES "/$")
        string(APPEND pattern "$")
      endif()
      list(FILTER found EXCLUDE REGEX "${pattern}")
    endforeach()
  else()
    list(FILTER found EXCLUDE REGEX "_Windows\\.(c|cpp)$")
  endif()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# tolva_unity(<target>): puts the target's C++ sources of each folder into
# batches that include them by their path below the project root. CMake's own
# UNITY_BUILD writes absolute paths into its batch files, which no compiler
# cache can share between two checkouts. A source that must be compiled alone
# says why beside set_source_files_properties(<file> PROPERTIES
# SKIP_UNITY_BUILD_INCLUSION ON); generated sources always stay alone.
# The batched files become header-only for the whole folder, so a source that
# two targets of one folder compile belongs in a small library of its own.
# Files with COMPILE_OPTIONS of their own are batched apart, with them.
function(tolva_unity target)
  if(NOT DOCODBC_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${source_dir}/${src}")
    endif()
    get_source_file_property(skip "${src}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated "${src}" GENERATED)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src}")
    if(skip OR generated OR rel MATCHES "^\\.\\.")
      continue()
    endif()
    get_filename_component(folder "${rel}" DIRECTORY)
    set(limit ${DOCODBC_UNITY_BATCH})
    if(folder IN_LIST DOCODBC_UNITY_SMALL_FOLDERS)
      set(limit ${DOCODBC_UNITY_SMALL_BATCH})
    endif()
    get_source_file_property(options "${src}" COMPILE_OPTIONS)
    if(options MATCHES ";")
      # A list of options names its batch by a digest, to keep names short.
      string(MD5 digest "${options}")
      string(SUBSTRING "${digest}" 0 8 digest)
      string(APPEND folder "_opt${digest}")
    elseif(options)
      string(APPEND folder "_${options}")
    else()
      set(options "")
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(options_${key} "${options}")
    set(limit_${key} ${limit})
    list(APPEND folders ${key})
    list(APPEND files_${key} "${rel}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(batches "")
  set(members "")
  foreach(key IN LISTS folders)
    list(LENGTH files_${key} count)
    if(count LESS 2)
      continue()
    endif()
    # Batches of even size, none above the limit.
    math(EXPR batch_count "(${count} + ${limit_${key}} - 1) / ${limit_${key}}")
    math(EXPR per_batch "(${count} + ${batch_count} - 1) / ${batch_count}")
    set(index 0)
    set(batch 0)
    set(content "")
    foreach(rel IN LISTS files_${key})
      string(APPEND content "#include \"${rel}\"\n")
      list(APPEND members "${PROJECT_SOURCE_DIR}/${rel}")
      math(EXPR index "${index} + 1")
      math(EXPR left "${index} % ${per_batch}")
      if(left EQUAL 0 OR index EQUAL count)
        set(out "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${key}_${batch}.cpp")
        file(CONFIGURE OUTPUT "${out}" CONTENT "// Generated unity batch.\n${content}" @ONLY)
        if(options_${key})
          set_source_files_properties("${out}" PROPERTIES COMPILE_OPTIONS "${options_${key}}")
        endif()
        list(APPEND batches "${out}")
        set(content "")
        math(EXPR batch "${batch} + 1")
      endif()
    endforeach()
  endforeach()
  if(batches)
    set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batches})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    # GCC warns of a type from an anonymous namespace used in a file other
    # than the one compiled, which in a batch is every file.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# A deferred call reads its arguments when it runs: the name goes in now.
macro(_tolva_defer_unity target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tolva_unity [[${target}]])")
endmacro()

# tolva_layer(<name> [DEPS <targets>...] [INCLUDES <dirs>...] [UNITY])
# A layer without sources yet is an INTERFACE library, so its users link
# against it already and nothing pretends to be there. Every layer compiles in
# unity batches; UNITY is still accepted and changes nothing.
function(tolva_layer name)
  cmake_parse_arguments(L "UNITY" "" "DEPS;INCLUDES" ${ARGN})
  _tolva_collect(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${L_INCLUDES})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    # Batches are made once the folder's CMakeLists is read, so that sources
    # added to the layer after this call are batched too.
    _tolva_defer_unity(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${L_INCLUDES})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY DOCODBC_LAYERS ${name})
endfunction()

# The layer archives the driver is linked from (every static layer but the
# editor's bridges and launcher), and a target linked from them as the
# driver is: each archive whole, also where it comes as another's dependency.
function(tolva_driver_archives out_var)
  get_property(layers GLOBAL PROPERTY DOCODBC_LAYERS)
  set(archives "")
  foreach(layer IN LISTS layers)
    get_target_property(kind ${layer} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY" AND NOT layer MATCHES "^(JvmBridge|ProfileBridge|Launcher)$")
      list(APPEND archives ${layer})
    endif()
  endforeach()
  set(${out_var} ${archives} PARENT_SCOPE)
endfunction()

function(tolva_link_driver_archives target)
  tolva_driver_archives(archives)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archives}>")
  foreach(layer IN LISTS archives)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${layer} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# Standard headers that nearly every test pulls in, precompiled with
# GoogleTest and the tests' own paths (named from the project root, so that
# the generated header holds no absolute path).
set(DOCODBC_TEST_PCH
  <gtest/gtest.h> <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <set> <sstream> <string> <thread> <vector> <testing/support/TestPaths.h>)

# The options of every test program's own sources: unoptimised, and under
# asan without the undefined-behaviour sanitizer (it doubled their compile
# time, and the code it guards is the libraries', which keep it;
# AddressSanitizer stays on everywhere).
function(_tolva_test_options target)
  target_compile_options(${target} PRIVATE -O0)
  if(DOCODBC_SANITIZE STREQUAL "asan")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# The support code every test program links: paths of the build found at run
# time, so that no absolute path is compiled into a test. And the one
# precompiled header they all reuse, made with their options (C++ only: a C
# source of a program must not get a C++ header; the closing bracket of a
# system header is written $<ANGLE-R> inside the generator expression).
function(_tolva_test_support)
  if(TARGET docodbc_test_support)
    return()
  endif()
  add_library(docodbc_test_support STATIC ${PROJECT_SOURCE_DIR}/testing/support/TestPaths.cpp)
  target_include_directories(docodbc_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  add_library(docodbc_test_pch OBJECT ${PROJECT_SOURCE_DIR}/testing/support/TestPch.cpp)
  # Compiled as the programs are (position-independent executable code),
  # or the compiler would not take the header for them.
  set_target_properties(docodbc_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  if(NOT WIN32)
    target_compile_options(docodbc_test_pch PRIVATE -fPIE)
  endif()
  target_link_libraries(docodbc_test_pch PRIVATE GTest::gtest Threads::Threads)
  _tolva_test_options(docodbc_test_pch)
  set(pch "")
  foreach(header IN LISTS DOCODBC_TEST_PCH)
    string(REGEX REPLACE ">$" "$<ANGLE-R>" header "${header}")
    list(APPEND pch "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(docodbc_test_pch PRIVATE ${pch})
endfunction()

# tolva_gtest_entry(<test> <program> [EMULATOR <cmd>...] [TIMEOUT <s>] [ARGS <args>...])
# A ctest entry that runs a GoogleTest program through scripts/gtest_run.py,
# which fails it unless the program's run completed (its XML report exists
# and counts no failure): a crash, an early exit with status 0 or a stack
# overflow that ends the process without a summary fails the entry.
function(tolva_gtest_entry test program)
  cmake_parse_arguments(G "" "TIMEOUT" "EMULATOR;ARGS" ${ARGN})
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT ${DOCODBC_TEST_TIMEOUT})
  endif()
  add_test(NAME ${test} COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/gtest_run.py
           gtest-results/${test}.xml -- ${G_EMULATOR} $<TARGET_FILE:${program}> ${G_ARGS})
  set_tests_properties(${test} PROPERTIES TIMEOUT ${G_TIMEOUT})
endfunction()

# tolva_tests(<name> SOURCES... LIBS... [LABELS...] [SHARDS n] [TIMEOUT s] [NO_CTEST])
# A GoogleTest program, registered with ctest as SHARDS processes (gtest's
# own sharding; by default one per eight source files, at most eight) named
# <name>.<i>, so that ctest -R <layer> picks a layer's tests. Each shard prints
# only what failed: the case's name, its messages and output. NO_CTEST builds
# the program without an entry of its own, for a program that only a host
# test's script can run (it needs the servers the script starts).
function(tolva_tests name)
  cmake_parse_arguments(T "NO_CTEST" "SHARDS;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  _tolva_test_support()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} docodbc_test_support GTest::gtest GTest::gtest_main
                                        Threads::Threads)
  _tolva_test_options(${name})
  # One precompiled header for all: each program made its own before.
  target_precompile_headers(${name} REUSE_FROM docodbc_test_pch)
  _tolva_defer_unity(${name})
  if(T_NO_CTEST)
    return()
  endif()

  set(shards ${T_SHARDS})
  if(NOT shards)
    list(LENGTH T_SOURCES count)
    math(EXPR shards "(${count} + 7) / 8")
    if(shards GREATER 8)
      set(shards 8)
    endif()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(test_name ${name})
    if(shards GREATER 1)
      set(test_name ${name}.${i})
    endif()
    tolva_gtest_entry(${test_name} ${name} TIMEOUT ${T_TIMEOUT} ARGS --gtest_brief=1)
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
      LABELS "${T_LABELS}")
  endforeach()
endfunction()

# The layer's tests/ folder, when it has sources, becomes <layer>_tests.
function(tolva_layer_tests layer)
  cmake_parse_arguments(T "" "SHARDS;TIMEOUT" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(srcs)
    set(shard_args "")
    if(T_SHARDS)
      set(shard_args SHARDS ${T_SHARDS})
    endif()
    if(T_TIMEOUT)
      list(APPEND shard_args TIMEOUT ${T_TIMEOUT})
    endif()
    tolva_tests(${layer}_tests SOURCES ${srcs} LIBS ${layer} ${T_LIBS} LABELS unit ${T_LABELS} ${shard_args})
  endif()
endfunction()

# tolva_host_test(<name> [LEAK_CHECK] [TIMEOUT s] COMMAND <cmd...> [LABELS...])
# A test whose host program (isql, python3 with pyodbc, a C client through
# libodbc) is not sanitized but loads our sanitized driver: the sanitizer
# runtime has to be preloaded into it. Leak checks stay off there, as the
# hosts' own leaks are not ours to fix; LEAK_CHECK keeps them on for a host
# of our own that leaks nothing itself.
function(tolva_host_test name)
  cmake_parse_arguments(T "LEAK_CHECK" "TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${DOCODBC_TEST_TIMEOUT})
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  set(env "DOCODBC_DRIVER=$<TARGET_FILE:docodbc_tv64>")
  if(DOCODBC_SANITIZER_RUNTIME)
    # A host written in C has no C++ runtime when the sanitizer starts, so
    # the sanitizer could not wrap its exception throwing: preload it too.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                    OUTPUT_VARIABLE cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(T_LEAK_CHECK)
      set(leaks 1)
    else()
      set(leaks 0)
    endif()
    list(APPEND env "LD_PRELOAD=${DOCODBC_SANITIZER_RUNTIME}:${cxx_runtime}" "ASAN_OPTIONS=detect_leaks=${leaks}")
  endif()
  # A Python host loads the driver through the host's own 64-bit pyodbc: the
  # label lets a 32-bit build leave these tests out.
  list(GET T_COMMAND 0 host)
  if(host MATCHES "python")
    list(APPEND T_LABELS python_host)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "integration;${T_LABELS}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)
