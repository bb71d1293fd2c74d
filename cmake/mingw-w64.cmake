# Cross build of the Windows plug-in with MinGW-w64 (Debian packages
# g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64). The posix thread
# model is the one whose libgomp and libstdc++ support OpenMP and std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRIMVALE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIMVALE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIMVALE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIMVALE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIMVALE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgomp, libstdc++, libgcc and winpthreads are linked into every binary, so
# the plug-in imports nothing but DLLs that ship with Windows itself.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# 64-bit Windows keeps the stack aligned to 16 bytes only, and GCC does not
# realign a frame there for wider vectors: a 32 or 64-byte register spilled
# or an aligned array on the stack may sit 16 bytes off, where an aligned
# vector move faults. The assembler writes every aligned vector move as its
# unaligned form, which is as fast on aligned data; the other vector
# instructions take unaligned memory operands anyway. (A test runs the
# kernels at every 16-byte stack offset, and another checks the plug-in's
# code for aligned wide moves: fast_tests, tests/wine.)
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
