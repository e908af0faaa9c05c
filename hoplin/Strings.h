#pragma once

#include "glo/win/ResourceString.h"

// The launcher's texts. Its language file replaces them by number. The placeholders are "%0" to "%9", the number
// being that of the argument, and "%%" is a percent sign.
namespace app::strings {

using win::String_t;

inline constexpr String_t About{101, L"&About Hoplin..."};
inline constexpr String_t ProductVersion{103, L"%0 version %1"};
inline constexpr String_t Open{104, L"&Open Hoplin"};
inline constexpr String_t Exit{105, L"E&xit"};
inline constexpr String_t CannotLaunch{107, L"%0 could not be started. Please install it again."};
inline constexpr String_t DriverTooNew{108,
                                       L"The unit's driver is newer than this version of %0 can use. Please install "
                                       L"the latest version of %0."};
inline constexpr String_t OneUnit{109, L"%0 is connected."};
inline constexpr String_t WebPages{110, L"Velmor on the &Web"};
inline constexpr String_t WebSite{111, L"Velmor &Home Page"};
inline constexpr String_t SupportPage{112, L"&Support and Downloads"};
inline constexpr String_t CannotOpenPage{113, L"The web page could not be opened. Please check that a web browser is "
                                              L"installed."};
inline constexpr String_t NoUnit{114, L"No Velmor unit that a program is installed for is connected."};
inline constexpr String_t CannotStartFaultcall{5602, L"%0 could not start the error report program. The error is "
                                                     L"shown instead."};

// The windows, which the Windows program kept in its language library as dialog templates.
inline constexpr String_t Title{120, L"Hoplin"};
inline constexpr String_t Launch{121, L"&Start"};
inline constexpr String_t Hide{122, L"&Hide"};
inline constexpr String_t SeveralUnits{123, L"Several Velmor units are connected."};
inline constexpr String_t Unit{124, L"&Unit:"};
inline constexpr String_t Tasks{125, L"Choose what to do with it:"};
inline constexpr String_t ConnectUnit{126, L"Connect a unit, and the program for it starts by itself."};
inline constexpr String_t ExitTitle{127, L"Exit Hoplin"};
inline constexpr String_t ExitQuestion{128, L"Hoplin will no longer start programs when a unit is connected."};
inline constexpr String_t StartAtLogin{129, L"&Start Hoplin when I log in"};
inline constexpr String_t AboutTitle{130, L"About Hoplin"};
inline constexpr String_t NoVendorId{131, L"Hoplin looks for no USB unit: the settings name no vendor id for Velmor's "
                                          L"units."};
// The file stands on a line of its own, so that a long path does not break at a slash.
inline constexpr String_t SetVendorId{132, L"Set it as \"UsbVendorId\" in the section "
                                           L"[Software\\Velmor\\SharedSettings] of\n%0\nto the vendor id that lsusb "
                                           L"shows for your unit: UsbVendorId=dword:4660 for the vendor 0x1234. Then "
                                           L"connect the unit again."};

} // namespace app::strings
