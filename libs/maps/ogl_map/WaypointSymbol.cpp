/*
 * Paints a waypoint's symbol or own picture, with an optional text plate to its right, into one
 * image, and drapes its proximity circle. Painting first works out the picture's size, then the
 * text's, because the surface must be requested at its final width and height before anything is
 * drawn on it. The background goes down before the picture and the plate before its text.
 */
#include "ogl_map/WaypointSymbol.h"

#include "gdi/image/DynamicImageListItem.h"
#include "geo/Circle.h"
#include "geo/Semicircles.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "map/UserData.h"
#include "ogl/RenderContext.h"
#include "ogl/View.h"
#include "zgb_pc/WaypointImages.h"

#include <algorithm>
#include <cmath>

namespace ogl {
namespace {

constexpr double FullSizeScale = 826;
constexpr float OwnPictureLowerBound = 0.25F;
constexpr float SymbolLowerBound = 0.75F;
// Texts of unselected waypoints show only at finer pixel sizes than this, in map units.
constexpr double TextPixelSizeLimit = 10000;
constexpr float OwnPictureSide = 24;
constexpr int OwnPictureMargin = 4;
constexpr int SymbolMargin = 8;
constexpr int TextGap = 3;
constexpr gdi::Color SelectedBackground{0x96000000};
constexpr gdi::Color OwnPictureBackground{0xA0FFFFFF};
constexpr gdi::Color SelectedPlate{0xFF3875D7};
constexpr int ProximityPoints = 90;

bool ShowsOwnPicture(const WaypointSymbol_t& waypoint)
{
    // Without an own picture the answer is no even in modes 3 and 4, and the caller falls back to
    // the symbol.
    return waypoint.ownPicture &&
           (waypoint.selected || waypoint.emphasised || waypoint.displayMode == 3 || waypoint.displayMode == 4);
}

} // namespace

void WaypointSymbol_t::PaintImage(const Scale_t& view, const MapMesh_t& terrain, const gdi::LogFont_t& font)
{
    const bool own = ShowsOwnPicture(*this);
    const float factor = map::WaypointSizeFactor(view.GetScaleValue(), 1.0, 1.0,
                                                 own ? OwnPictureLowerBound : SymbolLowerBound, FullSizeScale);
    // A selected waypoint shows its text in any mode and at any scale; the other conditions apply
    // to unselected ones.
    const bool textShown =
        selected || (displayMode != 0 && displayMode != 3 && view.GetProjector().pixelSize < TextPixelSizeLimit);

    // Declared outside the branch because picture will point into this item's bitmap, which must
    // stay alive until DrawImage.
    glo::SmartPtr_t<gdi::DynamicImageListItem_t> symbolImage;
    const gdi::DibSection_t* picture = nullptr;
    int w = 0;
    int h = 0;
    if (own) {
        picture = ownPicture.Get();
        if (selected) {
            w = picture->GetWidth();
            h = picture->GetHeight();
        } else {
            // Unselected own pictures get a shorter side of 24 pixels before scaling: 200 by 100
            // gives ratio 2 and 48 by 24, while 100 by 200 gives 24 by 48. Both operands are cast
            // to float, as integer division would lose the ratio's fraction.
            const float ratio = static_cast<float>(picture->GetWidth()) / static_cast<float>(picture->GetHeight());
            w = static_cast<int>(ratio > 1 ? OwnPictureSide * ratio : OwnPictureSide);
            h = static_cast<int>(ratio > 1 ? OwnPictureSide : OwnPictureSide / ratio);
        }
    } else {
        symbolImage = zgb::WaypointImages_t::Instance().GetImage(symbol);
        picture = &symbolImage->GetBitmap();
        w = picture->GetWidth();
        h = picture->GetHeight();
    }
    w = static_cast<int>(static_cast<float>(w) * factor);
    h = static_cast<int>(static_cast<float>(h) * factor);
    size = static_cast<float>(std::max(w, h));

    // The margin covers both sides, so it is twice the offset at which the picture is drawn: 4
    // goes with an origin of 2, and 8 with an origin of 4.
    const int margin = own && !selected ? OwnPictureMargin : SymbolMargin;
    const int areaWidth = w + margin;
    const int areaHeight = h + margin;
    width = areaWidth;
    height = areaHeight;

    RenderContext_t& context = RenderContext_t::Instance();
    std::wstring text;
    gdi::SizeF textSize;
    if (textShown) {
        // Without a carriage return, find gives npos and substr takes the whole comment.
        text = displayMode == 2 ? comment.substr(0, comment.find(L'\r')) : name;
        agg::Renderer_t& measurer = context.GetDefaultRenderer();
        measurer.SetLogFont(font);
        textSize = measurer.MeasureText(text);
        // The gap leaves room for the plate, which begins 2 pixels inside the picture's area and
        // is 4 wider than the text. With an area of 24 and text 50.6 wide, the surface is 24 + 50
        // + 3 = 77 wide and the plate runs from 22 to 76.6.
        width += static_cast<int>(textSize.width) + TextGap;
        height = std::max(height, static_cast<int>(textSize.height));
    }

    agg::Renderer_t& renderer = context.GetRenderer(static_cast<unsigned>(width), static_cast<unsigned>(height));
    gdi::PointF origin{4, 4};
    const gdi::RectF area{0, 0, static_cast<float>(areaWidth), static_cast<float>(areaHeight)};
    if (selected) {
        renderer.SetSolidBrush(SelectedBackground);
        renderer.FillRoundRectangle(area, 4, false);
    } else if (own) {
        renderer.SetSolidBrush(OwnPictureBackground);
        renderer.FillRoundRectangle(area, 2, false);
        origin = {2, 2};
    }
    renderer.DrawImage({origin.x, origin.y, static_cast<float>(w), static_cast<float>(h)}, *picture);

    if (proximity)
        BuildProximityCircle(view, terrain);

    if (textShown) {
        renderer.SetSolidBrush(selected ? SelectedPlate : gdi::White);
        renderer.FillRoundRectangle({static_cast<float>(areaWidth - 2), 0, textSize.width + 4, textSize.height}, 4,
                                    false);
        renderer.SetSolidBrush(selected ? gdi::White : gdi::Black);
        renderer.SetLogFont(font);
        renderer.DrawText({static_cast<float>(areaWidth), 0}, text, false);
    }

    anchorX = 4 + w * 0.5;
    anchorY = 4 + h * 0.5;
    image = context.CopyImage();
}

void WaypointSymbol_t::BuildProximityCircle(const Scale_t& view, const MapMesh_t& terrain)
{
    glo::Assert(proximity.IsPresent());
    const double metresPerSemicircle = geo::EarthCircumference / geo::SemicirclesPerCircle;
    // Rounding goes to 64 bits so that a negative or very large distance survives until the clamp
    // below; straight to unsigned 32 bits, a negative one could not be represented. At roughly
    // 40,000 km around the Earth, a semicircle is about 0.0093 m, and 100 m give about 10,700.
    const auto radius = glo::Round<std::int64_t>(*proximity / metresPerSemicircle);
    // A distance below zero gives no circle, as one of zero does; one too large for a radius in semicircles keeps
    // the largest.
    const geo::Circle_t circle{position, static_cast<std::uint32_t>(std::clamp<std::int64_t>(radius, 0, 0x7FFFFFFF))};
    proximityLine.Drape(terrain, view, geo::Polyline_t(circle, ProximityPoints, 0, 0));
}

} // namespace ogl
