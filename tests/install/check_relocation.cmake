# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DBUILD_DIR=<build> -DSCRATCH=<scratch folder> -DCONFIGURED_PREFIX=<prefix> -P check_relocation.cmake
#
# Installs the build twice, once with --prefix and once staged with DESTDIR,
# moves each tree elsewhere, and plays a short headless game with it from a
# third folder that holds no data files.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/play)

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

macro(install_into prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${errors}")
  endif()
endmacro()

# Every data file is read before the main menu shows; the shot is of it.
file(WRITE ${SCRATCH}/script "200 shot ${SCRATCH}/play/shot.png\n210 quit\n")

function(play_with tree name)
  set(xdg ${SCRATCH}/xdg-${name})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VORTELIX_DISPLAY=headless VORTELIX_SCRIPT=${SCRATCH}/script
      VORTELIX_SEED=1 XDG_DATA_HOME=${xdg} ${tree}/bin/vortelix
    WORKING_DIRECTORY ${SCRATCH}/play
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("the ${name} tree's game ended with status ${status}: ${out}${err}")
  endif()
  if(NOT EXISTS ${SCRATCH}/play/shot.png)
    fail("the ${name} tree's game took no shot")
  endif()
  if(NOT EXISTS ${xdg}/vortelix/scores.dat)
    fail("the ${name} tree's game kept no table in XDG_DATA_HOME")
  endif()
  if(EXISTS ${SCRATCH}/play/scores.dat)
    fail("the ${name} tree's game left a table in the folder it was started from")
  endif()
  file(REMOVE ${SCRATCH}/play/shot.png ${SCRATCH}/play/scores.dat)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

install_into(${SCRATCH}/prefix)
file(RENAME ${SCRATCH}/prefix ${SCRATCH}/moved-prefix)
play_with(${SCRATCH}/moved-prefix prefix)

# A package is built this way: installed for /usr, staged under DESTDIR.
set(ENV{DESTDIR} ${SCRATCH}/stage)
install_into(/usr)
unset(ENV{DESTDIR})
file(RENAME ${SCRATCH}/stage/usr ${SCRATCH}/moved-stage)
play_with(${SCRATCH}/moved-stage destdir)

# The manual page says where the data are found without naming a folder of
# the machine the build was configured on.
file(READ ${SCRATCH}/moved-stage/share/man/man6/vortelix.6 page)
string(FIND "${page}" "${CONFIGURED_PREFIX}" at)
if(NOT at EQUAL -1)
  fail("the manual page names the configured prefix ${CONFIGURED_PREFIX}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
if(failures)
  message(FATAL_ERROR "An installed tree does not run where it was put:\n${failures}")
endif()
