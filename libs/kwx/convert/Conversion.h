#pragma once

#include "xml/FactoryRegistry.h"
#include "xml/Wildcard.h"

#include <string>

namespace kwx {

enum class Gpx_t { Refuse, Convert };

/// The validated root of a file. An older kind whose schema is in the registry is first converted into KWX v2,
/// by way of a temporary file. Raises xml::Exception_t.
xml::WildcardPtr_t ReadConverting(const std::wstring& path, const xml::FactoryRegistry_t& registry, Gpx_t gpx);

} // namespace kwx
