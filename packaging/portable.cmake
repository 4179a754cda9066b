# The portable Linux download: one folder that runs on a Linux system with a
# desktop, without installing anything (a Steam Deck among them). Installed
# by `cmake --install BUILD --component portable --prefix FOLDER`, which no
# other install and no package includes:
#
#   kestrane4-editor      the launcher a file manager runs on a double-click
#   add-to-menu.sh, remove-from-menu.sh
#                         the launcher's menu entry, added and removed
#   bin/                  the program and its qt.conf
#   lib/                  the libraries it needs that the system may lack
#   plugins/              Qt's plugins: X11 and Wayland, input methods
#   translations/         Qt's own catalogs, in the program's languages
#   share/                the desktop entry the launcher puts in the menu
#   licenses/             the licences of what comes from Debian
#
# The libraries are found by CMake (file(GET_RUNTIME_DEPENDENCIES)) from the
# program and the plugins, less those in portable/excludes.txt, which must
# come from the system. Each finds the others through its run path
# ($ORIGIN), set with patchelf.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

set(_portable ${CMAKE_CURRENT_SOURCE_DIR}/portable)
set(_qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
set(_qt_translations ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS})

# The download's name, for scripts/release.sh.
file(WRITE ${PROJECT_BINARY_DIR}/release-portable-name.txt
     "${CPACK_PACKAGE_NAME}-${KESTRANE_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

# Qt's plugins the program uses: the window on X11 and on Wayland (with its
# shell and the title bar Qt draws where the compositor draws none), and
# typing through compose keys and input methods. Pictures need none: the
# icon is a PNG, which Qt reads itself.
set(_plugins
    platforms/libqxcb.so
    platforms/libqwayland-generic.so
    wayland-shell-integration/libxdg-shell.so
    wayland-decoration-client/libbradient.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so
    platforminputcontexts/libibusplatforminputcontextplugin.so)
set(_plugin_files)
foreach(_plugin IN LISTS _plugins)
    get_filename_component(_type ${_plugin} DIRECTORY)
    install(FILES ${_qt_plugins}/${_plugin} DESTINATION plugins/${_type}
            COMPONENT portable EXCLUDE_FROM_ALL)
    list(APPEND _plugin_files ${_qt_plugins}/${_plugin})
endforeach()

install(TARGETS kestrane4-editor RUNTIME DESTINATION bin COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${_portable}/qt.conf DESTINATION bin COMPONENT portable EXCLUDE_FROM_ALL)
install(PROGRAMS ${_portable}/launcher.sh DESTINATION . RENAME kestrane4-editor
        COMPONENT portable EXCLUDE_FROM_ALL)
install(PROGRAMS ${_portable}/add-to-menu.sh ${_portable}/remove-from-menu.sh DESTINATION .
        COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${KESTRANE_APP_ID}.svg ${KESTRANE_APP_ID}.png DESTINATION .
        COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt
        COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/translated/${KESTRANE_APP_ID}.desktop DESTINATION share
        COMPONENT portable EXCLUDE_FROM_ALL)

set(_translation_files ${KESTRANE_LANGUAGES})
list(TRANSFORM _translation_files REPLACE "^(.+)$" "${_qt_translations}/qtbase_\\1.qm")
install(FILES ${_translation_files} DESTINATION translations COMPONENT portable EXCLUDE_FROM_ALL)

# The libraries, found when the folder is installed, from the program as
# built and Qt's plugins as the system has them; then the run paths, and the
# licences.
install(CODE "
set(KESTRANE_PORTABLE_PROGRAM \"$<TARGET_FILE:kestrane4-editor>\")
set(KESTRANE_PORTABLE_PLUGINS \"${_plugin_files}\")
set(KESTRANE_PORTABLE_PLUGIN_ROOT \"${_qt_plugins}\")
set(KESTRANE_PORTABLE_TRANSLATIONS \"${_translation_files}\")
set(KESTRANE_PORTABLE_EXCLUDES \"${_portable}/excludes.txt\")
" COMPONENT portable EXCLUDE_FROM_ALL)
install(SCRIPT ${_portable}/install-libraries.cmake COMPONENT portable EXCLUDE_FROM_ALL)

unset(_portable)
unset(_qt_plugins)
unset(_qt_translations)
unset(_plugins)
unset(_plugin_files)
unset(_translation_files)
