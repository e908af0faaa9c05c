#pragma once

#include "fit/MessageParser.h"
#include "fit1/Directory.h"
#include "glo/Optional.h"

#include <cstdint>

namespace fit {

/// The "FileDataType" of every FIT file in a device's directory.
inline constexpr std::uint8_t FitFileDataType = 128;

/// Describes a file as a device's directory would. Its identity comes from its file_id message, if it has one.
/// A device keeps one settings, sport, schedule or goals file whoever wrote it, so for those the writer is part of
/// the identity only with `keepDeviceIdentity`. Meta data without a WAFS identifier gets that of the file's type.
fit1::FITDeviceDirectoryEntry_t MakeDirectoryEntry(glo::Optional_t<fit1::FITDeviceMetaData_t> metaData,
                                                   const MessageParser_t& parser, bool keepDeviceIdentity);

} // namespace fit
