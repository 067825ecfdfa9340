# Desktop entry, icon and the Debian package.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorlin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/main/icons/quorlin.xpm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps)

set(CPACK_PACKAGE_NAME quorlin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorlin developers")
set(CPACK_PACKAGE_CONTACT "Quorlin developers <quorlin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-window front end for a command-line phone flashing tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorlin lays out the flashing tool's workspace on drive C (the Wine prefix's drive_c on Linux) for a chosen phone model, firmware version, loader and boot image, and starts the tool with the partial-flash start address from an editable table. It also backs up, restores and rebuilds the workspace. The flashing tool itself is not part of this package.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian 12's Qt runtime (the xcb platform plugin comes with libqt6gui6) and a face for the
# window's fonts; the tool runs under wine, and DOS tools through dosbox.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), fonts-liberation2 | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, x-terminal-emulator")

include(CPack)
