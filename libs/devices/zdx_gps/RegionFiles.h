#pragma once

// Prepared map region files (".rgn"): a signature, a format version and a description record, then records of
// which those of type 'R' each carry one region of a unit's map memory.

#include "glo/Exception.h"

#include <cstdint>

namespace bin {
class istream;
}

namespace zdx {

/// A region file that cannot be opened, whose header is not that of a region file, or that ends inside a record.
GLO_EXCEPTION(BadRegionFile_t, glo::CommunicationsError_t);
/// The unit did not take a region.
GLO_EXCEPTION(RegionTranferFailure_t, glo::CommunicationsError_t);

inline constexpr std::uint32_t RegionFileSignature = 0x7247704B;
inline constexpr std::uint16_t RegionFileVersion = 100;

/// Checks the header from the start of the stream, and leaves the stream after the description record. Raises
/// `BadRegionFile_t`.
void ReadRegionFileHeader(bin::istream& stream);

} // namespace zdx
