/*
 * Paints the picture of a map label in memory and later uploads it as the billboard's texture.
 * `SetLabel` takes the values that order the label, then chooses by the record's type between no
 * picture, plain text and text on a shield. Both painters measure with the context's default
 * renderer, paint on a surface of the size found and keep a copy of it. `CreateTexture` needs
 * nothing but that copy.
 */
#include "ogl_map/MapLabel.h"

#include "map/Label.h"
#include "map/Styles.h"
#include "map/Symbols.h"
#include "ogl/RenderContext.h"

#include <tuple>

namespace ogl {
namespace {

constexpr std::int32_t TextKind = 1;
constexpr std::int32_t HiddenKind = 8;
constexpr float ShieldSide = 32;
constexpr float ShieldNarrowestText = 26;
constexpr float ShieldTextMargin = 6;

} // namespace

gdi::LogFont_t FontCacheFonts_t::GetFont(const map::FeatureRecord_t& record) const
{
    return cache_.GetFont(record.sizeCode, record.labelKind);
}

gdi::SizeF ShieldSize(float textWidth, std::int32_t labelKind)
{
    if (labelKind == TextKind)
        return {0, 0};
    // The two cases meet without a jump: a text 26 wide gets 32, one 27 wide gets 27 + 6 = 33. The
    // height stays 32.
    return {textWidth > ShieldNarrowestText ? textWidth + ShieldTextMargin : ShieldSide, ShieldSide};
}

MapLabel_t::MapLabel_t(const Scale_t& view, double scaleValue, const Vector3_t& position, const Vector3_t& rotation)
    : Billboard_t(scaleValue, view, Anchor_t::Middle, false, position, rotation, {}, true)
{
}

bool operator<(const MapLabel_t& a, const MapLabel_t& b)
{
    if (a.firstKey_ != b.firstKey_)
        return a.firstKey_ < b.firstKey_;
    if (a.secondKey_ != b.secondKey_)
        return a.secondKey_ < b.secondKey_;
    // A nonzero first key names a feature, so two labels with equal keys count as the same one,
    // and an ordered set keeps a single label of them even if their texts differ.
    if (a.firstKey_ != 0)
        return false;
    const auto place = [](const MapLabel_t& label) {
        return std::tuple{label.mapPosition_.GetLatitude(), label.mapPosition_.GetLongitude()};
    };
    // Two labels with first key 0 and equal second keys are equal only if latitude, longitude and
    // text all agree; the same name at two places gives two labels.
    if (place(a) != place(b))
        return place(a) < place(b);
    return a.text_ < b.text_;
}

void MapLabel_t::SetLabel(map::FeatureRecord_t& record, const LabelFontsIntf_t& fonts)
{
    firstKey_ = static_cast<std::int32_t>(record.id);
    secondKey_ = record.priority;
    mapPosition_ = record.position;
    // Ordering uses the record's text as it stands here, not the formatted text painted below.
    text_ = record.text;
    const std::int32_t kind = record.type;
    if (kind == HiddenKind) {
        // Dropping the old picture matters when a label is set again: `CreateTexture` goes by the
        // image alone.
        image_.Reset();
        width_ = 0;
        height_ = 0;
        return;
    }
    const gdi::LogFont_t font = fonts.GetFont(record);
    const std::wstring& text = map::FormatLabelText(record);
    if (kind == TextKind)
        PaintText(text, font, record.color);
    else
        PaintShield(text, font, kind, map::ShieldTextColor(kind));
}

void MapLabel_t::PaintText(const std::wstring& text, const gdi::LogFont_t& font, gdi::Color color)
{
    RenderContext_t& context = RenderContext_t::Instance();
    agg::Renderer_t& measurer = context.GetDefaultRenderer();
    measurer.SetLogFont(font);
    const gdi::SizeF size = measurer.MeasureText(text);
    width_ = static_cast<int>(size.width);
    height_ = static_cast<int>(size.height);
    // The surface can be asked for only now, since its size comes from the measuring; the font is
    // set again for the renderer that paints.
    agg::Renderer_t& renderer = context.GetRenderer(static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    renderer.SetLogFont(font);
    renderer.SetSolidBrush(color);
    renderer.DrawText({0, 0}, text, true);
    image_ = context.CopyImage();
}

void MapLabel_t::PaintShield(const std::wstring& text, const gdi::LogFont_t& font, std::int32_t kind,
                             gdi::Color textColor)
{
    RenderContext_t& context = RenderContext_t::Instance();
    agg::Renderer_t& measurer = context.GetDefaultRenderer();
    measurer.SetLogFont(font);
    const gdi::SizeF textSize = measurer.MeasureText(text);
    const gdi::SizeF shield = ShieldSize(textSize.width, kind);
    width_ = static_cast<int>(shield.width);
    height_ = static_cast<int>(shield.height);
    agg::Renderer_t& renderer = context.GetRenderer(static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    // Half of the space left on each axis centres the text: 40 x 14 on a 46 x 32 shield starts at
    // (3, 9).
    const gdi::PointF origin{(shield.width - textSize.width) * 0.5F, (shield.height - textSize.height) * 0.5F};
    renderer.DrawImage({0, 0, shield.width, shield.height}, map::ImageList_t::Instance().GetShield(kind));
    renderer.SetSolidBrush(textColor);
    renderer.SetLogFont(font);
    renderer.DrawText(origin, text, false);
    image_ = context.CopyImage();
}

void MapLabel_t::CreateTexture()
{
    if (!image_)
        return;
    Texture().Upload(gdi::MakeBitmapData(*image_), width_, height_);
}

} // namespace ogl
