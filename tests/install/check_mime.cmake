# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DBUILD_DIR=<build> -DPREFIX=<scratch prefix> -P check_mime.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/scratch_install.cmake)

set(apps ${PREFIX}/share/applications)
foreach(entry vortelix.desktop vortelix-play.desktop)
  execute_process(COMMAND desktop-file-validate ${apps}/${entry} RESULT_VARIABLE invalid OUTPUT_VARIABLE said
    ERROR_VARIABLE said)
  if(NOT invalid EQUAL 0 OR NOT said STREQUAL "")
    fail("desktop-file-validate ${entry}: ${invalid} ${said}")
  endif()
endforeach()

# The launcher starts the game; the hidden entry watches the file given.
file(STRINGS ${apps}/vortelix.desktop launcher)
if(NOT "Exec=vortelix" IN_LIST launcher OR launcher MATCHES "NoDisplay|MimeType")
  fail("the launcher is not a plain start of the game")
endif()
file(STRINGS ${apps}/vortelix-play.desktop player)
foreach(line "Exec=vortelix --play %f" "NoDisplay=true" "MimeType=application/x-vortelix-recording;")
  if(NOT line IN_LIST player)
    fail("the entry that opens recordings lacks ${line}")
  endif()
endforeach()

# The database built from the installed type knows recordings by name and
# by their first line.
set(mime ${PREFIX}/mime-database)
file(MAKE_DIRECTORY ${mime}/packages)
file(COPY ${PREFIX}/share/mime/packages/vortelix.xml DESTINATION ${mime}/packages)
# It notes on standard error that the folder is not one of the desktop's.
execute_process(COMMAND update-mime-database ${mime} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("update-mime-database: ${status} ${errors}")
endif()
if(EXISTS ${mime}/globs2)
  file(STRINGS ${mime}/globs2 globs)
  if(NOT "50:application/x-vortelix-recording:*.vxrec" IN_LIST globs)
    fail("the database has no *.vxrec: ${globs}")
  endif()
  file(STRINGS ${mime}/magic magic)
  if(NOT "[50:application/x-vortelix-recording]" IN_LIST magic OR NOT magic MATCHES "# VORTELIX recording")
    fail("the database does not know a recording by its first line")
  endif()
else()
  fail("update-mime-database made no globs2")
endif()

file(REMOVE_RECURSE ${PREFIX})
if(failures)
  message(FATAL_ERROR "Recordings do not open with --play:\n${failures}")
endif()
