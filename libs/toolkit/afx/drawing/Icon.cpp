/*
 * Turns SVG drawings and resource cells into icons for Qt controls. An SVG is kept as text in an
 * icon engine and rendered only when a size is asked for, in the palette's ink of that moment; the
 * picture then goes into QPixmapCache, which the engines share. Resources of other types become
 * fixed pixmaps when their list is built.
 */
#include "afx/drawing/Icon.h"

#include "gdi/QtImage.h"
#include "gdi/image/Pictures.h"
#include "glo/Assert.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <utility>

namespace afx {
namespace {

constexpr double DisabledOpacity = 0.35;

class PaletteIconEngine_t : public QIconEngine {
public:
    explicit PaletteIconEngine_t(const QString& path) : path_(path)
    {
        QFile file{path};
        glo::Assert(file.open(QIODevice::ReadOnly));
        drawing_ = file.readAll();
    }

    /// `name` tells the drawing apart from others in the cache of rendered pictures.
    PaletteIconEngine_t(const QString& name, QByteArray drawing) : path_(name), drawing_(std::move(drawing)) {}

    QIconEngine* clone() const override { return new PaletteIconEngine_t{*this}; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, the picture in device pixels: 16 x 16 at a ratio of
        // 1.5 asks for 24 x 24, which then fills the rectangle without being enlarged.
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // A disabled icon takes the Active color too, as Render fades it through opacity.
        const auto role = mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText;
        const QString ink = QGuiApplication::palette().color(QPalette::Active, role).name();
        // Whatever alters the picture is in the key, so a changed palette color renders anew: a
        // normal icon of 24 x 24 in black ends in "#000000 24 24 0".
        const QString key = QString{"%1 %2 %3 %4 %5"}.arg(path_, ink).arg(size.width()).arg(size.height()).arg(mode);
        QPixmap picture;
        // An empty size gives a null pixmap and leaves the cache alone.
        if (!size.isEmpty() && !QPixmapCache::find(key, &picture)) {
            picture = Render(size, ink, mode == QIcon::Disabled ? DisabledOpacity : 1);
            QPixmapCache::insert(key, picture);
        }
        return picture;
    }

private:
    QPixmap Render(QSize size, const QString& ink, double opacity) const
    {
        // The ink goes into a copy, so drawing_ keeps "currentColor" for the next color.
        QSvgRenderer renderer{QByteArray{drawing_}.replace("currentColor", ink.toUtf8())};
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QImage image{size, QImage::Format_ARGB32_Premultiplied};
        image.fill(Qt::transparent);
        QPainter painter{&image};
        painter.setOpacity(opacity);
        renderer.render(&painter);
        // The painter must let go of the image before it is moved away.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QString path_;
    QByteArray drawing_;
};

} // namespace

QIcon LoadIcon(const QString& path)
{
    return QIcon{new PaletteIconEngine_t{path}};
}

void ImageList_t::Create(std::initializer_list<const char*> resourcePaths)
{
    icons_.clear();
    for (const char* path : resourcePaths)
        icons_.push_back(LoadIcon(path));
}

QIcon ImageList_t::GetIcon(int index) const
{
    return index >= 0 && index < GetCount() ? icons_[index] : QIcon{};
}

ResourceImageList_t::ResourceImageList_t(int cellWidth, int cellHeight, std::span<const win::Resource_t> resources)
    : gdi::ImageList_t(cellWidth, cellHeight, resources)
{
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const win::Resource_t& resource = resources[i];
        if (resource.type == "SVG") {
            const glo::ByteView_t bytes = win::LoadCustomResource(resource);
            // Stands in for a path in the cache key, which keeps drawings with different ids
            // apart.
            const QString name = QString{"resource %1"}.arg(resource.id);
            icons_.emplace_back(new PaletteIconEngine_t{
                name, QByteArray{reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())}});
        } else {
            icons_.emplace_back(QPixmap::fromImage(gdi::ViewOf(GetCell(i)).copy()));
        }
    }
}

QIcon ResourceImageList_t::GetIcon(int index) const
{
    return index >= 0 && index < static_cast<int>(icons_.size()) ? icons_[static_cast<std::size_t>(index)] : QIcon{};
}

ListImages_t::ListImages_t() : ResourceImageList_t(17, 15, gdi::pictures::ListIcons) {}

const ListImages_t& ImageListReference_t::Instance()
{
    // Made once, even if first calls coincide.
    static const ListImages_t shared;
    return shared;
}

} // namespace afx
