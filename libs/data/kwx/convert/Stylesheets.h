#pragma once

#include "glo/win/Resource.h"

/// For xsl::TransformXml.
namespace kwx::stylesheets {

// Into KWX v2. Start times and names may repeat in the result; see ReadConverting.
/// What ReadGpxTracks does as it reads, which this gives as well, in time that grows faster than the points.
inline constexpr win::Resource_t FromGpx{"XSL", 25668, "kwx/FromGpx.xsl"};
inline constexpr win::Resource_t FromHistoryDatabase{"XSL", 25671, "kwx/HistoryDatabasev1.xsl"};
inline constexpr win::Resource_t FromKwxV1{"XSL", 25672, "kwx/KorrimoDatabasev1.xsl"};
inline constexpr win::Resource_t FromWorkoutDatabase{"XSL", 25673, "kwx/WorkoutDatabasev1.xsl"};

/// From KWX v2 into GPX 1.1.
inline constexpr win::Resource_t ToGpx{"XSL", 25669, "kwx/ToGpx.xsl"};
/// The same, for the transfers to devices.
inline constexpr win::Resource_t ToGpxForDevices{"XSL", 8448, "kwx/ToGpx.xsl"};

} // namespace kwx::stylesheets
