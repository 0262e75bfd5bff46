# Writes the page's service worker from its template: the list of the page's files and
# a cache name made from their contents, so that every build with other files gets a
# cache of its own and the old one is dropped.
#   cmake -DPAGE_DIR=... -DTEMPLATE=.../sw.js.in -DFILES="a|b|..." -P service_worker.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND hashes "${file}:${hash};")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 SKY_WEB_BUILD)
set(SKY_WEB_FILES "${quoted}")
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
