# The Windows plug-in's registration resource, compiled by windres from the
# same bytes the native build writes. pipl_gen is a build-machine tool that a
# cross build cannot run, so a native sub-build of this source tree in
# ${build}/native builds it with the host compiler and writes the bytes; the
# native configure runs once, later builds only check that the file is current.
include(ExternalProject)
enable_language(RC)

set(native_dir ${CMAKE_BINARY_DIR}/native)
set(pipl ${native_dir}/resources/Brimvale.pipl)
ExternalProject_Add(native_pipl
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${native_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BUILD_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target brimvale_pipl
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${pipl}
  INSTALL_COMMAND "")

# The same names the native build gives the bytes and the step that writes them.
set(BRIMVALE_PIPL_FILE ${pipl} CACHE INTERNAL "The registration resource's bytes")
add_custom_target(brimvale_pipl)
add_dependencies(brimvale_pipl native_pipl)

set(BRIMVALE_PIPL_FOR_RC ${pipl})
configure_file(${PROJECT_SOURCE_DIR}/resources/Brimvale.rc.in ${CMAKE_BINARY_DIR}/resources/Brimvale.rc @ONLY)
target_sources(brimvale_plugin PRIVATE ${CMAKE_BINARY_DIR}/resources/Brimvale.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/resources/Brimvale.rc PROPERTIES OBJECT_DEPENDS ${pipl})
add_dependencies(brimvale_plugin native_pipl)
