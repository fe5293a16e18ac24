# The record board's tests: a real board process against an SQLite file,
# and the same tests again against a throw-away PostgreSQL cluster.
file(GLOB BOARD_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/board/*.cpp)
add_executable(hoplaus_board_tests ${BOARD_TEST_SOURCES})
target_link_libraries(hoplaus_board_tests PRIVATE hoplaus_board hoplaus_test_support GTest::gtest_main)
target_compile_definitions(hoplaus_board_tests PRIVATE
  HOPLAUS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  HOPLAUS_BINARY="$<TARGET_FILE:hoplaus>"
  HOPLAUS_BOARD_BINARY="$<TARGET_FILE:hoplaus-board>")
add_dependencies(hoplaus_board_tests hoplaus hoplaus-board)
gtest_discover_tests(hoplaus_board_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
add_test(NAME board_postgres
  COMMAND ${CMAKE_SOURCE_DIR}/tests/board/run-postgres-tests $<TARGET_FILE:hoplaus_board_tests>)
set_tests_properties(board_postgres PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
# The page in Chromium; skipped (77) where Chromium or puppeteer-core is missing.
if(NOT HOPLAUS_SANITIZE)
  add_test(NAME board_page
    COMMAND ${CMAKE_SOURCE_DIR}/tests/board/run-page-test $<TARGET_FILE:hoplaus-board> $<TARGET_FILE:hoplaus>
            ${CMAKE_BINARY_DIR}/board-shots ${CMAKE_BINARY_DIR}/web/site)
  # After the browser build's own test, whose folder it serves at /play/.
  set_tests_properties(board_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 DEPENDS web_browser)
endif()
