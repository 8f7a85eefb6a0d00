# The Linux tarball for distributions other than Debian: one folder with the program at its top, the Qt
# libraries and plugins it uses and what they need beyond system-libraries.txt, each given a RUNPATH relative
# to itself, so that the folder runs wherever it is unpacked and whatever Qt the host has (or has not).
find_program(KORBO_PATCHELF patchelf REQUIRED)
find_program(KORBO_DPKG_QUERY dpkg-query REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core)

# xcb with its input context for compose keys, and Wayland with the shell and the decorations a compositor
# without server-side decorations (GNOME, weston) needs. No image-format plugin: the icons are PNG, which
# QtGui reads itself.
set(korbo_qt_plugin_dir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
set(korbo_qt_plugins
    platforms/libqxcb.so
    platforms/libqwayland-generic.so
    wayland-shell-integration/libxdg-shell.so
    wayland-decoration-client/libbradient.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so)
foreach(plugin IN LISTS korbo_qt_plugins)
    if(NOT EXISTS ${korbo_qt_plugin_dir}/${plugin})
        message(FATAL_ERROR "${korbo_qt_plugin_dir}/${plugin} is missing (packages qt6-base-dev, qt6-wayland)")
    endif()
endforeach()

install(TARGETS korbo-ini-copier RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/linux/qt.conf DESTINATION .)
install(PROGRAMS linux/add-to-menu linux/remove-from-menu DESTINATION .)
configure_file(korbo-ini-copier.1.in korbo-ini-copier.1 @ONLY)
configure_file(linux/README.txt.in README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korbo-ini-copier.1 ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${korbo_desktop} DESTINATION share/applications)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES icons/${size}x${size}/korbo-ini-copier.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES icons/korbo-ini-copier.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES linux/QT-NOTICE.txt DESTINATION licenses)

# Libraries, plugins and their licences, resolved when installing: the plugins are Qt's own files.
install(CODE "
    set(korbo_bundle_program \"$<TARGET_FILE:korbo-ini-copier>\")
    set(korbo_bundle_plugin_dir \"${korbo_qt_plugin_dir}\")
    set(korbo_bundle_plugins \"${korbo_qt_plugins}\")
    set(korbo_bundle_system_list \"${CMAKE_CURRENT_SOURCE_DIR}/linux/system-libraries.txt\")
    set(korbo_patchelf \"${KORBO_PATCHELF}\")
    set(korbo_dpkg_query \"${KORBO_DPKG_QUERY}\")
    include(\"${CMAKE_CURRENT_SOURCE_DIR}/linux/bundle-install.cmake\")")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME korbo-ini-copier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korbo Client INI Copier developers")
set(korbo_tarball_name korbo-ini-copier-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_PACKAGE_FILE_NAME ${korbo_tarball_name})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The tarball that the workflow's package step made: checked without running it, then unpacked in a bare
# Debian root without Qt and driven with real keys there, on X11 and on Wayland.
# (CPack leaves CPACK_PACKAGE_FILE_NAME set to the source package's name.)
set(korbo_tarball ${PROJECT_BINARY_DIR}/${korbo_tarball_name}.tar.gz)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(korbo_bundle_check ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/linux-bundle-check)
add_test(NAME linux_bundle_check COMMAND ${korbo_bundle_check} ${korbo_tarball})
# The check shown failing where it must: on a library from the never-bundled list inside, and on a document
# whose minimum differs from what the files need.
set(korbo_doc_lower ${CMAKE_CURRENT_BINARY_DIR}/linux-download-glibc-2.34.md)
file(READ ${PROJECT_SOURCE_DIR}/docs/linux-download.md korbo_doc)
string(REPLACE "GLIBC_2.35" "GLIBC_2.34" korbo_doc "${korbo_doc}")
file(WRITE ${korbo_doc_lower} "${korbo_doc}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/linux-download.md)
add_test(NAME linux_bundle_check_fails_on_system_library
    COMMAND ${korbo_bundle_check} --plant /usr/lib/x86_64-linux-gnu/libstdc++.so.6 ${korbo_tarball})
set_tests_properties(linux_bundle_check_fails_on_system_library PROPERTIES
    PASS_REGULAR_EXPRESSION "lib/libstdc\\+\\+\\.so\\.6 is on the never-bundled list")
add_test(NAME linux_bundle_check_fails_on_other_minimum
    COMMAND ${korbo_bundle_check} --doc ${korbo_doc_lower} ${korbo_tarball})
set_tests_properties(linux_bundle_check_fails_on_other_minimum PROPERTIES
    PASS_REGULAR_EXPRESSION "need GLIBC_2\\.35, the document names GLIBC_2\\.34")
foreach(display IN ITEMS x11 wayland)
    add_test(NAME linux_bundle_${display}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/linux-bundle-test --${display} ${korbo_tarball})
    set_tests_properties(linux_bundle_${display} PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77
        RESOURCE_LOCK korbo_debian_root)
endforeach()
set_tests_properties(linux_bundle_check linux_bundle_check_fails_on_system_library
    linux_bundle_check_fails_on_other_minimum linux_bundle_x11 linux_bundle_wayland PROPERTIES LABELS package)
