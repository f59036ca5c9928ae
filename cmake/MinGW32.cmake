# Cross-compiling for 32-bit Windows with Debian's i686 mingw-w64 (posix
# threads): cmake/MinGW64.cmake with the i686 toolchain and the libraries
# scripts/windows/build_deps.sh --arch i686 cross-built into its own cache
# (~/.cache/docodbc/mingw32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DOCODBC_MINGW_HOST i686-w64-mingw32)
set(DOCODBC_MINGW_CACHE mingw32)

# SSE2 arithmetic, as at 64 bits: the x87 unit's extended precision would
# round doubles differently (the engine's results, the swap files' shortest
# double images). File offsets and times are 64 bits already: off_t through
# _FILE_OFFSET_BITS (cmake/Windows.cmake), time_t by mingw-w64's default.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

include(${CMAKE_CURRENT_LIST_DIR}/MinGW64.cmake)
