# Compile time: the standard library, JSON, fmt and glm (and GoogleTest for the
# test programs) are parsed once per build from a precompiled header, and each
# target's sources are compiled in batches of a few (a unity build), so the
# templates they share are instantiated and optimised once per batch instead
# of once per file. Both are applied to every target here, so a new target gets
# them without a line of its own. Names at file scope (anonymous namespaces,
# statics) must therefore differ between the sources of one target.
option(ZOLVEY_PCH "Use precompiled headers" ON)
option(ZOLVEY_UNITY_BUILD "Compile each target's sources in batches" ON)
set(ZOLVEY_UNITY_BATCH 8 CACHE STRING "Sources per batch of the unity build")
# LLVM's linker links the test programs several times faster than GNU ld.
option(ZOLVEY_LLD "Link with lld when the compiler can" ON)
if(ZOLVEY_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZOLVEY_HAVE_LLD)
endif()

# Collects the targets made in DIR and the folders below it.
function(zolvey_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zolvey_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A target holding one precompiled header. The targets reusing it get the
# definitions it was built with (glm's and fmt's change what their headers
# declare), whether or not they use those libraries.
set(zolvey_pch_definitions GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  $<TARGET_PROPERTY:fmt::fmt,INTERFACE_COMPILE_DEFINITIONS>)
function(zolvey_pch_host name)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/host.cpp)
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json fmt::fmt glm::glm ${ARGN})
  target_compile_definitions(${name} PRIVATE ${zolvey_pch_definitions})
endfunction()

function(zolvey_speed_up_compiles)
  set(pch_dir ${CMAKE_SOURCE_DIR}/cmake/pch)
  if(ZOLVEY_PCH)
    zolvey_pch_host(zolvey_pch)
    target_precompile_headers(zolvey_pch PRIVATE ${pch_dir}/common.h)
    if(TARGET GTest::gtest)
      zolvey_pch_host(zolvey_test_pch GTest::gtest)
      target_precompile_headers(zolvey_test_pch PRIVATE ${pch_dir}/common.h ${pch_dir}/test.h)
    endif()
  endif()
  zolvey_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    # The ImGui backends are third-party sources compiled as they come.
    if(target MATCHES "^zolvey_(pch|test_pch|imgui_.*)$" OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(ZOLVEY_HAVE_LLD AND type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${ZOLVEY_UNITY_BUILD}
      UNITY_BUILD_BATCH_SIZE ${ZOLVEY_UNITY_BATCH})
    # A replaced global operator new stays alone, not inlined into its callers.
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "allocation_count\\.cpp$")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    if(NOT ZOLVEY_PCH)
      continue()
    endif()
    target_compile_definitions(${target} PRIVATE ${zolvey_pch_definitions})
    # GCC 12 loses track of code from a precompiled header being a system
    # header's in the warnings it gives after inlining, so its known false
    # positives inside std::string's copies show in our sources (without the
    # header they are hidden and none is ours; ASan checks bounds at run time).
    target_compile_options(${target} PRIVATE $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(TARGET zolvey_test_pch AND "${links}" MATCHES "GTest::")
      target_precompile_headers(${target} REUSE_FROM zolvey_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM zolvey_pch)
    endif()
  endforeach()
endfunction()
