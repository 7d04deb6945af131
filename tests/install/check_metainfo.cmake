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

foreach(file ${BUILD_DIR}/vortelix.metainfo.xml ${with_shots})
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${file}
    RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT status EQUAL 0 OR NOT report MATCHES "Validation was successful.\n*$")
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
