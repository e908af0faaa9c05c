/*
 * Supplies the map renderers with the content of installed products: features, labels, elevation
 * and custom draw styles, turned from the engine's records into the renderers' types.
 * ProductMapSource_t picks the maps of a product and opens them through a cache kept per thread,
 * which hands out shared MapContent_t objects. A MapContent_t searches at the resolution selected
 * last, so SetResolution comes before a search. Opening marks a map as used, and the release
 * methods drop entries by product or by least recent use. Most failures to read a map are absorbed
 * here so that the others still draw, while failed assertions pass through.
 */
#include "mpl_source/ProductMapSource.h"

#include "glo/Assert.h"
#include "glo/Nonfatal.h"
#include "glo/fil/FileError.h"
#include "mdb/ElevationGrid.h"
#include "mdb/Labels.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl_access/DrawTypes.h"
#include "mpl_access/MapFactory.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mpl {

namespace {

// Copies the feature so that the result no longer depends on the engine's record. A marine line
// style takes precedence; the area colour is looked up only when there is none, since both share
// marineStyle and colorIndex.
map::MapFeature_t ToFeature(const Feature_t& feature)
{
    map::MapFeature_t out;
    out.type = feature.type;
    out.subtype = feature.subtype;
    out.labelId = feature.labelId;
    out.id = feature.id;
    out.roadOffset = feature.roadOffset;
    out.points.reserve(feature.points.size());
    for (const auto& point : feature.points)
        out.points.push_back(ToPosition(point));
    if (const auto style = GetMarineLineStyle(feature)) {
        out.marineStyle = layout::StyledLineStyle;
        out.colorIndex = style->colorIndex;
        out.patternKind = style->patternKind;
        out.tickKind = style->tickKind;
    } else if (const auto colour = GetMarineColorIndex(feature)) {
        out.marineStyle = layout::ColouredAreaStyle;
        out.colorIndex = *colour;
    }
    if (const auto image = GetRasterImageArea(feature)) {
        out.imageIndex = image->index;
        out.imageNorth = image->box.north;
        out.imageEast = image->box.east;
        out.imageSouth = image->box.south;
        out.imageWest = image->box.west;
    }
    return out;
}

/// A colour of a draw style (red in the low byte, a transparency byte on top, 0 opaque) as the renderers draw it.
gdi::Color ToDrawingColor(std::uint32_t stored)
{
    // A stored 0x00332211 gives alpha 255, red 0x11, green 0x22 and blue 0x33. A top byte of 0xFF
    // gives alpha 0, fully transparent.
    return gdi::Color::FromArgb(static_cast<std::uint8_t>(255 - (stored >> 24)), static_cast<std::uint8_t>(stored),
                                static_cast<std::uint8_t>(stored >> 8), static_cast<std::uint8_t>(stored >> 16));
}

/// The label look of a style: its font size code (0 the class's own) and its day text colour when it has one.
map::LabelStyle_t ToLabelStyle(std::uint8_t fontSize, std::uint32_t fontColour)
{
    map::LabelStyle_t out;
    out.sizeCode = fontSize;
    // Without a colour of its own the style leaves the field unset, which differs from setting
    // black.
    if (fontColour != MDB_typ_no_colour)
        out.color = ToDrawingColor(fontColour);
    return out;
}

// Takes the pixels by value and converts them in place, so a freshly rendered picture is moved
// through without a copy.
std::vector<std::uint32_t> ToDrawingColors(std::vector<std::uint32_t> pixels)
{
    for (auto& pixel : pixels)
        pixel = ToDrawingColor(pixel).argb;
    return pixels;
}

/// The family's draw styles in the renderers' terms: area pictures when the style's kind is 2, line pictures when
/// it has pattern rows, day colours.
class CustomDrawTypes_t final : public map::CustomDrawTypesIntf_t {
public:
    explicit CustomDrawTypes_t(std::shared_ptr<const DrawTypes_t> types) : types_(std::move(types)) {}

    glo::Optional_t<map::CustomAreaStyle_t> FindAreaStyle(std::uint16_t type, std::uint8_t subtype) const override
    {
        const auto style = types_->FindAreaStyle(type, subtype);
        if (!style)
            return {};
        map::CustomAreaStyle_t out;
        out.color = ToDrawingColor(style->dayColour1);
        // The low two bits hold the kind and the next three the font size code. Flags of 0x0E,
        // binary 01110, mean kind 2 with a picture, and size code 3.
        if ((style->flags & 3) == 2)
            out.pixels = ToDrawingColors(types_->RenderArea(*style, true));
        out.label = ToLabelStyle(static_cast<std::uint8_t>((style->flags >> 2) & 7), style->fontDayColour);
        return out;
    }

    glo::Optional_t<map::CustomLineStyle_t> FindLineStyle(std::uint16_t type, std::uint8_t subtype) const override
    {
        const auto style = types_->FindLineStyle(type, subtype);
        if (!style)
            return {};
        map::CustomLineStyle_t out;
        out.lineColor = ToDrawingColor(style->dayColour1);
        out.borderColor = ToDrawingColor(style->dayColour2);
        out.lineWidth = style->width;
        out.borderWidth = style->borderWidth;
        if (style->rows != 0) {
            out.pixels = ToDrawingColors(types_->RenderLine(*style, true));
            // A rendered line picture is 32 pixels wide, so 96 pixels make 3 rows. The count comes
            // from the picture itself, which keeps it in step with the pixels handed out.
            out.rows = static_cast<int>(out.pixels.size() / 32);
        }
        // In a line style the font size code starts at bit 1, not at bit 2 as in area and point
        // styles: flags of 0x06 give code 3.
        out.label = ToLabelStyle(static_cast<std::uint8_t>((style->flags >> 1) & 7), style->fontDayColour);
        return out;
    }

    glo::Optional_t<map::CustomPointStyle_t> FindPointStyle(std::uint16_t type, std::uint8_t subtype) const override
    {
        const auto style = types_->FindPointStyle(type, subtype);
        if (!style)
            return {};
        // Only the label look is passed on for a point; its picture and colours are not.
        map::CustomPointStyle_t out;
        out.label = ToLabelStyle(static_cast<std::uint8_t>((style->flags >> 2) & 7), style->fontDayColour);
        return out;
    }

private:
    std::shared_ptr<const DrawTypes_t> types_;
};

/// A map that the calling thread has open, and when it last asked for it.
struct OpenedMap_t {
    std::shared_ptr<MapContent_t> content;
    std::uint64_t used = 0;
};

/// The maps that the calling thread has open, by product and map id.
using Opened_t = std::map<std::pair<std::uint32_t, std::uint32_t>, OpenedMap_t>;

// Each thread has its own maps because a content is not fixed once opened: its const methods
// change the selected level and the elevation buffers without a lock.
Opened_t& Opened()
{
    thread_local Opened_t opened;
    return opened;
}

// A counter orders the uses without a clock, and no two uses on a thread are equal. It starts at
// 1, so the 0 of a new OpenedMap_t ranks before any real use. Values of different threads cannot
// be compared.
std::uint64_t NextUse()
{
    thread_local std::uint64_t uses = 0;
    return ++uses;
}

// An empty box meets nothing, whatever the map's bounds are.
bool Meets(const MDB_rect_type& rect, const geo::Box_t& box)
{
    return !box.IsEmpty() && ToBox(rect).Intersects(box);
}

// Returns the thread's content for the map, opening it on first use. A cached content is switched
// to the new resolution in place, so everyone on the thread who still holds it from an earlier
// call sees the change too.
std::shared_ptr<MapContent_t> Open(std::uint32_t productId, const MapData_t& data, std::uint8_t bits)
{
    auto& opened = Opened();
    const auto key = std::make_pair(productId, data.mapId);
    if (const auto found = opened.find(key); found != opened.end()) {
        found->second.used = NextUse();
        found->second.content->SetResolution(bits);
        return found->second.content;
    }
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(productId);
    const thr::CancelRequestedFunctor_t never;
    // No prompter is passed, so a missing medium throws here and the user is not asked.
    auto content = std::make_shared<MapContent_t>(
        Map_t(productId, OpenTileDatabase(product, data.name, {}, nullptr, never), data.name), bits);
    // Entered only after the map has opened; a failure leaves no entry behind, and the next call
    // tries again.
    opened.emplace(key, OpenedMap_t{content, NextUse()});
    return content;
}

} // namespace

MapContent_t::MapContent_t(Map_t map, std::uint8_t resolutionBits) : map_(std::move(map))
{
    // The lines below read the header and select a level, both of which need an open map.
    glo::Assert(map_.IsOpen());
    const auto header = map_.GetHeader();
    productCode_ = header.productCode;
    drawnLast_ = header.transparent;
    backgroundKind_ = map_.GetBackgroundKind();
    SetResolution(resolutionBits);
}

void MapContent_t::SetResolution(std::uint8_t bits) const
{
    // Contents are reused for call after call, mostly at the same resolution, so an unchanged
    // request costs nothing. The new bits are remembered only after the level was selected: if
    // that throws, the same request is tried again next time.
    if (bits == bits_)
        return;
    map_.SelectLevelByBits(bits);
    bits_ = bits;
}

std::uint32_t MapContent_t::GetMapId() const
{
    return map_.GetMapId();
}

// Asks the map for the level in use instead of returning the bits last requested.
std::uint8_t MapContent_t::GetResolutionBits() const
{
    return map_.GetCurrentLevelBits();
}

geo::Box_t MapContent_t::GetBounds() const
{
    return map_.GetBounds();
}

// The search runs on the level currently selected. An empty box is translated to the engine's own
// empty rectangle and never reaches FromBox.
MapSearch_t MapContent_t::Search(const geo::Box_t& box, const Criteria_t& criteria) const
{
    return {map_.GetCurrentLevelBits(), box.IsEmpty() ? *MDB_empty_rect() : FromBox(box), criteria};
}

// The feature passed to the visitor is a temporary and ends with the call, so a visitor that wants
// to keep it must copy it.
void MapContent_t::SearchAreas(const geo::Box_t& box, const Criteria_t& criteria,
                               const std::function<void(const map::MapFeature_t&)>& visit) const
{
    for (const auto& area : map_.SearchAreas(Search(box, criteria)))
        visit(ToFeature(area));
}

void MapContent_t::SearchLines(const geo::Box_t& box, const Criteria_t& criteria,
                               const std::function<void(const map::MapFeature_t&)>& visit) const
{
    for (const auto& line : map_.SearchLines(Search(box, criteria)))
        visit(ToFeature(line));
}

void MapContent_t::SearchPoints(const geo::Box_t& box, const Criteria_t& criteria,
                                const std::function<void(const map::MapPointFeature_t&)>& visit) const
{
    for (const auto& point : map_.SearchPoints(Search(box, criteria))) {
        map::MapPointFeature_t out;
        out.point.type = point.type;
        out.point.subtype = point.subtype;
        out.point.labelId = point.labelId;
        out.point.valueKind = point.valueKind;
        out.point.valueCode = point.valueCode;
        out.point.qualifier = point.valueQualifier;
        out.point.soundingUnit = point.valueUnit;
        out.point.value = point.value;
        out.point.pointId = point.id;
        out.point.poiReference = point.record.poiReference;
        out.position = ToPosition(point.position);
        // Classes 0 and 1 both come out as 0; from 2 upwards the class is kept.
        out.objectClass = point.attributes.attributeClass > 1 ? point.attributes.attributeClass : 0;
        out.wedgeBearing = GetBearing(point);
        out.navaid = map_.IsNavaid(point);
        // Reading these records can fail for a single point, and that must not end the search for
        // the rest. The visitor is called after the block, so an exception of its own is not
        // swallowed here.
        try {
            if (out.navaid) {
                const auto navaid = map_.GetNavaid(point);
                out.topmark = navaid->topmark;
                // Only the first light of a navaid gives its sectors; further lights are not
                // passed on.
                if (!navaid->lights.empty())
                    for (const auto& sector : navaid->lights.front().sectors)
                        out.sectors.push_back({sector.start, sector.end, sector.colorKind, sector.range});
            } else {
                for (const auto& sector : map_.GetLightSectors(point))
                    out.sectors.push_back({sector.start, sector.end, sector.colorKind, sector.range});
            }
        } catch (const MdbException_t&) {
            // A light or navaid record that cannot be read is drawn without its sectors and topmark.
            out.sectors.clear();
            // Both are reset because the failure may come after the topmark or some of the sectors
            // were already stored.
            out.topmark = 0;
        }
        visit(out);
    }
}

std::vector<std::uint8_t> MapContent_t::GetRasterImage(std::uint32_t index) const
{
    return map_.GetRasterImage(index);
}

std::wstring MapContent_t::FindLabel(std::uint32_t id, bool extended) const
{
    // The extended fields follow the name in the stored text itself (a summit's height after the code 31), so the
    // whole text is kept; the label's separate extra part is another thing.
    return map_.FindLabel(id, extended ? MDB_label_whole : 0);
}

// Builds the engine's record again from the fields that SearchPoints handed out, since the drawn
// point no longer has the original. A field the label lookup needs must therefore travel through
// both places.
std::pair<std::wstring, std::uint32_t> MapContent_t::GetLabelAndId(const map::LabelPoint_t& point,
                                                                   std::uint32_t flags) const
{
    MDB_point_type record;
    record.type = point.type;
    record.subtype = point.subtype;
    record.id = point.pointId;
    record.label = point.labelId;
    record.poiReference = point.poiReference;
    return map_.GetLabelAndId(PointFromRecord(record), flags);
}

std::pair<std::wstring, std::uint32_t> MapContent_t::GetLineLabelAndId(const map::LabelLine_t& line) const
{
    Line_t record;
    record.type = line.type;
    record.subtype = line.subtype;
    record.id = line.lineId;
    record.labelId = line.labelId;
    record.roadOffset = line.roadOffset;
    return map_.GetLineLabelAndId(record, 0);
}

std::uint32_t MapContent_t::GetLocale() const
{
    return map_.GetLocale();
}

// Loads the elevation level that suits the spacing and keeps it for later calls. False means the
// map has no usable level; a level that exists but cannot be prepared throws. It has to succeed
// before demTiles_ is used.
bool MapContent_t::PrepareDem(double spacing) const
{
    auto& workArea = map_.GetWorkArea();
    // demLevel_ is negative until a level has been loaded, so the header is not read again after
    // that.
    if (demLevel_ < 0 && MDB_read_dem_header(&workArea, 0) != MDB_ok)
        return false;
    // The finest level whose samples lie no closer than the grid's, else the coarsest there is.
    int chosen = -1;
    // With sample spacings of 10, 20 and 40, a wanted 15 stops at 20, and a wanted 100 runs to the
    // end and keeps 40. Levels with a record size of 0 are empty and passed over.
    for (int level = 0; level < MDB_dem_levels; ++level) {
        const MDB_dem_level_type& record = workArea.dem.levels[0][level];
        if (record.tableRecordSize == 0)
            continue;
        chosen = level;
        if (record.longitudeSpacing >= spacing)
            break;
    }
    if (chosen < 0)
        return false;
    // The level is already loaded, so its buffer and the decoded tiles stay as they are.
    if (chosen == demLevel_)
        return true;
    const auto level = static_cast<std::uint8_t>(chosen);
    demLevelBuffer_.assign(MDB_dem_buffer_size(&workArea, level), 0);
    if (const auto status = MDB_prepare_dem_level(&workArea, level, demLevelBuffer_.data(),
                                                  static_cast<std::uint32_t>(demLevelBuffer_.size()), nullptr))
        throw MdbException_t{status};
    demLevel_ = chosen;
    // Decoded tiles belong to one level.
    demTiles_ = std::make_unique<DemTileCache_t>(1024);
    return true;
}

// Passes the slopes of a grid over the box to the callback, one band at a time. False means there
// is nothing to shade and no band was sent. A failure while building throws, possibly after some
// bands have already gone out.
bool MapContent_t::QueryDem(const geo::Box_t& box, std::int32_t columns, std::int32_t rows,
                            const std::function<void(const map::DemBand_t&)>& band) const
{
    if (!map_.HasDemData() || box.IsEmpty() || columns <= 0 || rows <= 0)
        return false;
    // The spacing wanted is the box's width per column: a width of 4096 over 256 columns asks for
    // 16.
    if (!PrepareDem(static_cast<double>(box.GetWidth()) / columns))
        return false;

    // The engine's callbacks are plain functions without captures, so all they need travels
    // through this object. It lives on the stack and is used only while the grid is being built.
    struct Context_t {
        MDB_work_area_tag_type* workArea;
        const std::function<void(const map::DemBand_t&)>* band;
        double latitudeCosine;
        // Towards the poles the cosine nears zero; the lower limit keeps the east-west span above
        // zero, as it is divided by later.
        std::vector<std::int32_t> samples;
    } context{&map_.GetWorkArea(), &band, std::max(std::cos(box.GetCenter().GetLatitudeRadians()), 1e-6), {}};

    constexpr std::uint32_t BandRows = 16;
    // Three values for each pixel and room for 16 full rows: 256 columns need 3 * 256 * 16 = 12288
    // values.
    demValues_.assign(3 * static_cast<std::size_t>(columns) * BandRows, 0);
    demBlock_.resize(1 << 16);
    int shading = 0;
    MDB_elevation_grid_request_type request;
    request.outputs = MDB_grid_slope;
    request.values = demValues_.data();
    request.capacity = static_cast<std::uint32_t>(demValues_.size());
    request.shading = &shading;
    request.shadingEntries = 1;
    request.block = demBlock_.data();
    request.blockCount = static_cast<std::uint32_t>(demBlock_.size());
    request.columns = static_cast<std::uint32_t>(columns);
    request.rows = static_cast<std::uint32_t>(rows);
    request.rectangle = FromBox(box);
    request.cache = demTiles_->Get();
    request.context = &context;
    request.maps = [](std::uint32_t previous, const MDB_rect_type*, MDB_work_area_tag_type** workArea,
                      void* data) -> MDB_status_type {
        // Offers this map when previous is 0 and nothing after it, so the grid is built from this
        // map alone.
        if (previous != 0)
            return MDB_not_found;
        *workArea = static_cast<Context_t*>(data)->workArea;
        return MDB_ok;
    };
    request.batch = [](const MDB_elevation_batch_type* batch, void* data) -> MDB_status_type {
        auto& context = *static_cast<Context_t*>(data);
        // Elevations are in 1/256 metre and their differences span two samples each way. The band states one
        // ground distance, the north-south span in the same units, and the east-west difference is brought to it.
        const double north = batch->latitudeSpan * geo::EarthCircumference / geo::SemicirclesPerCircle;
        const double east =
            batch->longitudeSpan * geo::EarthCircumference / geo::SemicirclesPerCircle * context.latitudeCosine;
        // A batch without extent has no slope to state. It is skipped, and the OK lets the
        // remaining batches go on.
        if (north <= 0 || east <= 0)
            return MDB_ok;
        // At 60 degrees latitude the cosine is 0.5, so with equal spans in degrees the scale is 2:
        // an east-west difference of 10 becomes 20 over the north-south distance.
        const double eastScale = north / east;
        // The values are scaled on a copy, since the batch is read-only. Each pixel has the
        // east-west difference, the north-south difference and the elevation, in this order.
        context.samples.assign(batch->values, batch->values + 3 * std::size_t{batch->pixels});
        for (std::size_t i = 0; i < batch->pixels; ++i) {
            auto* sample = &context.samples[3 * i];
            // One missing value spoils the slope, so both differences are marked together and a
            // reader finds the mark in either.
            if (sample[0] == map::NoDemData || sample[1] == map::NoDemData || sample[2] == MDB_no_elevation) {
                sample[0] = sample[1] = map::NoDemData;
                continue;
            }
            // A double beyond the range of a 32-bit integer must not be converted to one; 1e9 lies
            // within it.
            sample[0] = static_cast<std::int32_t>(std::clamp(sample[0] * eastScale, -1e9, 1e9));
        }
        // A batch runs along the rows of its band of columns, and may begin and end inside a row: whole rows go
        // out as one band, the rest row by row.
        map::DemBand_t out;
        // In 1/256 metre like the elevations, so a span of 30 metres is stated as 7680.
        out.spacing = static_cast<std::int64_t>(north * 256);
        // The width is a divisor below and must not be zero.
        if (batch->bandColumns == 0)
            return MDB_ok;
        const std::uint32_t width = batch->bandColumns;
        // Counts pixels from the band's left edge in the first row. With bandColumn 100,
        // bandColumns 50, firstColumn 120 and 190 pixels it starts at 20: 30 pixels finish the
        // first row, 150 go out as three whole rows, and the last 10 begin the fifth row at column
        // 100.
        std::uint32_t place = batch->firstColumn - batch->bandColumn;
        for (std::size_t done = 0; done < batch->pixels;) {
            const std::uint32_t inRow = place % width;
            std::size_t count = std::min<std::size_t>(width - inRow, batch->pixels - done);
            std::uint32_t rows = 1;
            if (inRow == 0 && count == width) {
                rows = static_cast<std::uint32_t>((batch->pixels - done) / width);
                count = std::size_t{rows} * width;
            }
            out.firstRow = static_cast<std::int32_t>(batch->firstRow + place / width);
            out.firstColumn = static_cast<std::int32_t>(batch->bandColumn + inRow);
            out.columns = static_cast<std::int32_t>(rows == 1 ? count : width);
            out.rows = static_cast<std::int32_t>(rows);
            // Offsets count values, three to a pixel. The span points into the context's samples,
            // which the next batch overwrites, so the receiver must not keep it.
            out.samples = std::span<const std::int32_t>(context.samples).subspan(3 * done, 3 * count);
            (*context.band)(out);
            done += count;
            place += static_cast<std::uint32_t>(count);
        }
        return MDB_ok;
    };
    if (const auto status = MDB_build_elevation_grid(&request))
        throw MdbException_t{status, L"Elevation of the map " + std::to_wstring(map_.GetMapId()) + L" failed, status " +
                                         std::to_wstring(status)};
    return true;
}

// Lists the maps to draw at this resolution. The base map is included wherever the box lies;
// detail maps only when composing, and only where their bounds meet the box.
std::vector<std::shared_ptr<const map::MapContentIntf_t>> ProductMapSource_t::OpenMaps(std::uint32_t productId,
                                                                                       const geo::Box_t& box,
                                                                                       std::uint8_t resolutionBits,
                                                                                       bool compose) const
{
    std::vector<std::shared_ptr<const map::MapContentIntf_t>> maps;
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return maps;
    for (const auto& data : GetProductMaps(productId)) {
        if (!data.isBaseMap && (!compose || !Meets(data.bounds, box)))
            continue;
        try {
            auto content = Open(productId, data, resolutionBits);
            // A detail map whose top level has 14 bits is left out at 12. It stays open in the
            // thread's cache all the same.
            if (data.isBaseMap || content->GetMap().GetTopLevelBits() <= resolutionBits)
                maps.push_back(std::move(content));
        } catch (const glo::Assert_t&) {
            // This handler stands before the general one so that a failed assertion is not
            // mistaken for an unreadable tile.
            throw;
        } catch (const glo::Exception_t&) {
            // A tile that cannot be read draws nothing; the rest of the map still does.
        }
    }
    return maps;
}

// Works from the product's map list alone and opens nothing. The base map counts as well when its
// bounds meet the box.
std::uint32_t ProductMapSource_t::CountMaps(std::uint32_t productId, const geo::Box_t& box) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return 0;
    std::uint32_t count = 0;
    for (const auto& data : GetProductMaps(productId))
        if (Meets(data.bounds, box))
            ++count;
    return count;
}

// Gives the bounds of the first base map, or the whole world when the product is unknown, has no
// base map, or its base map does not open.
geo::Box_t ProductMapSource_t::GetBounds(std::uint32_t productId) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return geo::Box_t::World();
    for (const auto& data : GetProductMaps(productId))
        if (data.isBaseMap) {
            try {
                // Opening with 0 bits also sets a cached base map to that resolution; OpenMaps
                // selects its own again.
                return Open(productId, data, 0)->GetMap().GetBounds();
            } catch (const glo::Assert_t&) {
                throw;
            } catch (const glo::Exception_t&) {
                break;
            }
        }
    return geo::Box_t::World();
}

namespace {

/// What the calling thread's open base map of the product gives; `none` when the product has no base map that
/// opens.
template <class Read_t>
std::uint8_t ReadBaseMap(std::uint32_t productId, const std::vector<MapData_t>& maps, Read_t read)
{
    // The first base map decides: if it does not open, the result is 0 and no other is tried.
    for (const auto& data : maps)
        if (data.isBaseMap) {
            try {
                return read(Open(productId, data, 0)->GetMap());
            } catch (const glo::Assert_t&) {
                throw;
            } catch (const glo::Exception_t&) {
                break;
            }
        }
    return 0;
}

} // namespace

std::uint8_t ProductMapSource_t::GetTopLevelBits(std::uint32_t productId) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return 0;
    return ReadBaseMap(productId, GetProductMaps(productId), [](const Map_t& map) { return map.GetTopLevelBits(); });
}

std::uint8_t ProductMapSource_t::GetTopDataLevelBits(std::uint32_t productId) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return 0;
    return ReadBaseMap(productId, GetProductMaps(productId),
                       [](const Map_t& map) { return map.GetTopDataLevelBits(); });
}

// Tells whether at least one detail map opens, stopping at the first that does. Maps are opened
// directly and closed again, so the thread's cache and its order of use stay untouched.
map::DetailMapCheck_t ProductMapSource_t::CheckDetailMaps(std::uint32_t productId) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return map::DetailMapCheck_t::NoneOpenable;
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(productId);
    const thr::CancelRequestedFunctor_t never;
    for (const auto& data : GetProductMaps(productId)) {
        if (data.isBaseMap)
            continue;
        try {
            const Map_t opened{productId, OpenTileDatabase(product, data.name, {}, nullptr, never), data.name};
            if (opened.IsOpen())
                return map::DetailMapCheck_t::Openable;
        } catch (const fil::MediaUnavailable_t&) {
            // A missing medium ends the check at once, whereas a damaged tile only moves it on to
            // the next.
            return map::DetailMapCheck_t::MediumUnavailable;
        } catch (const glo::Assert_t&) {
            throw;
        } catch (const glo::Exception_t&) {
            // This tile is missing or damaged; another may still open.
        }
    }
    return map::DetailMapCheck_t::NoneOpenable;
}

// A null result stands for the usual looks, whether the product has no styles, an empty set of
// them, or a file that cannot be read.
std::shared_ptr<const map::CustomDrawTypesIntf_t> ProductMapSource_t::GetCustomDrawTypes(std::uint32_t productId) const
{
    try {
        // The qualifier is needed: without it the name would find this method instead of the
        // function in the namespace.
        if (auto types = mpl::GetCustomDrawTypes(productId); types && types->HasEntries())
            return std::make_shared<CustomDrawTypes_t>(std::move(types));
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t& failure) {
        // A damaged draw-style file leaves the maps in their usual looks.
        glo::LogNonfatalException(failure);
    }
    return nullptr;
}

// Gives the product of the map this thread used last, or 0 when it has none open.
std::uint32_t ProductMapSource_t::GetThreadProductId() const
{
    const auto& opened = Opened();
    if (opened.empty())
        return 0;
    return std::ranges::max_element(opened, {}, [](const auto& entry) { return entry.second.used; })->first.first;
}

// Affects the calling thread only. A content that a caller still holds lives on until that pointer
// goes.
void ProductMapSource_t::ReleaseProduct(std::uint32_t productId) const
{
    std::erase_if(Opened(), [&](const auto& entry) { return entry.first.first == productId; });
}

void ProductMapSource_t::ReleaseThreadMaps() const
{
    auto& opened = Opened();
    // Drops the map unused for longest first: of uses 3, 8 and 5, the one with 3 goes.
    while (opened.size() > KeptThreadMaps)
        opened.erase(std::ranges::min_element(opened, {}, [](const auto& entry) { return entry.second.used; }));
}

} // namespace mpl
