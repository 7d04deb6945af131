# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DBUILD_DIR=<build> -DPREFIX=<scratch prefix> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/scratch_install.cmake)

set(expected
  bin/vortelix
  share/vortelix/brick1.dat share/vortelix/brick2.dat share/vortelix/brick4.dat
  share/applications/vortelix.desktop
  share/applications/vortelix-play.desktop
  share/mime/packages/vortelix.xml
  share/icons/hicolor/32x32/apps/vortelix.png
  share/icons/hicolor/64x64/apps/vortelix.png
  share/icons/hicolor/128x128/apps/vortelix.png
  share/man/man6/vortelix.6
  share/metainfo/io.github.vortelix.vortelix.metainfo.xml)
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    fail("missing ${file}")
  endif()
endforeach()

# Nothing else: no tools, tests or libraries of the build.
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file ${installed})
  if(NOT file IN_LIST expected)
    fail("unexpected ${file}")
  endif()
endforeach()

if(EXISTS ${PREFIX}/bin/vortelix)
  file(READ ${PREFIX}/bin/vortelix magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    fail("bin/vortelix is no executable")
  endif()
  execute_process(COMMAND test -x ${PREFIX}/bin/vortelix RESULT_VARIABLE not_executable)
  if(not_executable)
    fail("bin/vortelix may not be run")
  endif()
endif()

# The PNG header's width and height, as 32-bit big-endian numbers.
foreach(size 32 64 128)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/vortelix.png)
  if(EXISTS ${icon})
    file(READ ${icon} header LIMIT 8 OFFSET 16 HEX)
    math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${side}" 2 -1 digits)
    string(LENGTH "${digits}" length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    set(word "${zeros}${digits}")
    if(NOT header STREQUAL "${word}${word}")
      fail("the ${size} pixel icon's header reads ${header}")
    endif()
  endif()
endforeach()

set(desktop ${PREFIX}/share/applications/vortelix.desktop)
if(EXISTS ${desktop})
  file(STRINGS ${desktop} lines)
  foreach(line "[Desktop Entry]" "Type=Application" "Exec=vortelix" "Icon=vortelix")
    if(NOT line IN_LIST lines)
      fail("the desktop entry lacks ${line}")
    endif()
  endforeach()
endif()

set(page ${PREFIX}/share/man/man6/vortelix.6)
if(EXISTS ${page})
  file(STRINGS ${page} lines)
  foreach(line ".TH VORTELIX 6 \"\" \"VORTELIX\" \"Games\"" ".SH NAME" ".SH SYNOPSIS" ".SH DESCRIPTION"
               ".SH KEYS" ".SH ENVIRONMENT" ".SH FILES" ".SH EXIT STATUS" ".SH COPYRIGHT")
    if(NOT line IN_LIST lines)
      fail("the manual page lacks ${line}")
    endif()
  endforeach()
  file(READ ${page} text)
  if(text MATCHES "@[A-Z_]+@")
    fail("the manual page holds an unfilled ${CMAKE_MATCH_0}")
  endif()
endif()

file(REMOVE_RECURSE ${PREFIX})
if(failures)
  message(FATAL_ERROR "The installed tree is wrong:\n${failures}")
endif()
