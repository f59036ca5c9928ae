# Compiler, linker and sanitizer settings shared by every target.

set(DOCODBC_SANITIZE "" CACHE STRING "Sanitizer build: empty, asan (address+undefined) or tsan")
set_property(CACHE DOCODBC_SANITIZE PROPERTY STRINGS "" asan tsan)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
find_program(LLD_PROGRAM ld.lld)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
elseif(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -fno-omit-frame-pointer)

if(DOCODBC_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(DOCODBC_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
elseif(NOT DOCODBC_SANITIZE STREQUAL "")
  message(FATAL_ERROR "DOCODBC_SANITIZE must be empty, asan or tsan")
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
