#pragma once

#include "gdi/DibSection.h"
#include "gdi/impl/LruCache.h"
#include "gdi_intf/LogFont.h"

#include <QFont>
#include <QImage>
#include <QTransform>

#include <functional>

class QPainter;

namespace gdi {

/// What a GdiRenderer_t writes and copies onto, with its font and transform. On an image it keeps the alpha channel
/// by the rules that GdiRenderer.h gives. No font is loaded until there is text.
class TextSurface_t {
public:
    explicit TextSurface_t(QPaintDevice& device);
    explicit TextSurface_t(DibSection_t& image);
    TextSurface_t(const TextSurface_t&) = delete;
    TextSurface_t& operator=(const TextSurface_t&) = delete;

    const QPaintDevice& GetDevice() const { return device_; }
    LogFont_t& Font() { return font_; }
    QTransform& Transform() { return transform_; }

    /// Fills an image with the key colour and keeps it transparent between the letters; does nothing to a device.
    void StartKeying();

    QSize Measure(const QString& text);
    /// Text written as turned, at any angle, marks a box a little larger than its measure, for the glyphs that a
    /// turn widens.
    enum class Turn_t { Upright, Turned };
    void Write(const QPoint& origin, const QString& text, Turn_t turn, float angle, Color color, bool halo);
    void Copy(const QRectF& destination, const BitmapData_t& pixels);

private:
    const QFont& GetQtFont();
    QRect PixelsUnder(const QRectF& rect) const;
    static void PaintOn(QPaintDevice& device, const QTransform& transform, const std::function<void(QPainter&)>& paint);
    void MergeText(const QImage& text, const QPoint& topLeft);

    DibSection_t* image_ = nullptr;
    QImage view_;
    QPaintDevice& device_;
    QTransform transform_;
    LogFont_t font_;
    LruCache_t<LogFont_t, QFont> fonts_;
    bool keying_ = false;
};

} // namespace gdi
