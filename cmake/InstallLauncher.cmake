# Writes, as `cmake --install` runs, the files that name the installed programs by their paths: the machine's
# settings of Hoplin's tasks and programs, and Hoplin's menu and autostart entries. The settings and the autostart
# entry go below /etc for a prefix of /usr, and below the prefix otherwise. Package.cmake sets `source` and `libdir`.

set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
    set(configuration /etc/xdg)
else()
    set(configuration "${prefix}/etc/xdg")
endif()
set(KORRIMO "${prefix}/bin/korrimo")
set(HOPLIN "${prefix}/${libdir}/velmor/hoplin/hoplin")
foreach(target "${configuration}/Velmor/settings.conf" "${configuration}/autostart/hoplin.desktop"
               "${prefix}/share/applications/hoplin.desktop")
    get_filename_component(name "${target}" NAME)
    if(name STREQUAL "settings.conf")
        set(template "${source}/hoplin/app/settings.conf.in")
    else()
        set(template "${source}/hoplin/app/hoplin.desktop.in")
    endif()
    message(STATUS "Installing: $ENV{DESTDIR}${target}")
    configure_file("${template}" "$ENV{DESTDIR}${target}" @ONLY)
endforeach()
