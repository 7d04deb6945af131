# SPDX-License-Identifier: GPL-2.0-or-later
# write_metainfo(FILE DOCS_URL): the AppStream entry, with the README's two
# screenshots from DOCS_URL, or none when it is empty. Needs VORTELIX_APP_ID
# and PROJECT_VERSION.
function(write_metainfo file docs_url)
  set(VORTELIX_METAINFO_SCREENSHOTS "")
  if(docs_url)
    string(REGEX REPLACE "/+$" "" base "${docs_url}")
    set(VORTELIX_METAINFO_SCREENSHOTS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>The main menu over the opening picture</caption>
      <image>${base}/menu.png</image>
    </screenshot>
    <screenshot>
      <caption>A demonstration game on level 10 with four balls</caption>
      <image>${base}/play.png</image>
    </screenshot>
  </screenshots>")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vortelix.metainfo.xml.in ${file} @ONLY)
endfunction()
