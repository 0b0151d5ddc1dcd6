# The installed documentation and the Debian package made from the
# installation (cpack -G DEB in the build folder): the copyright in Debian's
# machine-readable form, the Debian changelog, the manual pages in English and
# Russian, and the control data.

# The package version is the project's with the Debian revision of the newest
# changelog entry.
set(debian_changelog ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${debian_changelog} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^tavrel \\(([^-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is no entry of tavrel: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog names version ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(TAVREL_DEBIAN_REVISION ${CMAKE_MATCH_2})

# Compressed as Debian wants them: gzip -9, no name, no time stamp.
set(gzipped)
function(tavrel_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh ${source} ${target}
    DEPENDS ${source}
    VERBATIM)
  set(gzipped ${gzipped} ${target} PARENT_SCOPE)
endfunction()

set(doc_build ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${doc_build}/man/ru)
tavrel_gzip(${debian_changelog} ${doc_build}/changelog.Debian.gz)
foreach(page tavrel.1 tavrel2.1 ru/tavrel.1 ru/tavrel2.1)
  tavrel_gzip(${CMAKE_SOURCE_DIR}/man/${page} ${doc_build}/man/${page}.gz)
endforeach()
add_custom_target(installed_documentation ALL DEPENDS ${gzipped})

install(FILES packaging/copyright ${doc_build}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_build}/man/tavrel.1.gz ${doc_build}/man/tavrel2.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_build}/man/ru/tavrel.1.gz ${doc_build}/man/ru/tavrel2.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME tavrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "tavrel")
# There is no person to name and no mail host of the project: the team's name
# and an address under .invalid, the domain reserved for addresses that can
# never be reached (RFC 6761), so nobody is invented and no one else's host is
# claimed.
set(CPACK_PACKAGE_CONTACT "tavrel developers <tavrel@users.noreply.invalid>")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAVREL_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hobbing calculators: plunge amount and Los length")
# The extended description, wrapped; CPack puts the summary line above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two Russian-language desktop programs for process engineers who set up
radial-axial hobbing of spur and helical gear wheels with a hob:
tavrel2 computes the rational plunge amount and writes its calculation
protocol, tavrel computes the length of the profiling section Los.")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the window fonts (Tahoma
# and MS Sans Serif, metric-compatible Times New Roman and Courier New), the
# fonts libwmf draws metafile text with and Qt's Russian dialog texts. Qt's SVG
# image plugin is in libqt6svg6, which shlibdeps names already (the metafile
# module links Qt SVG). Qt's Wayland platform plugin, in qt6-wayland, is what a
# session offering Wayland alone starts the programs with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-wine, fonts-liberation, fonts-urw-base35, qt6-translations-l10n, qt6-wayland")
include(CPack)
