/*
 * Writes text and copies bitmaps onto a paint device or into the pixels of an image. On a device
 * Qt paints the text directly; on an image the text goes to a transparent layer first and is then
 * merged pixel by pixel, so that this code and not Qt decides the resulting alpha. The transform
 * applies to text and copies alike. Keying, once started on an image, changes how both treat
 * transparent pixels.
 */
#include "gdi/impl/TextSurface.h"

#include "gdi/Exception.h"
#include "gdi/GdiRenderer.h"
#include "gdi/QtImage.h"
#include "gdi/impl/QtTypes.h"
#include "gdi/impl/Text.h"
#include "glo/Assert.h"

#include <QPainter>
#include <QtMath>

namespace gdi {
namespace {

constexpr QPointF HaloOffsets[] = {{0, 1}, {1, 1}, {1, -1}};

/// Rotated glyphs do not keep their widths exactly: their box gets a pixel more for this many of them.
constexpr int GlyphsPerSparePixel = 4;

/// The premultiplied `ink` over the colour of `paper`, whose alpha does not count.
Color OpaqueMix(Color ink, Color paper)
{
    // The ink is already scaled by its alpha, so only the paper is weighted here: an ink part of
    // 128 at alpha 128 over a paper part of 255 gives 128 + 255 * 127 / 255 = 255, which still
    // fits a byte.
    const auto mix = [&](int inkPart, int paperPart) {
        return static_cast<std::uint8_t>(inkPart + paperPart * (Color::Opaque - ink.Alpha()) / Color::Opaque);
    };
    return Color::FromArgb(Color::Opaque, mix(ink.Red(), paper.Red()), mix(ink.Green(), paper.Green()),
                           mix(ink.Blue(), paper.Blue()));
}

} // namespace

TextSurface_t::TextSurface_t(QPaintDevice& device) : device_{device} {}

// Only the image's address is kept, so the image must outlive the surface. device_ refers to the
// member view_, which therefore has to be declared before it.
TextSurface_t::TextSurface_t(DibSection_t& image) : image_{&image}, view_{ViewOf(image)}, device_{view_}
{
    glo::Assert(!image.IsEmpty());
}

void TextSurface_t::StartKeying()
{
    keying_ = image_ != nullptr;
    if (keying_)
        image_->Fill(GdiRenderer_t::KeyColor);
}

QSize TextSurface_t::Measure(const QString& text)
{
    const QSizeF size = MeasureTextBox(GetQtFont(), device_, text);
    return {qCeil(size.width()), qCeil(size.height())};
}

void TextSurface_t::Write(const QPoint& origin, const QString& text, Turn_t turn, float angle, Color color, bool halo)
{
    // The text is turned about its own top left corner and then moved to the origin. Qt's positive
    // angles run clockwise on the screen, so a positive `angle` turns the text anticlockwise.
    const QTransform placement = QTransform::fromTranslate(origin.x(), origin.y()).rotate(-angle);
    const auto paint = [&](QPainter& painter) {
        painter.setFont(GetQtFont());
        PaintText(painter, text, ToQt(color), halo ? HaloOffsets : std::span<const QPointF>{});
    };
    if (image_ == nullptr) {
        PaintOn(device_, placement * transform_, paint);
        return;
    }

    const bool rotated = turn == Turn_t::Turned;
    const QRectF box{{}, Measure(text) + QSize(rotated ? static_cast<int>(text.size()) / GlyphsPerSparePixel : 0, 0)};
    // A halo copy moves by at most one pixel along each axis. Turned text with a halo gets two
    // pixels, which covers a diagonal shift of about 1.4 in any direction.
    const int margin = int{rotated} + int{halo};
    const QRect area = PixelsUnder(placement.mapRect(box).adjusted(-margin, -margin, margin, margin));
    // The margin gives even an empty text a box, and merging that box could make its pixels
    // opaque.
    if (text.isEmpty() || area.isEmpty())
        return;
    QImage ink{area.size(), QImage::Format_ARGB32_Premultiplied};
    ink.fill(Qt::transparent);
    // The last translation puts the area's corner at the layer's origin: with an area that starts
    // at (28, 19), image pixel (30, 20) is (2, 1) on the layer.
    PaintOn(ink, placement * transform_ * QTransform::fromTranslate(-area.x(), -area.y()), paint);
    MergeText(ink, area.topLeft());
}

void TextSurface_t::Copy(const QRectF& destination, const BitmapData_t& pixels)
{
    // Source mode replaces pixels, alpha included, instead of blending them. Transparent parts of
    // the bitmap thus leave transparent pixels, which under keying get the key colour back below,
    // so that MergeText leaves them alone between letters.
    PaintOn(device_, transform_, [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(destination, ViewOf(pixels));
    });
    if (!keying_)
        return;
    const QRect area = PixelsUnder(destination);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (std::uint32_t& pixel : std::span(&image_->PixelAt(area.x(), y), area.width())) {
            if (Color{pixel}.Alpha() == 0)
                pixel = GdiRenderer_t::KeyColor.argb;
        }
    }
}

const QFont& TextSurface_t::GetQtFont()
{
    // Callers can change the description through Font() at any time, so it is looked up at each
    // use.
    return fonts_.Get(font_, [this] { return MakeFont(font_); });
}

// Rounded outward rather than cut to whole pixels: under a transform the text and images land at fractional places
// and their smoothed edges reach into the pixels that the box only partly covers, which must be marked as well.
QRect TextSurface_t::PixelsUnder(const QRectF& rect) const
{
    // The cut to the image lets callers index its pixels with the result unchecked.
    return (transform_.mapRect(rect) & view_.rect()).toAlignedRect();
}

void TextSurface_t::PaintOn(QPaintDevice& device, const QTransform& transform,
                            const std::function<void(QPainter&)>& paint)
{
    QPainter painter;
    // The painter ends with this function, before callers read or change the pixels directly.
    if (!painter.begin(&device))
        throw RenderFailed_t{};
    painter.setWorldTransform(transform);
    paint(painter);
}

void TextSurface_t::MergeText(const QImage& text, const QPoint& topLeft)
{
    for (int y = 0; y < text.height(); ++y) {
        const auto* inks = reinterpret_cast<const std::uint32_t*>(text.constScanLine(y));
        std::uint32_t* pixels = &image_->PixelAt(topLeft.x(), topLeft.y() + y);
        for (int x = 0; x < text.width(); ++x) {
            const Color ink{inks[x]};
            const Color paper{pixels[x]};
            // Under keying, the gaps between letters leave key-coloured and non-transparent pixels
            // as they are, while a transparent pixel of another colour turns opaque. Without
            // keying the whole box turns opaque, and where there is no ink it keeps its colour.
            const bool staysAsItIs =
                keying_ && ink.Alpha() == 0 && (paper == GdiRenderer_t::KeyColor || paper.Alpha() != 0);
            if (!staysAsItIs)
                pixels[x] = OpaqueMix(ink, paper).argb;
        }
    }
}

} // namespace gdi
