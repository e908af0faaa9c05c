/*
 * Answers what is to be shown for one node of the tree. The node's type picks an fdi query,
 * RunQuery runs it between two lines of the debug log, and TakeView moves the outcome into a
 * DataView_t. The totals go through ConvertTotalsInfo, which has FillTotalsInfo give each row its
 * name and node type by the kind of the view. A query that finds nothing leaves the result as it
 * was constructed, so the caller gets an empty DataView_t rather than an error.
 */
#include "fds/Database.h"

#include "fdi/folders/FolderDataView.h"
#include "fdi/views/DataViews.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/nodes/Nodes.h"
#include "fds/views/DataView.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "glo/win/StopWatch.h"

#include <string_view>

namespace fds {
namespace {

using Kind_t = fdi::TotalView_t::Kind_t;

/// The largest code of the table CoursePointTypes.
constexpr std::uint16_t LastPointType = 15;

// The cast is unchecked: it relies on a category id being the number of the matching ftx::Sport_t
// value. Database_t::ChangeSport makes the same cast the other way, so the two have to stay in
// step.
ftx::Sport_t ToSport(fdi::Id_t sportCategoryId)
{
    return static_cast<ftx::Sport_t>(sportCategoryId);
}

// The kind of the view tells which derived type it is cast to. The casts are to references, so a
// view whose kind and class disagree throws std::bad_cast instead of giving null. Name and node
// type are set in each case; sportCategory and pointType are set just where the row has one and
// otherwise keep their initial values.
void FillTotalsInfo(const fdi::TotalView_t& view, TotalsInfo_t& info)
{
    switch (view.kind) {
    case Kind_t::Activity: {
        const auto& activity = dynamic_cast<const fdi::TotalViewActivity_t&>(view);
        info.name = NameOrStartTime(activity.row.name, activity.row.startTime);
        info.nodeType = activity.hasSegments ? NodeType_t::MultisportSession : NodeType_t::Activity;
        // A session spans several sports, so its category is left unset; each leg brings its own
        // below.
        if (!activity.hasSegments)
            info.sportCategory = ToSport(activity.sportCategoryId);
        return;
    }
    case Kind_t::ActivityLap: {
        const auto& lap = dynamic_cast<const fdi::TotalViewActivityLap_t&>(view);
        info.name = LapNameOrNumber(lap.row.lapName, lap.row.startTime, lap.row.lapNumber);
        info.nodeType = NodeType_t::Lap;
        return;
    }
    case Kind_t::ActivitySegment: {
        const auto& segment = dynamic_cast<const fdi::TotalViewActivitySegment_t&>(view);
        // A segment without a sport is a transition between two legs. DeleteSegment goes by the
        // same test. A leg whose sport has no category is shown as Other.
        if (segment.row.sportId) {
            info.name = NameOrStartTimeOfDay(segment.row.name, segment.row.startTime);
            info.nodeType = NodeType_t::MultisportActivity;
            info.sportCategory = segment.sportCategoryId ? ToSport(*segment.sportCategoryId) : ftx::Sport_t::Other;
        } else {
            info.name = TransitionNameOrNumber(segment.row.name, segment.row.segmentNumber);
            info.nodeType = NodeType_t::MultisportTransition;
        }
        return;
    }
    case Kind_t::Folder:
        info.name = dynamic_cast<const fdi::TotalViewFolder_t&>(view).row.name;
        info.nodeType = NodeType_t::Folder;
        return;
    case Kind_t::Week: {
        const auto& week = dynamic_cast<const fdi::TotalViewWeek_t&>(view);
        info.name = WeekName(week.fromDate, week.toDate);
        info.nodeType = NodeType_t::Week;
        return;
    }
    case Kind_t::Course:
        info.name = dynamic_cast<const fdi::TotalViewCourse_t&>(view).row.name;
        info.nodeType = NodeType_t::Course;
        return;
    case Kind_t::CoursePoint: {
        const auto& point = dynamic_cast<const fdi::TotalViewCoursePoint_t&>(view);
        info.name = point.row.name;
        info.nodeType = NodeType_t::CoursePoint;
        // A code beyond the table becomes 0, so the cast below stays within the known codes: 15
        // stays 15, 16 becomes 0.
        const std::uint16_t type = point.row.coursePointType <= LastPointType ? point.row.coursePointType : 0;
        info.pointType = static_cast<PointType_t>(type);
        return;
    }
    }
    // Each case returns, so this is reached only by a kind that has no case above.
    glo::Assert(false);
}

// Gives one row for each view, in the order of the views.
std::vector<TotalsInfo_t> ConvertTotalsInfo(const fdi::TotalViews_t& views)
{
    const win::ScopedTrace_t trace{"fds::Database_t::Start Convert Totals Info\n",
                                   "fds::Database_t::End Convert Totals Info: Elapsed Time: "};
    std::vector<TotalsInfo_t> rows;
    rows.reserve(views.size());
    for (const auto& view : views) {
        // The row is added first and then filled in place; the reference is used only until the
        // next row is added.
        TotalsInfo_t& info = rows.emplace_back();
        FillTotalsInfo(*view, info);
        info.totals = ConvertFdiToFdb_t::GetFdbTotals(view->totals);
    }
    return rows;
}

/// The texts that a data view writes to the debug log.
struct ViewLines_t {
    std::string_view start;
    std::string_view end;
    std::string_view notFound; ///< Empty when nothing is written.
};

/// Runs one data view query, timed in the debug log.
template <class Query>
auto RunQuery(const ViewLines_t& lines, Query query)
{
    win::ScopedTrace_t trace{lines.start, lines.end};
    auto view = query();
    // Ended here rather than by the destructor, so that the time is that of the query alone,
    // without the conversion that TakeView does afterwards.
    trace.End(" ms\n");
    // A miss adds a line of its own after the usual end line; both are written.
    if (!view && !lines.notFound.empty())
        trace.GetLog() << lines.notFound << trace.GetElapsed() << " ms\n";
    return view;
}

/// Whether a view's track is converted before its totals, the order in which the debug log tells of them.
enum Order_t { TotalsFirst, TrackFirst };

/// What the panes show of a view that was found: its totals, its track when it has one, and its notes.
template <class View>
void TakeView(const glo::Optional_t<View>& view, DataView_t& result, Order_t order = TotalsFirst)
{
    if (!view)
        return;
    const auto takeTrack = [&] {
        // The test is made per view type at compile time. For a type without a track the
        // conversion is discarded, where a plain if would not compile.
        if constexpr (requires { view->track; })
            result.track = glo::MakeAuto<fdb::FitnessTrack_t>(ConvertFdiToFdb_t::GetFdbFitnessTrack(view->track));
    };
    if (order == TrackFirst)
        takeTrack();
    result.totals = ConvertTotalsInfo(view->totalViews);
    if (order == TotalsFirst)
        takeTrack();
    const glo::Optional_t<std::wstring>* notes = nullptr;
    // Some view types hold the notes in their row, others in the view itself; the pointer lets
    // both go through the same test below.
    if constexpr (requires { view->row.notes; })
        notes = &view->row.notes;
    else
        notes = &view->notes;
    // Two optionals are involved: the view was found above, but its notes may still be missing,
    // and then the result's notes stay as constructed.
    if (*notes)
        result.notes = **notes;
}

} // namespace

DataView_t Database_t::GetDataView(const Node_t& node)
{
    DataView_t result;
    const Id_t id = node.GetId();
    switch (node.GetType()) {
    case NodeType_t::Folder:
        TakeView(RunQuery({"Start Get fdi Activity Folder Data View\n",
                           "End Get fdi Activity Folder Data View: Elapsed Time: ",
                           {}},
                          [&] { return fdi::GetFolderDataView(id); }),
                 result);
        return result;
    case NodeType_t::Week: {
        // The id alone does not single out a week, so the query takes the from and to dates of the
        // node as well.
        const auto& week = node.As<Week_t>();
        TakeView(
            RunQuery(
                {"Start Get fdi Activity Week Data View\n", "End Get fdi Activity Week Data View: Elapsed Time: ", {}},
                [&] { return fdi::GetActivityWeekDataView(id, week.GetFromDate(), week.GetToDate()); }),
            result);
        return result;
    }
    case NodeType_t::Activity:
    case NodeType_t::MultisportSession: {
        auto& log = win::DebugServer_t::Instance();
        // This pair of lines encloses the query and the conversion together, while the pair within
        // RunQuery encloses just the query.
        log << "fds::Database_t::Start Get Activity View\n";
        TakeView(RunQuery({"Start Get fdi Activity Data View\n", "End Get fdi Activity Data View: Elapsed Time: ",
                           "End Activity Data View, No View Found: Elapsed Time: "},
                          [&] { return fdi::GetActivityDataView(id); }),
                 result, TrackFirst);
        log << "fds::Database_t::End Get Activity View\n";
        return result;
    }
    // Legs and transitions are both segments, so one query serves the two; FillTotalsInfo tells
    // them apart again by the sport.
    case NodeType_t::MultisportActivity:
    case NodeType_t::MultisportTransition:
        TakeView(
            RunQuery({"Start Get fdi Activity Segment Data View\n", "End Get fdi Activity Segment View: Elapsed Time: ",
                      "End Activity Segment Data View, No View Found: Elapsed Time: "},
                     [&] { return fdi::GetActivitySegmentDataView(id); }),
            result, TrackFirst);
        return result;
    case NodeType_t::Lap:
        TakeView(RunQuery({"Start Get fdi Activity Lap Data View\n", "End Get fdi Activity Lap View: Elapsed Time: ",
                           "End Activity Lap Data View, No View Found: Elapsed Time: "},
                          [&] { return fdi::GetActivityLapDataView(id); }),
                 result, TrackFirst);
        return result;
    case NodeType_t::Course:
        TakeView(RunQuery({"Start Get fdi Activity Course Data View\n",
                           "End Get fdi Activity Course Data View: Elapsed Time: ",
                           {}},
                          [&] { return fdi::GetCourseDataView(id); }),
                 result);
        return result;
    case NodeType_t::CoursePoint:
        TakeView(RunQuery({"Start Get fdi Activity CoursePoint Data View\n",
                           "End Get fdi Activity CoursePoint Data View: Elapsed Time: ",
                           {}},
                          [&] { return fdi::GetCoursePointDataView(id); }),
                 result);
        return result;
    // No query is made for a workout, so its data view is always empty.
    case NodeType_t::Workout:
        return result;
    }
    // A type beyond the enumeration is a broken node, not one without data.
    glo::FailAssertion();
}

} // namespace fds
