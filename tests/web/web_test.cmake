# SPDX-License-Identifier: GPL-2.0-or-later
# The page's server and scripts/web, on loopback: Python is all they need.
find_program(VORTELIX_PYTHON python3 REQUIRED)
add_test(NAME web.serve COMMAND ${VORTELIX_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/serve_test.py ${CMAKE_SOURCE_DIR})
set_tests_properties(web.serve PROPERTIES TIMEOUT 300)

# The browser page's test (tests/web/run): registered when emscripten, Node.js
# with npm and Chromium are at hand, in a plain build; otherwise a stand-in
# that says why it is skipped.
find_program(VORTELIX_EMCMAKE emcmake)
find_program(VORTELIX_NODE node)
find_program(VORTELIX_NPM npm)
# The browser itself, not Debian's wrapper script around it.
find_program(VORTELIX_CHROMIUM chromium PATHS /usr/lib/chromium NO_DEFAULT_PATH)
if(NOT VORTELIX_CHROMIUM)
  find_program(VORTELIX_CHROMIUM chromium)
endif()
find_program(VORTELIX_FIREFOX firefox-esr)

set(WEB_TEST_SKIPPED "")
if(VORTELIX_SANITIZE)
  set(WEB_TEST_SKIPPED "the page is tested in the plain build")
elseif(NOT VORTELIX_EMCMAKE)
  set(WEB_TEST_SKIPPED "no emscripten (scripts/web-deps --test installs it)")
elseif(NOT VORTELIX_NODE OR NOT VORTELIX_NPM)
  set(WEB_TEST_SKIPPED "no Node.js with npm (scripts/web-deps --test installs them)")
elseif(NOT VORTELIX_CHROMIUM)
  set(WEB_TEST_SKIPPED "no Chromium (scripts/web-deps --test installs it)")
endif()

# The parts of the page test, each tests/web/NAME_checks.js, run side by
# side once web.build has built the page and installed the driver.
set(WEB_PAGE_PARTS main pack touch phone recording device storage update play)
if(WEB_TEST_SKIPPED)
  message(STATUS "The browser page's test is skipped: ${WEB_TEST_SKIPPED}")
  add_test(NAME web.page COMMAND sh -c "echo 'skipped: ${WEB_TEST_SKIPPED}'; exit 77")
  set_tests_properties(web.page PROPERTIES SKIP_RETURN_CODE 77)
else()
  add_test(NAME web.build COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run ${CMAKE_BINARY_DIR} ${VORTELIX_CHROMIUM})
  set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web.page SKIP_RETURN_CODE 77 TIMEOUT 1200)
  foreach(part ${WEB_PAGE_PARTS})
    add_test(NAME web.page.${part}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run ${CMAKE_BINARY_DIR} ${VORTELIX_CHROMIUM} --part ${part})
    set_tests_properties(web.page.${part} PROPERTIES FIXTURES_REQUIRED web.page TIMEOUT 900)
  endforeach()
endif()

# The page's main path once more in Firefox, driven by puppeteer-core on the
# page web.build built.
set(FIREFOX_TEST_SKIPPED "${WEB_TEST_SKIPPED}")
if(NOT FIREFOX_TEST_SKIPPED AND NOT VORTELIX_FIREFOX)
  set(FIREFOX_TEST_SKIPPED "no firefox-esr (scripts/web-deps --test installs it)")
endif()
if(FIREFOX_TEST_SKIPPED)
  add_test(NAME web.firefox COMMAND sh -c "echo 'skipped: ${FIREFOX_TEST_SKIPPED}'; exit 77")
  set_tests_properties(web.firefox PROPERTIES SKIP_RETURN_CODE 77)
else()
  add_test(NAME web.firefox
           COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run ${CMAKE_BINARY_DIR} ${VORTELIX_CHROMIUM} --firefox ${VORTELIX_FIREFOX})
  set_tests_properties(web.firefox PROPERTIES FIXTURES_REQUIRED web.page SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
