# The record board, hoplaus-board: a layer of its own on app (and the
# game's table of hills), with its web page built into the program.
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

hoplaus_layers(board)
target_link_libraries(hoplaus_board PUBLIC PkgConfig::MICROHTTPD PkgConfig::PQXX SQLite::SQLite3
                      nlohmann_json::nlohmann_json)

# The page's files as texts in the program.
set(BOARD_PAGE_FILES index.html board.js board.css)
set(BOARD_PAGE_CPP ${CMAKE_BINARY_DIR}/board_page.cpp)
set(page_source "// Made by cmake/Board.cmake from src/board/page/.\n#include <string_view>\nnamespace hop::board {\n")
foreach(file ${BOARD_PAGE_FILES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/board/page/${file})
  file(READ ${CMAKE_SOURCE_DIR}/src/board/page/${file} text)
  string(REGEX REPLACE "[.]" "_" symbol ${file})
  string(APPEND page_source "extern const std::string_view kPage_${symbol} = R\"PAGE(${text})PAGE\";\n")
endforeach()
string(APPEND page_source "extern const std::string_view kPageHtml = kPage_index_html, kPageJs = kPage_board_js, kPageCss = kPage_board_css;\n}\n")
file(CONFIGURE OUTPUT ${BOARD_PAGE_CPP} CONTENT "${page_source}" @ONLY)
target_sources(hoplaus_board PRIVATE ${BOARD_PAGE_CPP})

hoplaus_program(hoplaus-board board_main.cpp)
target_compile_definitions(hoplaus-board PRIVATE HOPLAUS_DATA_FROM_BINDIR="${HOPLAUS_DATA_FROM_BINDIR}"
                           HOPLAUS_VERSION="${PROJECT_VERSION}")
target_compile_definitions(hoplaus_board PRIVATE HOPLAUS_VERSION="${PROJECT_VERSION}")
add_dependencies(hoplaus-board hoplaus)  # its verifier, beside it
install(TARGETS hoplaus-board RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/dist/hoplaus-board.8" DESTINATION "${CMAKE_INSTALL_MANDIR}/man8")
# The systemd unit, naming where the program is installed.
configure_file(${CMAKE_SOURCE_DIR}/dist/hoplaus-board.service.in ${CMAKE_BINARY_DIR}/hoplaus-board.service @ONLY)
# (Debian keeps units under /lib, outside the /usr prefix.)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(HOPLAUS_SYSTEMD_DIR /lib/systemd/system)
else()
  set(HOPLAUS_SYSTEMD_DIR lib/systemd/system)
endif()
install(FILES "${CMAKE_BINARY_DIR}/hoplaus-board.service" DESTINATION "${HOPLAUS_SYSTEMD_DIR}")
