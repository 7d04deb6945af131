# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build into a scratch prefix and checks the tree it makes.
add_test(NAME InstallTree.PutsEveryFileInItsPlace
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-test
    -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
# Installs under a prefix and staged with DESTDIR, moves the trees and plays from elsewhere.
add_test(NAME InstallTree.RunsWhereverItIsInstalledOrMoved
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSCRATCH=${CMAKE_BINARY_DIR}/relocation-test
    -DCONFIGURED_PREFIX=${CMAKE_INSTALL_PREFIX}
    -P ${CMAKE_CURRENT_LIST_DIR}/check_relocation.cmake)
# The AppStream entry passes appstreamcli's checks, its hints included.
add_test(NAME InstallTree.AppStreamEntryIsValid
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DVORTELIX_APP_ID=${VORTELIX_APP_ID} -DPROJECT_VERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/check_metainfo.cmake)
# Builds the Debian package, installs it into a scratch root and plays with
# it. The package is built apart from this build, so once is enough.
if(NOT VORTELIX_SANITIZE)
  add_test(NAME InstallTree.DebianPackageInstallsAndPlays
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_BINARY_DIR}/package-test)
  set_tests_properties(InstallTree.DebianPackageInstallsAndPlays PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
# A recording opens with --play: the entries pass desktop-file-validate and
# the type of .vxrec files reaches the MIME database.
add_test(NAME InstallTree.RecordingsOpenWithPlay
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/mime-test
    -P ${CMAKE_CURRENT_LIST_DIR}/check_mime.cmake)
