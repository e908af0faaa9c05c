/*
 * Edits courses and their points, and searches a course's points and track by distance. The point
 * commands run CoursePointDialog_t on a copy; after OK the copy is stored through Database_t, and
 * only then does RefreshCoursePoints make the views read it. A point is looked up by its course
 * and its time, and the dialog leaves the time as it was. The Find functions only read, and return
 * the first match in order, not the nearest.
 */
#include "dialogs/items/CoursePointDialog.h"

#include "accounts/Database.h"
#include "accounts/NodeData.h"
#include "afx/controls/ComboBox.h"
#include "afx/drawing/Icon.h"
#include "dialogs/Strings.h"
#include "dialogs/items/CourseDialog.h"
#include "fds/nodes/Nodes.h"
#include "geo/Geodesy.h"
#include "glo/Assert.h"

#include <QPushButton>

#include <cmath>

namespace ko {
namespace {

constexpr int FirstPointImage = 20;
constexpr int ImagesPerPointType = 2;
constexpr int PointTypeCount = 16;
constexpr int NameCharacters = 16;

using PointType_t = fdb::CoursePoint_t::PointType_t;

// The order must match the numbers of PointType_t, because a type is cast to an index into this
// table and back again. Two swapped entries would show one symbol's text and store another type.
constexpr win::String_t PointTypeNames[PointTypeCount]{
    dialogs::strings::PointGeneric,        dialogs::strings::PointSummit,         dialogs::strings::PointValley,
    dialogs::strings::PointWater,          dialogs::strings::PointFood,           dialogs::strings::PointDanger,
    dialogs::strings::PointLeft,           dialogs::strings::PointRight,          dialogs::strings::PointStraight,
    dialogs::strings::PointFirstAid,       dialogs::strings::PointFourthCategory, dialogs::strings::PointThirdCategory,
    dialogs::strings::PointSecondCategory, dialogs::strings::PointFirstCategory,  dialogs::strings::PointHorsCategory,
    dialogs::strings::PointSprint};

// The notes are no constructor argument, so they are copied separately; without that step, editing
// a name would lose them. Time, position and altitude pass through unchanged.
fdb::CoursePoint_t WithNameAndType(const fdb::CoursePoint_t& point, const std::wstring& name, PointType_t type)
{
    fdb::CoursePoint_t changed{point.GetTime(), point.GetPosition(), point.GetAltitude(), name, type};
    changed.SetNotes(point.GetNotes());
    return changed;
}

} // namespace

void ShowCourse(const TreeNodePtr_t& course, ViewsIntf_t* views)
{
    if (course && views) {
        views->RefreshTree(TreeKind_t::Courses, {course->GetNode()});
        views->UpdateNodeSelect();
    }
}

void ShowCoursePoint(const TreeNodePtr_t& course, glo::Time_t time, ViewsIntf_t* views)
{
    if (!course || !views)
        return;
    auto& front = Database_t::Instance();
    for (const fds::NodePtr_t& child : front.GetTreeChildNodes(*course->GetNode()))
        if (child && child->GetType() == fds::NodeType_t::CoursePoint &&
            child->As<fds::CoursePoint_t>().GetTime() == time)
            if (const TreeNodePtr_t point = front.MakeTreeNode(child->GetId(), fds::NodeType_t::CoursePoint)) {
                views->ShowImportedNode(TreeKind_t::Courses, point);
                views->UpdateNodeSelect();
                return;
            }
    // Reached when no child of the course has this time, or when no tree node came back for the
    // one that has.
    ShowCourse(course, views);
}

const std::vector<CoursePointType_t>& GetCoursePointTypes()
{
    // The texts are loaded once and then kept until the program ends, so references to the rows
    // stay valid.
    static const std::vector<CoursePointType_t> types = [] {
        std::vector<CoursePointType_t> rows;
        rows.reserve(PointTypeCount);
        // The row index is the number of the type: type 3, PointWater, gets image 20 + 2 * 3 = 26.
        for (int type = 0; type < PointTypeCount; ++type)
            rows.push_back(
                {win::ResourceString_t{PointTypeNames[type]}.GetText(), FirstPointImage + ImagesPerPointType * type});
        return rows;
    }();
    return types;
}

std::wstring GetCoursePointTypeName(PointType_t type)
{
    // A negative number would turn into a huge index here, so the one comparison below covers both
    // ends of the range.
    const auto index = static_cast<std::size_t>(type);
    glo::Assert(index < GetCoursePointTypes().size());
    return GetCoursePointTypes()[index].text;
}

CoursePointDialog_t::CoursePointDialog_t(const fdb::CoursePoint_t& point, QWidget* owner)
    : NoRegDialog_t(dialogs::strings::CoursePointProperties, owner), point_(point)
{
    // Only a point that arrives without a name counts as having the default one. A point stored
    // with the very text of its symbol keeps that text when the symbol changes.
    if (point_.GetName().empty()) {
        point_.SetName(GetCoursePointTypeName(point_.GetPointType()));
        nameIsDefault_ = true;
    }
    name_.setMinimumWidth(afx::TextSize(name_, NameCharacters).width());
    SetForm(afx::Column(
        {afx::Form({{dialogs::strings::CoursePointName, name_}, {dialogs::strings::CoursePointSymbol, symbol_}}),
         Buttons()}));
    afx::OnEdit(name_, [this] { OnNameEdited(); });
    afx::OnChoose(symbol_, [this] { OnSymbolChosen(); });
}

void CoursePointDialog_t::OnInitDialog()
{
    // Emptied first, so that filling the list again does not double the rows.
    symbol_.clear();
    for (const CoursePointType_t& type : GetCoursePointTypes())
        symbol_.addItem(afx::ImageListReference_t::Instance().GetIcon(type.image), afx::Text_t{type.text});
    glo::Assert(symbol_.count() == PointTypeCount);
    afx::SetComboDroppedWidth(symbol_);
    // Rows stand in type order, so the list index and the type's number are the same. The casts in
    // OnSymbolChosen and OnOK rest on this too; sorting the list would break all three.
    symbol_.setCurrentIndex(static_cast<int>(point_.GetPointType()));
    // Loading is no edit: a stored name longer than the limit stays whole until the user changes it.
    afx::SetText(name_, point_.GetName());
    // OK is available only while there is text, here and after each edit; the assertion in OnOK
    // relies on it.
    GetButton(QDialogButtonBox::Ok).setEnabled(!name_.text().isEmpty());
    name_.selectAll();
    name_.setFocus();
}

void CoursePointDialog_t::OnNameEdited()
{
    // Nothing sets the flag again: once the user has edited the name, it stops following the
    // symbol, even if the symbol's own text is typed back.
    nameIsDefault_ = false;
    GetButton(QDialogButtonBox::Ok).setEnabled(!name_.text().isEmpty());
}

void CoursePointDialog_t::OnSymbolChosen()
{
    if (!nameIsDefault_)
        return;
    // Typing would cut the text to the limit; so does this.
    afx::SetText(name_, GetCoursePointTypeName(static_cast<PointType_t>(symbol_.currentIndex())).substr(0, NameLimit));
}

void CoursePointDialog_t::OnOK()
{
    const std::wstring name = afx::GetText(name_);
    glo::Assert(!name.empty());
    // Until this step point_ holds what the constructor made of the caller's point, so GetPoint()
    // has the user's changes only after OK.
    point_ = WithNameAndType(point_, name, static_cast<PointType_t>(symbol_.currentIndex()));
    NoRegDialog_t::OnOK();
}

namespace {

/// Reads the course's points again in the courses tree, and with a time selects the point of that time. The rest of
/// the tree stays open or folded as the user left it.
void RefreshCoursePoints(const TreeNodePtr_t& course, glo::Optional_t<glo::Time_t> select, ViewsIntf_t* views)
{
    if (!course || !views)
        return;
    // A point stays the same node when its name or symbol changes, so the front would keep what it read of the
    // selected one before the store, and the list and the graph would go on showing the old name: they read it again
    // as the tree selects it anew.
    Database_t& front = Database_t::Instance();
    if (const NodeDataPtr_t selected = front.GetSelectedNode();
        selected && selected->GetNode()->GetType() == fds::NodeType_t::CoursePoint)
        front.ClearSelectedNode();
    views->RefreshNode(TreeKind_t::Courses, *course->GetNode(), {});
    // Selecting comes after the refresh, since a point that was just added is in the tree only
    // once its course has been read again.
    if (select)
        views->SelectCoursePoint(*course->GetNode(), *select);
    views->UpdateNodeSelect();
}

} // namespace

void EditExistingCoursePoint(const TreeNodePtr_t& course, const fdb::CoursePoint_t& point, ViewsIntf_t* views)
{
    // The views show the point while it is edited.
    if (course && views) {
        views->SelectCoursePoint(*course->GetNode(), point.GetTime());
        views->UpdateNodeSelect();
    }
    CoursePointDialog_t dialog{point};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return;
    Database_t::Instance().SaveCoursePoint(course, dialog.GetPoint());
    // No time is passed for selection, as the point was already selected before the dialog opened.
    RefreshCoursePoints(course, {}, views);
}

void EditCoursePoint(const TreeNodePtr_t& course, const fdb::FitnessTrack_t::Iterator_t& trackPoint, ViewsIntf_t* views)
{
    auto& front = Database_t::Instance();
    const glo::Time_t time = trackPoint->time;
    // A point already stored at this time is edited, so the command does not add a second one
    // there.
    if (const auto stored = front.GetCoursePoint(course, time)) {
        EditExistingCoursePoint(course, *stored, views);
        return;
    }
    const auto& position = trackPoint->point.position;
    // Precondition for a new point: the track point needs a position, which not every point of a
    // track has. The dereference below depends on it.
    glo::Assert(position.IsPresent());
    // The empty name makes the dialog fill in the symbol's text and lets it follow the symbol
    // until the user types.
    const fdb::CoursePoint_t point{time, *position, trackPoint->point.altitude, L"", PointType_t::Generic};
    CoursePointDialog_t dialog{point};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return;
    front.AddCoursePoint(course, dialog.GetPoint());
    RefreshCoursePoints(course, time, views);
}

glo::AutoPtr_t<fdb::CoursePoint_t> FindCoursePointNear(const TreeNodePtr_t& course, const geo::Position_t& position,
                                                       double metres)
{
    // The limit itself is excluded, so with `metres` at 0 nothing matches. The result is a
    // separate copy and does not depend on the list walked here.
    for (const fdb::CoursePoint_t& point : Database_t::Instance().GetCoursePoints(course))
        if (geo::Distance(point.GetPosition(), position) < metres)
            return glo::MakeAuto<fdb::CoursePoint_t>(point);
    return {};
}

fdb::FitnessTrack_t::Iterator_t FindTrackPointNear(const fdb::FitnessTrack_t& track, double metres,
                                                   const geo::Position_t& position)
{
    // Stops at the first hit: with a limit of 10 and points 8 m and then 2 m away, the one at 8 m
    // comes back. Points without a position are passed over.
    for (auto point = track.begin(); point != track.end(); ++point)
        if (point->point.position && geo::Distance(*point->point.position, position) < metres)
            return point;
    return track.end();
}

fdb::FitnessTrack_t::Iterator_t FindTrackSegmentNear(const fdb::FitnessTrack_t& track, double metres,
                                                     geo::Position_t& position)
{
    // The track's iterator walks all segments in order; `at` keeps in step with the loops below.
    auto at = track.begin();
    for (const auto& segment : track.GetSegments()) {
        // Starts empty in each segment, so no stretch is laid across the gap between two segments.
        glo::Optional_t<geo::Position_t> previous;
        fdb::FitnessTrack_t::Iterator_t previousAt;
        for (const auto& [time, point] : segment) {
            if (point.position) {
                // A point without a position does not break the stretch. For A, a point without
                // position, and C, the stretch tested is A to C, and a hit returns A.
                if (previous) {
                    const geo::ClosestPoint_t closest =
                        geo::Segment_t{*previous, *point.position}.ClosestPoint(position);
                    // The distance is signed by side, hence the absolute value. A foot beyond
                    // either end does not count, even when that end lies close by. The limit
                    // itself is included here, unlike in the two searches above.
                    if (closest.place == geo::FootPlace_t::Within && std::abs(closest.crossTrackDistance) <= metres) {
                        // The argument is both the question and the answer; it is overwritten only
                        // on a hit, directly before returning, so no later stretch is measured
                        // from the moved position.
                        position = closest.foot;
                        return previousAt;
                    }
                }
                previous = *point.position;
                previousAt = at;
            }
            // Advances for every point, with or without a position. Inside the condition above,
            // `at` would fall behind at the first point without one, and a wrong track point would
            // be returned.
            ++at;
        }
    }
    return track.end();
}

namespace {

/// The folder whose item lists the node's item: of the folders above it, the one among whose children it is.
fds::NodePtr_t FindFolderHolding(const fds::NodePtr_t& node)
{
    auto& front = Database_t::Instance();
    for (const fds::NodePtr_t& above : front.GetAncestorNodes(*node))
        if (above && above->IsFolder() && front.GetTreeChildNodes(*above).contains(node))
            return above;
    return {};
}

} // namespace

void EditCourseItem(const fds::NodePtr_t& node, ViewsIntf_t* views)
{
    if (!node)
        return;
    auto& front = Database_t::Instance();
    if (node->GetType() == fds::NodeType_t::Course) {
        CourseDialog_t dialog{*node};
        // By now the dialog has written the new name itself, so null views skip only the display.
        if (dialog.DoModal() == afx::DialogResult_t::Ok && views) {
            // Only the folder that holds the course is read again, so the course keeps its selection and shows its
            // new name; a course at the top of the tree has no such folder.
            if (const fds::NodePtr_t folder = FindFolderHolding(node))
                views->RefreshNode(TreeKind_t::Courses, *folder, {});
            else
                views->RefreshTree(TreeKind_t::Courses, {});
            views->UpdateNodeSelect();
        }
        return;
    }
    if (node->GetType() != fds::NodeType_t::CoursePoint)
        return;
    // A point is looked up by course and time, so the course above the node has to be found first.
    TreeNodePtr_t course;
    for (const fds::NodePtr_t& above : front.GetAncestorNodes(*node))
        if (above && above->GetType() == fds::NodeType_t::Course)
            course = front.MakeTreeNode(above->GetId(), fds::NodeType_t::Course);
    if (!course)
        return;
    // The node supplies only the time; the point to edit is read from the database. Nothing
    // happens when none is stored at that time.
    if (const auto stored = front.GetCoursePoint(course, node->As<fds::CoursePoint_t>().GetTime()))
        EditExistingCoursePoint(course, *stored, views);
}

} // namespace ko
