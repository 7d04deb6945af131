# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts under the prefix: the game, its data files, a
# desktop entry with its icon, the manual page, and the type of recordings
# with the hidden entry that opens them: a double-click on a .vxrec file
# runs `vortelix --play FILE`, while the launcher itself starts the game. An installed copy finds
# its data files from its own folder (see src/game/files.h).
install(TARGETS vortelix RUNTIME DESTINATION ${VORTELIX_INSTALL_BIN_DIR})
install(FILES ${DATA_FILES} DESTINATION ${VORTELIX_INSTALL_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/install/vortelix.desktop ${CMAKE_SOURCE_DIR}/install/vortelix-play.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/install/vortelix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME vortelix.xml)
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/vortelix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vortelix.png)
endforeach()
# The page names the data folder as the game finds it, from its own folder,
# and lists the switches, settings, keys and statuses --help prints.
configure_file(${CMAKE_SOURCE_DIR}/install/vortelix.6.in ${CMAKE_BINARY_DIR}/vortelix.6.in @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/vortelix.6
  COMMAND mkmanual ${CMAKE_BINARY_DIR}/vortelix.6.in ${CMAKE_BINARY_DIR}/vortelix.6
  DEPENDS mkmanual ${CMAKE_BINARY_DIR}/vortelix.6.in
  COMMENT "Writing the manual page")
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/vortelix.6)
install(FILES ${CMAKE_BINARY_DIR}/vortelix.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Software centres list the game by its AppStream entry. Its screenshots
# must be web addresses: where the project's docs/ folder is published.
set(VORTELIX_APP_ID "io.github.vortelix.vortelix" CACHE STRING "The AppStream id of the game")
set(VORTELIX_DOCS_URL "" CACHE STRING "The web address of the project's docs/ folder, for the AppStream screenshots")
include(${CMAKE_SOURCE_DIR}/install/metainfo.cmake)
# The file is named after the id, as software centres look it up.
write_metainfo(${CMAKE_BINARY_DIR}/${VORTELIX_APP_ID}.metainfo.xml "${VORTELIX_DOCS_URL}")
install(FILES ${CMAKE_BINARY_DIR}/${VORTELIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
