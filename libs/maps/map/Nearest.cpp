#include "map/Nearest.h"

#include "glo/Assert.h"
#include "glo/Char.h"
#include "glo/Exception.h"
#include "map/MapCache.h"
#include "map/NearestResult.h"
#include "map/StaticCriteria.h"
#include "map/Strings.h"
#include "map/Tables.h"
#include "mat/Units.h"
#include "mdb/Geometry.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl/Units.h"
#include "mpl_access/DrawTypes.h"
#include "tdb/Product.h"
#include "tdb/ProductDir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <set>

namespace map {

namespace {

constexpr double SemicirclesPerRadian = 2147483648.0 / std::numbers::pi;

std::uint32_t ToUnits(double metres)
{
    const double units = metres / MetresPerPositionUnit;
    return units >= 4294967295.0 ? 0xFFFFFFFF : static_cast<std::uint32_t>(units);
}

double ToMetres(std::uint32_t units)
{
    return units * MetresPerPositionUnit;
}

scposn_type ToEngine(const geo::Position_t& position)
{
    return {position.GetLatitude(), position.GetLongitude()};
}

const win::ResourceString_t& Text(const win::String_t& string)
{
    // Each text of the searches is loaded once for the process.
    static std::mutex mutex;
    static std::map<std::uint32_t, win::ResourceString_t> texts;
    const std::lock_guard lock{mutex};
    return texts.try_emplace(string.id, string).first->second;
}

/// Longitudes wrap: the difference runs the short way round.
std::int32_t LongitudeDelta(std::int32_t to, std::int32_t from)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

/// A plane around the centre, in semicircles of latitude, for the short distances of a search.
struct Plane_t {
    explicit Plane_t(const geo::Position_t& centre)
        : centre(centre), cosine(std::cos(centre.GetLatitude() / SemicirclesPerRadian))
    {
    }

    std::pair<double, double> operator()(const scposn_type& p) const
    {
        return {LongitudeDelta(p.lon, centre.GetLongitude()) * cosine,
                static_cast<double>(p.lat) - centre.GetLatitude()};
    }

    scposn_type Back(double x, double y) const
    {
        const double lon = cosine > 1e-9 ? x / cosine : 0;
        return {static_cast<std::int32_t>(std::lround(centre.GetLatitude() + y)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(centre.GetLongitude()) +
                                          static_cast<std::uint32_t>(static_cast<std::int64_t>(std::lround(lon))))};
    }

    geo::Position_t centre;
    double cosine;
};

/// The point of a line nearest the centre, and the side of it that the centre lies on (1 right, 0 left).
struct OnLine_t {
    scposn_type point;
    std::uint8_t side = 0;
};

OnLine_t NearestOnLine(const Plane_t& plane, const std::vector<scposn_type>& points)
{
    OnLine_t best;
    if (points.empty())
        return best;
    best.point = points.front();
    double bestDistance = INFINITY;
    for (std::size_t i = 0; i + 1 < points.size() || (points.size() == 1 && i == 0); ++i) {
        const auto [ax, ay] = plane(points[i]);
        const auto [bx, by] = plane(points[std::min(i + 1, points.size() - 1)]);
        const double dx = bx - ax, dy = by - ay;
        const double length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
        const double px = ax + t * dx, py = ay + t * dy;
        const double distance = px * px + py * py;
        if (distance < bestDistance) {
            bestDistance = distance;
            best.point = plane.Back(px, py);
            // The centre is the origin: right of the direction a -> b when the cross product is negative.
            best.side = (dx * -ay - dy * -ax) <= 0 ? 1 : 0;
        }
        if (points.size() == 1)
            break;
    }
    return best;
}

/// Whether the polygon contains the centre of the plane (even-odd rule).
bool ContainsCentre(const Plane_t& plane, const std::vector<scposn_type>& polygon)
{
    if (polygon.size() < 3)
        return false;
    bool inside = false;
    auto [px, py] = plane(polygon.back());
    for (const auto& p : polygon) {
        const auto [x, y] = plane(p);
        if ((y > 0) != (py > 0) && 0 < (px - x) * (0 - y) / (py - y) + x)
            inside = !inside;
        px = x;
        py = y;
    }
    return inside;
}

/// The areas of the criteria's types that hold the centre, searched at the level within the radius in units.
std::vector<mpl::Area_t> AreasHoldingCentre(mpl::Map_t& map, const geo::Position_t& centre, std::uint8_t level,
                                            std::uint32_t radius, const mpl::Criteria_t& criteria)
{
    const auto engineCentre = ToEngine(centre);
    const Plane_t plane(centre);
    mpl::MapStateSaver_t saver(map);
    saver.SetLevel(level);
    saver.SetSearchCircle(engineCentre, ToMetres(radius));
    auto search = map.GetAreaSearchParameters();
    search.criteria = criteria;
    search.box = {engineCentre.lat, engineCentre.lon, engineCentre.lat, engineCentre.lon};
    std::vector<mpl::Area_t> holding;
    for (auto& area : map.SearchAreas(search))
        if (ContainsCentre(plane, area.points))
            holding.push_back(std::move(area));
    return holding;
}

/// On a sphere of the earth's equatorial radius.
double SphereDistance(const geo::Position_t& a, const geo::Position_t& b)
{
    constexpr double Radius = 6378137.0;
    const double lat1 = a.GetLatitude() / SemicirclesPerRadian, lat2 = b.GetLatitude() / SemicirclesPerRadian;
    const double dLat = lat2 - lat1;
    const double dLon = LongitudeDelta(b.GetLongitude(), a.GetLongitude()) / SemicirclesPerRadian;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * Radius * std::asin(std::min(1.0, std::sqrt(h)));
}

const mat::UnitConverterIntf_t& DepthConverter()
{
    return *mat::Units_t::Get().GetDepthConverter();
}

const mat::UnitConverterIntf_t& ElevationConverter()
{
    return *mat::Units_t::Get().GetElevationConverter();
}

std::wstring FormatDepth(double metres, int decimals)
{
    return DepthConverter().FormatWithUnits(metres, true, decimals);
}

std::wstring FormatElevation(double metres, int decimals)
{
    return ElevationConverter().FormatWithUnits(metres, true, decimals);
}

int LineClass(std::uint32_t type, std::uint32_t subtype)
{
    return LineClassTable_t::Instance().GetClass(type, subtype);
}

bool IsLandContour(int lineClass)
{
    return lineClass >= 21 && lineClass <= 23;
}

bool IsDepthContour(int lineClass)
{
    return (lineClass >= 24 && lineClass <= 26) || lineClass == 39;
}

/// Road classes that an intersection stands for; class 7 is listed beside it.
bool IsRoadClass(int lineClass)
{
    return lineClass >= 1 && lineClass <= 11 && lineClass != 7;
}

/// Bit 0x8 puts the name of its type in place of an empty label: an unnamed road of an intersection, and an unnamed
/// line, are named by their type, and the fallback names of contours serve only types that have no name.
constexpr std::uint32_t RoadLabelFlags = 0x886C;
/// The junction search of intersections: the roads found are looked for again at the most detailed level, and roads
/// that cross without a shared point meet there too.
constexpr std::uint32_t IntersectionSearch = 0x8005;
constexpr std::uint32_t AreaLabelFlags = 0x808;
constexpr std::uint32_t ChartLabelFlags = 0x800;
constexpr std::uint16_t MarineUpperType = 147;

template <class Result, class... Args>
void Append(NearestResultQueue_t& results, Args&&... args)
{
    auto* result = new Result(std::forward<Args>(args)...);
    result->AddRef();
    results.push_back(result);
}

} // namespace

std::uint8_t feature_kind::OfPoint(std::uint32_t type)
{
    if ((type >= 1 && type <= 13) || type == 276)
        return 5;
    if (type >= 32 && type <= 39)
        return 8;
    if (type == 18 || (type >= 41 && type <= 50) || (type >= 267 && type <= 273))
        return 20;
    if (type == 29)
        return 32;
    return 18;
}

FeatureId_t FeatureId_t::Make(std::uint8_t kind, const MDB_found_object_type& object)
{
    MDB_object_key_type key;
    if (const auto status = MDB_make_object_key(kind, &key, &object); status != MDB_ok)
        throw mpl::MdbException_t(status);
    FeatureId_t id;
    static_assert(sizeof(key) == sizeof(id.words));
    std::memcpy(id.words.data(), &key, sizeof(key));
    return id;
}

void ClearResults(NearestResultQueue_t& queue)
{
    for (auto* result : queue)
        result->Release();
    queue.clear();
}

std::uint32_t NearestSearch_t::GetFirstPointRadius()
{
    static const auto radius = static_cast<std::uint32_t>(5000 * MetresPerPositionUnit);
    return radius;
}

NearestSearch_t::NearestSearch_t(const geo::Position_t& centre, std::uint32_t radius, std::vector<NearestMap_t> maps,
                                 std::uint8_t levelBits)
    : maps_(std::move(maps)), centre_(centre), radius_(radius), level_(levelBits)
{
}

namespace {

/// The product's base map: the factory's open map when that is it, else opened now; none when the factory serves
/// another product, the product has no base map, or it cannot be opened. The factory holds one map open at a time
/// and the base map is closed whenever another was opened after it, so a base map that can be opened counts as
/// open here; otherwise a search before the first view is drawn, or after a detail map was read, finds nothing.
glo::Optional_t<mpl::Map_t> OpenBaseMap(mpl::MapFactory_t& factory, const tdb::Product_t& product)
{
    if (factory.CurrentProductId() != glo::Optional_t<std::uint32_t>{product.GetProductId()})
        return {};
    const auto data = factory.GetBaseMap();
    if (!data)
        return {};
    if (factory.IsMapLoaded() && factory.OpenMap().GetMapId() == data->mapId)
        return factory.OpenMap();
    try {
        return factory.OpenMapById(data->mapId);
    } catch (const mpl::MapException_t&) { // a map that cannot be opened is not searched
        return {};
    }
}

} // namespace

std::vector<NearestMap_t> GatherNearestMaps(MapCache_t& cache, const geo::Box_t& box, const tdb::Product_t& product)
{
    std::vector<NearestMap_t> maps;
    mpl::MapReference_t* base = nullptr;
    for (auto* reference : cache.GetMapsCovering(box)) {
        if (reference->GetData().isBaseMap)
            base = reference;
        else
            maps.push_back({reference->GetMap(), true, true, true});
    }
    if (cache.IsEmpty()) {
        // Nothing is open for the view yet: the product's base map answers for everything.
        if (auto map = OpenBaseMap(cache.GetFactory(), product))
            maps.push_back({std::move(*map), true, true, true});
        return maps;
    }
    if (base && (product.AlwaysSearchesBaseMap() || maps.empty()))
        maps.push_back(
            {base->GetMap(), product.KeepsBaseMapAreas(), product.KeepsBaseMapLines(), product.KeepsBaseMapPoints()});
    return maps;
}

// Points

namespace {

std::wstring PointName(mpl::Map_t& map, const mpl::Point_t& point, int pointClass)
{
    std::uint32_t flags = 2058;
    if (pointClass == 17 || pointClass == 18 || pointClass == 22 || pointClass == 34)
        flags = 10;
    else if (pointClass == 36)
        flags = point.subtype == 1 ? 26 : 2058;
    std::wstring name = pointClass == 22 ? Text(strings::Exit).GetText() : std::wstring{};
    return name + map.GetPointLabel(point, flags);
}

NearestPoint_t MakePoint(mpl::Map_t& map, const mpl::Point_t& record, std::uint32_t distance)
{
    NearestPoint_t point;
    point.distance = distance;
    point.record = record;
    point.ref.map = map;
    point.ref.index = record.id;
    point.ref.type = record.type;
    point.ref.subtype = record.subtype;
    point.ref.id =
        FeatureId_t::Make(feature_kind::OfPoint(record.type), MDB_found_indexed_object(map.GetMapId(), record.id));
    const int pointClass = PointClassTable_t::Instance().GetClass(record.type, record.subtype);
    point.name = PointName(map, record, pointClass);
    point.depth = map.GetPointDepth(record);
    point.elevation = map.GetPointElevation(record);
    try {
        if (pointClass == 28)
            point.name = point.depth ? FormatDepth(*point.depth, 1) : Text(strings::InvalidDepth).GetText();
        else if (pointClass == 29)
            point.name =
                point.elevation ? FormatElevation(*point.elevation, 0) : Text(strings::InvalidElevation).GetText();
    } catch (const glo::InvalidInput_t&) {
        point.name = Text(pointClass == 28 ? strings::InvalidDepth : strings::InvalidElevation).GetText();
    }
    if (pointClass == 32) {
        if (point.elevation)
            point.name += L" - " + FormatElevation(*point.elevation, 1);
        else if (point.depth)
            point.name += L" - " + FormatDepth(*point.depth, 1);
    }
    return point;
}

} // namespace

std::vector<NearestPoint_t> NearestSearch_t::FindPoints(const mpl::Criteria_t& criteria, const std::wstring& name,
                                                        std::uint16_t maximum)
{
    std::vector<NearestPoint_t> result;
    pointPasses_.clear();
    std::uint32_t pass = std::min(radius_, GetFirstPointRadius());
    std::uint32_t previous = 0;
    bool extraPass = false;
    const auto centre = ToEngine(centre_);
    // The engine leaves out every point inside its exclusion rectangle. The bounding square of the previous circle
    // would also leave out the points in its corners, which no pass admitted, so only the square inside that circle
    // is left out (less two units, so that the rounding of its sides stays inside). Points between that square and
    // the circle come again and are skipped by their handles.
    std::vector<std::set<std::uint32_t>> listed(maps_.size());
    for (;;) {
        pointPasses_.push_back(pass);
        for (std::size_t m = 0; m < maps_.size(); ++m) {
            auto& entry = maps_[m];
            if (!entry.searchPoints)
                continue;
            auto& map = entry.map;
            mpl::MapStateSaver_t saver(map);
            saver.SetLevel(level_);
            saver.SetSearchCircle(centre, ToMetres(pass));
            const double inner = previous / std::numbers::sqrt2 - 2.0;
            if (previous != 0 && inner > 0)
                saver.SetExcludedCircle(centre, inner * MetresPerPositionUnit);
            saver.SetPointCriteria(criteria);
            auto& seen = listed[m];
            // Room for the points of earlier passes, which come again, besides the maximum of new ones; only new
            // ones count towards that maximum.
            std::vector<mpl::Nearest_t> slots(maximum + seen.size());
            if (!map.FindNearestPoints(centre, slots, name))
                continue;
            std::size_t taken = 0;
            for (const auto& slot : slots) {
                if (slot.id == 0 || taken == maximum)
                    break;
                const auto distance = ToUnits(slot.distance);
                if (distance > radius_)
                    break;
                if (!seen.insert(slot.id).second)
                    continue;
                ++taken;
                result.push_back(MakePoint(map, map.GetPoint(slot.id), distance));
            }
        }
        if (pass >= radius_)
            return result;
        if (result.size() >= maximum) {
            if (extraPass)
                return result;
            extraPass = true;
        }
        glo::Assert(pass <= 0x7FFFFFFF);
        previous = pass;
        pass = std::min(pass * 2, radius_);
    }
}

// Intersections and lines

std::wstring FormatHeightLabel(double metres)
{
    return Text(strings::HeightLabel).Format(FormatElevation(metres, 0));
}

std::wstring FormatDepthLabel(double metres)
{
    return Text(strings::DepthLabel).Format(FormatDepth(metres, 1));
}

NearestIntersection_t MakeNearestIntersection(mpl::Map_t& map, const mpl::Intersection_t& answer)
{
    NearestIntersection_t result;
    result.position = mpl::ToPosition(answer.position);
    result.distance = ToUnits(answer.distance);
    bool first = true;
    for (const auto& road : answer.roads) {
        auto line = map.GetLine(road.lineId);
        if (first) {
            first = false;
            result.ref.map = map;
            result.ref.index = road.lineId;
            result.ref.type = road.type;
            // Our engine's roads of an intersection carry their type only: the subtype is the line's own.
            result.ref.subtype = line.subtype;
            // The map's header gives the key the map's current level when the map is a plain one, with neither of
            // the two special subfiles open; ours open none, so every map is. Byte 20 stays 0: this search puts
            // nothing there.
            auto object = MDB_found_placed_object(map.GetMapId(), answer.position, road.lineId);
            object.specialMap = false;
            object.levelBits = map.GetCurrentLevelBits();
            result.ref.id = FeatureId_t::Make(feature_kind::Intersection, object);
            // A road with no point on one side of the crossing ends or starts there.
            if (!line.points.empty()) {
                if (line.points.front() == answer.position)
                    result.atEnd = true;
                else if (line.points.back() == answer.position)
                    result.atEnd = false;
            }
        }
        auto name = map.GetLineLabel(line, RoadLabelFlags);
        if (std::find(result.roadNames.begin(), result.roadNames.end(), name) == result.roadNames.end())
            result.roadNames.push_back(std::move(name));
    }
    for (std::size_t i = 0; i < result.roadNames.size(); ++i)
        result.name += (i == 0 ? L"" : Text(strings::And).GetText()) + result.roadNames[i];
    return result;
}

glo::Optional_t<NearestIntersection_t> NearestSearch_t::FindIntersection()
{
    glo::Optional_t<NearestIntersection_t> result;
    const auto centre = ToEngine(centre_);
    for (auto& entry : maps_) {
        if (!entry.searchLines)
            continue;
        auto& map = entry.map;
        mpl::MapStateSaver_t saver(map);
        saver.SetLevel(level_);
        saver.SetSearchCircle(centre, ToMetres(radius_));
        saver.SetLineCriteria(RoadCriteria());
        mpl::Intersection_t answer;
        if (!map.FindNearestIntersection(centre, answer, IntersectionSearch) || ToUnits(answer.distance) > radius_)
            continue;
        auto intersection = MakeNearestIntersection(map, answer);
        // Of several maps with an intersection in reach, the last one wins.
        if (!intersection.roadNames.empty())
            result = std::move(intersection);
    }
    return result;
}

std::vector<NearestLine_t> NearestSearch_t::FindLines(bool withAddresses, const mpl::Criteria_t& criteria)
{
    constexpr std::size_t MostLines = 25;
    std::vector<NearestLine_t> result;
    const auto centre = ToEngine(centre_);
    const Plane_t plane(centre_);
    for (auto& entry : maps_) {
        if (!entry.searchLines)
            continue;
        auto& map = entry.map;
        mpl::MapStateSaver_t saver(map);
        saver.SetLevel(level_);
        saver.SetSearchCircle(centre, ToMetres(radius_));
        saver.SetLineCriteria(criteria);
        std::vector<mpl::Nearest_t> slots(MostLines);
        if (!map.FindNearestLines(centre, slots))
            continue;
        for (const auto& slot : slots) {
            // The slots after the last line found have id 0, which no line has: its subdivision numbers from 1.
            if (slot.id == 0 || slot.id == MDB_none)
                break;
            if (ToUnits(slot.distance) > radius_)
                continue;
            NearestLine_t line;
            line.line = map.GetLine(slot.id);
            line.ref.map = map;
            line.ref.index = line.line.id;
            line.ref.type = line.line.type;
            line.ref.subtype = line.line.subtype;
            line.ref.record = line.line;
            // Our engine answers with a line and its distance only: the nearest point and the side of the centre
            // are found here on the line's points.
            const auto onLine = NearestOnLine(plane, line.line.points);
            line.distance = ToUnits(slot.distance);
            line.position = mpl::ToPosition(onLine.point);
            // The house numbers are the line's own, where its road passes nearest the point found on it, whatever
            // road the network finds nearest that point.
            const auto addresses = map.GetLineAddresses(line.line, onLine.point);
            const auto& sides = addresses.sides;
            if (line.line.roadOffset != MDB_none) {
                // Distance and position become the road network's, as long as its nearest point is on this line:
                // another road's point is not where this line lies.
                mpl::RoadPosition_t road;
                if (map.GetRoadPosition(onLine.point, road) && road.lineId == line.line.id) {
                    line.distance = ToUnits(road.distance);
                    line.position = mpl::ToPosition(road.position);
                }
            }
            // The side of the centre, unless only the other side is numbered.
            std::uint8_t side = onLine.side;
            std::size_t chosen = 0;
            if (side != 0) {
                if (sides[1].number != 0 || sides[0].number == 0)
                    chosen = 1;
                else
                    side = 0;
            } else if (sides[0].number == 0 && sides[1].number != 0) {
                chosen = 1;
                side = 1;
            }
            line.side = side;
            const auto& numbers = sides[chosen];
            line.hasAddress = numbers.number != 0 && withAddresses && numbers.label != MDB_none;
            if (line.hasAddress) {
                line.ref.id = FeatureId_t::Make(feature_kind::Address,
                                                MDB_found_address(map.GetMapId(), line.line.roadOffset, side,
                                                                  numbers.number, numbers.extra, addresses.stretch));
                line.streetName = map.FindLabel(numbers.label, RoadLabelFlags);
                line.name = map.FormatAddress(numbers.number, numbers.extra, line.streetName);
                line.houseNumbers = numbers;
                line.addressPosition = mpl::ToPosition(addresses.position);
            } else {
                line.ref.id = FeatureId_t::Make(feature_kind::Line,
                                                MDB_found_placed_object(map.GetMapId(), onLine.point, line.line.id));
                line.name = map.GetLineLabel(line.line, RoadLabelFlags);
                line.elevation = map.GetLineElevation(line.line);
                line.depth = map.GetLineDepth(line.line);
                const int lineClass = LineClass(line.line.type, line.line.subtype);
                if (IsLandContour(lineClass)) {
                    if (line.elevation)
                        line.name = FormatHeightLabel(*line.elevation);
                    if (line.name.empty())
                        line.name = Text(strings::ContourLine).GetText();
                } else if (IsDepthContour(lineClass)) {
                    if (line.depth)
                        line.name = FormatDepthLabel(*line.depth);
                    if (line.name.empty())
                        line.name = Text(strings::DepthContour).GetText();
                }
            }
            const bool known = std::any_of(result.begin(), result.end(),
                                           [&](const NearestLine_t& other) { return other.name == line.name; });
            if (!known)
                result.push_back(std::move(line));
        }
    }
    return result;
}

// Areas

mpl::Criteria_t IntersectCriteria(const mpl::Criteria_t& first, const mpl::Criteria_t& second)
{
    glo::Assert(first.GetMode() == mpl::Criteria_t::Include && second.GetMode() == mpl::Criteria_t::Include);
    mpl::Criteria_t result{mpl::Criteria_t::Include};
    for (const auto& [type, subtypes] : first.Entries())
        if (second.IsEmpty() || second.Entries().contains(type))
            result.AddFilter({type, subtypes});
    return result;
}

const std::vector<mpl::Criteria_t>& DefaultAreaOrder()
{
    static const std::vector<mpl::Criteria_t> order = [] {
        using mpl::Criteria_t;
        using mpl::TypeFilter_t;
        Criteria_t level3{TypeFilter_t::OfSubtype(137, 15), Criteria_t::Include};
        return std::vector<Criteria_t>{
            Criteria_t{TypeFilter_t::OfSubtype(129, 5), Criteria_t::Include},
            AreaClass134Criteria(),
            level3,
            AreaClass142Criteria(),
            AreaClass40Criteria(),
            AreaClass137Criteria(),
            AreaClass80Criteria(),
            AreaClass20Criteria(),
            AreaClass1Criteria(),
            AreaClass129Criteria(),
            AreaClass131Criteria(),
        };
    }();
    return order;
}

const mpl::Criteria_t& MarineAreaCriteria()
{
    static const mpl::Criteria_t criteria = [] {
        using mpl::TypeFilter_t;
        mpl::Criteria_t c{mpl::Criteria_t::Include};
        for (const std::uint32_t type : {77, 78, 79, 81, 82, 83, 132, 133})
            c.AddType(type);
        const std::uint8_t of140[] = {0, 1, 2, 4, 5, 6};
        const std::uint8_t of135[] = {1, 2, 3, 4};
        const std::uint8_t of134[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
        const std::uint8_t of147[] = {7, 8, 9, 10};
        c.AddFilter(TypeFilter_t::OfSubtypes(140, of140));
        c.AddFilter(TypeFilter_t::OfSubtypes(135, of135));
        c.AddFilter(TypeFilter_t::OfSubtypes(134, of134));
        c.AddFilter(TypeFilter_t::OfSubtype(129, 4));
        c.AddFilter(TypeFilter_t::OfSubtypes(147, of147));
        return c;
    }();
    return criteria;
}

std::wstring AreaLabel(const mpl::Area_t& area, const MarineAreaValues_t& marine, mpl::Map_t& map)
{
    auto label = map.GetAreaLabel(area, AreaLabelFlags);
    if (!label.empty())
        return label;
    switch (marine.kind) {
    case 11: {
        glo::Assert(map.IsOpen());
        MDB_chart_record_type chart;
        chart.number = marine.unitCode;
        if (const auto status = MDB_read_chart_record(&map.GetWorkArea(), &chart); status != MDB_ok)
            throw mpl::MdbException_t(status, std::to_wstring(map.GetMapId()));
        return Text(strings::Chart).Format(map.FindLabel(chart.labels[0], ChartLabelFlags));
    }
    case 2:
        return Text(strings::MaxDepth)
            .Format(FormatDepth(mpl::MdbUnitsConverter::ToMeters(static_cast<std::int32_t>(marine.firstValue),
                                                                 static_cast<std::uint8_t>(marine.unitCode)),
                                1));
    case 3:
        return FormatDepth(mpl::MdbUnitsConverter::ToMeters(static_cast<std::int32_t>(marine.firstValue),
                                                            static_cast<std::uint8_t>(marine.unitCode)),
                           1);
    case 13:
        return FormatDepth(
                   mpl::MdbUnitsConverter::ToMeters(marine.firstValue, static_cast<std::uint8_t>(marine.unitCode)), 1) +
               L" - " +
               FormatDepth(
                   mpl::MdbUnitsConverter::ToMeters(marine.secondValue, static_cast<std::uint8_t>(marine.unitCode)), 1);
    default:
        return {};
    }
}

MarineAreaValues_t MarineValuesOf(const mpl::Area_t& area)
{
    const auto& attributes = area.attributes;
    MarineAreaValues_t marine;
    marine.kind = attributes.attributeClass;
    switch (marine.kind) {
    case 2:
    case 3:
    case 13:
        marine.unitCode = attributes.unit;
        marine.firstValue = static_cast<std::uint32_t>(attributes.first);
        marine.secondValue = static_cast<std::uint32_t>(attributes.second);
        break;
    case 11:
        marine.unitCode = attributes.value;
        break;
    default:
        break;
    }
    return marine;
}

NearestArea_t NearestSearch_t::MakeArea(NearestMap_t& entry, const mpl::Area_t& area)
{
    auto& map = entry.map;
    NearestArea_t result;
    result.area = area;
    result.marine = MarineValuesOf(area);
    result.ref.map = map;
    result.ref.index = area.id;
    result.ref.type = area.type;
    result.ref.subtype = area.subtype;
    result.ref.record = area;
    result.ref.id =
        FeatureId_t::Make(feature_kind::Area, MDB_found_placed_object(map.GetMapId(), ToEngine(centre_), area.id));
    result.name = AreaLabel(area, result.marine, map);
    const auto unit = static_cast<std::uint8_t>(result.marine.unitCode);
    switch (result.marine.kind) {
    case 3:
        result.elevation = mpl::MdbUnitsConverter::ToMeters(static_cast<std::int32_t>(result.marine.firstValue), unit);
        break;
    case 2:
        result.depth = mpl::MdbUnitsConverter::ToMeters(static_cast<std::int32_t>(result.marine.firstValue), unit);
        break;
    case 13:
        result.depth = mpl::MdbUnitsConverter::ToMeters(result.marine.firstValue, unit);
        break;
    default:
        result.elevation = map.GetAreaElevation(area);
        result.depth = map.GetAreaDepth(area);
        break;
    }
    return result;
}

glo::Optional_t<NearestArea_t> NearestSearch_t::FindTopArea(const std::vector<mpl::Criteria_t>& order)
{
    if (order.empty())
        return {};
    // One walk of each map over the types of all levels; each area under the centre is ranked by its first
    // level, and the last drawn of the best rank wins, as a walk per level would find.
    mpl::Criteria_t all{mpl::Criteria_t::Include};
    bool everything = false;
    for (const auto& level : order) {
        // An empty level admits every type, and a level of exclusions every type but its own.
        everything = everything || level.IsEmpty() || level.GetMode() != mpl::Criteria_t::Include;
        all.Merge(level);
    }
    if (everything)
        all.Clear();
    for (auto& entry : maps_) {
        if (!entry.searchAreas)
            continue;
        auto& map = entry.map;
        glo::Optional_t<mpl::Area_t> best;
        std::size_t bestRank = order.size();
        for (auto& area : AreasHoldingCentre(map, centre_, level_, radius_, all)) {
            std::size_t rank = 0;
            while (rank < order.size() && !order[rank].Accepts(area.type, area.subtype))
                ++rank;
            if (rank <= bestRank && rank < order.size()) {
                bestRank = rank;
                best = std::move(area);
            }
        }
        if (best)
            return MakeArea(entry, map.GetArea(best->id));
    }
    return {};
}

std::vector<NearestArea_t> NearestSearch_t::FindAreas(const mpl::Criteria_t& criteria)
{
    std::vector<NearestArea_t> result;
    if (maps_.empty())
        return result;
    // Criteria of wanted types keep the types of a level that they list. The map display passes its exclusions
    // instead, the kinds of feature that the user switched off, which an intersection cannot take: they take their
    // types and subtypes away from the level.
    const auto cut = [&](const mpl::Criteria_t& level) {
        if (criteria.GetMode() == mpl::Criteria_t::Include)
            return IntersectCriteria(level, criteria);
        if (level.IsEmpty())
            return criteria;
        auto left = level;
        left.Merge(criteria);
        return left;
    };
    // A level that the caller's criteria leaves without a type is left out: empty, it would admit every type.
    const auto restrict = [&](const std::vector<mpl::Criteria_t>& levels) {
        if (criteria.IsEmpty())
            return levels;
        std::vector<mpl::Criteria_t> restricted;
        for (const auto& level : levels)
            if (auto left = cut(level); !left.IsEmpty())
                restricted.push_back(std::move(left));
        return restricted;
    };
    // A product that the directory does not list (a map opened from a folder) has no draw types of its own.
    const auto productId = maps_.front().map.GetProductId();
    const auto* directory = tdb::ProductDir_t::Find();
    const auto drawTypes =
        directory && directory->HasFamilyOf(productId) ? mpl::GetCustomDrawTypes(productId) : nullptr;
    if (drawTypes) {
        const auto& levels = drawTypes->GetDrawOrderLevels();
        const auto order = restrict(levels.empty() ? DefaultAreaOrder() : levels);
        if (auto top = FindTopArea(order))
            result.push_back(std::move(*top));
        return result;
    }
    if (auto top = FindTopArea(restrict(DefaultAreaOrder())))
        result.push_back(std::move(*top));
    const auto marine = criteria.IsEmpty() ? MarineAreaCriteria()
                        : criteria.GetMode() == mpl::Criteria_t::Include
                            ? IntersectCriteria(criteria, MarineAreaCriteria())
                            : cut(MarineAreaCriteria());
    // A caller's types that hold no marine one leave no marine area to list: the empty criteria would admit them all.
    if (marine.IsEmpty())
        return result;
    for (auto& entry : maps_) {
        if (!entry.searchAreas)
            continue;
        auto& map = entry.map;
        for (const auto& area : AreasHoldingCentre(map, centre_, level_, radius_, marine)) {
            auto named = MakeArea(entry, area);
            if (area.type == MarineUpperType && (area.subtype == 8 || area.subtype == 9))
                named.name = glo::ToUpper(named.name, map.GetLocale());
            result.push_back(std::move(named));
        }
    }
    return result;
}

// Collectors

namespace {

void CollectPoints(NearestSearch_t& search, NearestResultQueue_t& results, const mpl::Criteria_t& pointCriteria)
{
    for (auto& point : search.FindPoints(pointCriteria, {}, 25))
        if (point.ref.map)
            Append<MapPointNearestResult_t>(results, *point.ref.map, point.name, point.record, point.elevation,
                                            point.depth, point.ref.id);
}

void CollectAreas(NearestSearch_t& search, const geo::Position_t& centre, NearestResultQueue_t& results,
                  const mpl::Criteria_t& areaCriteria)
{
    for (auto& area : search.FindAreas(areaCriteria))
        if (area.ref.map)
            Append<MapAreaNearestResult_t>(results, *area.ref.map, area.name, area.area, centre, area.elevation,
                                           area.depth, area.ref.id);
}

} // namespace

void CollectNearest(NearestSearch_t& search, const geo::Position_t& centre, NearestResultQueue_t& results,
                    const mpl::Criteria_t& areaCriteria, const mpl::Criteria_t& lineCriteria,
                    const mpl::Criteria_t& pointCriteria)
{
    CollectPoints(search, results, pointCriteria);

    bool intersection = false;
    if (auto found = search.FindIntersection()) {
        Append<MapIntersectionNearestResult_t>(results, found->roadNames, found->position, found->ref.id);
        intersection = true;
    }

    struct Keeper_t {
        glo::SmartPtr_t<MapLineNearestResult_t> result;
        geo::Position_t position;
    };
    Keeper_t land, depth;
    const auto keep = [&](Keeper_t& keeper, const NearestLine_t& line) {
        if (keeper.result && SphereDistance(centre, keeper.position) <= SphereDistance(centre, line.position))
            return;
        keeper.result = new MapLineNearestResult_t(*line.ref.map, line.name, line.line, line.position, line.elevation,
                                                   line.depth, line.ref.id);
        keeper.position = line.position;
    };
    for (auto& line : search.FindLines(true, lineCriteria)) {
        if (!line.ref.map)
            continue;
        const int lineClass = LineClass(line.ref.type, line.ref.subtype);
        if (intersection && IsRoadClass(lineClass))
            continue;
        if (line.hasAddress) {
            Append<MapAddressNearestResult_t>(results, *line.ref.map, line.name, *line.houseNumbers,
                                              line.addressPosition, line.ref.id);
        } else if (IsLandContour(lineClass)) {
            keep(land, line);
        } else if (IsDepthContour(lineClass)) {
            if (line.depth)
                keep(depth, line);
        } else {
            Append<MapLineNearestResult_t>(results, *line.ref.map, line.name, line.line, line.position, line.elevation,
                                           line.depth, line.ref.id);
        }
    }
    for (auto* keeper : {&land, &depth})
        if (keeper->result) {
            keeper->result->AddRef();
            results.push_back(keeper->result.Get());
        }

    if (results.empty())
        CollectAreas(search, centre, results, areaCriteria);
}

void CollectInRadius(NearestSearch_t& search, const geo::Position_t& centre, NearestResultQueue_t& results,
                     const mpl::Criteria_t& areaCriteria, const mpl::Criteria_t&, const mpl::Criteria_t& pointCriteria)
{
    CollectPoints(search, results, pointCriteria);
    CollectAreas(search, centre, results, areaCriteria);
}

} // namespace map
