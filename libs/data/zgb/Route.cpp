/*
 * Builds, edits, compares and reads routes, held as a list of segments: a waypoint and the nodes
 * after it, each point owning the path that leads on to the next. Reading nests the same way, from
 * the route through its waypoints and nodes to their paths; each level fills a temporary and moves
 * it into place only on a good stream. The bounding box and the polyline are derived from the
 * paths. Appending keeps the box current, while the polyline changes only in UpdatePolyline, which
 * Clear and Read call and the appends do not.
 */
#include "zgb/Route.h"

#include "geo/Geodesy.h"
#include "geo/Streams.h"
#include "glo/Encoding.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/ReadContext.h"

#include <cmath>

namespace zgb {
namespace {

// From this version on, paths are stored without altitudes. The waypoint, node and route readers
// assert it, while Path_t::Read also takes older layouts.
constexpr std::uint16_t FirstRouteRecordVersion = 144;
constexpr std::uint32_t LastColor = 17;

geo::Box_t BoxOf(const geo::Polyline_t& shape)
{
    return shape.empty() ? geo::Box_t{} : geo::Box_t{std::span<const geo::Position_t>{shape.GetPositions()}};
}

template <class T>
void ReadCode(ReadContext_t& context, T& code)
{
    // Raw bytes with no byte order applied. A short read leaves the caller's code, which in a new
    // path is the 0xFF fill.
    T read;
    context.GetStream().Read(read.data(), read.size());
    if (context.IsGood())
        code = read;
}

} // namespace

Path_t::Path_t(const WaypointId_t& from, const WaypointId_t& to, const Database_t& database)
{
    const auto& waypoints = database.GetWaypoints();
    const auto start = waypoints.find(from);
    const auto end = waypoints.find(to);
    // Must come before the iterators are dereferenced, since a missing key yields the end
    // iterator.
    glo::Assert(start != waypoints.end() && end != waypoints.end());
    *this = Path_t{start->second, end->second};
}

// The box is computed from the finished shape, which relies on `shape` being declared before
// `shapeBox` in the class: members are initialised in the order of declaration.
Path_t::Path_t(const Waypoint_t& from, const Waypoint_t& to)
    : shape(geo::Segment_t{from.position, to.position}.ToPolyline()), shapeBox(BoxOf(shape))
{
}

Path_t::Path_t(const geo::Position_t& start, const geo::Position_t& end, const geo::Polyline_t& shapePoints)
    : type(Type_t{0}), direction(Direction_t{1})
{
    shape.Add(start);
    shape.Append(shapePoints);
    shape.Add(end);
    shapeBox = BoxOf(shape);
}

// The fields have no tags, so each version test must match the stored layout exactly or all later
// fields shift. Version 100 has a one-byte small number and no code; version 143 has a two-byte
// number, a shape with altitudes, a code and a second shape with its box; version 144 has a shape
// without altitudes, a code and no second shape.
void Path_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    bin::istream& stream = context.GetStream();
    Path_t read;
    read.ident = ReadKeyNameText(context);
    const auto readType = stream.Get<std::uint32_t>();
    stream >> read.firstNumber >> read.secondNumber;
    if (version < 101)
        read.smallNumber = stream.Get<std::uint8_t>();
    else
        stream >> read.smallNumber;
    const auto readDirection = stream.Get<std::uint32_t>();
    if (version >= FirstRouteRecordVersion) {
        ReadPolyline(context, read.shape);
        ReadBox(context, read.shapeBox);
    } else {
        ReadPolylineWithAlt(context, read.shape);
        ReadBoxWithAlt(context, read.shapeBox);
    }
    if (version >= 108)
        ReadCode(context, read.code);
    // The second shape and box of versions 112 to 143 are read only to move the stream past them.
    if (version >= 112 && version < FirstRouteRecordVersion) {
        geo::Polyline_t dropped;
        geo::Box_t droppedBox;
        ReadPolylineWithAlt(context, dropped);
        ReadBoxWithAlt(context, droppedBox);
    }
    if (!context.IsGood())
        return;
    // Both numbers stay plain integers until they pass this check, so no path holds a type or
    // direction beyond the last.
    if (readType > LastType || readDirection > LastDirection) {
        context.Fail();
        return;
    }
    read.type = Type_t{readType};
    read.direction = Direction_t{readDirection};
    *this = std::move(read);
}

double GetShapeLength(const geo::Polyline_t& shape)
{
    double length = 0;
    // Starting at 1 gives 0 for an empty shape or a single position; three positions add up two
    // distances.
    for (std::size_t i = 1; i < shape.size(); ++i)
        length += geo::Distance(shape[i - 1], shape[i]);
    return length;
}

RouteNode_t& RouteWaypoint_t::AsRouteNode()
{
    glo::FailAssertion();
}

// Unlike the value and the name, for which a waypoint answers 0.0 and an empty text, the kind has
// no neutral answer: call `IsRouteNode` first.
std::uint8_t RouteWaypoint_t::GetNodeKind() const
{
    glo::FailAssertion();
}

geo::Position_t RouteWaypoint_t::GetPosition(const RoutePointPositionIntf_t& resolver) const
{
    return resolver.GetPosition(key);
}

bool RouteWaypoint_t::operator==(const RouteWaypoint_t& other) const
{
    // Presence must agree before either number is dereferenced, and two absent numbers count as
    // equal. 10.00005 equals 10.0 but 10.0002 does not. With such a tolerance equality is not
    // transitive, so it cannot serve as a basis for hashing or grouping.
    const bool firstNumbers = firstNumber.IsPresent() == other.firstNumber.IsPresent() &&
                              (!firstNumber || std::abs(*firstNumber - *other.firstNumber) < 0.0001);
    return key.GetName().GetFolded() == other.key.GetName().GetFolded() && firstTime == other.firstTime &&
           secondTime == other.secondTime && firstNumbers && secondNumber == other.secondNumber &&
           thirdNumber == other.thirdNumber && marker == other.marker;
}

void RouteWaypoint_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= FirstRouteRecordVersion);
    RouteWaypoint_t read;
    read.key.Read(context);
    if (context.IsGood())
        read.path.Read(context);
    ReadOptionalTime(context, read.firstTime);
    ReadOptionalTime(context, read.secondTime);
    ReadOptional(context, read.firstNumber);
    ReadOptional(context, read.secondNumber);
    ReadOptional(context, read.thirdNumber);
    ReadOptional(context, read.marker);
    if (context.IsGood())
        *this = std::move(read);
}

RouteWaypoint_t& RouteNode_t::AsRouteWaypoint()
{
    glo::FailAssertion();
}

bool RouteNode_t::operator==(const RouteNode_t& other) const
{
    return position == other.position && nodeClass == other.nodeClass && firstNumber == other.firstNumber &&
           secondNumber == other.secondNumber && code == other.code && smallNumber == other.smallNumber;
}

void RouteNode_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= FirstRouteRecordVersion);
    bin::istream& stream = context.GetStream();
    // The name is read before the path, whose identifier would otherwise be the first text here to
    // set a code page, and ReadText fails on a stream without one.
    stream.SetCodePage(glo::Utf8CodePage);
    RouteNode_t read;
    stream >> read.position;
    const auto readClass = stream.Get<std::uint32_t>();
    if (context.IsGood() && readClass > WaypointType_t::Last)
        context.Fail();
    read.nodeClass = readClass;
    stream >> read.firstNumber >> read.secondNumber;
    ReadCode(context, read.code);
    stream >> read.smallNumber;
    read.value = stream.Get<std::uint32_t>();
    read.name = ReadText(context);
    if (context.GetStoreVersion() >= 110)
        stream >> read.kind;
    if (context.IsGood())
        read.path.Read(context);
    // This replaces the whole node, so an `index` given earlier goes back to -1.
    if (context.IsGood())
        *this = std::move(read);
}

Route_t::Route_t(std::uint8_t flag_) : flag(flag_) {}

// Written out because the preferences sit behind a `std::unique_ptr` and need a deep copy. A
// member added to the class must be added here as well, or copies silently lose it.
Route_t::Route_t(const Route_t& other)
    : links(other.links),
      color(other.color),
      text(other.text),
      flag(other.flag),
      storedShape(other.storedShape),
      storedBox(other.storedBox),
      identifier(other.identifier),
      kindNumber(other.kindNumber),
      segments_(other.segments_),
      box_(other.box_),
      isBoxUnion_(other.isBoxUnion_),
      polyline_(other.polyline_),
      preferences_(other.preferences_ ? std::make_unique<RoutePreferences_t>(*other.preferences_) : nullptr)
{
}

Route_t& Route_t::operator=(const Route_t& other)
{
    if (this != &other) {
        // Everything that can throw happens while the copy is made, so a failed assignment leaves
        // this route as it was.
        Route_t copy{other};
        *this = std::move(copy);
    }
    return *this;
}

bool Route_t::operator==(const Route_t& other) const
{
    // The loop below tests only its own end, so equal sizes are what keeps `b` within the other
    // list.
    if (segments_.size() != other.segments_.size())
        return false;
    for (auto a = segments_.begin(), b = other.segments_.begin(); a != segments_.end(); ++a, ++b)
        if (!(a->waypoint == b->waypoint) || a->nodes != b->nodes)
            return false;
    return links == other.links && color == other.color && identifier == other.identifier;
}

void Route_t::AppendWaypoint(const RouteWaypoint_t& waypoint, const Path_t& path)
{
    // Both boxes stay default for the first waypoint: there is no earlier point to take `path`,
    // which is then ignored.
    geo::Box_t replaced;
    geo::Box_t link;
    if (!segments_.empty()) {
        RoutePointIntf_t& last = GetLastPoint();
        replaced = last.GetLink().shapeBox;
        last.CopyLink(path);
        link = path.shapeBox;
    }
    segments_.push_back({waypoint, {}});
    WidenBoundingBox(replaced, link, waypoint.GetLink().shapeBox);
}

void Route_t::AppendPoint(const RouteNode_t& node, const Path_t& path)
{
    glo::Assert(!segments_.empty());
    RoutePointIntf_t& last = GetLastPoint();
    // A copy, taken before CopyLink overwrites the link that it comes from.
    const geo::Box_t replaced = last.GetLink().shapeBox;
    last.CopyLink(path);
    segments_.back().nodes.push_back(node);
    WidenBoundingBox(replaced, path.shapeBox, node.GetLink().shapeBox);
}

// Call this after the link is copied and the point is appended, because the fallback walks the
// segments and must find both there.
void Route_t::WidenBoundingBox(const geo::Box_t& replaced, const geo::Box_t& link, const geo::Box_t& appended)
{
    // A link replaced by another may have been all that reached so far: only a box made anew says. Otherwise the
    // box goes on as UpdateBoundingBox would, uniting in the order of the points: the new link of the point that was
    // last, then the appended point's own. Boxes round the world unite differently in another order.
    if (isBoxUnion_ && replaced.IsEmpty())
        box_ = box_.Union(link).Union(appended);
    else
        UpdateBoundingBox();
}

// The reference stays valid through later appends, as list elements do not move. Changing the link
// through it updates neither the box nor the polyline.
RoutePointIntf_t& Route_t::GetLastPoint()
{
    glo::Assert(!segments_.empty());
    RouteSegment_t& last = segments_.back();
    if (last.nodes.empty())
        return last.waypoint;
    return last.nodes.back();
}

// Only the points and what is derived from them go; links, colour, text, stored shape and
// preferences stay.
void Route_t::Clear()
{
    segments_.clear();
    UpdateBoundingBox();
    UpdatePolyline();
}

void Route_t::UpdateBoundingBox()
{
    isBoxUnion_ = true;
    box_ = {};
    for (const RoutePointIntf_t& point : *this)
        box_ = box_.Union(point.GetLink().shapeBox);
}

void Route_t::UpdatePolyline()
{
    polyline_.Clear();
    for (const RoutePointIntf_t& point : *this)
        polyline_.Append(point.GetLink().shape);
}

Route_t::PointIterator_t Route_t::begin() const
{
    return PointIterator_t{segments_.begin(), segments_.end()};
}

Route_t::PointIterator_t Route_t::end() const
{
    return PointIterator_t{segments_.end(), segments_.end()};
}

const RoutePointIntf_t& Route_t::PointIterator_t::operator*() const
{
    if (onWaypoint_)
        return segment_->waypoint;
    return *node_;
}

// With a waypoint A and nodes x and y, then a waypoint B without nodes, the steps are A, x, y, B,
// end. `node_` gets its value only on leaving a waypoint, and an empty or finished node list moves
// straight on to the next segment.
Route_t::PointIterator_t& Route_t::PointIterator_t::operator++()
{
    if (onWaypoint_) {
        node_ = segment_->nodes.begin();
        onWaypoint_ = false;
    } else {
        ++node_;
    }
    if (node_ == segment_->nodes.end()) {
        ++segment_;
        onWaypoint_ = true;
    }
    return *this;
}

std::vector<WaypointId_t> Route_t::GetWaypointKeys() const
{
    std::vector<WaypointId_t> keys;
    keys.reserve(segments_.size());
    for (const RouteSegment_t& segment : segments_)
        keys.push_back(segment.waypoint.key);
    return keys;
}

void Route_t::SetPreferences(const RoutePreferences_t* preferences)
{
    // The new copy is made before the old preferences are released, so the pointer from
    // `GetPreferences` may be passed back in. Null removes them.
    preferences_ = preferences ? std::make_unique<RoutePreferences_t>(*preferences) : nullptr;
}

void Route_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= FirstRouteRecordVersion);
    if (!context.IsGood())
        return;
    bin::istream& stream = context.GetStream();
    stream.SetCodePage(glo::Utf8CodePage);
    Route_t read{0};
    const auto segments = stream.Get<std::uint32_t>();
    // Each segment counts as at least 8 bytes, so a count of 1000 needs 8000 bytes left in the
    // payload.
    if (!RequireCount(context, segments, 8))
        return;
    for (std::uint32_t s = 0; s < segments; ++s) {
        RouteSegment_t segment;
        segment.waypoint.Read(context);
        const auto nodes = stream.Get<std::uint32_t>();
        if (!RequireCount(context, nodes, 8))
            return;
        for (std::uint32_t n = 0; n < nodes; ++n) {
            RouteNode_t node;
            node.Read(context);
            if (!context.IsGood())
                return;
            segment.nodes.push_back(std::move(node));
        }
        // Covers a segment without nodes too, where the inner loop never tests the stream after
        // the waypoint.
        if (!context.IsGood())
            return;
        read.segments_.push_back(std::move(segment));
    }
    ReadBox(context, read.box_);
    // The stored box need not be the union of the path boxes, so the first append afterwards
    // computes it anew.
    read.isBoxUnion_ = false;
    ReadLinkList(context, read.links);
    const auto color = stream.Get<std::uint32_t>();
    if (context.IsGood() && color > LastColor)
        context.Fail();
    read.color = static_cast<Color_t>(color);
    glo::Optional_t<RoutePreferences_t> preferences;
    ReadOptional(context, preferences, [&](RoutePreferences_t& value) { value.Read(context); });
    read.text = ReadText(context);
    read.flag = stream.Get<bool>() ? 1 : 0;
    ReadPolyline(context, read.storedShape);
    ReadBox(context, read.storedBox);
    ReadOptional(context, read.identifier);
    if (context.GetStoreVersion() >= 145) {
        const auto kind = stream.Get<std::uint32_t>();
        // A kind outside 1 to 4 is ignored and leaves 0, whereas a colour above 17 fails the whole
        // record.
        if (kind >= 1 && kind <= 4)
            read.kindNumber = static_cast<std::int32_t>(kind);
    }
    if (!context.IsGood())
        return;
    if (preferences)
        read.preferences_ = std::make_unique<RoutePreferences_t>(*preferences);
    *this = std::move(read);
    // Runs on this route after the move, since the polyline is joined from the paths just read;
    // `storedShape` is a separate field.
    UpdatePolyline();
}

// The reference points into the store's own waypoints, so it is good only while that entry exists.
const geo::Position_t& DatabaseWaypointPosition_t::GetPosition(const WaypointId_t& key) const
{
    const auto& waypoints = database_->GetWaypoints();
    const auto found = waypoints.find(key);
    if (found == waypoints.end())
        throw KeyNotFound_t{key.Describe()};
    return found->second.position;
}

} // namespace zgb
