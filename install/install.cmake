# What `cmake --install` puts under the prefix: the game, its data files, a
# desktop entry with its icon, the manual page, and the type of recordings
# with the hidden entry that opens them: a double-click on a .vxrec file
# runs `vortelix --play FILE`, while the launcher itself starts the game. An installed copy finds
# its data files from its own folder (see src/game/files.h).
install(TARGETS vortelix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vortelix)
install(FILES ${CMAKE_SOURCE_DIR}/install/vortelix.desktop ${CMAKE_SOURCE_DIR}/install/vortelix-play.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/install/vortelix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME vortelix.xml)
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/vortelix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vortelix.png)
endforeach()
# The page names the data folder as the game finds it, from its own folder.
configure_file(${CMAKE_SOURCE_DIR}/install/vortelix.6.in ${CMAKE_BINARY_DIR}/vortelix.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vortelix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Software centres list the game by its AppStream entry. Its screenshots
# must be web addresses: where the project's docs/ folder is published.
set(VORTELIX_APP_ID "io.github.vortelix.vortelix" CACHE STRING "The AppStream id of the game")
set(VORTELIX_DOCS_URL "" CACHE STRING "The web address of the project's docs/ folder, for the AppStream screenshots")
include(${CMAKE_SOURCE_DIR}/install/metainfo.cmake)
write_metainfo(${CMAKE_BINARY_DIR}/vortelix.metainfo.xml "${VORTELIX_DOCS_URL}")
install(FILES ${CMAKE_BINARY_DIR}/vortelix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
