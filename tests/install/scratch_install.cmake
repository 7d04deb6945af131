# SPDX-License-Identifier: GPL-2.0-or-later
# What each check of an installed tree starts with: the build installed
# afresh under ${PREFIX}, and `fail(TEXT)`, which gathers what is wrong into
# ${failures} for the check to report at its end.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()
