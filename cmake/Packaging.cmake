# Installing as a Debian program: the manual pages gzipped as Debian's policy has them,
# the copyright and changelog in share/doc, bash completion for both programs, and the
# CPack settings of `cpack -G DEB` in the build folder.

# Manual pages and the changelog are compressed with -9n: no name or time stamp in the
# gzip header, so the same text always gives the same bytes.
find_program(SKY_GZIP gzip REQUIRED)
set(SKY_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(SKY_GZIPPED_DIR ${PROJECT_BINARY_DIR}/gzipped)
file(MAKE_DIRECTORY ${SKY_GZIPPED_DIR})
set(SKY_GZIPPED "")
set(SKY_MAN_PAGES skymerion.1 skymerion-print.1 sky-slbc.1 sky-slbdump.1)
set(SKY_GZIP_PAIRS "packaging/debian/changelog:changelog.gz")
foreach(page ${SKY_MAN_PAGES})
  list(APPEND SKY_GZIP_PAIRS "docs/${page}:${page}.gz")
endforeach()
foreach(pair ${SKY_GZIP_PAIRS})
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(
    OUTPUT ${SKY_GZIPPED_DIR}/${target}
    COMMAND sh -c "${SKY_GZIP} -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/${source} ${SKY_GZIPPED_DIR}/${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND SKY_GZIPPED ${SKY_GZIPPED_DIR}/${target})
endforeach()
add_custom_target(gzipped_docs ALL DEPENDS ${SKY_GZIPPED})

list(TRANSFORM SKY_MAN_PAGES PREPEND ${SKY_GZIPPED_DIR}/ OUTPUT_VARIABLE SKY_MAN_FILES)
list(TRANSFORM SKY_MAN_FILES APPEND .gz)
install(FILES ${SKY_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SKY_PACKAGING_DIR}/debian/copyright ${SKY_GZIPPED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${SKY_PACKAGING_DIR}/completion/skymerion ${SKY_PACKAGING_DIR}/completion/skymerion-print
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Folders made by the installation are 0755 whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME skymerion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Skymerion")
set(CPACK_PACKAGE_CONTACT "Skymerion maintainers <maintainers@skymerion.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode astronomical calculator for the Sun, Moon and planets")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The batch tool's --tz reads the system's zone database at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS tzdata)
# The completion of both programs' options needs the bash-completion framework; the
# programs run without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis line is the summary above; this is the paragraph under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Skymerion I is an interactive calculator for one user at an 80-column colour
terminal: type an observation (time zone, clock time, date, latitude and
longitude), pick what to show, and read pages of results for the Sun, the Moon
and the planets Mercury to Pluto: Julian Day, sidereal times, right ascension
and declination, altitude and azimuth, rising and setting times, distances,
phases and magnitudes, from classical low-precision formulas. The batch tool
skymerion-print prints the same pages and values from a script, for one
observation or a series, as pages, CSV, JSON or an almanac table, for the years
1600 to 2400 and real time zones.")

include(CPack)
