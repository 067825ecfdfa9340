# What a Linux desktop and Debian ask of an installed program: the desktop entry, the file
# managers' actions for folders, the icons, the AppStream metadata, the manual page, the
# copyright and changelog files; and the .deb. Included before the modules, so that its check
# of the build runs before anything is installed.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
# The AppStream id, in reverse order the host name of the web address.
set(component_id org.example.quorlin)

# The manual page and the changelog are installed compressed, as Debian's policy asks: with
# gzip -9, and -n so that no file name or time stamp makes two builds differ. The package is
# native (we make it ourselves), so its changelog is changelog.gz. They are built with the
# window (src/main/CMakeLists.txt), so that any build of it makes all that is installed.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${packaging}/quorlin.1.in ${generated}/quorlin.1 @ONLY)
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
set(compressed)
foreach(file quorlin.1 changelog)
    add_custom_command(OUTPUT ${generated}/${file}.gz
        COMMAND ${GZIP_PROGRAM} -n -9 -f -k ${generated}/${file}
        DEPENDS ${generated}/${file}
        VERBATIM)
    list(APPEND compressed ${generated}/${file}.gz)
endforeach()
add_custom_target(compressed_documents DEPENDS ${compressed})

# An install copies what the build made. It stops before it has copied anything while a built
# file is missing, so that it is never half done.
set(built $<TARGET_FILE:quorlin> ${compressed})
if(NOT WIN32)
    list(APPEND built $<TARGET_FILE:quorlin-console>)
endif()
foreach(file IN LISTS built)
    install(CODE "if(NOT EXISTS [[${file}]])
        message(FATAL_ERROR [[Nothing installed: ${file} is not built. Build Quorlin first: cmake --build ${PROJECT_BINARY_DIR}]])
    endif()")
endforeach()

install(FILES ${packaging}/quorlin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# "Open with Quorlin" in the context menu of a folder, in Dolphin (KDE), Nemo (Cinnamon), and
# Caja (MATE) and PCManFM-Qt (LXQt). These are actions, not handlers: the desktop entry above
# names no MIME type, for an application entry that takes inode/directory is what xdg-mime and
# the desktops fall back on to open every folder where no file manager claims them. KDE shows
# a service menu from the user's own data folder (an install with --prefix ~/.local) only when
# it is executable, so it is installed so everywhere, and lintian is told why.
install(FILES ${packaging}/open-folder/kio-servicemenu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME quorlin-open-folder.desktop
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)
install(FILES ${packaging}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorlin)
install(FILES ${packaging}/open-folder/nemo.nemo_action
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions RENAME quorlin-open-folder.nemo_action)
install(FILES ${packaging}/open-folder/file-manager-action.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/file-manager/actions RENAME quorlin-open-folder.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/src/main/icons/quorlin.xpm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps)
install(FILES ${packaging}/quorlin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${packaging}/${component_id}.metainfo.xml.in
               ${generated}/${component_id}.metainfo.xml @ONLY)
install(FILES ${generated}/${component_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/quorlin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorlin)

set(CPACK_PACKAGE_NAME quorlin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorlin developers")
set(CPACK_PACKAGE_CONTACT "Quorlin developers <developers@quorlin.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-window front end for a command-line phone flashing tool")
set(CPACK_PACKAGE_DESCRIPTION [[
Quorlin lays out the flashing tool's workspace on drive C (the Wine
prefix's drive_c on Linux) for a chosen phone model, firmware version,
loader and boot image, and starts the tool with the partial-flash start
address from an editable table. It also backs up, restores and rebuilds
the workspace.

The flashing tool itself is not part of this package.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorlin.example.org/")
# The libraries the binary links, C's and C++'s among them, as dpkg-shlibdeps (dpkg-dev)
# finds them, with Debian 12's Qt runtime (the xcb platform plugin comes with libqt6gui6);
# Qt's SVG icon engine, a plugin no linker sees, which draws the window's scalable icon; and a
# face for the window's fonts. Qt's own texts in the desktop's language come with
# qt6-translations-l10n. The tool runs under wine, and DOS tools through dosbox.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-liberation2 | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, x-terminal-emulator")

include(CPack)
