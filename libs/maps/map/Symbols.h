#pragma once

#include "gdi/DibSection.h"
#include "gdi/image/DynamicImageList.h"
#include "gdi/image/ImageList.h"
#include "gdi_intf/Color.h"
#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "map/SymbolImages.h"

#include <cstdint>
#include <set>
#include <vector>

namespace mpl {
class Map_t;
struct Point_t;
} // namespace mpl

// The pictures that maps draw at points and in road labels. Drawn once, on first use under the process-wide lock,
// and shared without counting afterwards: tile workers on several threads read them at once and never change them.
namespace map {

/// Hears that the symbols of map points changed, so that what was drawn with them is drawn again.
class ImageListener_t {
public:
    virtual ~ImageListener_t() = default;
    virtual void OnImagesChanged() = 0;
};

/// The symbols of map points, by index; index 0 is no symbol.
class ImageList_t {
public:
    static const ImageList_t& Instance();

    /// Listeners are not owned; one removes itself before it goes. Any thread.
    void AddListener(ImageListener_t* listener) const;
    void RemoveListener(ImageListener_t* listener) const;
    /// Tells every listener that the symbols changed; called where they are replaced.
    void NotifyChanged() const;

    /// The symbol of a point of the type and subtype; 0 for a point that shows only its label.
    std::uint32_t GetSymbolIndex(std::uint32_t type, std::uint32_t subtype) const;
    /// The symbol of a point of a map: the picture that the draw styles of the map's product give the point's type,
    /// else the built-in symbol of the type.
    std::uint32_t GetPointSymbol(const mpl::Map_t& map, const mpl::Point_t& point) const;
    /// The picture that the draw styles of the map's product give the point's type and subtype (the day picture);
    /// none when the product has no draw styles, none for the type, or one without pixels. The picture joins the
    /// list the first time it is asked for and stays to the end of the process. A damaged draw-style file throws
    /// `mpl::MdbException_t` or `mpl::MapException_t`. Any thread.
    glo::Optional_t<std::uint32_t> GetCustomSymbol(const mpl::Map_t& map, const mpl::Point_t& point) const;
    /// The same for a type and subtype of a product.
    glo::Optional_t<std::uint32_t> GetCustomSymbol(std::uint32_t productId, std::uint16_t type,
                                                   std::uint8_t subtype) const;
    /// Null for 0 and for an index beyond the list. A picture stays where it is while the process runs.
    const gdi::DibSection_t* GetImage(std::uint32_t index) const;
    /// The pictures, products' ones included, by the same indexes, as popups and labels show symbols; item 0 is an
    /// empty picture.
    const gdi::DynamicImageList_t& GetSymbols() const { return symbols_; }
    /// The background of a label of the kind on a shield, from the road shields. Kinds below 0 take that of kind 0,
    /// and those above 8 that of kind 8: both are dark, for the white text that these kinds get.
    const gdi::DibSection_t& GetShield(std::int32_t labelKind) const;
    /// The list of 24 by 24 cells of map features and user data, as search results show their icons.
    const ImageListImpl_t& GetSymbolList() const { return list_; }
    /// The product whose custom symbols were looked up last, which the lookup keeps at hand; 0 before any.
    std::uint32_t GetCustomSymbolMap() const;

    /// The edge of a symbol in pixels at its natural size.
    static constexpr int SymbolSize = 16;

private:
    ImageList_t();

    /// The built-in pictures, then those of products' draw styles as they are asked for; never cut back, so that a
    /// picture stays where it is.
    mutable gdi::DynamicImageList_t symbols_;
    /// Guards the caches of custom symbols that `list_` holds; its pictures guard themselves.
    mutable glo::Mutex_t customLock_;
    mutable ImageListImpl_t list_;
    mutable glo::Mutex_t listenersLock_;
    mutable std::set<ImageListener_t*> listeners_ GLO_GUARDED_BY(listenersLock_);
};

/// The backgrounds of road numbers, one for each label kind from 0 to 8, at 32 x 32 pixels.
class RoadShieldImages_t : public gdi::ImageList_t {
public:
    static const RoadShieldImages_t& Instance();

private:
    RoadShieldImages_t();
};

/// The label types of the map that are drawn on a shield.
inline constexpr std::int32_t FirstShieldType = 2;
inline constexpr std::int32_t LastShieldType = 7;

/// The colour of the text on the shield of a label kind: black on the light ones (3, 4, 6 and 7), else white.
gdi::Color ShieldTextColor(std::int32_t labelKind);

} // namespace map
