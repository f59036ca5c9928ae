# Compiler, linker and sanitizer settings shared by every target.

set(DOCODBC_SANITIZE "" CACHE STRING
    "Sanitizer build: empty, asan (address+undefined), tsan, or fuzz (clang: libFuzzer with address+undefined)")
set_property(CACHE DOCODBC_SANITIZE PROPERTY STRINGS "" asan tsan fuzz)

# The compiler cache is shared between checkouts: paths below the project
# root are hashed relative to it and the working directory is left out, so a
# fresh clone elsewhere (CI's case) finds what another one compiled. The
# sloppiness lets it cache the tests' precompiled headers. Depend mode keys
# a result by the compiler's own dependency file (-MD, which Ninja's rules
# pass), so a miss costs one compile rather than a preprocessor run first:
# from an empty cache, as in CI, that run was pure overhead.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(ccache_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_DEPEND=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()

# (The Windows cross build picks its archiver and linker in cmake/Windows.cmake.)
if(NOT WIN32)
  find_program(MOLD_PROGRAM mold)
  find_program(LLD_PROGRAM ld.lld)
  if(MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
  elseif(LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -fno-omit-frame-pointer)

if(DOCODBC_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(DOCODBC_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
elseif(DOCODBC_SANITIZE STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DOCODBC_SANITIZE=fuzz needs clang (CC=clang CXX=clang++)")
  endif()
  # Coverage for libFuzzer everywhere; the fuzz programs add its main.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT DOCODBC_SANITIZE STREQUAL "")
  message(FATAL_ERROR "DOCODBC_SANITIZE must be empty, asan, tsan or fuzz")
endif()

# The options of the template tables (converter cells, execution-tree type
# pairs) in the sanitizer builds: unoptimised, and under asan only the
# undefined-behaviour checks of arithmetic, conversions and enums. The whole
# set (vptr, alignment, null, bounds and the rest) took 2.5 times as long to
# compile there; AddressSanitizer covers the memory side.
set(DOCODBC_TABLE_UNIT_OPTIONS "")
if(DOCODBC_SANITIZE STREQUAL "asan")
  set(DOCODBC_TABLE_UNIT_OPTIONS -O0 -fno-sanitize=undefined
      -fsanitize=signed-integer-overflow,shift,integer-divide-by-zero,float-cast-overflow,bool,enum)
elseif(DOCODBC_SANITIZE STREQUAL "tsan")
  set(DOCODBC_TABLE_UNIT_OPTIONS -O0)
endif()

# The sanitizer runtime a host program must preload to load our sanitized driver.
set(DOCODBC_SANITIZER_RUNTIME "")
if(DOCODBC_SANITIZE STREQUAL "asan")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE DOCODBC_SANITIZER_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
elseif(DOCODBC_SANITIZE STREQUAL "tsan")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libtsan.so
                  OUTPUT_VARIABLE DOCODBC_SANITIZER_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
