# What `cmake --install` puts in place, and the Debian package that CPack makes of it (scripts/package). Korrimo
# carries its schemas, stylesheets and pictures inside the program, so the program, its desktop entry and its icon
# are all there is of it; beside it come Hoplin, which starts it when a unit is connected, and Quellix.

include(GNUInstallDirs)

# Installing builds nothing: scripts/package builds the program and the icon first, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS korrimo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Hoplin, the launcher, with its language file beside it and a link to it in bin/; it starts Korrimo for a unit.
set(launcherFolder ${CMAKE_INSTALL_LIBDIR}/velmor/hoplin)
install(TARGETS hoplin RUNTIME DESTINATION ${launcherFolder})
install(FILES ${PROJECT_BINARY_DIR}/bin/Hoplin_LANG.dll DESTINATION ${launcherFolder})
install(CODE "file(CREATE_LINK ../${launcherFolder}/hoplin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hoplin\" SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/hoplin/resources/Hoplin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME hoplin.svg)
install(CODE "set(source \"${PROJECT_SOURCE_DIR}\")\nset(libdir \"${CMAKE_INSTALL_LIBDIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallLauncher.cmake)

# The installer's actions, for the installers of the maker's programs to load.
install(TARGETS quellix LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmor)
# Its header is for those who write installers, and installed only when asked for: `--component Development`.
install(FILES ${PROJECT_SOURCE_DIR}/quellix/Quellix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmor
        COMPONENT Development EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/korrimo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is the drawing of the main window's, as it is and as pictures of the sizes that desktops ask for.
set(icon ${PROJECT_SOURCE_DIR}/src/shell/resources/Program.svg)
set(iconFolder ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon} DESTINATION ${iconFolder}/scalable/apps RENAME korrimo.svg)
foreach(size 16 22 24 32 48 64 128 256)
    set(picture ${PROJECT_BINARY_DIR}/icons/${size}x${size}/korrimo.png)
    add_custom_command(OUTPUT ${picture}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
        COMMAND render_icon ${icon} ${picture} ${size}
        DEPENDS render_icon ${icon} VERBATIM)
    list(APPEND pictures ${picture})
    install(FILES ${picture} DESTINATION ${iconFolder}/${size}x${size}/apps)
endforeach()
# Drawn only when asked for, as scripts/package and the README do, so that no other build runs a drawing program.
add_custom_target(icons DEPENDS ${pictures})

# The package depends on the libraries that the program links, found by dpkg-shlibdeps, and on what it loads or
# starts at run time, which scripts/packages.txt lists.
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/packages.txt lines)
foreach(line ${lines})
    if(line MATCHES "^# (.*)")
        set(section ${CMAKE_MATCH_1})
    elseif(section STREQUAL "At run time" AND line MATCHES "^[a-z0-9]")
        list(APPEND runTime ${line})
    endif()
endforeach()
list(JOIN runTime ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# The package's own documents: the licence and the history of its versions, compressed as Debian keeps them.
set(documents ${CMAKE_INSTALL_DATADIR}/doc/korrimo)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${documents})
install(CODE "execute_process(COMMAND gzip -9nc \"${PROJECT_SOURCE_DIR}/cmake/debian/changelog\"
    OUTPUT_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${documents}/changelog.gz\" COMMAND_ERROR_IS_FATAL ANY)")

# The machine's settings and the autostart entry are the administrator's to change: an upgrade keeps the changes,
# and only a purge removes them.
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles "/etc/xdg/Velmor/settings.conf\n/etc/xdg/autostart/hoplin.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korrimo)
set(CPACK_PACKAGE_VENDOR Velmor)
set(CPACK_PACKAGE_CONTACT "Korrimo developers <korrimo@velmor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop companion for athletes with GPS devices")
# Lines of the description are kept under 80 characters, as Debian asks.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Korrimo receives the activities of GPS sports units, keeps years of history\n"
    "in one database for each athlete, shows them as lists, graphs and maps, and\n"
    "sends workouts and courses back to the unit.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korrimo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
