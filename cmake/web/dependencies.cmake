# The browser build's libraries: built for WebAssembly by scripts/web-build
# into ZOLVEY_WEB_DEPS, given here the target names the desktop build gets
# from its packages, so the folders' own CMake files are the same for both.
set(ZOLVEY_WEB_DEPS "" CACHE PATH "Prefix holding the libraries built for the browser (scripts/web-build)")
if(NOT EXISTS "${ZOLVEY_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "the browser's libraries are not built in '${ZOLVEY_WEB_DEPS}': use scripts/web-build")
endif()
set(web_inc ${ZOLVEY_WEB_DEPS}/include)
set(web_lib ${ZOLVEY_WEB_DEPS}/lib)

function(zolvey_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

set(header_only ${ZOLVEY_WEB_DEPS}/header-only)
zolvey_web_library(nlohmann_json::nlohmann_json INCLUDES ${header_only})
zolvey_web_library(glm::glm INCLUDES ${header_only})
# fmt compiled into each user: no fmt library is built for the browser.
zolvey_web_library(fmt::fmt INCLUDES ${header_only} DEFINES FMT_HEADER_ONLY=1)
zolvey_web_library(Threads::Threads)
zolvey_web_library(SQLite::SQLite3 INCLUDES ${web_inc} LIBS ${web_lib}/libsqlite3.a)
zolvey_web_library(PkgConfig::BULLET INCLUDES ${web_inc}/bullet
  LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
zolvey_web_library(PkgConfig::STB INCLUDES ${header_only}/stb LIBS ${web_lib}/libstb.a)
zolvey_web_library(PkgConfig::IMGUI INCLUDES ${web_inc}/imgui LIBS ${web_lib}/libimgui.a)
# WebGL 2 is OpenGL ES 3.0; emscripten's own headers and GL library.
zolvey_web_library(PkgConfig::GLES OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
zolvey_web_library(PkgConfig::EGL)
zolvey_web_library(SDL2::SDL2 INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2.a)
# Linked into the program here: the desktop opens it at run time.
zolvey_web_library(SDL2_mixer::SDL2_mixer INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2_mixer.a)
# Not used: the browser's requests go through its fetch API.
zolvey_web_library(CURL::libcurl)

set(ZOLVEY_TWEENY_INCLUDE ${header_only} CACHE PATH "" FORCE)
set(ZOLVEY_IMGUI_BACKENDS_SRC ${ZOLVEY_WEB_DEPS}/share/imgui/backends CACHE PATH "" FORCE)
set(ZOLVEY_IMGUI_BACKENDS_INC ${web_inc}/imgui/backends CACHE PATH "" FORCE)

# This libc++ has the coroutine support under std::experimental only.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)

# -O2: near -O3's speed here at a clearly shorter build.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(ZOLVEY_LLD OFF CACHE BOOL "" FORCE)
