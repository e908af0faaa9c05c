#include "map/Tile.h"

#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/Text.h"
#include "glo/bin/istream.h"
#include "glo/bin/stringstream.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "map/DisplayFeatureSettings.h"
#include "map/DisplaySettings.h"
#include "map/MapRenderer.h"
#include "map/Projector.h"
#include "map/ZoomScales.h"
#include "tdb/ProductDir.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <span>
#include <type_traits>

namespace map {

namespace {

constexpr double MinLongitude = -2147483648.0;
constexpr double MaxLongitude = 2147483647.0;
constexpr double Limit85 = 85.0 * 2147483648.0 / 180.0;

double Wrapped(std::int32_t a, std::int32_t b)
{
    // The difference of two semicircle values taken the short way round, so that a tile across the 180th meridian
    // from the centre of the view counts as near as it stands on the screen, and is drawn as early.
    return static_cast<double>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)));
}

std::int32_t Truncate(double value)
{
    // Toward zero. Every edge has been clamped to the world already; the clamp here only keeps the conversion
    // defined should a value lie a fraction outside.
    return static_cast<std::int32_t>(std::clamp(value, MinLongitude, MaxLongitude));
}

float RoundPixels(double value)
{
    return static_cast<float>(std::round(value));
}

struct Grid_t {
    double width = 0;  ///< semicircles of longitude of a whole tile
    double height = 0; ///< semicircles of latitude
};

geo::Box_t Enumerate(const Grid_t& grid, std::int64_t c0, std::int64_t c1, std::int64_t j0, std::int64_t j1,
                     const TileKey_t& pattern, std::vector<TileDescriptor_t>& out)
{
    // A range that holds no cell (a view on a grid line) reserves nothing, rather than a size from a negative count.
    if (c1 > c0 && j1 > j0)
        out.reserve(out.size() + static_cast<std::size_t>((c1 - c0) * (j1 - j0)));
    for (auto c = c0; c < c1; ++c)
        for (auto j = j0; j < j1; ++j) {
            const double west = std::max(static_cast<double>(c) * grid.width, MinLongitude);
            const double east = std::min(static_cast<double>(c + 1) * grid.width, MaxLongitude);
            const double south = std::max(static_cast<double>(j) * grid.height, -Limit85);
            const double north = std::min(static_cast<double>(j + 1) * grid.height, Limit85);
            if (south > north)
                continue;
            const double width = (east - west) / (grid.width / TileSize);
            const double height = (north - south) / (grid.height / TileSize);
            if (width < 0.5 || height < 0.5)
                continue;
            const geo::Box_t box{geo::Position_t{Truncate(north), Truncate(east)},
                                 geo::Position_t{Truncate(south), Truncate(west)}};
            TileKey_t key = pattern;
            key.column = static_cast<std::int32_t>(c);
            key.row = static_cast<std::int32_t>(j);
            out.emplace_back(key, box, RoundPixels(width), RoundPixels(height));
        }
    const double west = std::max(static_cast<double>(c0) * grid.width, MinLongitude);
    const double east = std::min(static_cast<double>(c1) * grid.width, MaxLongitude);
    const double south = std::min(std::max(static_cast<double>(j0) * grid.height, -Limit85), Limit85);
    const double north = std::max(std::min(static_cast<double>(j1) * grid.height, Limit85), -Limit85);
    return geo::Box_t{geo::Position_t{Truncate(north), Truncate(east)},
                      geo::Position_t{Truncate(south), Truncate(west)}};
}

std::pair<std::int64_t, std::int64_t> Range(double from, double to, double step)
{
    return {static_cast<std::int64_t>(std::floor(from / step)), static_cast<std::int64_t>(std::ceil(to / step))};
}

/// A signed field as the 32 bits that names and files hold: its two's complement.
std::uint32_t Bits(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

/// A whole blank-separated field of a file name in hexadecimal; none when it is not one.
template <class T>
glo::Optional_t<T> ParseHex(std::string_view text)
{
    T value{};
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || last != text.data() + text.size() || text.empty())
        return {};
    return value;
}

/// The letter of the compose flag in a file name.
constexpr char ComposeLetter = 'd';
constexpr char PlainLetter = 'b';

/// 32-bit FNV-1a.
std::uint32_t Fingerprint(std::span<const char> bytes)
{
    std::uint32_t hash = 2166136261U;
    for (const char byte : bytes) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 16777619U;
    }
    return hash;
}

} // namespace

std::uint32_t GetDrawStyleStamp(std::uint32_t productId)
{
    glo::Optional_t<std::wstring> typ;
    try {
        const auto& directory = tdb::ProductDir_t::Instance();
        if (directory.HasFamilyOf(productId))
            typ = directory.GetFamily(tdb::GetFamilyId(productId)).typ;
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        // Without installed products there are no draw styles either.
    }
    return typ ? GetDrawStyleFileStamp(std::filesystem::path{win::ToSystemPath(*typ)}) : 0;
}

std::uint32_t GetDrawStyleFileStamp(const std::filesystem::path& path)
{
    struct Seen_t {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::uint32_t stamp = 0;
    };
    static std::mutex lock;
    static std::map<std::filesystem::path, Seen_t> seen;
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    const auto time = failed ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, failed);
    if (failed)
        return 0;
    const std::lock_guard guard{lock};
    if (const auto found = seen.find(path);
        found != seen.end() && found->second.size == size && found->second.time == time)
        return found->second.stamp;
    std::ifstream file{path, std::ios::binary};
    const std::vector<char> bytes{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
    if (!file && !file.eof())
        return 0;
    // Never 0, which stands for no file.
    const auto stamp = std::max<std::uint32_t>(Fingerprint(bytes), 1);
    seen.insert_or_assign(path, Seen_t{size, time, stamp});
    return stamp;
}

double GetLevelResolution(std::uint32_t level)
{
    const auto table = GetCurrentZoomTable();
    const auto index = level < table.size() ? table.size() - level - 1 : 0;
    return table[index].GetResolution();
}

TileDescriptor_t::TileDescriptor_t(const TileKey_t& key, const geo::Box_t& box_, float pixelWidth_, float pixelHeight_)
    : TileKey_t(key),
      pixelWidth(pixelWidth_),
      pixelHeight(pixelHeight_),
      box(box_),
      // A descriptor of no box (one to read a file into) has its centre at 0, as a default one has, where the box
      // would raise a range error.
      centre(box_.IsEmpty() ? geo::Position_t{} : box_.GetCenter())
{
}

double TileDescriptor_t::DistanceTo(const geo::Position_t& reference) const
{
    if (!reference_ || !(*reference_ == reference)) {
        const double dLat = Wrapped(centre.GetLatitude(), reference.GetLatitude());
        const double dLon = Wrapped(centre.GetLongitude(), reference.GetLongitude());
        distance_ = std::sqrt(dLat * dLat + dLon * dLon);
        reference_ = reference;
    }
    return distance_;
}

geo::Box_t ComputeTileDescriptors(const geo::Box_t& view, double resolution, std::uint32_t level, std::int32_t detail,
                                  std::uint32_t productId, const geo::Box_t& productBounds, double referenceLatitude,
                                  std::vector<TileDescriptor_t>& descriptors)
{
    // The product's map is not asked for here: the tile manager clears the display before it asks for tiles when no
    // map can be read. A resolution below 0 gives no grid either: its cells would have negative sizes.
    descriptors.clear();
    if (resolution <= 0 || view.IsEmpty())
        return {};
    const auto box = view.Intersection(productBounds);
    if (box.IsEmpty())
        return {};
    const CosProjector_t projector{resolution, box.GetCenter(), gdi::RectF{0, 0, TileSize, TileSize},
                                   referenceLatitude};
    const Grid_t grid{TileSize * projector.GetHorizontalScale(), TileSize * projector.GetScale()};
    TileKey_t pattern;
    pattern.productId = productId;
    pattern.level = level;
    pattern.detail = detail;
    pattern.styles = GetDrawStyleStamp(productId);

    const auto [j0, j1] = Range(box.GetSouth(), box.GetNorth(), grid.height);
    if (box.GetEast() >= box.GetWest()) {
        const auto [c0, c1] = Range(box.GetWest(), box.GetEast(), grid.width);
        return Enumerate(grid, c0, c1, j0, j1, pattern, descriptors);
    }
    const auto [e0, e1] = Range(MinLongitude + 1, box.GetEast(), grid.width);
    const auto eastern = Enumerate(grid, e0, e1, j0, j1, pattern, descriptors);
    const auto [w0, w1] = Range(box.GetWest(), MaxLongitude, grid.width);
    const auto western = Enumerate(grid, w0, w1, j0, j1, pattern, descriptors);
    // The edges step one semicircle round the world: the eastern part's cells may reach its end, whose next
    // semicircle east is its beginning.
    const auto step = [](std::int32_t edge, std::int32_t by) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(edge) + static_cast<std::uint32_t>(by));
    };
    std::int32_t westEdge = step(western.GetWest(), 1);
    const std::int32_t eastEdge = step(eastern.GetEast(), -1);
    if (eastern.GetEast() > western.GetWest()) {
        // The two parts overlap: the result spans the whole world, from just east of the eastern part round to
        // just west of it.
        westEdge = step(eastern.GetEast(), 1);
    }
    return geo::Box_t{geo::Position_t{std::max(eastern.GetNorth(), western.GetNorth()), eastEdge},
                      geo::Position_t{std::min(eastern.GetSouth(), western.GetSouth()), westEdge}};
}

Tile_t::Tile_t(gdi::LayerFactoryIntf_t& layers) : layers_(layers) {}

Tile_t::Tile_t(const TileDescriptor_t& descriptor, gdi::LayerFactoryIntf_t& layers)
    : descriptor_(descriptor), layers_(layers)
{
}

gdi::LayerIntf_t& Tile_t::GetImage() const
{
    glo::Assert(canvas_ != nullptr);
    return canvas_->GetLayer();
}

SimpleLabeler_t& Tile_t::GetLabeler() const
{
    glo::Assert(labeler_ != nullptr);
    return *labeler_;
}

void Tile_t::CreateLayers()
{
    const gdi::SizeF size{descriptor_.pixelWidth, descriptor_.pixelHeight};
    canvas_ = glo::MakeAuto<TileCanvas_t>(layers_.CreateLayer(size));
    canvas_->GetRenderer().SetClipRect({0, 0, size.width, size.height});
    canvas_->SetDrawRect({0, 0, size.width, size.height});
    labeler_ = glo::MakeAuto<SimpleLabeler_t>(gdi::RectF{0, 0, size.width, size.height}, descriptor_.box);
}

void Tile_t::Render(const TileRenderInput_t& input)
{
    CreateLayers();
    const auto& settings = DisplaySettings_t::Instance();
    CosProjector_t projector{GetLevelResolution(descriptor_.level), descriptor_.centre,
                             gdi::RectF{0, 0, descriptor_.pixelWidth, descriptor_.pixelHeight},
                             input.referenceLatitude};
    const auto bits = ComputeResolutionBits(projector, descriptor_.detail);
    // Without a map source, or without a map open at the centre, the renderer would draw nothing and report 0: the
    // tile stays empty with content 0, as it would after that render.
    const auto source = GetMapSource();
    if (!source)
        return;
    // The renderer's own test of whether detail maps apply (the view finer than the own map's data, or as fine as
    // the product asks), made here because it decides which maps are opened for the tile.
    const bool compose = descriptor_.compose &&
                         (bits > source->GetTopDataLevelBits(descriptor_.productId) || bits >= input.detailThreshold);
    const auto maps =
        source->OpenMaps(descriptor_.productId, GetMapsToOpenBox(input.chartKind, compose, projector), bits, compose);
    if (maps.empty())
        return;
    static const DrawOrders_t noOrders = BuildDrawOrders(false);
    const auto customTypes = source->GetCustomDrawTypes(descriptor_.productId);
    std::vector<MapFeature_t> coverage;
    if (input.coverage)
        coverage = source->GetCoverageAreas(descriptor_.productId);
    RenderContext_t context{
        .canvas = canvas_->GetRenderer(),
        .labeler = *labeler_,
        .projector = projector,
        .maps = maps,
        .orders = input.orders != nullptr ? *input.orders : noOrders,
        .cancel = input.cancel,
        .resolutionBits = bits,
        .variant = descriptor_.variant,
        .chartKind = input.chartKind,
        .productBounds = input.productBounds,
        .customTypes = customTypes.get(),
        .productId = descriptor_.productId,
        .ownMapUnclipped = input.ownMapUnclipped,
        .ownMapKeeps = input.ownMapKeeps,
        .hideServices = settings.GetDisplayServices() == 0,
        .displaySectors = settings.GetDisplaySectors(),
        .bearingWedges = GetDisplayFeatureSettings().IsPhotographPointShown(),
        .iconSize = settings.GetIconSize(),
        .coverageAreas = input.coverage ? &coverage : nullptr,
    };
    auto renderer = CreateMapRenderer(input.chartKind, context);
    labeler_->SetMinimumPriority(renderer->GetMinimumLabelPriority(projector.GetScale()));
    content_ = renderer->Render(compose, settings.GetDemShading());
}

void TileDescriptor_t::Write(bin::ostream& stream) const
{
    // After the four edges come the grid column, at offset 22, and then the row, at 26: the tile file lays them out
    // in that order, Read takes them back the same way, and files already in the cache hold them so.
    stream << TileFileVersion << productId << box.GetNorth() << box.GetSouth() << box.GetEast() << box.GetWest()
           << column << row << level << static_cast<std::uint8_t>(compose ? 1 : 0) << pixelWidth << pixelHeight
           << detail << variant;
}

void TileDescriptor_t::Read(bin::istream& stream)
{
    if (stream.Get<std::uint16_t>() != TileFileVersion) {
        stream.SetFailed();
        return;
    }
    TileKey_t key;
    key.productId = stream.Get<std::uint32_t>();
    const auto north = stream.Get<std::int32_t>();
    const auto south = stream.Get<std::int32_t>();
    const auto east = stream.Get<std::int32_t>();
    const auto west = stream.Get<std::int32_t>();
    key.column = stream.Get<std::int32_t>();
    key.row = stream.Get<std::int32_t>();
    key.level = stream.Get<std::uint32_t>();
    key.compose = stream.Get<std::uint8_t>() != 0;
    const auto width = stream.Get<float>();
    const auto height = stream.Get<float>();
    key.detail = stream.Get<std::int32_t>();
    key.variant = stream.Get<std::int32_t>();
    key.styles = styles;
    // A record cut short changes no field at all, not even those read before the cut: the fields are read into a
    // key of their own and taken over together, so that a descriptor is never left half of one file and half of
    // what it held. The caller drops it either way, by the failed stream.
    if (!stream)
        return;
    *this = TileDescriptor_t{key, geo::Box_t{geo::Position_t{north, east}, geo::Position_t{south, west}},
                             std::round(width), std::round(height)};
}

void Tile_t::Read(bin::istream& stream, std::uint32_t styles)
{
    TileDescriptor_t read;
    read.styles = styles;
    read.Read(stream);
    const auto content = stream.Get<std::uint8_t>();
    if (!stream)
        return;
    // The pixel size comes from the file: anything but a whole tile or less is refused before a layer is made, as
    // is a box that no tile has (south above north, or an edge beyond a pole).
    const auto& box = read.box;
    if (!(read.pixelWidth >= 1 && read.pixelWidth <= TileSize && read.pixelHeight >= 1 &&
          read.pixelHeight <= TileSize) ||
        box.GetNorth() < box.GetSouth() || box.GetNorth() > (1 << 30) || box.GetSouth() < -(1 << 30)) {
        stream.SetBad();
        return;
    }
    descriptor_ = read;
    if (content == 0) {
        stream.SetFailed();
        return;
    }
    content_ = content;
    const auto lineLayer = stream.Get<std::uint8_t>();
    if (!stream)
        return;
    CreateLayers();
    auto& pixels = gdi::Layer_t::From(canvas_->GetLayer()).GetDibSection();
    const auto bytes = static_cast<std::size_t>(descriptor_.pixelWidth) * 4;
    const auto rows = static_cast<std::size_t>(descriptor_.pixelHeight);
    // This system draws no separate line layer, and keeps no elevation grid: a file that holds either has it
    // passed over, the grid only as far as its stated size fits in what is left of the file.
    if (lineLayer != 0)
        stream.Skip(bytes * rows);
    for (std::size_t y = 0; y < rows && stream; ++y)
        stream.Read(pixels.GetPixels().data() + y * (bytes / 4), bytes);
    labeler_->Read(stream);
    if (stream.Get<std::uint8_t>() != 0 && stream) {
        const auto a = stream.Get<std::uint32_t>();
        const auto b = stream.Get<std::uint32_t>();
        if (stream.Require(static_cast<std::uint64_t>(a) * b, 4))
            stream.Skip(static_cast<std::size_t>(a) * b * 4);
    }
}

void Tile_t::Write(bin::ostream& stream) const
{
    descriptor_.Write(stream);
    stream << content_;
    if (content_ == 0)
        return;
    // A tile is drawn in one layer, so the flag of a separate upper layer is always 0 and no such pixels follow;
    // nor does this system keep an elevation grid with a tile, so the grid's flag at the end is 0 as well.
    stream << std::uint8_t{0};
    const auto& pixels = gdi::Layer_t::From(GetImage()).GetDibSection();
    const auto width = static_cast<int>(descriptor_.pixelWidth);
    for (int y = 0; y < static_cast<int>(descriptor_.pixelHeight); ++y)
        stream.Write(pixels.GetPixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                     static_cast<std::size_t>(width) * 4);
    GetLabeler().Write(stream);
    stream << std::uint8_t{0};
}

void Tile_t::SaveToDiskCache()
{
    bin::stringstream stream;
    Write(stream);
    // Written beside the file and then put in its place: another worker, or another instance of the program, that
    // reads the tile meanwhile finds the old file or the new one whole, never one cut short.
    win::WriteFileSafely(win::FromFilesystemPath(MakeTileFileName(descriptor_)), glo::ByteView_t{stream.GetBytes()});
}

TileLayerFactory_t& TileLayerFactory_t::Instance()
{
    static TileLayerFactory_t factory;
    return factory;
}

glo::AutoPtr_t<gdi::LayerIntf_t> TileLayerFactory_t::CreateLayer(const gdi::SizeF& size)
{
    return glo::MakeAuto<gdi::Layer_t>(size, gdi::LayerKind_t::Software);
}

const std::filesystem::path& GetTileCacheFolder()
{
    static const std::filesystem::path folder = win::ToFilesystemPath(win::GetApplicationLocalDataFolder(L"TileCache"));
    // Made whenever it is asked for, not only on the first call: a folder removed while the program runs is there
    // again before the next tile file is written or the cache's drive is measured.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path GetOldTileCacheFolder()
{
    return win::ToFilesystemPath(win::GetMakerAppDataFolder()) / "Korrimo" / "TileCache";
}

std::filesystem::path MakeTileFileName(const TileDescriptor_t& d)
{
    const auto& box = d.box;
    std::string name =
        fmt::format("{:08x} {:x} {:x} {:x} {:x} {:x} {:x} {:x} {:x} {} {:x}", d.productId, d.level, Bits(d.detail),
                    Bits(box.GetNorth()), Bits(box.GetSouth()), Bits(box.GetEast()), Bits(box.GetWest()),
                    Bits(d.column), Bits(d.row), d.compose ? ComposeLetter : PlainLetter, Bits(d.variant));
    // The look of the family's draw styles follows the variant, where a name without them ends: a tile drawn with
    // other styles is another file, so that a changed style file never shows its tiles in the old look.
    if (d.styles != 0)
        name += fmt::format(" {:x}", d.styles);
    name += TileFileExtension;
    return GetTileCacheFolder() / name;
}

TileDescriptor_t ParseTileFileName(const std::filesystem::path& path)
{
    const auto invalid = [&] {
        return glo::Exception_t{L"Invalid tile filename: " + win::FromFilesystemPath(path.filename())};
    };
    const auto stem = path.stem().string();
    std::vector<std::string_view> fields;
    for (std::size_t at = 0; at < stem.size();) {
        const auto start = stem.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        const auto end = std::min(stem.find(' ', start), stem.size());
        fields.emplace_back(stem.data() + start, end - start);
        at = end;
    }
    constexpr std::size_t LetterField = 9;
    constexpr std::size_t VariantField = 10;
    if (fields.size() <= VariantField || fields[LetterField].size() != 1)
        throw invalid();
    // Each field is read whole, in hexadecimal: a name that the writer above cannot have made (a stray letter within
    // a number, a letter field of two) is none of ours, and the start-up scan deletes it.
    std::array<std::uint32_t, LetterField> numbers{};
    for (std::size_t i = 0; i < LetterField; ++i) {
        const auto number = ParseHex<std::uint32_t>(fields[i]);
        if (!number)
            throw invalid();
        numbers[i] = *number;
    }
    // The variant is signed: one written as 80000000 or more does not read back. Only its leading digits count;
    // what follows them in the name is not looked at.
    const auto& variantText = fields[VariantField];
    std::int32_t variant = 0;
    if (const auto [last, error] =
            std::from_chars(variantText.data(), variantText.data() + variantText.size(), variant, 16);
        error != std::errc{} || last == variantText.data())
        throw invalid();
    const auto signedAt = [&](std::size_t i) { return static_cast<std::int32_t>(numbers[i]); };
    const std::int32_t north = signedAt(3);
    const std::int32_t south = signedAt(4);
    // No tile has its south edge above its north edge: such a name is none of ours, and the scan removes it.
    if (north < south)
        throw invalid();
    TileKey_t key;
    key.productId = numbers[0];
    key.level = numbers[1];
    key.detail = signedAt(2);
    key.column = signedAt(7);
    key.row = signedAt(8);
    key.compose = fields[LetterField][0] == ComposeLetter;
    key.variant = variant;
    // What follows the variant is the draw-style stamp when it reads as one; nothing else after it is looked at.
    if (fields.size() > VariantField + 1)
        if (const auto styles = ParseHex<std::uint32_t>(fields[VariantField + 1]))
            key.styles = *styles;
    return TileDescriptor_t{key, geo::Box_t{geo::Position_t{north, signedAt(5)}, geo::Position_t{south, signedAt(6)}},
                            0, 0};
}

} // namespace map
