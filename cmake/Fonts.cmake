# The code page 437 fonts of the text console (8×16) and of the graphics
# screen's characters (8×8), made at build time from Debian's console-data
# fonts through their Unicode tables. The 8×8 font is the top eight rows of
# the 8×9 font (its ninth row only extends the line-drawing characters).
#
# The native build makes the generator (hoplaus_fontgen) and runs it; the
# browser build runs the native one it is given (HOPLAUS_FONTGEN). Either
# way FONT_SOURCES is the generated source that holds the fonts.
set(HOPLAUS_FONT_8X16 "/usr/share/consolefonts/default8x16.psf.gz"
    CACHE FILEPATH "Console font (PSF) for the text screen's 8x16 glyphs")
set(HOPLAUS_FONT_8X8 "/usr/share/consolefonts/default8x9.psf.gz"
    CACHE FILEPATH "Console font (PSF) whose top 8 rows give the graphics screen's 8x8 glyphs")
foreach(font ${HOPLAUS_FONT_8X16} ${HOPLAUS_FONT_8X8})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Console font ${font} not found: install Debian's console-data package "
                        "(scripts/install-deps does it).")
  endif()
endforeach()

if(EMSCRIPTEN)
  set(HOPLAUS_FONTGEN "" CACHE FILEPATH "The native hoplaus_fontgen that makes the fonts")
  if(NOT HOPLAUS_FONTGEN)
    message(FATAL_ERROR "The browser build needs HOPLAUS_FONTGEN: the native build's hoplaus_fontgen")
  endif()
  set(fontgen ${HOPLAUS_FONTGEN})
else()
  find_package(ZLIB REQUIRED)
  add_executable(hoplaus_fontgen tools/fontgen/fontgen.cpp src/core/cp437.cpp)
  target_include_directories(hoplaus_fontgen PRIVATE src)
  target_link_libraries(hoplaus_fontgen PRIVATE ZLIB::ZLIB)
  set(fontgen hoplaus_fontgen)
endif()

set(FONT_SOURCES ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
add_custom_command(
  OUTPUT ${FONT_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${fontgen} ${FONT_SOURCES}
          kFont8x16:16:${HOPLAUS_FONT_8X16} kFont8x8:8:${HOPLAUS_FONT_8X8}
  DEPENDS ${fontgen} ${HOPLAUS_FONT_8X16} ${HOPLAUS_FONT_8X8}
  COMMENT "Making the code page 437 fonts from the console fonts"
  VERBATIM)
