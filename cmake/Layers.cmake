# One static library per layer. Sources are every .c/.cpp below the layer's
# folder except tests/, fuzz/ and the variants of platforms we are not building for.
include(GoogleTest)

function(_tolva_collect out_var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  list(FILTER found EXCLUDE REGEX "/tests/")
  list(FILTER found EXCLUDE REGEX "/fuzz/")
  list(FILTER found EXCLUDE REGEX "_(Windows|MacOS|Darwin)\\.(c|cpp)$")
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# tolva_layer(<name> [DEPS <targets>...] [INCLUDES <dirs>...] [UNITY])
# A layer without sources yet is an INTERFACE library, so its users link
# against it already and nothing pretends to be there.
function(tolva_layer name)
  cmake_parse_arguments(L "UNITY" "" "DEPS;INCLUDES" ${ARGN})
  _tolva_collect(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${L_INCLUDES})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    if(L_UNITY)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${L_INCLUDES})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY DOCODBC_LAYERS ${name})
endfunction()

# tolva_tests(<name> SOURCES... LIBS... [LABELS...])
# A GoogleTest program; its cases are registered with ctest one by one, each
# named after the program first ("Support_tests.WString.Trimming"), so that
# ctest -R <layer> picks a layer's tests.
function(tolva_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE DOCODBC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             DOCODBC_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}.")
  # Labels go on after discovery: the discovery script would split a list of
  # labels into property names. It leaves the case names in <name>_TESTS.
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_script}
       "foreach(t IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${T_LABELS}\")\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# The layer's tests/ folder, when it has sources, becomes <layer>_tests.
function(tolva_layer_tests layer)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(srcs)
    tolva_tests(${layer}_tests SOURCES ${srcs} LIBS ${layer} ${T_LIBS} LABELS unit ${T_LABELS})
  endif()
endfunction()

# tolva_host_test(<name> COMMAND <cmd...> [LABELS...])
# A test whose host program (isql, python3 with pyodbc, a C client through
# libodbc) is not sanitized but loads our sanitized driver: the sanitizer
# runtime has to be preloaded into it. Leak checks stay off there, as the
# hosts' own leaks are not ours to fix.
function(tolva_host_test name)
  cmake_parse_arguments(T "" "" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set(env "DOCODBC_DRIVER=$<TARGET_FILE:docodbc_tv64>")
  if(DOCODBC_SANITIZER_RUNTIME)
    list(APPEND env "LD_PRELOAD=${DOCODBC_SANITIZER_RUNTIME}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "integration;${T_LABELS}")
endfunction()
