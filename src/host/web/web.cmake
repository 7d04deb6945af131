# SPDX-License-Identifier: GPL-2.0-or-later
# The browser page: the game with the browser host, built by emscripten into
# vortelix.html with its .js, .wasm and .data (the data files). The data tool
# must run where the build runs, so the data files come from a native build:
#   emcmake cmake -S . -B build-web -DVORTELIX_WEB=ON -DVORTELIX_DATA_DIR=$PWD/build
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VORTELIX_WEB builds with emscripten: configure with emcmake cmake")
endif()
set(VORTELIX_DATA_DIR "" CACHE PATH "The folder of a native build, with brick1.dat, brick2.dat and brick4.dat")
set(WEB_DATA_FILES)
foreach(name brick1.dat brick2.dat brick4.dat)
  if(NOT EXISTS "${VORTELIX_DATA_DIR}/${name}")
    message(FATAL_ERROR "VORTELIX_DATA_DIR must hold the data files of a native build; no ${name} in \"${VORTELIX_DATA_DIR}\"")
  endif()
  list(APPEND WEB_DATA_FILES "${VORTELIX_DATA_DIR}/${name}")
endforeach()

set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/host/web)
# libpng is not there for emscripten: the page takes no shots.
list(REMOVE_ITEM LIB_SOURCES ${CMAKE_SOURCE_DIR}/src/host/png.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/web_*.cpp)
add_executable(vortelix ${LIB_SOURCES} ${WEB_SOURCES})
target_include_directories(vortelix PRIVATE src)
set_target_properties(vortelix PROPERTIES SUFFIX .html)
target_compile_options(vortelix PRIVATE -fexceptions)
set(WEB_EXPORTS _main,_web_key,_web_keyboard_lost,_web_pointer_motion,_web_pointer_button,_web_pointer_released,_web_layout,_web_audio,_web_pointer_tap,_web_reads_typing,_web_pause,_web_refresh,_web_gamepad,_web_quit,_web_stored)
set(WEB_LIBRARIES ${WEB_DIR}/web_page.js ${WEB_DIR}/web_touch.js ${WEB_DIR}/web_pause.js ${WEB_DIR}/web_share.js ${WEB_DIR}/web_gl.js)
# The game's blocking loops run as they are under asyncify: each wait puts the
# stack away and gives the browser its turn. Its minified HTML writer breaks
# on Debian's emscripten, so the page stays as written. Each game on the page
# runs in an instance of its own (the shell starts them), built for size.
target_compile_options(vortelix PRIVATE -Oz)
target_link_options(vortelix PRIVATE
  -Oz -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sMODULARIZE=1 -sEXPORT_NAME=createVortelix
  -sEXPORTED_FUNCTIONS=${WEB_EXPORTS} -sMINIFY_HTML=0 --shell-file ${WEB_DIR}/shell.html)
foreach(library ${WEB_LIBRARIES})
  target_link_options(vortelix PRIVATE "SHELL:--js-library ${library}")
endforeach()
foreach(file ${WEB_DATA_FILES})
  get_filename_component(name ${file} NAME)
  target_link_options(vortelix PRIVATE "SHELL:--preload-file ${file}@/vortelix/${name}")
endforeach()
set_property(TARGET vortelix APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/shell.html ${WEB_LIBRARIES} ${WEB_DATA_FILES}
  ${WEB_DIR}/web_pack.js ${WEB_DIR}/web_sw.js)

# Beside the page: its manifest and icons, the service worker that keeps it
# for offline play, and every file compressed for the server to send as is.
find_program(VORTELIX_WEB_NODE NAMES node nodejs REQUIRED)
add_custom_command(TARGET vortelix POST_BUILD
  COMMAND ${VORTELIX_WEB_NODE} ${WEB_DIR}/web_pack.js ${CMAKE_BINARY_DIR} ${VORTELIX_DATA_DIR} ${WEB_DIR}
  COMMENT "Packing the page: manifest, icons, service worker, compressed files")
