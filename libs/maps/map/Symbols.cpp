/*
 * Draws the built-in point symbols with QPainter and chooses the symbol and road shield for a map
 * feature. The constructor fills one list with the built-in pictures, and pictures from products'
 * draw styles join its end on demand, so an index from either source is resolved by the same
 * GetImage. GetPointSymbol asks for a product's picture first and falls back to the built-in one
 * for the type. The custom lookup keeps its results, failures included, in caches inside list_
 * under customLock_, while the pictures themselves go to symbols_.
 */
#include "map/Symbols.h"

#include "gdi/QtImage.h"
#include "gdi/image/Pictures.h"
#include "glo/Assert.h"
#include "map/Tables.h"
#include "mpl_access/DrawTypes.h"
#include "mpl_access/Map.h"
#include "tdb/ProductDir.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace map {

namespace {

// These values are positions in symbols_, because the constructor adds the pictures in this order.
// Pictures of draw styles follow from 9 on. The custom symbol caches also store 0, with the
// meaning that a type has no picture.
enum Symbol_t : std::uint32_t {
    NoSymbol = 0,
    LargeCity = 1,
    City = 2,
    Town = 3,
    Summit = 4,
    Service = 5,
    Exit = 6,
    Navaid = 7,
    Obstruction = 8,
    SymbolCount = 9
};

gdi::DibSection_t Draw(int width, int height, const std::function<void(QPainter&)>& paint)
{
    // A new QImage has undefined pixels, hence the transparent fill before anything is painted.
    QImage image{width, height, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is converted, so that painting is
        // finished when the pixels are read.
        QPainter painter{&image};
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    return gdi::ToDibSection(image);
}

gdi::DibSection_t Dot(double radius, QColor fill, QColor rim)
{
    // The circle is centred at (8, 8) and its rim straddles the edge: radius 6 with a 1.5 pen
    // reaches 6.75 from the centre, which still fits the 16 pixel cell.
    constexpr int size = ImageList_t::SymbolSize;
    return Draw(size, size, [&](QPainter& painter) {
        painter.setPen(QPen{rim, 1.5});
        painter.setBrush(fill);
        painter.drawEllipse(QPointF{size / 2.0, size / 2.0}, radius, radius);
    });
}

// Corners are in pixels of the 16 by 16 cell with y growing downwards; the outline closes itself
// from the last corner to the first.
gdi::DibSection_t Polygon(std::initializer_list<QPointF> corners, QColor fill, QColor rim)
{
    constexpr int size = ImageList_t::SymbolSize;
    return Draw(size, size, [&](QPainter& painter) {
        painter.setPen(QPen{rim, 1.2});
        painter.setBrush(fill);
        painter.drawPolygon(QPolygonF{QList<QPointF>{corners}});
    });
}

} // namespace

ImageList_t::ImageList_t() : symbols_(SymbolSize, SymbolSize, {})
{
    std::vector<gdi::DibSection_t> images(SymbolCount);
    // A tiny placeholder occupies position 0, so that the real symbols start at 1 and 0 stays free
    // to mean none.
    images[NoSymbol] = gdi::DibSection_t{1, 1};
    images[LargeCity] = Dot(6, Qt::white, Qt::black);
    images[City] = Dot(4.5, Qt::white, Qt::black);
    images[Town] = Dot(3, Qt::black, Qt::black);
    images[Summit] = Polygon({{8, 2}, {14, 13}, {2, 13}}, QColor{0x8C, 0x5A, 0x28}, Qt::black);
    images[Service] = Polygon({{3, 3}, {13, 3}, {13, 13}, {3, 13}}, QColor{0x20, 0x60, 0xC0}, Qt::white);
    images[Exit] = Polygon({{8, 2}, {14, 8}, {8, 14}, {2, 8}}, QColor{0x00, 0x80, 0x40}, Qt::white);
    images[Navaid] = Polygon({{8, 1}, {10, 6}, {15, 8}, {10, 10}, {8, 15}, {6, 10}, {1, 8}, {6, 6}},
                             QColor{0xD0, 0x00, 0xD0}, Qt::black);
    images[Obstruction] = Draw(SymbolSize, SymbolSize, [](QPainter& painter) {
        painter.setPen(QPen{Qt::black, 2});
        painter.drawLine(QPointF{3, 3}, QPointF{13, 13});
        painter.drawLine(QPointF{13, 3}, QPointF{3, 13});
    });
    for (auto& image : images)
        symbols_.Add(glo::MakeAuto<gdi::DibSection_t>(std::move(image)));
}

const ImageList_t& ImageList_t::Instance()
{
    static const ImageList_t list;
    return list;
}

void ImageList_t::AddListener(ImageListener_t* listener) const
{
    glo::Assert(listener != nullptr);
    const glo::Lock_t lock{listenersLock_};
    // The set holds a listener once however often it is added, so a single removal is enough.
    listeners_.insert(listener);
}

void ImageList_t::RemoveListener(ImageListener_t* listener) const
{
    const glo::Lock_t lock{listenersLock_};
    listeners_.erase(listener);
}

void ImageList_t::NotifyChanged() const
{
    // The listeners are called from a copy with the lock released, so that OnImagesChanged may
    // itself add or remove listeners without a deadlock. One added during the round is first told
    // at the next.
    std::set<ImageListener_t*> listeners;
    {
        const glo::Lock_t lock{listenersLock_};
        listeners = listeners_;
    }
    for (auto* listener : listeners)
        listener->OnImagesChanged();
}

std::uint32_t ImageList_t::GetSymbolIndex(std::uint32_t type, std::uint32_t subtype) const
{
    // City classes shrink in symbol as the class number grows: up to 4 is a large city, 5 to 8 a
    // city, and 9 to LastCity a town. Class 6, for example, gives City.
    const int pointClass = PointClassTable_t::Instance().GetClass(type, subtype);
    if (pointClass >= point_class::FirstCity && pointClass <= 4)
        return LargeCity;
    if (pointClass > 4 && pointClass <= 8)
        return City;
    if (pointClass > 8 && pointClass <= point_class::LastCity)
        return Town;
    switch (pointClass) {
    case point_class::Summit:
        return Summit;
    case point_class::Service:
        return Service;
    case point_class::Exit:
        return Exit;
    case point_class::Navaid:
    case point_class::MarinePoint:
        return Navaid;
    case point_class::Obstruction:
        return Obstruction;
    default:
        return NoSymbol;
    }
}

namespace {

/// A picture of a draw style: its colours keep red in the low byte and a transparency byte on top (0 opaque).
gdi::DibSection_t StylePicture(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    // The format is the one without premultiplied alpha, since the stored colours go in unscaled.
    // Pixels run row by row and must number at least width times height. A stored 0x000000FF
    // becomes opaque red, and a top byte of 0xFF gives alpha 0.
    QImage image{width, height, QImage::Format_ARGB32};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto stored =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            image.setPixel(x, y,
                           qRgba(static_cast<int>(stored & 0xFF), static_cast<int>((stored >> 8) & 0xFF),
                                 static_cast<int>((stored >> 16) & 0xFF), 255 - static_cast<int>(stored >> 24)));
        }
    return gdi::ToDibSection(image);
}

} // namespace

glo::Optional_t<std::uint32_t> ImageList_t::GetCustomSymbol(const mpl::Map_t& map, const mpl::Point_t& point) const
{
    return GetCustomSymbol(map.GetProductId(), point.type, point.subtype);
}

namespace {

// Turns the cached 0 into an empty result, which makes GetPointSymbol fall back to the built-in
// symbol.
glo::Optional_t<std::uint32_t> SymbolOf(std::uint32_t index)
{
    return index == 0 ? glo::Optional_t<std::uint32_t>{} : glo::Optional_t<std::uint32_t>{index};
}

} // namespace

std::uint32_t ImageList_t::GetCustomSymbolMap() const
{
    const glo::Lock_t lock{customLock_};
    return list_.customMap_;
}

glo::Optional_t<std::uint32_t> ImageList_t::GetCustomSymbol(std::uint32_t productId, std::uint16_t type,
                                                            std::uint8_t subtype) const
{
    // A map opened from a folder belongs to no installed family and has no draw styles.
    const auto* directory = tdb::ProductDir_t::Find();
    if (directory == nullptr || !directory->HasFamilyOf(productId))
        return {};
    const ImageListImpl_t::TypeKey_t typeKey{type, subtype};
    const std::tuple key{productId, type, subtype};
    // What is known is answered from the caches: first those of the map drawn last, then what any product gave.
    // Another product takes the place of the map drawn last.
    const auto lookUp = [&]() -> glo::Optional_t<std::uint32_t> {
        // Runs only with customLock_ held. An empty result means that nothing is known yet and the
        // file must be read, whereas 0 means that the type is known to have no picture.
        auto& list = list_;
        if (list.customMap_ != productId) {
            list.customMap_ = productId;
            // The keys of these two caches lack the product, so entries left from another product
            // would answer for the same type of this one.
            list.mapSymbols_.clear();
            list.mapMisses_.clear();
        }
        if (const auto found = list.mapSymbols_.find(typeKey); found != list.mapSymbols_.end())
            return found->second;
        if (list.mapMisses_.contains(typeKey) || list.unstyledProducts_.contains(productId))
            return std::uint32_t{NoSymbol};
        if (const auto found = list.productSymbols_.find(key); found != list.productSymbols_.end()) {
            if (found->second == NoSymbol)
                list.mapMisses_.insert(typeKey);
            else
                list.mapSymbols_.emplace(typeKey, found->second);
            return found->second;
        }
        return {};
    };
    {
        const glo::Lock_t lock{customLock_};
        if (const auto known = lookUp())
            return SymbolOf(*known);
    }
    // The file is read outside the lock; of two threads that read it at once, the first to come back keeps its
    // picture.
    glo::Optional_t<gdi::DibSection_t> picture;
    // Should reading throw, no result has been recorded, so a later call reads again.
    const auto types = mpl::GetCustomDrawTypes(productId);
    if (types)
        if (const auto style = types->FindPointStyle(type, subtype); style && style->width != 0 && style->height != 0)
            picture = StylePicture(style->width, style->height, types->RenderPoint(*style, true));
    const glo::Lock_t lock{customLock_};
    // Looking up again also makes this product the current one once more. Another thread may have
    // switched to a different product during the read, and the entries added below would then land
    // among that product's types.
    if (const auto known = lookUp())
        return SymbolOf(*known);
    if (!types) {
        // Recorded for the product as a whole, so that its other types are answered without
        // another read.
        list_.unstyledProducts_.insert(productId);
        return {};
    }
    std::uint32_t index = NoSymbol;
    // The position in the list becomes the symbol's index; with nine built-in pictures, the first
    // one added here gets 9.
    if (picture)
        index = static_cast<std::uint32_t>(symbols_.Add(glo::MakeAuto<gdi::DibSection_t>(std::move(*picture))));
    list_.productSymbols_.emplace(key, index);
    if (index == NoSymbol)
        list_.mapMisses_.insert(typeKey);
    else
        list_.mapSymbols_.emplace(typeKey, index);
    return SymbolOf(index);
}

std::uint32_t ImageList_t::GetPointSymbol(const mpl::Map_t& map, const mpl::Point_t& point) const
{
    if (const auto custom = GetCustomSymbol(map, point))
        return *custom;
    return GetSymbolIndex(point.type, point.subtype);
}

const gdi::DibSection_t* ImageList_t::GetImage(std::uint32_t index) const
{
    // The list only grows, and keeps its items: a picture found once stays where it is.
    if (index == NoSymbol || index >= symbols_.GetCount())
        return nullptr;
    return &symbols_.GetItem(index)->GetBitmap();
}

const gdi::DibSection_t& ImageList_t::GetShield(std::int32_t labelKind) const
{
    const auto& shields = RoadShieldImages_t::Instance();
    // The clamp is done on signed numbers, before the conversion to an unsigned index, as a
    // negative kind would otherwise turn into a huge one. With nine shields, -1 becomes 0 and 12
    // becomes 8.
    const auto last = static_cast<std::int32_t>(shields.GetCount()) - 1;
    return shields.GetImage(static_cast<std::size_t>(std::clamp(labelKind, 0, last)));
}

RoadShieldImages_t::RoadShieldImages_t() : gdi::ImageList_t(32, 32, gdi::pictures::RoadShields) {}

const RoadShieldImages_t& RoadShieldImages_t::Instance()
{
    static const RoadShieldImages_t images;
    return images;
}

// The choice is a fixed table that does not look at the shield pictures, so a shield changed
// between light and dark needs its kind changed here too.
gdi::Color ShieldTextColor(std::int32_t labelKind)
{
    switch (labelKind) {
    case 3:
    case 4:
    case 6:
    case 7:
        return gdi::Black;
    default:
        return gdi::White;
    }
}

} // namespace map
