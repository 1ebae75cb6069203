# Puts the browser's site together beside the module: the page's files, the
# font and the service worker with the list of everything it keeps offline.
# The test/ folder (the test module and the page's test hook) is listed
# apart: only a page opened under test keeps it.
# Run with -DPAGE=<page folder> -DSITE=<site folder> -DFONT=<font file>.
file(GLOB page_files "${PAGE}/*")
foreach(f ${page_files})
  get_filename_component(name "${f}" NAME)
  if(NOT name STREQUAL "sw.js.in")
    file(COPY "${f}" DESTINATION "${SITE}")
  endif()
endforeach()
file(COPY_FILE "${FONT}" "${SITE}/DejaVuSans-Bold.ttf" ONLY_IF_DIFFERENT)
# The tab's small icon also where browsers ask for it unasked (a PNG serves).
file(COPY_FILE "${PAGE}/icon-32.png" "${SITE}/favicon.ico" ONLY_IF_DIFFERENT)

file(GLOB site_files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM site_files "sw.js")
list(SORT site_files)
# The large icons are fetched by the browser itself when it installs the
# game; the page never shows them, so they are not kept for offline.
set(not_kept icon-512.png icon-maskable-512.png)
set(kept ${site_files})
list(REMOVE_ITEM kept ${not_kept})
set(digests "")
set(listed "'./'")
foreach(name ${site_files})
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND digests "${name}:${digest}\n")
endforeach()
foreach(name ${kept})
  string(APPEND listed ", '${name}'")
endforeach()
file(GLOB_RECURSE test_files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/test/*")
list(SORT test_files)
set(test_listed "")
foreach(name ${test_files})
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND digests "${name}:${digest}\n")
  if(test_listed)
    string(APPEND test_listed ", ")
  endif()
  string(APPEND test_listed "'${name}'")
endforeach()
string(SHA256 build_id "${digests}")
string(SUBSTRING "${build_id}" 0 16 BUILD_ID)
set(SITE_FILES "${listed}")
set(TEST_FILES "${test_listed}")
configure_file("${PAGE}/sw.js.in" "${SITE}/sw.js" @ONLY)
