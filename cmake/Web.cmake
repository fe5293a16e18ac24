# The browser build (emcmake cmake): the game with the web host, compiled to
# WebAssembly by Emscripten, written as game.js + game.wasm + game.data.
# scripts/build-web drives it and puts the page around it. The fonts are made
# by the native build's font generator, given as HOPLAUS_FONTGEN.
include(cmake/Fonts.cmake)

add_compile_options(-Wall -Wextra -Werror -fexceptions)
# The page is small: code built for size and optimised across the layers as
# they are linked.
add_compile_options(-Oz -flto)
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
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/library.js)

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
# The game waits for the player inside deep call chains (a key, a retrace,
# the database): Asyncify lets those waits return to the browser. Only what
# can be on the stack during a wait needs its instrumentation; the C and C++
# libraries' strings, allocation, formatting, file system and run-time type
# checks never wait, and are left as they are.
set(HOPLAUS_WEB_NEVER_WAITS
  "std::__2::basic_*" "std::__2::__fs::*" "std::__2::error_*" "std::__2::allocator*" "std::__2::__libcpp_*"
  "std::__2::__throw_*" "std::__2::__split_buffer*" "__cxxabiv1::*" "__cxa_*" "__dynamic_cast" "operator new*"
  "*printf*" "printf_core" "fmt_fp" "pop_arg" "out" "pad" "__floatscan" "__shgetc" "scanexp" "__toread"
  "fflush" "fputs" "fwrite" "__fwritex" "__towrite"
  # Nor do the trace's writes, a std::function moved or destroyed, the host
  # deleted, a folder listing closed, or the test hooks the page calls while
  # the game sleeps.
  "hop::TraceEvent::Write*" "hop::CloseTrace*" "*::~__value_func*" "std::__2::function<*>::function*"
  "std::__2::unique_ptr<hop::WebHost*>*" "std::__2::shared_ptr<std::__2::__fs::*>*" "hop_web_pace" "hop_web_hold")
list(JOIN HOPLAUS_WEB_NEVER_WAITS "','" HOPLAUS_WEB_NEVER_WAITS)
# The only functions of the browser's program that catch an exception (the
# run that ends the game, and a bad upload refused), by their link names:
# elsewhere an exception only passes through, and the code that would catch
# it there is left out (a third of the code again). A new catch in the
# browser's program goes on this list; the browser test ends the game and
# refuses an upload through both. A name that no longer exists (a function
# renamed, moved or given other parameters) would leave its catch out
# without a word: the link stops then (cmake/WebCatchers.cmake).
set(HOPLAUS_WEB_CATCHERS
  _ZN3hop10RunProgramERNS_4HostERKNSt3__28functionIFvvEEERKNS3_IFvRNS_11ProgramExitEEEE
  _ZN12_GLOBAL__N_16UploadERKNSt3__212basic_stringIcNS0_11char_traitsIcEENS0_9allocatorIcEEEE)
find_program(HOPLAUS_EMNM NAMES emnm llvm-nm REQUIRED)
add_custom_command(TARGET game PRE_LINK
  COMMAND ${CMAKE_COMMAND} -DNM=${HOPLAUS_EMNM} "-DNAMES=${HOPLAUS_WEB_CATCHERS}" -DDIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebCatchers.cmake
  VERBATIM)
list(JOIN HOPLAUS_WEB_CATCHERS "','" HOPLAUS_WEB_CATCHERS)
target_link_options(game PRIVATE
  -Oz -flto -fexceptions -sMALLOC=emmalloc "-sEXCEPTION_CATCHING_ALLOWED=['${HOPLAUS_WEB_CATCHERS}']"
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_REMOVE=['${HOPLAUS_WEB_NEVER_WAITS}']"
  "-sASYNCIFY_IMPORTS=['hop_web_wait','hop_web_mount_saves','hop_web_yield']"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=16777216
  -sFORCE_FILESYSTEM -lidbfs.js "--js-library=${CMAKE_SOURCE_DIR}/src/host/web/library.js"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']" -sTEXTDECODER=2
  # What page.js gives the game's loader (and the data's loader reads).
  "-sINCOMING_MODULE_JS_API=['arguments','print','printErr','onRuntimeInitialized','instantiateWasm','preRun','locateFile']"
  "--preload-file=${WEB_DATA_DIR}@/data"
  --exclude-file=${WEB_DATA_DIR}/stamp)

# Binaryen's size passes once more, until they find nothing left to take
# (about 4 KB of the code).
find_program(HOPLAUS_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET game POST_BUILD
  COMMAND ${HOPLAUS_WASM_OPT} -Oz --converge --mvp-features game.wasm -o game.wasm
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)

# What runs for every picture is built for speed, the rest for size.
set_source_files_properties(src/pc/render.cpp src/host/web/web_host.cpp PROPERTIES COMPILE_OPTIONS -O2)
