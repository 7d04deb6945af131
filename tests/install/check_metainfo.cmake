# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DVORTELIX_APP_ID=<id> -DPROJECT_VERSION=<version> -P check_metainfo.cmake
#
# Validates the AppStream entry the build installs, and the same entry with
# screenshots, as a build given the address of docs/ writes it.
cmake_minimum_required(VERSION 3.25)
find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing (scripts/deps installs it)")
endif()
include(${SOURCE_DIR}/install/metainfo.cmake)
set(with_shots ${BUILD_DIR}/metainfo-test.xml)
write_metainfo(${with_shots} "https://vortelix.example/docs/")

foreach(file ${BUILD_DIR}/${VORTELIX_APP_ID}.metainfo.xml ${with_shots})
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${file}
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
  # AppStream before 1.0 (Debian 12's) does not know the <developer> element
  # that replaced <developer_name>, and says so as a mere note.
  string(REGEX REPLACE "[^\n]*I: [^\n]*: unknown-tag developer\n" "" rest "${report}")
  if(NOT status EQUAL 0 OR NOT rest MATCHES "^[ \n]*(✔ )?Validation was successful(: infos: 1)?.\n*$")
    message(FATAL_ERROR "${file} is not valid AppStream:\n${report}")
  endif()
endforeach()

file(READ ${with_shots} text)
file(REMOVE ${with_shots})
foreach(shot menu play)
  if(NOT text MATCHES "<image>https://vortelix.example/docs/${shot}.png</image>")
    message(FATAL_ERROR "the entry lacks the screenshot docs/${shot}.png")
  endif()
endforeach()

# What a software centre shows beside the entry: its terms, maker and site.
file(READ ${BUILD_DIR}/${VORTELIX_APP_ID}.metainfo.xml text)
foreach(element "<project_license>GPL-2.0-or-later</project_license>"
                "<url type=\"homepage\">https://github.com/vortelix/vortelix</url>"
                "<developer id=\"io.github.vortelix\">" "<content_rating type=\"oars-1.1\"/>"
                "<release version=\"${PROJECT_VERSION}\" date=")
  string(FIND "${text}" "${element}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the entry lacks ${element}")
  endif()
endforeach()
