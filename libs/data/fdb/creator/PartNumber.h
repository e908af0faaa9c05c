#pragma once

#include "glo/Optional.h"

#include <cstdint>
#include <string>
#include <string_view>

// A part number, such as "100-A0042-00", names one of Velmor's programs or the software of one of its devices.
namespace fdb {

inline constexpr std::wstring_view ApplicationPartNumberPrefix = L"100-A";
inline constexpr std::wstring_view DevicePartNumberPrefix = L"100-B";

/// What Velmor's online service gives in place of a part number.
inline constexpr std::wstring_view OnlineServicePartNumber = L"VEL-MORCV-NE";

std::wstring MakeApplicationPartNumber(std::uint16_t productNumber);
std::wstring MakeDevicePartNumber(std::uint16_t productId);

/// Whether it is that of a Velmor program or of the online service.
bool IsVelmorPartNumber(std::wstring_view partNumber);

/// The number behind the first "A" of an application's part number, or the first "B" of a device's; without that
/// letter, the number at the start. Absent when there is none, or it is too large.
glo::Optional_t<std::uint16_t> ParsePartNumberValue(std::wstring_view partNumber, bool isApplication);

} // namespace fdb
