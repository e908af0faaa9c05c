#pragma once

#include "gdi_intf/LayerIntf.h"
#include "geo/Box.h"
#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "map/Labeler.h"
#include "map/Tables.h"
#include "map/TileCanvas.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <tuple>
#include <vector>

namespace bin {
class istream;
class ostream;
} // namespace bin
namespace thr {
class CancelRequested_t;
}
namespace tdb {
class Product_t;
}

// Installed map products are drawn in tiles of 512 by 512 pixels on a fixed grid for each product and
// resolution, anchored at latitude 0 and longitude 0; tiles at the edges of the world are smaller.
namespace map {

inline constexpr int TileSize = 512;

/// What makes a tile that tile, and nothing else: the tile's order and equality, its file's header and its file
/// name all follow from the one list of its fields in `Tie`, so that a field added there is compared, written, read
/// and named at once.
struct TileKey_t {
    std::uint32_t productId = 0;
    std::uint32_t level = 0;
    bool compose = false;
    std::int32_t detail = 0;
    std::int32_t variant = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    /// The fingerprint of the product family's draw-style file, 0 without one: a changed file is a changed look.
    std::uint32_t styles = 0;

private:
    /// The one list of the fields, for a key that may be changed and for one that may not.
    template <class Key_t>
    static auto Tie(Key_t& key)
    {
        return std::tie(key.productId, key.level, key.compose, key.detail, key.variant, key.column, key.row,
                        key.styles);
    }

public:
    /// The fields in their order of comparison, of the file header and of the file name.
    auto Fields() { return Tie(*this); }
    auto Fields() const { return Tie(*this); }

    bool operator<(const TileKey_t& other) const { return Fields() < other.Fields(); }
    bool operator==(const TileKey_t& other) const { return Fields() == other.Fields(); }
};

/// Names one tile: its key, and the pixel size, box and centre that follow from where it lies, which take no part
/// in order or equality. A value; copied between threads.
class TileDescriptor_t : public TileKey_t {
public:
    TileDescriptor_t() = default;
    TileDescriptor_t(const TileKey_t& key, const geo::Box_t& box, float pixelWidth, float pixelHeight);

    const TileKey_t& GetKey() const { return *this; }
    bool operator<(const TileDescriptor_t& other) const { return GetKey() < other.GetKey(); }
    bool operator==(const TileDescriptor_t& other) const { return GetKey() == other.GetKey(); }

    /// The distance in semicircles from the centre to a reference position, each difference wrapping so that it
    /// runs the short way across the 180th meridian. Kept for the last reference asked for.
    double DistanceTo(const geo::Position_t& reference) const;

    /// The descriptor record that opens a tile file: 51 bytes, laid out as `TileFileVersion` says.
    void Write(bin::ostream& stream) const;
    /// Reads that record. A record of another version, or one that ends early, fails the stream and leaves the
    /// descriptor as it was, rather than partly read: a caller that misses the failure still holds a whole one. The
    /// pixel size is rounded to whole pixels, halves away from zero; the box gives the centre. The record does not hold
    /// the draw-style stamp: the descriptor keeps its own.
    void Read(bin::istream& stream);

    float pixelWidth = 0;
    float pixelHeight = 0;
    geo::Box_t box;
    geo::Position_t centre;

private:
    // A copy keeps the cache, on another thread too: the distance holds only for the reference stored beside it, so a
    // copy answers every reference as one whose cache was emptied would.
    mutable double distance_ = 0;
    mutable glo::Optional_t<geo::Position_t> reference_;
};

/// The fingerprint of the draw-style file of a product's family, 0 when it has none or is not installed.
std::uint32_t GetDrawStyleStamp(std::uint32_t productId);
/// The fingerprint of a file's bytes, never 0; 0 when it cannot be read. Read again only when its size or time
/// changes.
std::uint32_t GetDrawStyleFileStamp(const std::filesystem::path& path);

/// The descriptors of the tiles that cover a view (cleared first), with compose false, variant 0 and the product's
/// draw-style stamp, and the box they cover (empty when none applies). `resolution` in semicircles per pixel; the
/// product gives the reference latitude of the grid and its bounds. A view across the 180th meridian yields its eastern
/// cells first.
geo::Box_t ComputeTileDescriptors(const geo::Box_t& view, double resolution, std::uint32_t level, std::int32_t detail,
                                  std::uint32_t productId, const geo::Box_t& productBounds, double referenceLatitude,
                                  std::vector<TileDescriptor_t>& descriptors);

/// The resolution of a zoom level of the user's zoom table, counted from the finest step, in semicircles per pixel.
double GetLevelResolution(std::uint32_t level);

/// What a tile needs to render: the draw orders of its requester and the worker's cancel object.
struct TileRenderInput_t {
    const DrawOrders_t* orders = nullptr;
    thr::CancelRequested_t* cancel = nullptr;
    /// The product's chart kind: 0 and 1 are marine charts.
    std::int32_t chartKind = 2;
    double referenceLatitude = 0;
    geo::Box_t productBounds = geo::Box_t::World();
    bool ownMapUnclipped = false;
    std::uint8_t ownMapKeeps = 7;
    bool coverage = false;
    /// Detail maps draw in a compose tile when its resolution bits are finer than the own map's coarsest level that
    /// holds data or reach these.
    std::uint8_t detailThreshold = 32;
};

/// A rendered tile: its pixels and the labels proposed while it rendered. Built on one worker thread, handed over
/// whole to the user-interface thread, and shared from then on; it does not change after delivery. Its count is
/// atomic: the worker that rendered it releases its own reference only after the hand-over, while the user-interface
/// thread already holds one.
class Tile_t : public glo::ThreadSafeRefCounter_t, glo::NonCopyable_t {
public:
    /// A tile to read a file into. The layer factory is not owned.
    explicit Tile_t(gdi::LayerFactoryIntf_t& layers);
    Tile_t(const TileDescriptor_t& descriptor, gdi::LayerFactoryIntf_t& layers);

    /// Draws the tile's maps; throws `RenderAborted_t` when cancelled.
    void Render(const TileRenderInput_t& input);
    /// Fills the tile from a tile file; reports failure through the stream. An empty tile never reads. The file's
    /// content does not hold the draw-style stamp: `styles` is the one that the name under which it was found gives.
    void Read(bin::istream& stream, std::uint32_t styles = 0);
    /// Writes the tile's file: the descriptor record, the content value and, when that is not 0, the rest.
    void Write(bin::ostream& stream) const;
    /// Writes the tile's file under a temporary name and renames it, making the folder when missing, so that a
    /// worker that reads the file meanwhile never sees it half written.
    void SaveToDiskCache();

    const TileDescriptor_t& GetDescriptor() const { return descriptor_; }
    /// The highest resolution bits among the maps drawn; 0 when nothing was drawn.
    std::uint8_t GetContent() const { return content_; }
    /// Asserts a base layer.
    gdi::LayerIntf_t& GetImage() const;
    bool HasImage() const { return canvas_ != nullptr; }
    SimpleLabeler_t& GetLabeler() const;
    gdi::LayerFactoryIntf_t& GetLayerFactory() const { return layers_; }

    /// Makes the empty layers and labeler of the descriptor's pixel size.
    void CreateLayers();

    /// Whether overlays lay in the tile's box when the tile factory took the tile in.
    bool HoldsOverlays() const { return holdsOverlays_.load(std::memory_order_relaxed); }
    /// Set by the tile factory, on the thread of the overlays, of a tile that it shares.
    void MarkOverlays(bool holds) const { holdsOverlays_.store(holds, std::memory_order_relaxed); }

private:
    TileDescriptor_t descriptor_;
    std::uint8_t content_ = 0;
    mutable std::atomic<bool> holdsOverlays_{false};
    glo::AutoPtr_t<TileCanvas_t> canvas_;
    glo::AutoPtr_t<SimpleLabeler_t> labeler_;
    gdi::LayerFactoryIntf_t& layers_;
};

using TilePtr_t = glo::SmartPtr_t<const Tile_t>;

/// Makes software-rendered layers, as tiles are drawn on worker threads.
class TileLayerFactory_t final : public gdi::LayerFactoryIntf_t {
public:
    static TileLayerFactory_t& Instance();
    glo::AutoPtr_t<gdi::LayerIntf_t> CreateLayer(const gdi::SizeF& size) override;
};

/// The disk tile cache: the folder "TileCache" under the local application data, made on first use.
const std::filesystem::path& GetTileCacheFolder();
/// Where earlier versions kept it, under the roaming application data; deleted at start.
std::filesystem::path GetOldTileCacheFolder();
inline constexpr std::string_view TileFileExtension = ".tile";
/// A tile file, little-endian: the version (2 bytes); the product id; the box's north, south, east and west edges;
/// the row and the column; the level (4 bytes each); the compose flag (1 byte); the pixel width and height (IEEE
/// single); the detail and the variant (4 bytes each); the content value (1 byte). When that is not 0 there follow a
/// line-layer byte, the pixels row by row, the labels and an elevation-grid byte. A tile is drawn in one layer and has
/// no elevation grid, so both bytes are written 0; a file that has a line layer or a grid is read past them. The
/// draw-style stamp is held by the file's name alone. A file of another version is passed over and drawn again.
inline constexpr std::uint16_t TileFileVersion = 11;

/// The folder, then eleven fields separated by blanks: the product id in 8 lower-case hexadecimal digits; the level,
/// the detail, the north, south, east and west edges, the column and the row in lower-case hexadecimal without
/// leading zeros (a negative number as its 32-bit two's complement); "d" for a compose tile, else "b"; the variant.
/// A draw-style stamp other than 0 follows as a twelfth field.
std::filesystem::path MakeTileFileName(const TileDescriptor_t& descriptor);
/// Throws `glo::Exception_t` ("Invalid tile filename: " and the file's name) for a name that does not parse; the
/// descriptor has no pixel size.
TileDescriptor_t ParseTileFileName(const std::filesystem::path& path);

} // namespace map
