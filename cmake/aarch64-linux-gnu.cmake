# Cross build of the engine and its tests for 64-bit Arm Linux with Debian's
# cross compiler (g++-aarch64-linux-gnu) against the arm64 multiarch packages
# (libhwy-dev:arm64, libgtest-dev:arm64), run under qemu-user by make test-arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and their CMake packages from the multiarch folders only, never
# the host's x86-64 ones; programs (qemu) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The programs run against the arm64 multiarch runtime (libc6:arm64 and the
# libraries beside libhwy-dev:arm64), whose loader qemu finds at its usual
# path. Not with -L /usr/aarch64-linux-gnu: the cross toolchain's older loader
# with the multiarch libraries hangs at the first thread start.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
