#pragma once

#include "glo/Optional.h"

#include <cstdint>

namespace fdi {

/// The display type that a step's column holds. Each kind has two; a missing or unknown code reads as the
/// second, which is the absolute unit.
template <class DisplayType>
DisplayType ReadDisplayType(glo::Optional_t<std::uint8_t> code)
{
    return static_cast<DisplayType>(code && *code == 0 ? 0 : 1);
}

} // namespace fdi
