# The browser build (emcmake cmake): the game with the web host, compiled to
# WebAssembly by Emscripten, written as game.js + game.wasm + game.data.
# scripts/build-web drives it and puts the page around it. The fonts are made
# by the native build's font generator, given as HOPLAUS_FONTGEN.
include(cmake/Fonts.cmake)

add_compile_options(-Wall -Wextra -Werror -fexceptions)
# The same layers as the native build, with the browser's host on top and
# the browser's program (src/web_main.cpp) instead of main.cpp.
include(cmake/Layers.cmake)
hoplaus_layers(core pc game jump cup shell app host_web)
target_sources(hoplaus_pc PRIVATE ${FONT_SOURCES})
# The browser writes no PNG files: the app layer's writer (and libpng) stays
# out; nor does it have signals to end a replay's scratch folder by.
get_target_property(APP_SOURCES hoplaus_app SOURCES)
list(FILTER APP_SOURCES EXCLUDE REGEX "/(png_file|scratch_cleanup)\\.cpp$")
set_property(TARGET hoplaus_app PROPERTY SOURCES ${APP_SOURCES})
hoplaus_program(game web_main.cpp)

# The data files a first visit copies into the player's game folder, and the
# digests of the versions earlier releases shipped (the refresh rule).
set(WEB_DATA_DIR ${CMAKE_BINARY_DIR}/bundled)
file(GLOB WEB_DATA_FILES CONFIGURE_DEPENDS data/topten.ski data/sini.txt data/screen*.pcx data/shipped-digests.txt)
add_custom_command(
  OUTPUT ${WEB_DATA_DIR}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DATA_FILES} ${WEB_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_DATA_DIR}/stamp
  DEPENDS ${WEB_DATA_FILES}
  VERBATIM)
add_custom_target(web_data DEPENDS ${WEB_DATA_DIR}/stamp)
add_dependencies(game web_data)

set_target_properties(game PROPERTIES SUFFIX ".js")
target_link_options(game PRIVATE
  -Os -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['hop_web_wait','hop_web_mount_saves']"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=16777216
  -sFORCE_FILESYSTEM -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','UTF8ToString']"
  "--preload-file=${WEB_DATA_DIR}@/data"
  --exclude-file=${WEB_DATA_DIR}/stamp)

# What runs for every picture is built for speed, the rest for size.
set_source_files_properties(src/pc/render.cpp src/host/web/web_host.cpp PROPERTIES COMPILE_OPTIONS -O2)
