# Writes the page's service worker from its template: the list of the page's files with
# their hashes and a cache name made from their contents, so that every build with other files gets a
# cache of its own and the old one is dropped.
#   cmake -DPAGE_DIR=... -DTEMPLATE=.../sw.js.in -DFILES="a|b|..." -P service_worker.cmake
# Each file goes with its SHA-256, which the worker checks before it keeps a copy (the
# folder's own address, './', is index.html).
string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
file(SHA256 ${PAGE_DIR}/index.html index_hash)
set(quoted "['./', '${index_hash}']")
foreach(file IN LISTS FILES)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND hashes "${file}:${hash};")
  string(APPEND quoted ", ['${file}', '${hash}']")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 SKY_WEB_BUILD)
set(SKY_WEB_FILES "${quoted}")
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
