/*
 * Each public function fills a ViewList_t through its Add methods, in the order in which the views
 * are to appear, and hands the result out with Take. Elements that are rows of a table get the one
 * row of TotalsTable that they name, looked up by a statement that the list keeps for its
 * lifetime. Folders, weeks and periods have no such row: SQL aggregates the totals of their
 * members in the statement that finds them. The conditions passed to the Add methods are SQL text,
 * so their parameter and alias names must match those of the statement they go into.
 */
#include "fdi/totals/TotalViewQueries.h"

#include "fdi/Connection.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/folders/FolderSubtree.h"
#include "fdi/impl/SelectRows.h"
#include "fdi/impl/SqlFragments.h"

#include <fmt/format.h>

#include <memory>
#include <string_view>
#include <utility>

namespace fdi {
namespace {

/// True of a row of `table` whose TotalsTableId names a row of TotalsTable. A file written without its foreign keys
/// may name one that is gone.
std::string HasStoredTotals(std::string_view table)
{
    // `table` is the name by which the outer statement knows the table, so it must be the alias
    // where there is one. A null TotalsTableId equals nothing and so counts as not stored.
    return fmt::format("exists (select 1 from TotalsTable stored where stored.TotalsTableId = {}.TotalsTableId)",
                       table);
}

/// Collects views, each kind through one statement to which the caller adds the condition and the order.
class ViewList_t {
public:
    /// The condition may name `a`.
    void AddActivities(std::string_view condition, sql::Bindings_t bindings)
    {
        // The condition comes last in the text, so that a caller can append an order by to it. The
        // inner join leaves out an activity whose sport has no row.
        const auto sqlText = fmt::format("select {}, s.SportCategoryId, {} as HasSegments "
                                         "from Activities a join Sports s on s.SportId = a.SportId where {}",
                                         ActivityDataManager_t::GetColumnList("a."), fragments::HasSegments, condition);
        connection_->ForEachRow(sqlText, bindings, [this](sql::Query_t& row) {
            // Runs the totals statement while this one is still being stepped through, which is
            // why the two are separate queries.
            auto& view = AddWithStoredTotals<TotalViewActivity_t>(ActivityDataManager_t::ReadRow(row));
            view.sportCategoryId = row.GetInt64("SportCategoryId");
            view.hasSegments = row.GetBool("HasSegments");
        });
    }

    void AddSegments(std::string_view condition, Id_t id)
    {
        // A left join, unlike that for activities: a transition has no sport and would otherwise
        // vanish from the list.
        const auto sqlText = fmt::format("select {}, s.SportCategoryId from ActivitySegments seg "
                                         "left join Sports s on s.SportId = seg.SportId where {} order by StartTime",
                                         ActivitySegmentDataManager_t::GetColumnList("seg."), condition);
        connection_->ForEachRow(sqlText, {{"@Id", id}}, [this](sql::Query_t& row) {
            auto& view = AddWithStoredTotals<TotalViewActivitySegment_t>(ActivitySegmentDataManager_t::ReadRow(row));
            view.sportCategoryId = row.GetOptionalInt64("SportCategoryId");
        });
    }

    void AddLaps(std::string_view condition, Id_t id)
    {
        AddRows<TotalViewActivityLap_t, ActivityLapDataManager_t>(
            fmt::format("ActivityLaps where {} order by StartTime", condition), id);
    }

    void AddCourses(std::string_view condition, Id_t id)
    {
        AddRows<TotalViewCourse_t, CourseDataManager_t>(fmt::format("Courses where {}", condition), id);
    }

    /// Only those whose totals are stored.
    void AddCoursePoints(std::string_view condition, Id_t id)
    {
        // The statement gives CoursePoints no alias, so the totals check refers to it by its full
        // name.
        AddRows<TotalViewCoursePoint_t, CoursePointDataManager_t>(
            fmt::format("CoursePoints where {} and {} order by PointTime", condition, HasStoredTotals("CoursePoints")),
            id);
    }

    /// One view for each seed, summed over the activities and courses of its whole subtree.
    void AddSubtrees(Id_t folderId, SubtreeSeed_t seed)
    {
        // Must come before the statement below, which reads the seeds and their folders from
        // ChildFolderIds.
        FillChildFolderIds(folderId, seed);
        // Activities and courses are first brought into one list of seed and totals id, then
        // summed by seed. The inner join with TotalsTable drops members without stored totals; a
        // seed that has no others forms no group and thus gets no view.
        const auto sqlText = fmt::format(R"(
            select {}, {}
            from (select cf.SeedFolderId, a.TotalsTableId from ChildFolderIds cf, FolderActivities fa, Activities a
                  where fa.FolderId = cf.FolderId and a.ActivityId = fa.ActivityId
                  union all
                  select cf.SeedFolderId, c.TotalsTableId from ChildFolderIds cf, FolderCourses fc, Courses c
                  where fc.FolderId = cf.FolderId and c.CourseId = fc.CourseId) member
            join TotalsTable t on t.TotalsTableId = member.TotalsTableId
            join Folders f on f.FolderId = member.SeedFolderId
            group by f.FolderId order by f.Name)",
                                         FolderDataManager_t::GetColumnList("f."), GetTotalsAggregateList());
        connection_->ForEachRow(sqlText, {}, [this](sql::Query_t& row) {
            Add<TotalViewFolder_t>(TotalsManager_t::ReadRow(row), FolderDataManager_t::ReadRow(row));
        });
    }

    void AddWeeks(Id_t folderId)
    {
        // Starts from FolderActivities with the folder's own id, so activities in child folders do
        // not count here, unlike in AddSubtrees. JoinWeek has to supply the alias `w`, by which
        // the rows are grouped and sorted.
        const auto sqlText =
            fmt::format("select w.FromDate, w.ToDate, {} from FolderActivities fa "
                        "join Activities a on a.ActivityId = fa.ActivityId "
                        "join TotalsTable t on t.TotalsTableId = a.TotalsTableId {} "
                        "where fa.FolderId = @FolderId group by w.FolderWeekId order by w.FromDate desc",
                        GetTotalsAggregateList(), fragments::JoinWeek);
        connection_->ForEachRow(sqlText, {{"@FolderId", folderId}}, [this](sql::Query_t& row) {
            Add<TotalViewWeek_t>(TotalsManager_t::ReadRow(row), row.GetTime("FromDate"), row.GetTime("ToDate"));
        });
    }

    void AddPeriod(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
    {
        // There is no group by, so the aggregates give one row even when no activity matches. The
        // on clause limits the cross join to matching pairs; in SQLite this form also fixes the
        // order, with the activities found first and their totals looked up by id.
        const auto sqlText = fmt::format("select {} from Activities a "
                                         "cross join TotalsTable t on t.TotalsTableId = a.TotalsTableId where {}",
                                         GetTotalsAggregateList(), fragments::InFolderPeriod);
        const auto totals = connection_->SelectFirst(
            sqlText, {{"@FromDate", fromDate}, {"@ToDate", toDate}, {"@FolderId", folderId}}, TotalsManager_t::ReadRow);
        // Dereferenced without a check because the ungrouped aggregate query has a row for an
        // empty period too.
        Add<TotalViewWeek_t>(*totals, fromDate, toDate);
    }

    // For a view whose row names its totals. A missing totals row does not drop the view but
    // leaves its values absent; callers that want it dropped add HasStoredTotals to their
    // condition.
    template <class View, class Row>
    View& AddWithStoredTotals(Row row)
    {
        totalsById_->Bind("@TotalsTableId", row.totalsTableId);
        // Reading by position relies on the statement being the manager's own SelectSql, with its
        // columns in the order that the manager expects.
        const Totals_t totals = totalsById_->Next() ? TotalsManager_t::ReadRowByPosition(*totalsById_) : Totals_t{};
        return Add<View>(totals, std::move(row));
    }

    // Moves the views out, so it has to be the last call on a list.
    TotalViews_t Take() { return std::move(views_); }

private:
    // `from` is all that follows the word from: the table, the condition with its @Id, and any
    // order by.
    template <class View, class Manager>
    void AddRows(const std::string& from, Id_t id)
    {
        for (auto& row : SelectRows<Manager>("from " + from, {{"@Id", id}}))
            AddWithStoredTotals<View>(std::move(row));
    }

    template <class View, class... Arguments>
    View& Add(Arguments&&... arguments)
    {
        auto view = std::make_unique<View>(std::forward<Arguments>(arguments)...);
        // The reference is to the object on the heap, not to the pointer, so it stays valid when
        // the pointer moves into the list and when the list grows.
        View& added = *view;
        views_.push_back(std::move(view));
        return added;
    }

    // Declared before the query because members are initialized in order of declaration and the
    // query is created from the connection. Destruction runs the other way, so the query goes
    // first.
    glo::SmartPtr_t<sql::DatabaseIntf_t> connection_ = GetConnection();
    glo::AutoPtr_t<sql::Query_t> totalsById_ = connection_->CreateQuery(TotalsManager_t::SelectSql());
    TotalViews_t views_;
};

} // namespace

TotalViews_t GetActivityTotalViews(Id_t activityId)
{
    ViewList_t views;
    views.AddActivities("a.ActivityId = @Id", {{"@Id", activityId}});
    // The laps of an activity with segments are not listed here; GetActivitySegmentTotalViews
    // shows them under their segment.
    if (ActivityHasSegments(activityId))
        views.AddSegments("ActivityId = @Id", activityId);
    else
        views.AddLaps("ActivityId = @Id", activityId);
    return views.Take();
}

TotalViews_t GetActivityLapTotalViews(Id_t activityLapId)
{
    ViewList_t views;
    // Selected with MustExist instead of through AddLaps, which would give an empty list for an
    // unknown id.
    views.AddWithStoredTotals<TotalViewActivityLap_t>(*ActivityLapDataManager_t::Select(activityLapId, MustExist));
    return views.Take();
}

TotalViews_t GetActivitySegmentTotalViews(Id_t activitySegmentId)
{
    ViewList_t views;
    views.AddSegments("ActivitySegmentId = @Id", activitySegmentId);
    // The view SegmentLaps_vw decides which laps belong to the segment.
    views.AddLaps("ActivityLapId in (select ActivityLapId from SegmentLaps_vw where ActivitySegmentId = @Id)",
                  activitySegmentId);
    return views.Take();
}

TotalViews_t GetCourseTotalViews(Id_t courseId)
{
    ViewList_t views;
    // The course is listed even without stored totals, then with absent values; its points are
    // not.
    views.AddCourses("CourseId = @Id", courseId);
    views.AddCoursePoints("CourseId = @Id", courseId);
    return views.Take();
}

TotalViews_t GetCoursePointTotalViews(Id_t coursePointId)
{
    ViewList_t views;
    views.AddCoursePoints("CoursePointId = @Id", coursePointId);
    return views.Take();
}

TotalViews_t GetFolderTotalViews(Id_t folderId)
{
    ViewList_t views;
    // With 10 km filed in the folder itself and 5 km in its only child, this adds a view of 15 km
    // and the next call one of 5 km. A folder with nothing to sum adds none, so the first view
    // need not be the folder.
    views.AddSubtrees(folderId, SubtreeSeed_t::Folder);
    views.AddSubtrees(folderId, SubtreeSeed_t::EachChild);
    views.AddWeeks(folderId);
    views.AddCourses(HasStoredTotals("Courses") +
                         " and CourseId in (select CourseId from FolderCourses where FolderId = @Id)",
                     folderId);
    return views.Take();
}

TotalViews_t GetFolderPeriodTotalViews(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
{
    ViewList_t views;
    views.AddPeriod(folderId, fromDate, toDate);
    // Shares InFolderPeriod and its bindings with AddPeriod, so the list shows the activities that
    // make up the sum. Those without stored totals add nothing to the sum and are left out. The
    // alias is `a` in both statements, as the fragment needs.
    views.AddActivities(
        fmt::format("{} and {} order by a.StartTime desc", fragments::InFolderPeriod, HasStoredTotals("a")),
        {{"@FromDate", fromDate}, {"@ToDate", toDate}, {"@FolderId", folderId}});
    return views.Take();
}

} // namespace fdi
