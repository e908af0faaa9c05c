/*
 * Builds the pens and brushes that draw with an image; a pen keeps a padded copy of it.
 */
#include "gdi/Descriptors.h"

#include <utility>

namespace gdi {

DibSection_t PadTextureImage(const DibSection_t& image)
{
    // A height of 5 becomes 5 + 1 + 2 = 8, and 4 becomes 4 + 0 + 2 = 6.
    DibSection_t padded{image.GetWidth(), image.GetHeight() + image.GetHeight() % 2 + PatternPenMargin};
    padded.CopyRect(0, 0, image.GetWidth(), image.GetHeight(), image, 0, 0);
    return padded;
}

BrushDescriptor_t::BrushDescriptor_t(glo::AutoPtr_t<DibSection_t> pattern)
    : pattern_{std::move(pattern)}, color_{Transparent}
{
}

PenDescriptor_t::PenDescriptor_t(const DibSection_t& pattern) : PenDescriptor_t{pattern, pattern.GetSize().height} {}

// The width leaves out the row added for evenness: 5 rows give a width of 7, though the copy has
// 8.
PenDescriptor_t::PenDescriptor_t(const DibSection_t& pattern, float rows)
    : pattern_{PadTextureImage(pattern)}, color_{Transparent}, width_{rows + PatternPenMargin}
{
}

} // namespace gdi
