/*
 * Opens one map through the engine and offers its contents as plain values: header, levels,
 * features, labels, marine attributes, navaids and road addresses. The level, window, exclusion
 * and filters of a search live in the engine's work area, which methods reach through GetWorkArea
 * and which must be open. Search sets that state from a MapSearch_t, walks the objects and puts
 * the state back; its callers copy each record before the engine's buffers are used again.
 * MapStateSaver_t does the same for a whole block of calls.
 */
#include "mpl_access/Map.h"

#include "geo/Geodesy.h"
#include "glo/Assert.h"
#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/Text.h"
#include "glo/ThreadSafety.h"
#include "mdb/Dem.h"
#include "mdb/Images.h"
#include "mdb/Labels.h"
#include "mdb/Layout.h"
#include "mdb/Lights.h"
#include "mdb/MapInfo.h"
#include "mdb/Navaid.h"
#include "mdb/Places.h"
#include "mdb/Searches.h"
#include "mdb/Subdivisions.h"
#include "mpl/Callbacks.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl/Units.h"
#include "mpl_access/DrawTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string_view>

namespace mpl {

namespace {

constexpr std::uint32_t UpdateFlagBit = 28;
// The two low bits of the tree flags give the ground a chart lays under its features (0 none, 1 white, 2 the chart
// ground); the next one marks a map drawn over its neighbours. They are apart, so that a map with the chart ground
// is not drawn over everything beside it.
constexpr std::uint32_t BackgroundKindMask = 0x3;
constexpr std::uint32_t DrawnLastFlag = 0x4;
constexpr std::uint32_t LabelBufferSize = 1024;
// About 111195 metres, from a sphere of radius 6371 km.
constexpr double MetresPerDegree = 6371000.0 * std::numbers::pi / 180.0;
// A full circle has 2^32 semicircles, so a degree has about 11930465 and a metre along a meridian
// about 107.3.
constexpr double SemicirclesPerDegree = 2147483648.0 / 180.0;

void Check(std::uint32_t status)
{
    if (status != MDB_ok)
        throw MdbException_t(status);
}

/// Semicircles, kept inside the range of latitudes and longitudes.
std::int32_t Clamp(double semicircles, double limit)
{
    // The clamp has to come before the cast, because converting a double outside the integer's
    // range is undefined.
    return static_cast<std::int32_t>(std::clamp(semicircles, -limit, limit));
}

// The smallest box of latitudes and longitudes around a circle, roughly. At 60 degrees north a
// radius of 1000 m spans about 107293 semicircles of latitude each way, and twice that in
// longitude, since the cosine there is 0.5.
MDB_rect_type BoxAround(const scposn_type& centre, double radiusMetres)
{
    const double latitudeSpan = radiusMetres / MetresPerDegree * SemicirclesPerDegree;
    const double cosine = std::cos(centre.lat / SemicirclesPerDegree * std::numbers::pi / 180.0);
    // Close to a pole the cosine nears 0 and the division would explode, so the span becomes the
    // whole circle.
    const double longitudeSpan = cosine > 1e-6 ? latitudeSpan / cosine : 2147483647.0;
    constexpr double Pole = 1073741824.0;
    constexpr double Meridian = 2147483647.0;
    MDB_rect_type box;
    box.north = Clamp(centre.lat + latitudeSpan, Pole);
    box.south = Clamp(centre.lat - latitudeSpan, Pole);
    // A span of half a circle or more covers all longitudes. A smaller one is added in unsigned
    // arithmetic, where overflow wraps instead of being undefined: 179 degrees plus 2 gives -179.
    if (longitudeSpan >= Meridian) {
        box.east = MDB_world_rect.east;
        box.west = MDB_world_rect.west;
    } else {
        // Longitudes wrap: the engine reads a box whose east lies west of its west as crossing 180 degrees.
        box.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(centre.lon) +
                                             static_cast<std::uint32_t>(longitudeSpan));
        box.west = static_cast<std::int32_t>(static_cast<std::uint32_t>(centre.lon) -
                                             static_cast<std::uint32_t>(longitudeSpan));
    }
    return box;
}

/// A plane around the centre, in metres: good for the short distances of a search circle.
struct Plane_t {
    // The cosine is taken once, at the centre's latitude, so east-west distances grow less exact
    // the farther a point lies to the north or south.
    explicit Plane_t(const scposn_type& centre)
        : centre_(centre), cosine_(std::cos(centre.lat / SemicirclesPerDegree * std::numbers::pi / 180.0))
    {
    }

    std::pair<double, double> operator()(const scposn_type& p) const
    {
        // The unsigned difference read as signed takes the short way round: from 179 to -179
        // degrees it is 2 degrees, not -358.
        const double dLon =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lon) - static_cast<std::uint32_t>(centre_.lon));
        const double dLat = static_cast<double>(p.lat) - centre_.lat;
        return {dLon / SemicirclesPerDegree * MetresPerDegree * cosine_, dLat / SemicirclesPerDegree * MetresPerDegree};
    }

    // The centre is the origin of the plane, so this is the least distance of the origin from the
    // segments. For one from (-3, 4) to (3, 4), dx is 6, length is 36, t is 18 / 36 = 0.5, the
    // foot is (0, 4) and the distance 4. An empty list gives infinity.
    double DistanceToLine(const std::vector<scposn_type>& points) const
    {
        if (points.size() == 1) {
            const auto [x, y] = (*this)(points[0]);
            return std::hypot(x, y);
        }
        double best = HUGE_VAL;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [ax, ay] = (*this)(points[i - 1]);
            const auto [bx, by] = (*this)(points[i]);
            const double dx = bx - ax;
            const double dy = by - ay;
            // This is the square of the length, which is what the projection below divides by.
            const double length = dx * dx + dy * dy;
            // Clamping t keeps the foot between the ends of the segment. Two equal points have
            // length 0, and t = 0 then measures to the point itself without a division by zero.
            const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
        }
        return best;
    }

private:
    scposn_type centre_;
    double cosine_;
};

// Counts the edges that a ray from the point towards the east crosses; an odd number means inside.
// The point is the plane's origin, and j starts at the last corner so that the closing edge is
// counted. The edge from (4, 1) to (2, -1) meets the axis at x = 3, which is above 0 and flips the
// result. An empty polygon gives false, as the loop does not run.
bool Contains(const std::vector<scposn_type>& polygon, const scposn_type& p)
{
    const Plane_t plane(p);
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = plane(polygon[i]);
        const auto [xj, yj] = plane(polygon[j]);
        // Treating 0 as not above makes a corner that lies on the ray count once for edges passing
        // through it. It also guarantees that yj - yi is not 0.
        if ((yi > 0) != (yj > 0) && 0 < (xj - xi) * (0 - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

/// The marine value fields of a point from its attributes.
void SetMarineValues(Point_t& point)
{
    const auto& a = point.attributes;
    // For classes 0 and 1 the point keeps its default marine fields.
    if (a.attributeClass <= 1)
        return;
    // Set for every class above 1, also those that the switch gives no value, such as lights. A
    // valueKind alone therefore does not promise a value.
    point.valueKind = a.attributeClass;
    switch (a.attributeClass) {
    case layout::DepthClass:
    case layout::HeightClass:
    case layout::DepthRangeClass:
        point.valueCode = a.unit;
        point.value = a.first;
        break;
    case layout::ColourClass:
        point.valueCode = a.code;
        break;
    case layout::SoundingClass:
        point.valueCode = a.codeC;
        point.valueUnit = a.codeA;
        point.value = static_cast<std::int32_t>(a.value);
        // A value in a unit that has no conversion to metres is no value: readers convert every value they
        // are told is there.
        point.valueQualifier = a.codeA <= MdbUnitsConverter::Fathoms ? a.codeB : 0;
        break;
    default:
        break;
    }
}

} // namespace

Point_t PointFromRecord(const MDB_point_type& record, const MDB_object_attributes_type* attributes)
{
    Point_t point;
    point.type = record.type;
    point.subtype = record.subtype;
    point.id = record.id;
    point.labelId = record.label;
    point.position = record.position;
    point.record = record;
    // The pointer leads to the caller's attribute buffer, which may be gone or reused when the
    // point is read; the attributes are copied separately. The rest of the record is kept because
    // label, name and navaid lookups start from it.
    point.record.decoded = nullptr;
    if (attributes) {
        point.attributes = *attributes;
        SetMarineValues(point);
    }
    return point;
}

namespace {

Feature_t FromRecord(const MDB_feature_type& record)
{
    Feature_t feature;
    feature.type = record.type;
    feature.subtype = record.subtype;
    feature.id = record.id;
    feature.labelId = record.label;
    feature.roadOffset = record.roadOffset;
    feature.oneWay = record.oneWay;
    feature.bounds = record.bounds;
    // The smaller of the two numbers bounds the copy, so a record that reports more points than
    // its buffer has room for is not read past the buffer's end.
    feature.points.assign(record.points, record.points + std::min(record.count, record.capacity));
    if (record.decoded)
        feature.attributes = *record.decoded;
    return feature;
}

/// The label up to its end, a pair of surrogates one character.
std::wstring LabelText(const std::vector<char16_t>& buffer)
{
    // Without a zero the search stops at the buffer's end and the whole buffer is the text.
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    return glo::FromUtf16(std::u16string_view{buffer.data(), static_cast<std::size_t>(end - buffer.begin())});
}

/// Sets a kind's filter of the work area for the length of a search.
class SearchState_t {
public:
    SearchState_t(MDB_work_area_tag_type& w, Criteria_t& filter)
        : w_(w), filter_(filter), saved_(filter), window_(w.window), level_(w.currentLevel)
    {
    }
    // Runs as well when a callback ends the search early or an exception leaves it, so the work
    // area is left with the filter, window and level it came with.
    ~SearchState_t()
    {
        filter_ = saved_;
        w_.window = window_;
        w_.currentLevel = level_;
    }
    SearchState_t(const SearchState_t&) = delete;
    SearchState_t& operator=(const SearchState_t&) = delete;

private:
    MDB_work_area_tag_type& w_;
    Criteria_t& filter_;
    Criteria_t saved_;
    MDB_rect_type window_;
    std::uint8_t level_;
};

} // namespace

namespace {

// Leads from a work area's address to its product, since the engine's callback for type names
// receives nothing but the work area. Maps may be opened on several threads, hence the lock.
struct Areas_t {
    glo::Mutex_t lock;
    std::map<const MDB_work_area_tag_type*, std::uint32_t> products GLO_GUARDED_BY(lock);
};

Areas_t& Areas()
{
    static Areas_t areas;
    return areas;
}

/// The names that a product's draw styles give its feature types, for the engine's type labels.
bool ProductTypeName(const MDB_work_area_tag_type* workArea, std::uint32_t featureClass, std::uint32_t type,
                     std::uint32_t subtype, std::wstring& name)
{
    const auto product = MapWorkArea_t::FindProduct(workArea);
    if (!product)
        return false;
    try {
        const auto styles = GetCustomDrawTypes(*product);
        if (!styles)
            return false;
        const auto code = static_cast<std::uint16_t>(type);
        const auto sub = static_cast<std::uint8_t>(subtype);
        // Stays empty for a feature class other than the three below, and for a type that the file
        // gives no style; both end in false.
        glo::Optional_t<std::uint32_t> labels;
        if (featureClass == AreaClass) {
            if (const auto style = styles->FindAreaStyle(code, sub))
                labels = style->labels;
        } else if (featureClass == LineClass) {
            if (const auto style = styles->FindLineStyle(code, sub))
                labels = style->labels;
        } else if (featureClass == PointClass) {
            if (const auto style = styles->FindPointStyle(code, sub))
                labels = style->labels;
        }
        if (!labels)
            return false;
        name = styles->GetName(*labels, MdbGetLanguage());
        return !name.empty();
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        // A style file that cannot be opened or read only means that there is no name from it; the
        // label lookup that asked is not broken off.
        return false;
    }
}

} // namespace

MapWorkArea_t::MapWorkArea_t(std::uint32_t productId) : productId_(productId)
{
    // The source of type names is one for the process, so the first work area installs it and
    // later ones skip the step.
    static std::once_flag installed;
    std::call_once(installed, [] { SetTypeNameSource(ProductTypeName); });
    auto& areas = Areas();
    const glo::Lock_t guard{areas.lock};
    areas.products[this] = productId;
}

MapWorkArea_t::~MapWorkArea_t()
{
    MDB_close_map(this);
    auto& areas = Areas();
    const glo::Lock_t guard{areas.lock};
    // The entry goes with the object, because a work area that belongs to no product may later lie
    // at the same address.
    areas.products.erase(this);
}

glo::Optional_t<std::uint32_t> MapWorkArea_t::FindProduct(const MDB_work_area_tag_type* workArea)
{
    auto& areas = Areas();
    const glo::Lock_t guard{areas.lock};
    const auto found = areas.products.find(workArea);
    if (found == areas.products.end())
        return {};
    return found->second;
}

Map_t::Map_t(std::uint32_t productId, MapsDatabase_t database, std::string_view mapName, std::string_view)
    : productId_(productId), database_(std::move(database)), mapName_(mapName)
{
    // Tested ahead of the engine call so that the error names the map.
    if (!database_.IsSet())
        throw MapException_t(L"No maps database for the map " + glo::ToWide(mapName, glo::DefaultCodePage));
    Open();
}

// The work area is prepared in a local pointer and becomes the member only at the end. When the
// engine refuses the map, the exception destroys the new area, which closes it, and the member is
// as before.
void Map_t::Open()
{
    auto workArea = std::make_unique<MapWorkArea_t>(productId_);
    Check(MDB_open_map(workArea.get(), mapName_.c_str(), "", database_.Get()));
    // Marine charts and newer maps keep most of their lines and areas as extended objects.
    workArea->options = MDB_include_extended_areas | MDB_include_extended_lines;
    workArea_ = std::move(workArea);
}

// Two maps never share a work area: the copy opens the map again from the same database and then
// takes over level, window, exclusion and filters. The copy of a closed map is closed but keeps
// its name and search circle.
Map_t::Map_t(const Map_t& other)
    : productId_(other.productId_),
      database_(other.database_),
      mapName_(other.mapName_),
      centre_(other.centre_),
      radius_(other.radius_)
{
    if (!other.IsOpen())
        return;
    Open();
    auto& w = *workArea_;
    const auto& o = *other.workArea_;
    w.currentLevel = o.currentLevel;
    w.window = o.window;
    w.exclusion = o.exclusion;
    w.pointFilter = o.pointFilter;
    w.lineFilter = o.lineFilter;
    w.areaFilter = o.areaFilter;
}

Map_t& Map_t::operator=(const Map_t& other)
{
    // The copy is complete before it is moved in, so a map that cannot be opened leaves this one
    // unchanged.
    if (this != &other)
        *this = Map_t(other);
    return *this;
}

Map_t::~Map_t() = default;

void Map_t::Close()
{
    workArea_.reset();
}

// Gives changeable engine state even from a const map, which is why const getters can call engine
// functions that take the work area. The reference ends with Close or the next Open.
MapWorkArea_t& Map_t::GetWorkArea() const
{
    glo::Assert(IsOpen());
    return *workArea_;
}

std::uint32_t Map_t::GetMapId() const
{
    return GetWorkArea().mapId;
}

MapHeader_t Map_t::GetHeader() const
{
    auto& w = GetWorkArea();
    MapHeader_t header;
    header.mapId = w.mapId;
    header.bounds = w.bounds;
    header.identity = w.mapId;
    // Capped before it is narrowed: a priority of 300 becomes 255, where a bare cast would give
    // 44.
    header.priority = static_cast<std::uint8_t>(std::min<std::uint16_t>(w.tree.priority, 0xFF));
    header.transparent = (w.tree.flags & DrawnLastFlag) != 0;
    MDB_map_info_type info;
    // A map whose information cannot be read still gets a header, with the product code at its
    // default.
    if (MDB_get_map_info(&w, &info, 0, nullptr) == MDB_ok)
        header.productCode = info.family;
    return header;
}

geo::Box_t Map_t::GetBounds() const
{
    return ToBox(GetWorkArea().bounds);
}

bool Map_t::HasUpdateFlag() const
{
    return GetWorkArea().tree.flags >> UpdateFlagBit & 1;
}

bool Map_t::HasDemData() const
{
    return GetWorkArea().dem.file != nullptr;
}

std::uint8_t Map_t::GetDemLevelForBits(std::uint8_t bits) const
{
    const auto& w = GetWorkArea();
    // The elevation levels and the levels of the tree are counted apart; read no further than both go.
    constexpr int levels = std::min(MDB_dem_levels, MDB_level_count);
    for (int level = 0; level < levels; ++level)
        if (w.dem.levels[0][level].tableRecordSize != 0 && w.tree.displayBits[level] == bits)
            return static_cast<std::uint8_t>(level);
    // The result 0 stands both for a match at the first level and for no match at all.
    return 0;
}

std::uint8_t Map_t::GetBackgroundKind() const
{
    // Two bits can hold 0 to 3; the value 3 is treated as 2.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(GetWorkArea().tree.flags & BackgroundKindMask, 2));
}

glo::CodePage_t Map_t::GetCodePage() const
{
    return GetWorkArea().label.codePage;
}

glo::LocaleId_t Map_t::GetLocale() const
{
    return CodePageToLocale(GetCodePage());
}

std::uint8_t Map_t::GetTopLevelBits() const
{
    const auto& tree = GetWorkArea().tree;
    return tree.displayBits[tree.highestLevel];
}

// Walks up from the lowest level and takes the first that has subdivisions and whose bit in
// levelMask is clear. With levels 0 to 3 and only bit 0 set in the mask, level 1 answers if it has
// subdivisions. When none qualifies, the lowest level's bits are given.
std::uint8_t Map_t::GetFinestLevelBits() const
{
    const auto& tree = GetWorkArea().tree;
    for (int level = tree.lowestLevel; level <= tree.highestLevel && level < MDB_level_count; ++level)
        if (tree.firstSubdivision[level] != 0 && !(tree.levelMask >> level & 1))
            return tree.displayBits[level];
    return tree.displayBits[tree.lowestLevel];
}

std::uint8_t Map_t::GetTopDataLevelBits() const
{
    const auto& tree = GetWorkArea().tree;
    // The same tests as for the finest level, walked from the top. The start is capped so that a
    // highest level beyond the arrays does not read past them.
    for (int level = std::min<int>(tree.highestLevel, MDB_level_count - 1); level >= tree.lowestLevel; --level)
        if (tree.firstSubdivision[level] != 0 && !(tree.levelMask >> level & 1))
            return tree.displayBits[level];
    return tree.displayBits[tree.highestLevel];
}

std::uint8_t Map_t::GetCurrentLevelBits() const
{
    const auto& w = GetWorkArea();
    return w.tree.displayBits[w.currentLevel];
}

// A level with exactly these bits that holds data is preferred; only without one is the choice
// left to the engine. The bits name a level by its coordinate precision, not by its place in the
// tree.
void Map_t::SelectLevelByBits(std::uint8_t bits)
{
    auto& w = GetWorkArea();
    for (int level = w.tree.lowestLevel; level <= w.tree.highestLevel && level < MDB_level_count; ++level)
        if (w.tree.displayBits[level] == bits && w.tree.firstSubdivision[level] != 0 &&
            !(w.tree.levelMask >> level & 1)) {
            w.currentLevel = static_cast<std::uint8_t>(level);
            return;
        }
    MDB_select_level(&w, bits, 0);
}

MDB_rect_type Map_t::GetSearchBox() const
{
    return GetWorkArea().window;
}

void Map_t::SetSearchBox(const MDB_rect_type& box)
{
    GetWorkArea().window = box;
}

void Map_t::SetSearchBox(const geo::Box_t& box)
{
    // An empty box is given to the engine as its own empty rectangle and is not converted by its
    // sides.
    GetWorkArea().window = box.IsEmpty() ? *MDB_empty_rect() : FromBox(box);
}

// The engine knows only the box around the circle; FindNearestPoints and FindNearestLines apply
// the radius itself afterwards. The call also clears the exclusion, so SetExcludedCircle has to
// come after it.
void Map_t::SetSearchCircle(const scposn_type& centre, double radiusMetres)
{
    auto& w = GetWorkArea();
    centre_ = centre;
    radius_ = radiusMetres;
    w.window = BoxAround(centre, radiusMetres);
    w.exclusion = *MDB_empty_rect();
}

void Map_t::SetExcludedCircle(const glo::Optional_t<scposn_type>& centre, double radiusMetres)
{
    // The engine gets the box around the circle here too, so its corners are excluded although
    // they lie beyond the radius. An empty centre lifts the exclusion.
    GetWorkArea().exclusion = centre ? BoxAround(*centre, radiusMetres) : *MDB_empty_rect();
}

const Criteria_t& Map_t::GetPointCriteria() const
{
    return GetWorkArea().pointFilter;
}

const Criteria_t& Map_t::GetLineCriteria() const
{
    return GetWorkArea().lineFilter;
}

const Criteria_t& Map_t::GetAreaCriteria() const
{
    return GetWorkArea().areaFilter;
}

void Map_t::SetPointCriteria(const Criteria_t& criteria)
{
    GetWorkArea().pointFilter = criteria;
}

void Map_t::SetLineCriteria(const Criteria_t& criteria)
{
    GetWorkArea().lineFilter = criteria;
}

void Map_t::SetAreaCriteria(const Criteria_t& criteria)
{
    GetWorkArea().areaFilter = criteria;
}

MapSearch_t Map_t::GetPointSearchParameters() const
{
    // A snapshot by value, so a caller can change one part for a single search, as FindAreaAt does
    // with the box, without touching the map's own state.
    return {GetCurrentLevelBits(), GetSearchBox(), GetPointCriteria()};
}

MapSearch_t Map_t::GetLineSearchParameters() const
{
    return {GetCurrentLevelBits(), GetSearchBox(), GetLineCriteria()};
}

MapSearch_t Map_t::GetAreaSearchParameters() const
{
    return {GetCurrentLevelBits(), GetSearchBox(), GetAreaCriteria()};
}

// Walks the objects of one kind and hands each to the callback as an MDB_point_type or an
// MDB_feature_type, according to the kind. The callback returns false to stop. It must copy what
// it wants to keep, since record, points and attributes are reused for the next object. The
// exclusion is not part of the parameters and stays in force as set on the map.
void Map_t::Search(MDB_overview_index kind, const MapSearch_t& search, const std::function<bool(void*)>& each)
{
    auto& w = GetWorkArea();
    auto& filter = kind == MDB_points ? w.pointFilter : kind == MDB_lines ? w.lineFilter : w.areaFilter;
    // Made before the level, window and filter are changed below, as it saves what it finds.
    const SearchState_t restore(w, filter);
    SelectLevelByBits(search.levelBits);
    w.window = search.box;
    filter = search.criteria;
    std::uint32_t status = MDB_ok;
    if (kind == MDB_points) {
        MDB_object_attributes_type attributes;
        MDB_point_type point;
        point.decoded = &attributes;
        for (status = MDB_first_point_in_window(&w, &point, nullptr); status == MDB_ok;
             status = MDB_next_point_in_window(&w, &point, nullptr)) {
            if (!each(&point))
                return;
            // The record starts blank for the next object, so that no field of the last one is
            // carried over. That clears the attribute pointer too, which is therefore set again.
            point = MDB_point_type{};
            point.decoded = &attributes;
        }
    } else {
        std::vector<scposn_type> points(MDB_all_points);
        MDB_object_attributes_type attributes;
        // Blanks the record between objects and ties it to the shared buffers again. One buffer
        // with room for the longest feature serves the whole walk.
        const auto reset = [&](MDB_feature_type& feature) {
            feature = MDB_feature_type{};
            feature.points = points.data();
            feature.capacity = static_cast<std::uint32_t>(points.size());
            feature.decoded = &attributes;
        };
        MDB_feature_type feature;
        reset(feature);
        const bool lines = kind == MDB_lines;
        for (status = lines ? MDB_first_line(&w, &feature, MDB_all_points, nullptr)
                            : MDB_first_area(&w, &feature, MDB_all_points, nullptr);
             status == MDB_ok; status = lines ? MDB_next_line(&w, &feature, MDB_all_points, nullptr)
                                              : MDB_next_area(&w, &feature, MDB_all_points, nullptr)) {
            if (!each(&feature))
                return;
            reset(feature);
        }
    }
    // A walk that reaches its end has the status not found, also when there was no object at all;
    // anything else is a failure.
    if (status != MDB_not_found)
        throw MdbException_t(status, L"Search of the map " + std::to_wstring(w.mapId) + L" failed, status " +
                                         std::to_wstring(status));
}

// The points are gathered in full before the return, so the walk is over when the caller uses the
// work area for labels or names.
std::vector<Point_t> Map_t::SearchPoints(const MapSearch_t& search)
{
    std::vector<Point_t> found;
    Search(MDB_points, search, [&](void* record) {
        const auto& point = *static_cast<MDB_point_type*>(record);
        found.push_back(PointFromRecord(point, point.decoded));
        return true;
    });
    return found;
}

std::vector<Line_t> Map_t::SearchLines(const MapSearch_t& search)
{
    std::vector<Line_t> found;
    Search(MDB_lines, search, [&](void* record) {
        found.push_back(FromRecord(*static_cast<MDB_feature_type*>(record)));
        return true;
    });
    return found;
}

std::vector<Area_t> Map_t::SearchAreas(const MapSearch_t& search)
{
    std::vector<Area_t> found;
    Search(MDB_areas, search, [&](void* record) {
        found.push_back(FromRecord(*static_cast<MDB_feature_type*>(record)));
        return true;
    });
    return found;
}

bool Map_t::HasLines()
{
    bool any = false;
    // The assignment notes the hit and its negation is false, so the walk stops at the first line
    // and does not read the rest.
    Search(MDB_lines, GetLineSearchParameters(), [&](void*) { return !(any = true); });
    return any;
}

bool Map_t::HasAreas()
{
    bool any = false;
    Search(MDB_areas, GetAreaSearchParameters(), [&](void*) { return !(any = true); });
    return any;
}

Point_t Map_t::GetPoint(std::uint32_t id)
{
    auto& w = GetWorkArea();
    MDB_object_attributes_type attributes;
    MDB_point_type point;
    point.id = id;
    point.decoded = &attributes;
    const auto level = w.currentLevel;
    const auto status = MDB_get_point_by_id(&w, &point, nullptr);
    // The level is put back before the status is tested, so that a failed lookup leaves the map's
    // level unchanged too.
    w.currentLevel = level;
    Check(status);
    return PointFromRecord(point, &attributes);
}

Line_t Map_t::GetLine(std::uint32_t id)
{
    std::vector<scposn_type> points(MDB_all_points);
    MDB_feature_type line;
    line.id = id;
    line.points = points.data();
    line.capacity = static_cast<std::uint32_t>(points.size());
    MDB_object_attributes_type attributes;
    line.decoded = &attributes;
    Check(MDB_get_line(&GetWorkArea(), &line, MDB_all_points, nullptr));
    // Copies points and attributes out of the local buffers, which end with this call.
    return FromRecord(line);
}

Area_t Map_t::GetArea(std::uint32_t id)
{
    std::vector<scposn_type> points(MDB_all_points);
    MDB_feature_type area;
    area.id = id;
    area.points = points.data();
    area.capacity = static_cast<std::uint32_t>(points.size());
    MDB_object_attributes_type attributes;
    area.decoded = &attributes;
    Check(MDB_get_area(&GetWorkArea(), &area, MDB_all_points, nullptr));
    return FromRecord(area);
}

// The buffer has 512 units of 16 bits while the engine is told its size in bytes, 1024. The flag
// for narrow text is masked out because the buffer is read as 16-bit text. A label that is not
// found leaves the zeroed buffer alone and gives an empty string.
std::wstring Map_t::FindLabel(std::uint32_t labelId, std::uint32_t flags)
{
    std::vector<char16_t> buffer(LabelBufferSize / 2);
    auto reference = labelId;
    const auto status = MDB_get_feature_label(&GetWorkArea(), &reference, MDB_bare_label, buffer.data(),
                                              LabelBufferSize, flags & ~MDB_label_narrow);
    if (status != MDB_ok && status != MDB_not_found)
        throw MdbException_t(status);
    return LabelText(buffer);
}

std::wstring Map_t::GetPointLabel(const Point_t& point, std::uint32_t flags)
{
    return GetLabelAndId(point, flags).first;
}

namespace {

std::pair<std::wstring, std::uint32_t> FeatureLabelAndId(MDB_work_area_tag_type& w, const Feature_t& feature,
                                                         std::uint8_t kind, std::uint32_t flags)
{
    // The engine takes its own record, so one is rebuilt from the feature's identity. The road
    // offset has to be in it for the engine to choose among the labels of a road.
    MDB_feature_type record;
    record.type = feature.type;
    record.subtype = feature.subtype;
    record.id = feature.id;
    record.label = feature.labelId;
    record.roadOffset = feature.roadOffset;
    std::vector<char16_t> buffer(LabelBufferSize / 2);
    const auto status =
        MDB_get_feature_label(&w, &record, kind, buffer.data(), LabelBufferSize, flags & ~MDB_label_narrow);
    if (status != MDB_ok && status != MDB_not_found)
        throw MdbException_t(status);
    // The engine fills in the label that it chose among the road's.
    return {LabelText(buffer), record.label == MDB_none ? 0 : record.label};
}

} // namespace

std::wstring Map_t::GetLineLabel(const Line_t& line, std::uint32_t flags)
{
    return FeatureLabelAndId(GetWorkArea(), line, MDB_line_label, flags).first;
}

std::pair<std::wstring, std::uint32_t> Map_t::GetLineLabelAndId(const Line_t& line, std::uint32_t flags)
{
    return FeatureLabelAndId(GetWorkArea(), line, MDB_line_label, flags);
}

std::wstring Map_t::GetAreaLabel(const Area_t& area, std::uint32_t flags)
{
    return FeatureLabelAndId(GetWorkArea(), area, MDB_area_label, flags).first;
}

std::pair<std::wstring, std::uint32_t> Map_t::GetLabelAndId(const Point_t& point, std::uint32_t flags)
{
    std::vector<char16_t> buffer(LabelBufferSize / 2);
    // The engine fills in the label that it found through the point's record of points of interest.
    auto record = point.record;
    const auto status = MDB_get_feature_label(&GetWorkArea(), &record, MDB_point_label, buffer.data(), LabelBufferSize,
                                              flags & ~MDB_label_narrow);
    if (status != MDB_ok && status != MDB_not_found)
        throw MdbException_t(status);
    // Callers get 0 for no label, not the engine's own marker.
    return {LabelText(buffer), record.label == MDB_none ? 0 : record.label};
}

namespace {

/// The number that a label holds, read as feet; empty when it holds none.
glo::Optional_t<double> FeetInMetres(const std::wstring& label)
{
    // Blanks are skipped, so "1 200" is read as 1200 feet; any other character, as in "12 ft",
    // means that the label is no plain number.
    std::string digits;
    for (const auto c : label)
        if ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.')
            digits.push_back(static_cast<char>(c));
        else if (c != L' ')
            return {};
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be one number: in "12-5" the conversion stops before the sign, and the
    // label counts as holding none.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return {};
    return MdbUnitsConverter::ToMeters(value, MdbUnitsConverter::Feet);
}

// Matches either a type inside the range or the shared contour type, whose subtype picks a bit of
// the mask: subtype 3 tests bit 3. The & 31 keeps the shift within the mask's 32 bits.
bool IsOfType(const Feature_t& feature, std::uint32_t first, std::uint32_t last, std::uint32_t subtypes)
{
    return (feature.type >= first && feature.type <= last) ||
           (feature.type == layout::ContourType && (subtypes >> (feature.subtype & 31) & 1));
}

constexpr std::uint8_t MarineDepth = layout::DepthClass;
constexpr std::uint8_t MarineHeight = layout::HeightClass;

} // namespace

glo::Optional_t<MarineLineStyle_t> GetMarineLineStyle(const Line_t& line)
{
    const auto& a = line.attributes;
    if (a.attributeClass != layout::LineStyleClass)
        return {};
    return MarineLineStyle_t{a.codeA, a.codeB, a.codeC};
}

glo::Optional_t<std::uint8_t> GetMarineColorIndex(const Feature_t& feature)
{
    if (feature.attributes.attributeClass != layout::ColourClass)
        return {};
    return feature.attributes.code;
}

glo::Optional_t<std::uint8_t> GetMarineColorIndex(const Point_t& point)
{
    if (point.attributes.attributeClass != layout::ColourClass)
        return {};
    return point.attributes.code;
}

glo::Optional_t<std::int32_t> GetBearing(const Point_t& point)
{
    const auto& a = point.attributes;
    // The bearing's byte is there only with flag B of the head, which leaves the value 0 otherwise: a bearing
    // of exactly north is then indistinguishable from none, as the stored form has it.
    if (a.attributeClass != layout::BearingClass || a.more[0] == 0)
        return {};
    return static_cast<std::int32_t>(a.more[0]);
}

glo::Optional_t<RasterImageArea_t> GetRasterImageArea(const Area_t& area)
{
    const auto& a = area.attributes;
    if (a.attributeClass != layout::RasterImageClass)
        return {};
    RasterImageArea_t image;
    image.index = a.index;
    // The four words hold the sides in the order north, east, south, west; the casts make them
    // signed coordinates.
    image.box.north = static_cast<std::int32_t>(a.more[0]);
    image.box.east = static_cast<std::int32_t>(a.more[1]);
    image.box.south = static_cast<std::int32_t>(a.more[2]);
    image.box.west = static_cast<std::int32_t>(a.more[3]);
    return image;
}

glo::Optional_t<double> Map_t::GetAreaElevation(const Area_t& area) const
{
    const auto& a = area.attributes;
    if (a.attributeClass == MarineHeight)
        return MdbUnitsConverter::ToMeters(a.first, a.unit);
    return {};
}

glo::Optional_t<double> Map_t::GetAreaDepth(const Area_t& area) const
{
    const auto& a = area.attributes;
    if (a.attributeClass == MarineDepth)
        return MdbUnitsConverter::ToMeters(a.first, a.unit);
    // The value of a depth range is unsigned, so it passes through an unsigned integer on its way
    // to a double; read as signed, one with its top bit set would turn negative.
    if (a.attributeClass == layout::DepthRangeClass)
        return MdbUnitsConverter::ToMeters(static_cast<double>(static_cast<std::uint32_t>(a.first)), a.unit);
    // Areas of other classes have no depth, which differs from a depth of 0.
    return {};
}

std::vector<LightSector_t> Map_t::GetLightSectors(const Point_t& point)
{
    std::vector<LightSector_t> sectors;
    if (point.attributes.attributeClass != layout::LightClass)
        return sectors;
    auto& w = GetWorkArea();
    MDB_light_sctr_sws_type cursor;
    MDB_light_sctr_type sector;
    auto status = MDB_first_light_sector(&w, &point.attributes, &cursor, &sector);
    // A sector list is at most a few hundred entries; the bound stops a list that never ends.
    for (int guard = 0; status == MDB_ok && guard < 4096; ++guard) {
        sectors.push_back({sector.start, sector.end, sector.colour, sector.extra});
        status = MDB_next_light_sector(&w, &cursor, &sector);
    }
    // When the bound above ends the walk the status is still ok, so the sectors read up to then
    // are returned without an error.
    if (status != MDB_ok && status != MDB_not_found)
        throw MdbException_t(status, L"Light sectors of the map " + std::to_wstring(w.mapId) + L" failed, status " +
                                         std::to_wstring(status));
    return sectors;
}

bool Map_t::IsNavaid(const Point_t& point) const
{
    glo::Assert(IsOpen());
    const auto offset = point.record.references[mdb::layout::NavaidReference];
    // Types below 0x100 are never navaids, whatever their record refers to. For the others both
    // the engine's marker and 0 mean that there is no navaid record.
    return point.type >= 0x100 && offset != MDB_none && offset != 0;
}

glo::Optional_t<Navaid_t> Map_t::GetNavaid(const Point_t& point)
{
    if (!IsNavaid(point))
        return {};
    auto& w = GetWorkArea();
    // Only builds the exception; the callers below throw it, so that the three reads share one
    // message.
    const auto fail = [&](MDB_status_type status) {
        return MdbException_t(status, L"The navaid record of a point of the map " + std::to_wstring(w.mapId) +
                                          L" cannot be read, status " + std::to_wstring(status));
    };
    MDB_navaid_type record;
    if (const auto status = MDB_read_navaid(&w, point.record.references[mdb::layout::NavaidReference], &record))
        throw fail(status);
    Navaid_t navaid;
    navaid.topmark = record.codeC;
    // Each cursor ends at the count its record gives, so the walks read no more than the record holds.
    MDB_light_cursor_type lights{record.lightCount, record.lights, 0};
    for (std::uint8_t i = 0; i < record.lightCount; ++i) {
        MDB_navaid_light_type light;
        if (const auto status = MDB_read_navaid_light(&w, &lights, &light))
            throw fail(status);
        auto& out = navaid.lights.emplace_back();
        // Each light has a cursor of its own, built from its count and place, so the sectors of
        // one light do not depend on how far another was read.
        MDB_sector_cursor_type sectors{light.sectorCount, light.sectorExtra, light.sectors, 0, 0};
        for (std::uint8_t k = 0; k < light.sectorCount; ++k) {
            MDB_navaid_sector_type sector;
            if (const auto status = MDB_read_light_sector(&w, &sectors, &sector))
                throw fail(status);
            // Brought into the range from 0 to the limit before it is narrowed to a byte.
            const auto range = std::clamp<int>(sector.value, 0, layout::NavaidRangeLimit);
            out.sectors.push_back({sector.start, sector.end, sector.code, static_cast<std::uint8_t>(range)});
        }
    }
    return navaid;
}

// Reads the map's first country and compares its name, trimmed and in capitals, with the list of
// countries that put the street first. A map whose country cannot be read or has no label counts
// as number first.
bool Map_t::WritesStreetFirst()
{
    auto& w = GetWorkArea();
    MDB_place_type country;
    country.index = 1;
    country.kind = MDB_country;
    if (MDB_read_place(&w, &country) != MDB_ok || country.label == MDB_none)
        return false;
    const std::wstring name = glo::ToUpper(glo::Trim(FindLabel(country.label, 0)), GetLocale());
    return std::find(std::begin(layout::StreetFirstCountries), std::end(layout::StreetFirstCountries), name) !=
           std::end(layout::StreetFirstCountries);
}

std::wstring Map_t::FormatAddress(std::uint32_t houseNumber, std::uint8_t /*numberFormat*/, const std::wstring& street)
{
    // The number is written in decimal; its format byte is not handed to the engine's formatter of labels stored
    // as numbers (`MDB_format_number_label`). The byte is the extra byte of the road's number stream, which the
    // engine returns as read without a meaning of its own, and a found address keeps only its two low bits: read
    // as a format code it would put a letter before every house number whose byte is not 0.
    std::wstring number = std::to_wstring(houseNumber);
    if (street.empty())
        return number;
    // For number 12 and the street "Main St" this gives "Main St 12" or "12 Main St". An empty
    // street never gets here, so no stray blank is written.
    return WritesStreetFirst() ? street + L" " + number : number + L" " + street;
}

std::uint32_t Map_t::GetRasterImageCount() const
{
    return MDB_raster_image_count(&GetWorkArea());
}

std::vector<std::uint8_t> Map_t::GetRasterImage(std::uint32_t index)
{
    auto& w = GetWorkArea();
    std::vector<std::uint8_t> bytes;
    const auto status = MDB_read_raster_image(&w, index, &bytes);
    // An index without an image gives empty bytes, while an image that exists but cannot be read
    // throws.
    if (status == MDB_not_found)
        return {};
    if (status != MDB_ok)
        throw MdbException_t(status, L"Raster image " + std::to_wstring(index) + L" of the map " +
                                         std::to_wstring(w.mapId) + L" cannot be read, status " +
                                         std::to_wstring(status));
    return bytes;
}

namespace {

/// A sounding or height that a point carries beside its own value: a height for the spot heights among the
/// marine points (type 0x104, subtypes 8 and 12), else a depth.
bool CarriesValue(const Point_t& point)
{
    // SetMarineValues sets the qualifier to 0 for units without a conversion, so such soundings
    // fail this test and do not reach ToMeters.
    return point.valueKind == layout::SoundingClass && point.valueQualifier == 5 && point.valueUnit <= 4;
}

bool CarriesHeight(const Point_t& point)
{
    return point.type == 0x104 && (point.subtype == 8 || point.subtype == 12);
}

} // namespace

// The sources are tried from the most to the least direct: a height attribute, a sounding that
// counts as a height, and last the label of a spot height read as feet. A sounding that is a depth
// ends the search with no value and does not fall through to the label.
glo::Optional_t<double> Map_t::GetPointElevation(const Point_t& point)
{
    if (point.valueKind == MarineHeight)
        return MdbUnitsConverter::ToMeters(point.value, point.valueCode);
    if (CarriesValue(point))
        return CarriesHeight(point) ? glo::Optional_t<double>(MdbUnitsConverter::ToMeters(point.value, point.valueUnit))
                                    : glo::Optional_t<double>();
    if (point.type == layout::SpotHeightType)
        return FeetInMetres(GetPointLabel(point, 0));
    return {};
}

// Mirrors GetPointElevation: a sounding counts for just one of the two. Type 0x104 with subtype 8
// has an elevation and no depth, while with subtype 9 it has a depth and no elevation.
glo::Optional_t<double> Map_t::GetPointDepth(const Point_t& point)
{
    if (point.valueKind == MarineDepth)
        return MdbUnitsConverter::ToMeters(point.value, point.valueCode);
    if (point.valueKind == layout::DepthRangeClass)
        return MdbUnitsConverter::ToMeters(static_cast<double>(static_cast<std::uint32_t>(point.value)),
                                           point.valueCode);
    if (CarriesValue(point))
        return CarriesHeight(point)
                   ? glo::Optional_t<double>()
                   : glo::Optional_t<double>(MdbUnitsConverter::ToMeters(point.value, point.valueUnit));
    if (point.type == layout::SoundingType)
        return FeetInMetres(GetPointLabel(point, 0));
    return {};
}

glo::Optional_t<double> Map_t::GetLineElevation(const Line_t& line)
{
    // The type is tested first, so a line that is no land contour costs no label lookup and a road
    // named by a number is not taken for a height.
    if (!IsOfType(line, layout::FirstLandContourType, layout::LastLandContourType, layout::LandContourSubtypes))
        return {};
    return FeetInMetres(GetLineLabel(line, 0));
}

glo::Optional_t<double> Map_t::GetLineDepth(const Line_t& line)
{
    if (!IsOfType(line, layout::FirstDepthContourType, layout::LastDepthContourType, layout::DepthContourSubtypes))
        return {};
    return FeetInMetres(GetLineLabel(line, 0));
}

// Searches with the map's current level, window and point filter, measures each hit from the given
// centre and fills the slots from the nearest on. The window comes from an earlier call such as
// SetSearchCircle; the centre passed here does not move it. Slots beyond the hits are reset, and
// the result says whether there was any hit.
bool Map_t::FindNearestPoints(const scposn_type& centre, std::vector<Nearest_t>& slots, std::wstring_view name)
{
    const Plane_t plane(centre);
    std::vector<Nearest_t> found;
    // Names are matched as the engine matches them, in the map's code page and under its sort description: each
    // character upper-cased there, the characters of double-byte code pages whole, whatever the locale.
    const std::string wanted = glo::ToNarrow(name, GetCodePage());
    MDB_name_criteria_type criteria;
    criteria.pattern = wanted.c_str();
    // The cast makes bytes from 128 up large positive numbers on platforms where char is signed,
    // so they fail the test as they should. An empty name passes, but is not matched at all below.
    criteria.asciiOnly = std::all_of(wanted.begin(), wanted.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 128;
    });
    auto search = GetPointSearchParameters();
    for (const auto& point : SearchPoints(search)) {
        const auto [x, y] = plane(point.position);
        const double distance = std::hypot(x, y);
        // A radius of 0 means no limit; otherwise this drops hits in the corners of the window
        // that lie outside the circle.
        if (radius_ > 0 && distance > radius_)
            continue;
        if (!wanted.empty()) {
            // The engine gets a copy, so the record that belongs to the found point is not altered
            // by the match.
            auto record = point.record;
            Check(MDB_match_point_name(&criteria, &GetWorkArea(), &record));
            if (!criteria.matched)
                continue;
        }
        found.push_back({point.id, distance});
    }
    // A stable sort keeps points at the same distance in the order in which the map delivered
    // them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Nearest_t& a, const Nearest_t& b) { return a.distance < b.distance; });
    // With 5 slots and 3 hits the last 2 become defaults, so nothing of an earlier search stays in
    // them; with more hits than slots the farthest are dropped.
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i] = i < found.size() ? found[i] : Nearest_t{};
    return !found.empty();
}

bool Map_t::FindNearestLines(const scposn_type& centre, std::vector<Nearest_t>& slots)
{
    const Plane_t plane(centre);
    std::vector<Nearest_t> found;
    for (const auto& line : SearchLines(GetLineSearchParameters())) {
        // Measured to the nearest place on the line, not to its nearest stored point, so a long
        // straight segment passing close by ranks correctly.
        const double distance = plane.DistanceToLine(line.points);
        if (radius_ > 0 && distance > radius_)
            continue;
        found.push_back({line.id, distance});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Nearest_t& a, const Nearest_t& b) { return a.distance < b.distance; });
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i] = i < found.size() ? found[i] : Nearest_t{};
    return !found.empty();
}

bool Map_t::FindAreaAt(const scposn_type& centre, Area_t& area)
{
    auto search = GetAreaSearchParameters();
    // A box shrunk to the position makes the engine deliver only areas whose bounds may hold it;
    // the exact test follows.
    search.box = {centre.lat, centre.lon, centre.lat, centre.lon};
    bool any = false;
    for (auto& candidate : SearchAreas(search))
        if (candidate.points.size() >= 3 && Contains(candidate.points, centre)) {
            // The loop goes on after a hit, so of several areas around the position the last one
            // delivered wins. Without a hit the caller's area is left as it was.
            area = std::move(candidate);
            any = true;
        }
    return any;
}

namespace {

/// The engine measures in semicircles, longitudes scaled by the cosine of the latitude.
double EngineDistanceToMetres(std::uint32_t distance)
{
    // A distance of 10729 semicircles is about 100 metres.
    return distance / SemicirclesPerDegree * MetresPerDegree;
}

/// A feature record with room for every point of a line.
struct LineBuffer_t {
    LineBuffer_t() : points(MDB_all_points)
    {
        // The record points into the vector beside it, so a copy of this struct would refer to the
        // buffer of the original; it is only made in place.
        line.points = points.data();
        line.capacity = static_cast<std::uint32_t>(points.size());
    }
    std::vector<scposn_type> points;
    MDB_feature_type line;
};

} // namespace

bool Map_t::FindNearestIntersection(const scposn_type& centre, Intersection_t& answer, std::uint32_t flags)
{
    constexpr std::uint32_t MostRoads = 16;
    auto& w = GetWorkArea();
    LineBuffer_t query, other;
    MDB_junction_type junction;
    std::vector<MDB_junction_entry_type> entries(MostRoads);
    const auto status =
        MDB_find_junctions_ex(&w, &query.line, &other.line, &centre, 0, &junction, entries.data(), MostRoads, flags);
    if (status == MDB_not_found)
        return false;
    Check(status);
    answer.position = junction.position;
    answer.distance = EngineDistanceToMetres(junction.distance);
    answer.roads.clear();
    // The junction's count may exceed the room given, so the second bound keeps the loop within
    // the 16 entries.
    for (std::uint16_t i = 0; i < junction.count && i < MostRoads; ++i)
        answer.roads.push_back(
            {entries[i].lineId, entries[i].roadOffset, entries[i].label, entries[i].type, entries[i].direction});
    return true;
}

bool Map_t::GetRoadPosition(const scposn_type& position, RoadPosition_t& answer)
{
    auto& w = GetWorkArea();
    LineBuffer_t line;
    MDB_nearest_line_type nearest[1];
    MDB_address_type address;
    MDB_init_address_result(&address);
    const auto status = MDB_find_nearest_lines_ex(&w, &position, &line.line, 0, nearest, 1, &address);
    // A nearest line that belongs to no road has no address data, so it counts as no answer.
    if (status == MDB_not_found || nearest[0].id == MDB_none || nearest[0].roadOffset == MDB_none)
        return false;
    Check(status);
    // The position comes from the address result, not from the caller's query.
    answer.position = address.position;
    answer.distance = EngineDistanceToMetres(nearest[0].distance);
    answer.lineId = nearest[0].id;
    answer.roadOffset = nearest[0].roadOffset;
    answer.address = address;
    return true;
}

MDB_address_type Map_t::GetLineAddresses(const Line_t& line, const scposn_type& position)
{
    auto& w = GetWorkArea();
    MDB_address_type address;
    MDB_init_address_result(&address);
    // A line without a road gets the freshly initialised result, which stands for no address.
    if (line.roadOffset == MDB_none)
        return address;
    // The engine walks the line's own road (its segments at the most detailed level) to the point nearest the
    // position; the buffer only lends it room for the segments' points.
    LineBuffer_t buffer;
    buffer.line.id = line.id;
    buffer.line.roadOffset = line.roadOffset;
    MDB_nearest_line_type nearest;
    nearest.nearest = position;
    const auto status = MDB_locate_on_road(&w, &buffer.line, 0, &nearest, &address);
    if (status == MDB_not_found) {
        // Initialised again so that nothing the engine wrote before it gave up reaches the caller.
        MDB_init_address_result(&address);
        return address;
    }
    Check(status);
    return address;
}

// Takes copies of the whole search state, so the map has to be open here. It keeps a reference to
// the map, which must outlive it.
MapStateSaver_t::MapStateSaver_t(Map_t& map)
    : map_(map),
      levelBits_(map.GetCurrentLevelBits()),
      box_(map.GetSearchBox()),
      exclusion_(map.GetWorkArea().exclusion),
      centre_(map.GetSearchCentre()),
      radius_(map.GetSearchRadius()),
      points_(map.GetPointCriteria()),
      lines_(map.GetLineCriteria()),
      areas_(map.GetAreaCriteria())
{
}

MapStateSaver_t::~MapStateSaver_t()
{
    // The block may have closed the map; there is then no work area to restore, and asking for one
    // would fail an assertion.
    if (!map_.IsOpen())
        return;
    map_.SelectLevelByBits(levelBits_);
    // The order matters: setting the circle overwrites the window and clears the exclusion, so the
    // saved box and exclusion are put back after it.
    map_.SetSearchCircle(centre_, radius_);
    map_.SetSearchBox(box_);
    map_.GetWorkArea().exclusion = exclusion_;
    map_.SetPointCriteria(points_);
    map_.SetLineCriteria(lines_);
    map_.SetAreaCriteria(areas_);
}

} // namespace mpl
