# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, by the freedesktop layout: the program,
# its desktop entry, icons, AppStream metainfo and manual page.
include(GNUInstallDirs)

set(TQ_APP_ID io.github.tabquill.Tabquill)
# The Debian revision of the package; its entry heads data/debian/changelog.
set(TQ_PACKAGE_RELEASE 1)

install(TARGETS tabquill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${TQ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${TQ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# Manual pages and the package's changelog are installed gzipped, as Debian
# wants them; -n keeps the archive the same from build to build. The program
# depends on them, so that whatever builds it (./run.sh builds only it) has
# built everything `cmake --install` and `cpack` copy.
function(tq_gzipped target source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  add_dependencies(tabquill ${target})
endfunction()
set(TQ_MANPAGE_GZ ${CMAKE_BINARY_DIR}/tabquill.1.gz)
tq_gzipped(tq_manpage ${PROJECT_SOURCE_DIR}/data/tabquill.1 ${TQ_MANPAGE_GZ})
install(FILES ${TQ_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's place for a package's copyright and changelog, named after the
# package (GNUInstallDirs' DOCDIR would use the project's name).
set(TQ_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tabquill)
set(TQ_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
tq_gzipped(tq_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog ${TQ_CHANGELOG_GZ})
install(FILES ${TQ_CHANGELOG_GZ} data/debian/copyright DESTINATION ${TQ_DOCDIR})

# The desktop tests install this very build tree into a temporary prefix.
if(TARGET tabquill_desktop_tests)
  # The X11 tests read the program's windows and the root window's messages.
  target_link_libraries(tabquill_desktop_tests PRIVATE PkgConfig::XCB)
  target_compile_definitions(tabquill_desktop_tests PRIVATE
    TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TQ_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TQ_CMAKE_COMMAND="${CMAKE_COMMAND}"
    TQ_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
    TQ_APP_ID="${TQ_APP_ID}"
    TQ_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
    TQ_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
    TQ_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}"
    TQ_INSTALL_DOCDIR="${TQ_DOCDIR}"
    TQ_PACKAGE_VERSION="${PROJECT_VERSION}-${TQ_PACKAGE_RELEASE}")
endif()

# A Debian package of the same files: `cpack -G DEB` in the build folder.
# dpkg-shlibdeps derives Depends from the libraries the program links.
# Packaging takes the program as built; it does not build the tests and
# benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabquill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TQ_PACKAGE_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast plain-text editor with eight documents in tabs")
set(CPACK_PACKAGE_DESCRIPTION "Tabquill holds eight plain-text documents in tabs of one window, hands files
opened later to the running copy and reopens every file as it was left. It has
line tools, an additive clipboard, text macros, find and replace and printing,
and keeps its settings in one INI file.")
# The project has no web site and no mailing address. Debian's Maintainer
# field must hold an address, so it is one under the reserved top-level
# domain .invalid, which by definition reaches nobody (RFC 6761).
set(CPACK_PACKAGE_CONTACT "The Tabquill developers <nobody@tabquill.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without it Qt falls back to its own font and the default "Courier New" has
# no metric twin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
