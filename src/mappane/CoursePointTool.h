#pragma once

#include "accounts/TreeNode.h"
#include "fdb/track/FitnessTrack.h"
#include "fds/nodes/Node.h"
#include "geo/Position.h"
#include "mappane/Tools.h"

namespace ko {

class MapWindow_t;

/// Places course points on the selected course with a click on or near its track, or opens one with a click near
/// it. Everything happens in the press, including the course point dialog.
class CoursePointTool_t : public ::map::Tool_t {
public:
    /// A click this near a point or the track catches it.
    static constexpr double CatchPixels = 9;

    explicit CoursePointTool_t(MapWindow_t& window);

    void OnLeftButtonDown(unsigned flags, const gdi::PointF& point) override;

private:
    void PlaceOnSegment(const TreeNodePtr_t& course, const fdb::FitnessTrack_t& track, geo::Position_t position,
                        double metres);

    MapWindow_t& window_;
};

/// The course that the node is or that holds it; empty for any other node.
TreeNodePtr_t GetCourseOf(const fds::NodePtr_t& node);

} // namespace ko
