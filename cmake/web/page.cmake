# The program as a web page: zolvey.html (the page of app/web), zolvey.js,
# zolvey.wasm and zolvey.data (the content, preloaded at /assets while the
# page shows its loading bar), written into ZOLVEY_WEB_OUTPUT.
set(ZOLVEY_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the page and the files it loads are written")
set(web_page ${CMAKE_SOURCE_DIR}/app/web)
set_target_properties(zolvey PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${ZOLVEY_WEB_OUTPUT})
target_link_options(zolvey PRIVATE
  "SHELL:--shell-file ${web_page}/shell.html"
  "SHELL:--pre-js ${web_page}/page.js"
  # The data folder on IndexedDB.
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/engine/base/data_folder.js"
  -lidbfs.js
  "SHELL:--preload-file ${ZOLVEY_ASSETS_DIR}@/assets"
  # The page runs the frames (requestAnimationFrame); memory grows with the
  # scene instead of being reserved up front.
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  # (the minifier of this emscripten fails on any page)
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=callMain,FS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # SDL's Web Audio output calls these (the sound starts with the page's
  # first touch, click or key, as browsers require); from a file, as their
  # names start with a "$" that the build tool would take as its own.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_audio_functions.json)
file(WRITE ${CMAKE_BINARY_DIR}/sdl_audio_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_property(TARGET zolvey APPEND PROPERTY LINK_DEPENDS ${web_page}/shell.html ${web_page}/page.js
  ${CMAKE_SOURCE_DIR}/engine/base/data_folder.js)
# The UI font, from the system's fonts-dejavu-core as the desktop reads it.
foreach(face DejaVuSans DejaVuSans-Bold)
  set(font /usr/share/fonts/truetype/dejavu/${face}.ttf)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core (scripts/setup)")
  endif()
  target_link_options(zolvey PRIVATE "SHELL:--preload-file ${font}@/assets/fonts/${face}.ttf")
endforeach()
