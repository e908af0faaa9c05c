#pragma once

#include <cstdint>
#include <string>

namespace fdx {

/// The folder in which the program keeps what it knows of one unit: "Devices/" and the unit id, in the user's data
/// folder, with a final "/". Made when missing; raises win::FileError_t when it cannot be.
std::wstring GetDeviceFolder(std::uint32_t unitId);

} // namespace fdx
