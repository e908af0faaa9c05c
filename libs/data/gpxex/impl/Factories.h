#pragma once

#include "xml/IStream.h"

// What the conversions share of the element classes' machinery.
namespace gpxex {

/// A stream that holds no document, only the factories of the GPX roots and of every extension that the
/// conversions read, by which the children of an element read from any stream are built. An extension element
/// that cannot be built is kept as an unknown one and so passed over.
const xml::IStream_t& GetFactories();

} // namespace gpxex
