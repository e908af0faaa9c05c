# Writes, as `cmake --install` runs, the files that name the installed programs by their paths: the machine's
# settings of Hoplin's tasks and programs, and Hoplin's menu and autostart entries; and, from those settings, the
# udev rule that gives the units they name to the user at the seat. The settings and the autostart entry go below
# /etc and the rule below /lib for a prefix of /usr, and all below the prefix otherwise. Package.cmake sets `source`
# and `libdir`.

set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
    set(configuration /etc/xdg)
    set(rules /lib/udev/rules.d)
else()
    set(configuration "${prefix}/etc/xdg")
    set(rules "${prefix}/lib/udev/rules.d")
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
    # Hoplin starts at login only for a user who has started it once, which writes the user's own entry; the
    # machine's entry stays hidden unless an administrator starts it for everyone.
    if(target MATCHES "/autostart/")
        set(AUTOSTART "# Hidden, so that Hoplin starts at login only for those who started it once. Remove the next two\n# lines to start it for every user.\nHidden=true\nX-GNOME-Autostart-enabled=false\n")
    else()
        set(AUTOSTART "")
    endif()
    message(STATUS "Installing: $ENV{DESTDIR}${target}")
    configure_file("${template}" "$ENV{DESTDIR}${target}" @ONLY)
endforeach()

include("${source}/cmake/UdevRule.cmake")
message(STATUS "Installing: $ENV{DESTDIR}${rules}/70-velmor-units.rules")
velmor_write_udev_rule("$ENV{DESTDIR}${configuration}/Velmor/settings.conf" "$ENV{DESTDIR}${rules}/70-velmor-units.rules"
                       "${configuration}/Velmor/settings.conf")
