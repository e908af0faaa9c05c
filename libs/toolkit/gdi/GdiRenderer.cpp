/*
 * Draws text and images on a Qt paint device or a DibSection_t by handing the work to one
 * TextSurface_t, which also holds the current font and transform. The colour of the brush is kept
 * here instead and is handed over with each text, so a new brush changes only the texts written
 * after it. Layers are reduced to their images and then copied like any other image. Both
 * constructors set a first font, so text can be measured and written before SetFont is called.
 */
#include "gdi/GdiRenderer.h"

#include "gdi/Descriptors.h"
#include "gdi/Layer.h"
#include "gdi/impl/QtTypes.h"
#include "gdi/impl/Text.h"
#include "gdi/impl/TextSurface.h"
#include "glo/Assert.h"
#include "glo/QtText.h"

#include <cmath>

namespace gdi {
namespace {

const FontSpec_t FirstFont{.size = 10};

// The casts cut towards zero, so 3.7 becomes 3 and -0.5 becomes 0, where CopyInPlace rounds its
// corner down. The coordinates must fit an int.
QPoint Truncated(const PointF& point)
{
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

/// Copies the block of `size` at `topLeft` from an image of `pixelRatio` pixels a unit to the same place.
void CopyInPlace(TextSurface_t& surface, const PointF& topLeft, const SizeF& size, const DibSection_t& image,
                 float pixelRatio)
{
    // Corner and size become whole units before the ratio turns them into pixels: at a ratio of 2,
    // a corner at 10.6 and a width of 5.2 ask for 12 pixels from pixel 20 on.
    const BitmapData_t block =
        MakeBitmapData(image, {std::floor(topLeft.x) * pixelRatio, std::floor(topLeft.y) * pixelRatio,
                               std::ceil(size.width) * pixelRatio, std::ceil(size.height) * pixelRatio});
    // The target is worked out from the block, not from the arguments, so a block that was cut at
    // the edge of the image still lands on its own coordinates at its own scale.
    surface.Copy({QPointF(block.x, block.y) / pixelRatio, ToQt(block.GetSize()) / pixelRatio}, block);
}

/// The first font's height is rounded to the nearest pixel, where SetFont cuts a size down: 10 points at 120 dots an
/// inch are 17 pixels, not 16.
void UseFirstFont(TextSurface_t& surface)
{
    surface.Font().SetFaceName(FirstFont.face);
    surface.Font().height = qRound(FirstFont.size * DpiOf(surface.GetDevice()).height / PointsPerInch);
}

} // namespace

GdiRenderer_t::GdiRenderer_t(QPaintDevice& device) : surface_{std::make_unique<TextSurface_t>(device)}
{
    UseFirstFont(*surface_);
}

GdiRenderer_t::GdiRenderer_t(DibSection_t& image) : surface_{std::make_unique<TextSurface_t>(image)}
{
    UseFirstFont(*surface_);
}

GdiRenderer_t::~GdiRenderer_t() = default;

void GdiRenderer_t::AcceptPatternBrushes()
{
    acceptsPatternBrushes_ = true;
}

void GdiRenderer_t::SetAntiAlias(bool on)
{
    glo::Assert(!on);
}

void GdiRenderer_t::SetAlphaBlending(bool on)
{
    glo::Assert(!on);
}

void GdiRenderer_t::SetAuxiliaryFlag(bool on)
{
    glo::Assert(!on);
}

// The quality of the font description is left as it is, here and in SetLogFont: Qt smooths every text, so the
// quality would change nothing that is drawn. What changes is how the text marks the image.
void GdiRenderer_t::SetTextAntiAlias()
{
    surface_->StartKeying();
}

SizeF GdiRenderer_t::GetDpi() const
{
    return DpiOf(surface_->GetDevice());
}

void GdiRenderer_t::DrawText(const PointF& topLeft, const std::wstring& text, bool halo)
{
    surface_->Write(Truncated(topLeft), glo::ToQString(text), TextSurface_t::Turn_t::Upright, 0, textColor_, halo);
}

void GdiRenderer_t::DrawRotatedText(const PointF& origin, const std::wstring& text, float angle, bool halo)
{
    surface_->Write(Truncated(origin), glo::ToQString(text), TextSurface_t::Turn_t::Turned, angle, textColor_, halo);
}

SizeF GdiRenderer_t::MeasureText(const std::wstring& text)
{
    return FromQt(surface_->Measure(glo::ToQString(text)));
}

int GdiRenderer_t::GetFontHeight()
{
    // The way back from SetFont, which cuts 10 points at 96 dots an inch from 13.33 to 13 pixels.
    // Those are 9.75 points, so the result has to be rounded to give 10 again.
    return qRound(static_cast<float>(surface_->Font().height) * PointsPerInch / GetDpi().height);
}

void GdiRenderer_t::DrawImage(const RectF& destination, const DibSection_t& image)
{
    // The size is cut on its own, not taken from a cut right edge, so a width of 10.9 is 10
    // wherever the image lies.
    const QSize size{static_cast<int>(destination.width), static_cast<int>(destination.height)};
    surface_->Copy(QRect{Truncated(destination.TopLeft()), size}, MakeBitmapData(image));
}

void GdiRenderer_t::DrawImageAt(const PointF& topLeft, const DibSection_t& image)
{
    DrawImage(RectF::At(topLeft, image.GetSize()), image);
}

void GdiRenderer_t::DrawImagePart(const PointF& topLeft, const RectF& source, const DibSection_t& image)
{
    CopyInPlace(*surface_, topLeft, source.Size(), image, 1);
}

void GdiRenderer_t::DrawLayer(const LayerIntf_t& layer, const PointF& topLeft)
{
    const Layer_t& own = Layer_t::From(layer);
    // The drawn size is in units: a layer of 300 pixels at a ratio of 1.5 is copied into 200
    // units.
    surface_->Copy({Truncated(topLeft), ToQt(own.GetDrawnSize())}, MakeBitmapData(own.GetDibSection()));
}

void GdiRenderer_t::DrawLayerPart(const PointF& topLeft, const RectF& source, const LayerIntf_t& layer)
{
    const Layer_t& own = Layer_t::From(layer);
    CopyInPlace(*surface_, topLeft, source.Size(), own.GetDibSection(), own.GetPixelRatio());
}

void GdiRenderer_t::DrawLayerStretched(const RectF& destination, const LayerIntf_t& layer)
{
    DrawImage(destination, Layer_t::From(layer).GetDibSection());
}

void GdiRenderer_t::SetSolidBrush(Color color)
{
    textColor_ = color.WithAlpha(Color::Opaque);
}

void GdiRenderer_t::SetBrush(const glo::SmartPtr_t<BrushDescriptor_t>& descriptor)
{
    // A pattern passes only after AcceptPatternBrushes. Only the colour is taken over; the
    // descriptor is not kept.
    glo::Assert(descriptor->GetPattern() == nullptr || acceptsPatternBrushes_);
    SetSolidBrush(descriptor->GetColor());
}

void GdiRenderer_t::SetFont(const FontSpec_t& font)
{
    surface_->Font().SetFaceName(font.face);
    surface_->Font().height = static_cast<int>(font.size * GetDpi().height / PointsPerInch);
}

void GdiRenderer_t::SetLogFont(const LogFont_t& font)
{
    // Replaces the whole description, face included. The height is taken as it stands, without the
    // conversion from points that SetFont makes.
    surface_->Font() = font;
}

void GdiRenderer_t::Rotate(float angle)
{
    // QTransform turns clockwise for a positive angle where y grows downwards, hence the minus.
    // Like the steps below, it acts before those already there: after Translate and then Rotate,
    // text is turned first and moved second.
    surface_->Transform().rotate(-angle);
}

void GdiRenderer_t::Scale(float sx, float sy)
{
    surface_->Transform().scale(sx, sy);
}

void GdiRenderer_t::Shear(float shx, float shy)
{
    surface_->Transform().shear(shy, shx);
}

void GdiRenderer_t::Translate(float dx, float dy)
{
    surface_->Transform().translate(dx, dy);
}

void GdiRenderer_t::Refuse(std::source_location where)
{
    // This must not return, since overrides with a result call it without a return statement. The
    // default argument is evaluated at the call, so `where` names the override that refused.
    glo::FailAssertion(where);
}

} // namespace gdi
