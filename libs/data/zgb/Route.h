#pragma once

#include "geo/Box.h"
#include "geo/Polyline.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "zgb/Keys.h"
#include "zgb/RoutePreferences.h"
#include "zgb_color/Color.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// A route of the store: route waypoints, which name a waypoint of the store by key, and between them route nodes,
// which carry their own position. The way from each point to the next is a `Path_t`. A route is a value that
// owns its points, paths and preferences.
namespace zgb {

class Database_t;
class ReadContext_t;
class Waypoint_t;

class Path_t {
public:
    enum class Type_t : std::uint32_t {};
    enum class Direction_t : std::uint32_t {};
    static constexpr std::uint32_t LastType = 3;
    static constexpr std::uint32_t LastDirection = 2;

    Path_t() = default;
    /// The great circle between the two waypoints of the store; asserts that both are there.
    Path_t(const WaypointId_t& from, const WaypointId_t& to, const Database_t& database);
    /// The great circle between the two positions, a point every 18 km.
    Path_t(const Waypoint_t& from, const Waypoint_t& to);
    /// Start, the shape points, end; type 0 and direction 1.
    Path_t(const geo::Position_t& start, const geo::Position_t& end, const geo::Polyline_t& shapePoints);

    /// Serves current records and those before version 1.44 alike. A type above 3 or a direction above 2 fails
    /// the stream; a failed stream leaves the path.
    void Read(ReadContext_t& context);

    std::wstring ident;
    Type_t type{3};
    std::int32_t firstNumber = -1;
    std::array<std::uint8_t, 8> code = FilledCode();
    std::int32_t secondNumber = 0;
    std::uint16_t smallNumber = 0;
    Direction_t direction{0};
    geo::Polyline_t shape;
    geo::Box_t shapeBox;

    static constexpr std::array<std::uint8_t, 8> FilledCode()
    {
        return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    }
};

/// Metres along the great circles between consecutive positions.
double GetShapeLength(const geo::Polyline_t& shape);

class RouteNode_t;
class RouteWaypoint_t;
class RoutePointPositionIntf_t;

class RoutePointIntf_t {
public:
    virtual ~RoutePointIntf_t() = default;
    virtual bool IsRouteNode() const = 0;
    /// Each asserts that the point is of that kind.
    virtual RouteNode_t& AsRouteNode() = 0;
    virtual RouteWaypoint_t& AsRouteWaypoint() = 0;
    virtual std::uint8_t GetNodeKind() const = 0;
    virtual void CopyLink(const Path_t& path) = 0;
    virtual const Path_t& GetLink() const = 0;
    /// A route waypoint asks the resolver, which may throw `KeyNotFound_t`; a node knows its own.
    virtual geo::Position_t GetPosition(const RoutePointPositionIntf_t& resolver) const = 0;
    virtual double GetNodeValue() const = 0;
    virtual std::wstring GetNodeName() const = 0;
};

class RouteWaypoint_t : public RoutePointIntf_t {
public:
    RouteWaypoint_t() = default;
    RouteWaypoint_t(const WaypointId_t& key, const Path_t& path) : key(key), path(path) {}

    bool IsRouteNode() const override { return false; }
    RouteNode_t& AsRouteNode() override;
    RouteWaypoint_t& AsRouteWaypoint() override { return *this; }
    std::uint8_t GetNodeKind() const override;
    void CopyLink(const Path_t& link) override { path = link; }
    const Path_t& GetLink() const override { return path; }
    geo::Position_t GetPosition(const RoutePointPositionIntf_t& resolver) const override;
    double GetNodeValue() const override { return 0.0; }
    std::wstring GetNodeName() const override { return {}; }

    /// The folded names, the times and numbers (the first within 0.0001) and the marker.
    bool operator==(const RouteWaypoint_t& other) const;

    /// Asserts store version 1.44 or later.
    void Read(ReadContext_t& context);

    WaypointId_t key;
    Path_t path;
    glo::Optional_t<glo::Time_t> firstTime;
    glo::Optional_t<double> firstNumber;
    glo::Optional_t<glo::Time_t> secondTime;
    glo::Optional_t<double> secondNumber;
    glo::Optional_t<double> thirdNumber;
    glo::Optional_t<std::uint8_t> marker;
};

class RouteNode_t : public RoutePointIntf_t {
public:
    bool IsRouteNode() const override { return true; }
    RouteNode_t& AsRouteNode() override { return *this; }
    RouteWaypoint_t& AsRouteWaypoint() override;
    std::uint8_t GetNodeKind() const override { return kind; }
    void CopyLink(const Path_t& link) override { path = link; }
    const Path_t& GetLink() const override { return path; }
    geo::Position_t GetPosition(const RoutePointPositionIntf_t&) const override { return position; }
    double GetNodeValue() const override { return value; }
    std::wstring GetNodeName() const override { return name; }

    /// Position, class and the reference numbers; not the name, value, kind, path or index.
    bool operator==(const RouteNode_t& other) const;

    /// Asserts store version 1.44 or later. A class above 14 fails the stream.
    void Read(ReadContext_t& context);

    geo::Position_t position;
    WaypointType_t::Type_t nodeClass = 8;
    std::int32_t firstNumber = 0;
    std::int32_t secondNumber = -1;
    std::array<std::uint8_t, 8> code = Path_t::FilledCode();
    std::uint16_t smallNumber = 0;
    double value = 0.0;
    std::wstring name;
    std::uint8_t kind = 0;
    Path_t path;
    /// Copied, never stored or compared.
    std::int32_t index = -1;
};

/// A route waypoint and the nodes that follow it up to the next one.
struct RouteSegment_t {
    RouteWaypoint_t waypoint;
    std::list<RouteNode_t> nodes;
};

class Route_t {
public:
    class PointIterator_t;
    static constexpr Color_t DefaultColor = Color_t::Magenta;

    explicit Route_t(std::uint8_t flag = 0);
    Route_t(const Route_t& other);
    Route_t& operator=(const Route_t& other);
    Route_t(Route_t&&) noexcept = default;
    Route_t& operator=(Route_t&&) noexcept = default;

    /// Segments, points, links, colour and identifier; not the text, flag, shapes, boxes, preferences or kind.
    bool operator==(const Route_t& other) const;

    /// The path goes to the point that was last until now.
    void AppendWaypoint(const RouteWaypoint_t& waypoint, const Path_t& path);
    /// Asserts that the route has a segment.
    void AppendPoint(const RouteNode_t& node, const Path_t& path);
    /// Asserts that the route is not empty.
    RoutePointIntf_t& GetLastPoint();
    void Clear();
    /// The union of the boxes of the points' paths. The appends keep it so, in time that does not grow with the
    /// route, unless the box was set from outside, which the next append corrects.
    void UpdateBoundingBox();
    /// The concatenation of the paths' shapes.
    void UpdatePolyline();

    PointIterator_t begin() const;
    PointIterator_t end() const;
    /// The waypoint keys, one per segment, in order.
    std::vector<WaypointId_t> GetWaypointKeys() const;

    /// The stored form after the key. Asserts store version 1.44 or later; a failed stream leaves the route.
    void Read(ReadContext_t& context);

    const std::list<RouteSegment_t>& GetSegments() const { return segments_; }
    std::list<RouteSegment_t>& GetSegments() { return segments_; }
    const geo::Box_t& GetBoundingBox() const { return box_; }
    void SetBoundingBox(const geo::Box_t& box)
    {
        box_ = box;
        isBoxUnion_ = false;
    }
    const geo::Polyline_t& GetPolyline() const { return polyline_; }
    const RoutePreferences_t* GetPreferences() const { return preferences_.get(); }
    void SetPreferences(const RoutePreferences_t* preferences);

    std::vector<std::wstring> links;
    Color_t color = DefaultColor;
    std::wstring text;
    std::uint8_t flag = 0;
    geo::Polyline_t storedShape;
    geo::Box_t storedBox;
    glo::Optional_t<std::uint64_t> identifier;
    /// 1 to 4 when a record of version 1.45 or later says so, else 0.
    std::int32_t kindNumber = 0;

private:
    std::list<RouteSegment_t> segments_;
    /// Keeps the box after an append that replaced a link whose box was `replaced` by one within `link`, and added a
    /// point whose own link lies within `appended`.
    void WidenBoundingBox(const geo::Box_t& replaced, const geo::Box_t& link, const geo::Box_t& appended);

    geo::Box_t box_;
    /// Whether the box is the union that UpdateBoundingBox makes, rather than one set or read.
    bool isBoxUnion_ = true;
    geo::Polyline_t polyline_;
    std::unique_ptr<RoutePreferences_t> preferences_;
};

/// Visits the route waypoints and nodes in route order.
class Route_t::PointIterator_t {
public:
    const RoutePointIntf_t& operator*() const;
    const RoutePointIntf_t* operator->() const { return &**this; }
    PointIterator_t& operator++();
    friend bool operator==(const PointIterator_t& a, const PointIterator_t& b)
    {
        return a.segment_ == b.segment_ && (a.segment_ == a.end_ || a.onWaypoint_ == b.onWaypoint_) &&
               (a.segment_ == a.end_ || a.onWaypoint_ || a.node_ == b.node_);
    }

private:
    friend class Route_t;
    using Segment_t = std::list<RouteSegment_t>::const_iterator;
    PointIterator_t(Segment_t segment, Segment_t end) : segment_(segment), end_(end) {}
    Segment_t segment_;
    Segment_t end_;
    bool onWaypoint_ = true;
    std::list<RouteNode_t>::const_iterator node_;
};

/// Tells where the waypoint of a route waypoint lies.
class RoutePointPositionIntf_t {
public:
    virtual ~RoutePointPositionIntf_t() = default;
    virtual const geo::Position_t& GetPosition(const WaypointId_t& key) const = 0;
};

/// Over the waypoints of one store, which must outlive it. A missing key throws `KeyNotFound_t`.
class DatabaseWaypointPosition_t : public RoutePointPositionIntf_t {
public:
    explicit DatabaseWaypointPosition_t(const Database_t& database) : database_(&database) {}
    const geo::Position_t& GetPosition(const WaypointId_t& key) const override;

private:
    const Database_t* database_;
};

} // namespace zgb
