#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/Color.h"
#include "gdi_intf/LineStyle.h"
#include "glo/AutoPtr.h"
#include "glo/RefCounter.h"

// Pens and brushes that are described once and drawn with many times. Renderers hold on to a descriptor and to what
// they made of it, so only the width of a pen may change once it has been selected.
namespace gdi {

/// A pen that draws an image is this much wider than the image is high, which leaves room for its soft edges.
inline constexpr int PatternPenMargin = 2;

/// A copy of the image with transparent rows below it, up to an even height and then PatternPenMargin more.
DibSection_t PadTextureImage(const DibSection_t& image);

class BrushDescriptor_t : public glo::RefCounter_t {
public:
    explicit BrushDescriptor_t(Color color = Black) : color_{color} {}
    /// A brush that tiles the image.
    explicit BrushDescriptor_t(glo::AutoPtr_t<DibSection_t> pattern);

    /// Transparent for a brush with a pattern.
    Color GetColor() const { return color_; }
    /// Null for a solid brush.
    const DibSection_t* GetPattern() const { return pattern_.Get(); }

private:
    glo::AutoPtr_t<DibSection_t> pattern_;
    Color color_;
};

class PenDescriptor_t : public glo::RefCounter_t {
public:
    PenDescriptor_t(Color color, float width) : color_{color}, width_{width} {}
    PenDescriptor_t(Color color, DashPattern_t dashes, float width) : color_{color}, width_{width}, dashes_{dashes} {}
    /// A pen that repeats the image along the line, showing all its rows or the top `rows` of them.
    explicit PenDescriptor_t(const DibSection_t& pattern);
    PenDescriptor_t(const DibSection_t& pattern, float rows);

    /// Transparent for a pen with a pattern.
    Color GetColor() const { return color_; }
    /// The image as PadTextureImage makes it; null for a plain pen.
    const DibSection_t* GetPattern() const { return pattern_.IsEmpty() ? nullptr : &pattern_; }

    float GetWidth() const { return width_; }
    void SetWidth(float width) { width_ = width; }

    DashPattern_t GetDashPattern() const { return dashes_; }
    void SetDashKind(DashKind kind) { dashes_ = GetPatternOf(kind); }

private:
    DibSection_t pattern_;
    Color color_;
    float width_;
    DashPattern_t dashes_;
};

} // namespace gdi
