/*
 * Pairs the resource numbers of the device dialog's and settings panels' texts with English
 * wording, for use through win::ResourceString_t.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace zdx::pc::strings {

// Shown when a search that the user asked for finds no device at all. Adjacent literals join
// without a separator, so a piece that ends in mid-sentence must keep its last space.
inline constexpr win::String_t NoDevicesFound{
    8410, L"No devices were found. Please make sure your device is connected to the computer and turned on, then "
          L"try again.\nYou may also need to set the interface option on your GPS to 'Velmor' or 'Host'."};
// For a search that finds devices of which none has a capability that the dialog asks for.
inline constexpr win::String_t NoCapableDevices{
    8411, L"Some devices were found; however, none have the necessary capabilities.\nPlease make sure your device is "
          L"connected to the computer and turned on, then try again.\nYou may also need to set the interface option "
          L"on your GPS to 'Velmor' or 'Host'."};
inline constexpr win::String_t FindDevice{8415, L"Find Device"};
inline constexpr win::String_t DeviceSettings{8417, L"Device Settings"};
inline constexpr win::String_t ConnectHint{8418, L"If you don't see your device listed below, connect it to the "
                                                 L"computer and turn it on, then click Find Device."};
inline constexpr win::String_t Device{8440, L"&Device:"};
inline constexpr win::String_t TurnOffGps{5853, L"&Turn off GPS after each transfer"};
// The settings panels of the devices.
inline constexpr win::String_t BaudRateLabel{5854, L"Baud Rate:"};
inline constexpr win::String_t LowerBaudRate{5855, L"If errors occur, use a lower baud rate."};
inline constexpr win::String_t StorageLocation{8419, L"Storage Location:"};

} // namespace zdx::pc::strings
