# What `cmake --install` puts where, by the freedesktop layout: the program,
# its desktop entry, icons, AppStream metainfo and manual page.
include(GNUInstallDirs)

set(TQ_APP_ID io.github.tabquill.Tabquill)

install(TARGETS tabquill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${TQ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${TQ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES data/tabquill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop tests install this very build tree into a temporary prefix.
if(TARGET tabquill_desktop_tests)
  target_compile_definitions(tabquill_desktop_tests PRIVATE
    TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TQ_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TQ_CMAKE_COMMAND="${CMAKE_COMMAND}"
    TQ_APP_ID="${TQ_APP_ID}"
    TQ_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
    TQ_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
    TQ_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}")
endif()
