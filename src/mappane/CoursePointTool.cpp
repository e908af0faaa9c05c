#include "mappane/CoursePointTool.h"

#include "accounts/Database.h"
#include "accounts/NodeData.h"
#include "dialogs/items/CoursePointDialog.h"
#include "fds/nodes/Nodes.h"
#include "geo/Geodesy.h"
#include "geo/Semicircles.h"
#include "mappane/MapWindow.h"
#include "shell/frame/MainFrame.h"

#include <cmath>

namespace ko {
namespace {

constexpr double MetresPerSemicircle = 2 * geo::Pi * geo::EarthRadius / geo::SemicirclesPerCircle;

ViewsIntf_t* GetViews()
{
    return MainFrame_t::Exists() ? &MainFrame_t::Instance() : nullptr;
}

} // namespace

TreeNodePtr_t GetCourseOf(const fds::NodePtr_t& node)
{
    Database_t& front = Database_t::Instance();
    if (!node)
        return {};
    if (node->GetType() == fds::NodeType_t::Course)
        return front.MakeTreeNode(node->GetId(), fds::NodeType_t::Course);
    if (node->GetType() != fds::NodeType_t::CoursePoint)
        return {};
    for (const fds::NodePtr_t& above : front.GetAncestorNodes(*node))
        if (above && above->GetType() == fds::NodeType_t::Course)
            return front.MakeTreeNode(above->GetId(), fds::NodeType_t::Course);
    return {};
}

CoursePointTool_t::CoursePointTool_t(MapWindow_t& window) : Tool_t(::map::CoursePointCursor(), false), window_(window)
{
}

void CoursePointTool_t::OnLeftButtonDown(unsigned flags, const gdi::PointF& point)
{
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    // Every point of the view has a map position (latitudes are held at the poles), so the view's rectangle serves
    // as the region that the map covers.
    if (!IsActive() || !projector.GetScreenRect().Contains(point))
        return;
    Tool_t::OnLeftButtonDown(flags, point);
    // The dialogs below take the release; the tool must not think the button still down.
    struct Release_t {
        CoursePointTool_t& tool;
        ~Release_t() { tool.ClearButtons(); }
    } release{*this};

    Database_t& front = Database_t::Instance();
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    if (!selected)
        return;
    const TreeNodePtr_t course = GetCourseOf(selected->GetNode());
    const auto& track = selected->GetView().track;
    if (!course || !track || track->IsEmpty())
        return;

    const geo::Position_t position = projector.ScreenToMap(point);
    const double metres = projector.PixelsToMapDistance(CatchPixels) * MetresPerSemicircle;
    if (const auto existing = FindCoursePointNear(course, position, metres)) {
        EditExistingCoursePoint(course, *existing, GetViews());
        return;
    }
    if (const auto near = FindTrackPointNear(*track, metres, position); near != track->end()) {
        EditCoursePoint(course, near, GetViews());
        return;
    }
    PlaceOnSegment(course, *track, position, metres);
}

void CoursePointTool_t::PlaceOnSegment(const TreeNodePtr_t& course, const fdb::FitnessTrack_t& track,
                                       geo::Position_t position, double metres)
{
    const auto a = FindTrackSegmentNear(track, metres, position);
    if (a == track.end()) {
        // A click away from the course only refreshes the tree: its selection, its open folders and the course on
        // the map and the graph stay.
        if (ViewsIntf_t* views = GetViews())
            views->RefreshTreeKeepingState(TreeKind_t::Courses, {});
        return;
    }
    auto b = a;
    do
        ++b;
    while (b != track.end() && !b->point.position);
    glo::Assert(b != track.end());

    const double ab = geo::Distance(*a->point.position, *b->point.position);
    const double toClick = geo::Distance(*a->point.position, position);
    // Two points at one place make a segment of no length: the click takes the first one's time.
    const double ratio = ab > 0 ? toClick / ab : 0;
    const double seconds = std::round((b->time - a->time).GetSeconds() * ratio);
    const glo::Time_t time = a->time + glo::TimeSpan_t(static_cast<std::int32_t>(seconds));
    // The edits below refresh the courses tree themselves once they store a point; a cancelled one changed nothing,
    // so the tree is not read again after them.
    if (time == a->time) {
        EditCoursePoint(course, a, GetViews());
        return;
    }
    if (time == b->time) {
        EditCoursePoint(course, b, GetViews());
        return;
    }

    const fdb::CoursePoint_t made{time, position, {}, L"", fdb::CoursePoint_t::PointType_t::Generic};
    CoursePointDialog_t dialog{made, GetViews() ? &MainFrame_t::Instance() : nullptr};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return;
    fdb::TrackPoint_t trackPoint;
    trackPoint.position = position;
    if (a->point.distance)
        trackPoint.distance = static_cast<float>(*a->point.distance + toClick);
    trackPoint.sensorState = a->point.sensorState;
    Database_t::Instance().AddCoursePoint(course, dialog.GetPoint(), &trackPoint);
    // The course takes its new point, which becomes the selected item.
    ShowCourse(course, GetViews());
    ShowCoursePoint(course, time, GetViews());
}

} // namespace ko
