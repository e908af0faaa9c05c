# The udev rule names the units that the machine's settings name, and none when they name no vendor id.
include(${SOURCE}/cmake/UdevRule.cmake)

set(failures 0)
set(header "[Software\\Velmor\\Applications\\Korrimo]\nInstallDir=text:/usr/bin/korrimo\n")
set(match "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"1234\"")

# expect(NAME SETTINGS RULES...): the rule lines, without comments, that the settings give.
function(expect name settings)
    file(WRITE "${WORK}/${name}.conf" "${settings}")
    velmor_write_udev_rule("${WORK}/${name}.conf" "${WORK}/${name}.rules" "${name}.conf")
    file(STRINGS "${WORK}/${name}.rules" lines REGEX "^[^#]")
    if(NOT "${lines}" STREQUAL "${ARGN}")
        message(SEND_ERROR "${name}: the rule is\n${lines}\nand should be\n${ARGN}")
    endif()
endfunction()

expect(vendor-alone "${header}[Software\\Velmor\\SharedSettings]\nUsbVendorId=dword:4660\n"
       "${match}, TAG+=\"uaccess\"")
expect(products "${header}[software\\velmor\\SHAREDSETTINGS]\nusbvendorid=dword:4660\nUsbProductIds=text:0x0003, 4%2C0x0003 x 70000\n"
       "${match}, ATTR{idProduct}==\"0003\", TAG+=\"uaccess\""
       "${match}, ATTR{idProduct}==\"0004\", TAG+=\"uaccess\"")
expect(only-bad-products "[Software\\Velmor\\SharedSettings]\nUsbVendorId=dword:4660\nUsbProductIds=text:none\n"
       "${match}, TAG+=\"uaccess\"")
# No vendor id, one out of range, or one under another key names no device.
expect(none "${header}")
expect(too-large "[Software\\Velmor\\SharedSettings]\nUsbVendorId=dword:70000\n")
expect(elsewhere "[Software\\Velmor\\Applications\\Korrimo]\nUsbVendorId=dword:4660\n")
# The settings that the package installs.
configure_file(${SOURCE}/hoplin/app/settings.conf.in ${WORK}/installed.conf @ONLY)
file(READ ${WORK}/installed.conf installed)
expect(installed "${installed}")
