# GoogleTest for the Windows test programs that run under Wine, built with the
# cross compiler from the sources Debian ships (package googletest, which the
# test group of scripts/install-deps.sh installs with libgtest-dev).
set(BRIMVALE_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${BRIMVALE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its sources are not ours: none of our warnings. (It names its targets
# GTest::gtest and GTest::gtest_main itself.)
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
