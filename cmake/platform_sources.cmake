# What differs between the desktop and the browser lives in a few source
# files named after their platform (frame_loop_desktop.cpp beside
# frame_loop_browser.cpp):
# every target keeps those of the platform it is built for and drops the
# others, so the folders' CMake files and the game's code name no platform.

function(zolvey_keep_platform_sources)
  zolvey_collect_targets(${CMAKE_SOURCE_DIR} targets)
  if(EMSCRIPTEN)
    set(other desktop)
  else()
    set(other browser)
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    list(FILTER sources EXCLUDE REGEX "_${other}\\.cpp$")
    set_property(TARGET ${target} PROPERTY SOURCES ${sources})
  endforeach()
endfunction()
