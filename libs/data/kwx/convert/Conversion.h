#pragma once

#include "kwx/convert/GpxTracks.h"
#include "xml/FactoryRegistry.h"
#include "xml/Wildcard.h"

#include <string>

namespace kwx {

enum class Gpx_t { Refuse, Convert };

/// The validated root of a file. An older kind whose schema is in the registry is first converted into KWX v2,
/// by way of a temporary file; GPX is converted as it is read (ReadGpxTracks), which alone heeds the watch. Raises
/// xml::Exception_t, or glo::Terminate_t on a cancel.
xml::WildcardPtr_t ReadConverting(const std::wstring& path, const xml::FactoryRegistry_t& registry, Gpx_t gpx,
                                  const Watch_t& watch = {});

} // namespace kwx
