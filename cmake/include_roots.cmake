# Each target sees only the headers of the folders it links. Instead of one
# include folder holding the whole tree, every library gets a folder of its
# own in the build tree holding a link to its source folder at the same path
# ("<root>/engine/core" -> engine/core), and adds that folder to its public
# include path. A library that does not link engine/render therefore cannot
# include "engine/render/...": the include is not found, and the layer it
# tried to skip shows as a compile error. Links keep the headers' real paths
# for the compiler's own relative lookups, unity batches, precompiled headers
# and the sanitizer and fuzz builds, which all see one set of files.
set(ZOLVEY_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

# zolvey_expose(TARGET PATH... [PRIVATE]): TARGET (and, unless PRIVATE, what
# links it) includes the folders or files PATH, given from the top of the
# source tree ("engine/core", "engine/register_types.h").
function(zolvey_expose target)
  set(scope PUBLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  set(paths ${ARGN})
  if("PRIVATE" IN_LIST paths)
    list(REMOVE_ITEM paths PRIVATE)
    set(scope PRIVATE)
  endif()
  set(root ${ZOLVEY_INCLUDE_ROOTS}/${target})
  if(scope STREQUAL "PRIVATE")
    set(root ${root}-private)
  endif()
  foreach(path ${paths})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "zolvey_expose(${target}): no ${path} in the source tree")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The folder of the calling CMakeLists.txt, for a library made of one folder.
function(zolvey_expose_here target)
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zolvey_expose(${target} ${path} ${ARGN})
endfunction()

# zolvey_expose_to_folder(PATH...): every target made in the calling folder
# and below includes PATH (the test helpers, for the test programs).
function(zolvey_expose_to_folder)
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "folder_${here}")
  set(root ${ZOLVEY_INCLUDE_ROOTS}/${name})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  include_directories(${root})
endfunction()
