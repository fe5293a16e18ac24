# Where the program finds its data, and what `cmake --install` puts where.
#
# The data files a first run copies into the player's game directory are
# found beside the program: a build that was not installed has a link `data`
# to the source tree's data/ next to its executable; an installed program
# goes from its own folder to its data folder by a relative path worked out
# here, so an installation moved elsewhere as a whole still finds its data
# (and XDG_DATA_DIRS is searched last). No source-tree path is compiled in.
#
# A distribution that follows the games policy configures with
#   -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games
# (the desktop entry, icons, metainfo and manual page stay under share/).
include(GNUInstallDirs)

set(HOPLAUS_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/pemmari-hoplaus")
file(RELATIVE_PATH HOPLAUS_DATA_FROM_BINDIR
     "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/pemmari-hoplaus")
target_compile_definitions(hoplaus PRIVATE HOPLAUS_DATA_FROM_BINDIR="${HOPLAUS_DATA_FROM_BINDIR}")

if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)  # built in the source tree, data/ is already there
  add_custom_command(TARGET hoplaus POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${CMAKE_SOURCE_DIR}/data" "$<TARGET_FILE_DIR:hoplaus>/data"
    VERBATIM)
endif()

install(TARGETS hoplaus RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The first-run files (every file at the top of data/) and the demo jumps.
file(GLOB HOPLAUS_FIRST_RUN_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false "${CMAKE_SOURCE_DIR}/data/*")
install(FILES ${HOPLAUS_FIRST_RUN_FILES} DESTINATION "${HOPLAUS_INSTALL_DATA_DIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/jumps" DESTINATION "${HOPLAUS_INSTALL_DATA_DIR}")

# The desktop: menu entry, icons, AppStream metainfo, manual page.
install(FILES "${CMAKE_SOURCE_DIR}/dist/pemmari-hoplaus.desktop"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/dist/pemmari-hoplaus.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/dist/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons")
install(FILES "${CMAKE_SOURCE_DIR}/dist/hoplaus.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# An installation, moved elsewhere, still finds its data on a first run.
# (The sanitizers keep source file names for their reports, so a sanitizer
# build is not checked for the source tree's path.)
add_test(NAME InstalledGame.MovedPrefixFindsItsData
         COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/moved_prefix.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}"
                 $<IF:$<BOOL:${HOPLAUS_SANITIZE}>,sanitized,plain>)
