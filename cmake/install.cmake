# What `cmake --install` puts where, by the freedesktop layout: the program,
# its desktop entry, icons, AppStream metainfo and manual page.
include(GNUInstallDirs)

set(TQ_APP_ID io.github.tabquill.Tabquill)

install(TARGETS tabquill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${TQ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${TQ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# Manual pages are installed gzipped, as Debian wants them; -n keeps the
# archive the same from build to build.
set(TQ_MANPAGE_GZ ${CMAKE_BINARY_DIR}/tabquill.1.gz)
add_custom_command(OUTPUT ${TQ_MANPAGE_GZ}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/tabquill.1 > ${TQ_MANPAGE_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/tabquill.1
  VERBATIM)
add_custom_target(tq_manpage ALL DEPENDS ${TQ_MANPAGE_GZ})
install(FILES ${TQ_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop tests install this very build tree into a temporary prefix.
if(TARGET tabquill_desktop_tests)
  add_dependencies(tabquill_desktop_tests tq_manpage)
  target_compile_definitions(tabquill_desktop_tests PRIVATE
    TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TQ_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TQ_CMAKE_COMMAND="${CMAKE_COMMAND}"
    TQ_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
    TQ_APP_ID="${TQ_APP_ID}"
    TQ_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
    TQ_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
    TQ_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}")
endif()

# A Debian package of the same files: `cpack -G DEB` in the build folder.
# dpkg-shlibdeps derives Depends from the libraries the program links.
# Packaging takes the program as built; it does not build the tests and
# benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabquill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast plain-text editor with eight documents in tabs")
set(CPACK_PACKAGE_DESCRIPTION "Tabquill holds eight plain-text documents in tabs of one window, hands files
opened later to the running copy and reopens every file as it was left. It has
line tools, an additive clipboard, text macros, find and replace and printing,
and keeps its settings in one INI file.")
set(CPACK_PACKAGE_CONTACT "The Tabquill developers <tabquill@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tabquill/tabquill")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without it Qt falls back to its own font and the default "Courier New" has
# no metric twin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
