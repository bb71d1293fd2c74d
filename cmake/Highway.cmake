# Highway for the vector kernels, as `brimvale_hwy`. Every build compiles the
# kernels from Debian's Highway headers, once per instruction set, and picks
# one at run time.
#
# On x86-64 (Linux and Windows) the kernels' dispatch comes from our own
# target detection (engine/simd/) instead of Debian's Highway library: that
# library is built for Linux only, and loading it costs every process about
# 6 ms of timer calibration in its start-up. The Windows build sees the
# headers alone (a folder of the build tree holding a link to them: the rest
# of the host's /usr/include must not reach the cross compiler). Other
# processors (the Arm build) use Debian's library and its detection.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  if(WIN32)
    find_path(BRIMVALE_HWY_INCLUDE_DIR hwy/highway.h PATHS /usr/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(headers ${CMAKE_BINARY_DIR}/hwy-headers)
    file(MAKE_DIRECTORY ${headers})
    file(CREATE_LINK ${BRIMVALE_HWY_INCLUDE_DIR}/hwy ${headers}/hwy SYMBOLIC)
  else()
    find_path(BRIMVALE_HWY_INCLUDE_DIR hwy/highway.h REQUIRED)
    set(headers ${BRIMVALE_HWY_INCLUDE_DIR})
  endif()
  add_library(brimvale_hwy STATIC
    ${PROJECT_SOURCE_DIR}/engine/simd/x86_targets.cpp
    ${PROJECT_SOURCE_DIR}/engine/simd/hwy_runtime.cpp)
  target_include_directories(brimvale_hwy SYSTEM PUBLIC ${headers})
  target_include_directories(brimvale_hwy PRIVATE ${PROJECT_SOURCE_DIR})
  # The portable target, for processors without SSSE3, is Highway's SCALAR:
  # the GCC that builds the plug-in (before 12.3) cannot compile EMU128, and
  # Highway then takes SCALAR itself. Every other compiler (clang for the
  # fuzz and tsan builds) is told the same, so that those builds run the
  # kernels the plug-in ships. The definition is left out where it changes
  # nothing, so those builds keep their flags.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12.3))
    target_compile_definitions(brimvale_hwy PUBLIC HWY_BROKEN_EMU128=1)
  endif()
elseif(WIN32)
  message(FATAL_ERROR "The Windows build detects x86-64 targets only, not ${CMAKE_SYSTEM_PROCESSOR}")
else()
  find_package(hwy CONFIG REQUIRED)
  message(STATUS "Vector kernels: Highway ${hwy_VERSION}")
  add_library(brimvale_hwy INTERFACE)
  target_link_libraries(brimvale_hwy INTERFACE hwy::hwy)
endif()
