# Fuzz targets. Each is a libFuzzer entry point (LLVMFuzzerTestOneInput) over
# one piece of the driver that checks what it can of the result, not only
# that nothing crashed. In the fuzz build (DOCODBC_SANITIZE=fuzz, clang; made
# by ./dev fuzz) a target becomes a libFuzzer program; in every other build a
# program that replays files, and a ctest that replays the target's seeds and
# every input saved after a fault, so that a fault once found stays fixed.
#
# tolva_fuzz_target(<name> SOURCES <files>... LIBS <targets>...)
# The program is fuzz_<name>; its seeds are fuzz/corpus/<name>/ beside the
# calling CMakeLists, and inputs that once failed go to fuzz/regressions/<name>/.
function(tolva_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  set(regressions ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/${name})
  if(NOT IS_DIRECTORY ${seeds})
    message(FATAL_ERROR "fuzz target ${name}: no seed corpus at ${seeds}")
  endif()
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(DOCODBC_SANITIZE STREQUAL "fuzz")
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    if(NOT TARGET docodbc_fuzz_replay)
      add_library(docodbc_fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/testing/fuzz/ReplayMain.cpp)
    endif()
    target_link_libraries(fuzz_${name} PRIVATE docodbc_fuzz_replay)
    target_compile_options(fuzz_${name} PRIVATE -O0)
    add_test(NAME fuzz.${name} COMMAND fuzz_${name} ${seeds} ${regressions})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS "fuzz" TIMEOUT ${DOCODBC_TEST_TIMEOUT})
  endif()
  set_property(GLOBAL APPEND PROPERTY DOCODBC_FUZZ_LIST "${name} ${seeds} ${regressions}")
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
    # The list ./dev fuzz reads, written once every folder has been read.
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tolva_fuzz_write_list)
  endif()
  add_dependencies(fuzz_all fuzz_${name})
endfunction()

function(_tolva_fuzz_write_list)
  get_property(entries GLOBAL PROPERTY DOCODBC_FUZZ_LIST)
  list(JOIN entries "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${text}\n" @ONLY)
endfunction()
