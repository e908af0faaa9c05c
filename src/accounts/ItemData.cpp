#include "accounts/Database.h"

#include "accounts/Strings.h"
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/course/Course.h"
#include "fdb/course/CourseData.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/History.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/track/TrackPoint.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/files/DatabaseManager.h"
#include "fds/export/ExportData.h"
#include "glo/Assert.h"
#include "thr/CancelRequested.h"

namespace ko {
namespace {

fds::Database_t& Store()
{
    return fds::Database_t::Instance();
}

/// Absent lets the store choose the folder. The store takes the target by its row id alone, so the id of another
/// kind of node, an activity or a week, would file the items in whichever folder has that number: a caller's mistake
/// that is stopped here rather than stored.
glo::Optional_t<fds::Id_t> ToFolderId(const fds::NodePtr_t& folder)
{
    if (!folder)
        return {};
    glo::Assert(folder->IsFolder());
    return folder->GetId();
}

/// The characters of a course name that a unit keeps, counted as the store counts them.
constexpr std::size_t CourseNameCharacters = 15;

/// The activity's name shortened by whole parts, such as the seconds of its start time, until it fits a course
/// name: so that the store need not cut it in the middle of a part. A first part too long is left to the store.
std::wstring FitCourseName(std::wstring name)
{
    const auto kept = [](const std::wstring& text) { return fds::Database_t::CompactName(text).size(); };
    while (kept(name) > CourseNameCharacters) {
        const std::size_t cut = name.find_last_of(L" :", name.find_last_not_of(L" :"));
        if (cut == std::wstring::npos)
            break;
        const std::size_t end = name.find_last_not_of(L" :", cut);
        if (end == std::wstring::npos)
            break;
        name.erase(end + 1);
    }
    return name;
}

bool IsCourse(const TreeNodePtr_t& node)
{
    return node && node->GetNode() && node->GetNode()->GetType() == fds::NodeType_t::Course;
}

const fds::Node_t& RequireNode(const TreeNodePtr_t& node)
{
    glo::Assert(node && node->GetNode());
    return *node->GetNode();
}

/// Bulk stores for which undo makes no sense: what a device sends, and what a merge brings.
/// Switching the journal resets the connection, and the undo pages go with it, so the changes made before such a
/// store cannot be undone after it either: their reversals were written against rows that the store may since have
/// changed or reused, and replaying them could lose what it brought.
class Unjournaled_t {
public:
    Unjournaled_t() : journaling_(false) {}

private:
    fdi::ScopedJournaling_t journaling_;
};

/// For the stores that nobody can cancel.
const thr::CancelRequestedFunctor_t& NeverCancelled()
{
    static const thr::CancelRequestedFunctor_t never;
    return never;
}

} // namespace

fds::Id_t Database_t::AddActivities(const fdb::History_t& history, bool allowDuplicates, const fds::NodePtr_t& folder)
{
    return Store().AddActivities(history, allowDuplicates, ToFolderId(folder));
}

fds::Id_t Database_t::AddReceivedActivities(const fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                            const fds::NodePtr_t& folder)
{
    const Unjournaled_t unjournaled;
    return Store().AddActivitiesUnjournaled(history, cancel, ToFolderId(folder));
}

fdb::History_t Database_t::GetFitnessData(const fds::Node_t& node)
{
    return Store().GetFitnessData(node);
}

fdb::History_t Database_t::GetFitnessData(const TreeNodePtr_t& node)
{
    return GetFitnessData(RequireNode(node));
}

fds::ActivityFolderExportData_t Database_t::GetActivityFolderExportData(const fds::Node_t& folder)
{
    return Store().GetActivityFolderExportData(folder);
}

fds::WorkoutFolderExportData_t Database_t::GetWorkoutFolderExportData(const fds::Node_t& folder)
{
    return Store().GetWorkoutFolderExportData(folder);
}

fds::CourseFolderExportData_t Database_t::GetCourseFolderExportData(const fds::Node_t& folder)
{
    return Store().GetCourseFolderExportData(folder);
}

fds::Id_t Database_t::AddCourses(const fdb::CourseData_t& courses, const fds::NodePtr_t& folder)
{
    return Store().AddCourses(courses, ToFolderId(folder));
}

fds::Id_t Database_t::AddReceivedCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                         const fds::NodePtr_t& folder)
{
    const Unjournaled_t unjournaled;
    return Store().AddCoursesUnjournaled(courses, cancel, ToFolderId(folder));
}

glo::AutoPtr_t<fdb::Course_t> Database_t::CreateCourseFromActivity(const TreeNodePtr_t& node, const std::wstring& name)
{
    if (!node || !node->GetNode())
        return {};
    const fds::Node_t& activity = *node->GetNode();
    const fds::NodeType_t type = activity.GetType();
    if (type != fds::NodeType_t::Activity && type != fds::NodeType_t::MultisportActivity)
        return {};
    if (GetFitnessData(activity).IsEmpty())
        return {};
    const std::wstring courseName =
        name.empty() ? win::ResourceString_t{strings::DefaultCourseName}.GetText() : FitCourseName(name);
    return Store().MakeCourseFromActivity(activity, courseName);
}

void Database_t::RenameCourse(const std::wstring& name, const fds::Node_t& course)
{
    Store().RenameCourse(name, course);
}

bool Database_t::IsCourseNameFree(const std::wstring& name)
{
    return !Store().CourseNameExists(name);
}

fdb::CourseData_t Database_t::GetAllCourses()
{
    return Store().GetAllCourseData();
}

fdb::CourseData_t Database_t::GetCourseData(const fds::Node_t& node)
{
    return Store().GetCourseData(node);
}

fdb::CourseData_t Database_t::GetCourseData(const TreeNodePtr_t& node)
{
    return GetCourseData(RequireNode(node));
}

std::vector<fdb::CoursePoint_t> Database_t::GetCoursePoints(const TreeNodePtr_t& course)
{
    if (!IsCourse(course))
        return {};
    return Store().GetCoursePoints(*course->GetNode());
}

glo::AutoPtr_t<fdb::CoursePoint_t> Database_t::GetCoursePoint(const TreeNodePtr_t& course, glo::Time_t pointTime)
{
    if (!IsCourse(course))
        return {};
    return Store().GetCoursePointAt(*course->GetNode(), pointTime);
}

void Database_t::SaveCoursePoint(const TreeNodePtr_t& course, const fdb::CoursePoint_t& point)
{
    if (IsCourse(course))
        Store().OverwriteCoursePoint(*course->GetNode(), point);
}

void Database_t::AddCoursePoint(const TreeNodePtr_t& course, const fdb::CoursePoint_t& point,
                                const fdb::TrackPoint_t* trackPoint)
{
    if (IsCourse(course))
        Store().UpdateCoursePoint(*course->GetNode(), point, trackPoint);
}

void Database_t::SplitCoursePoints(const TreeNodePtr_t& course, const OptionalTime_t& pointTime,
                                   std::vector<fdb::CoursePoint_t>& others, std::vector<fdb::CoursePoint_t>& atTime)
{
    others.clear();
    atTime.clear();
    for (fdb::CoursePoint_t& point : GetCoursePoints(course)) {
        if (pointTime && point.GetTime() == *pointTime)
            atTime.push_back(std::move(point));
        else
            others.push_back(std::move(point));
    }
}

fds::Id_t Database_t::AddWorkouts(const fdb::WorkoutData_t& workouts, const fds::NodePtr_t& folder)
{
    return Store().AddWorkouts(workouts, ToFolderId(folder));
}

fds::Id_t Database_t::AddReceivedWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                          const fds::NodePtr_t& folder)
{
    const Unjournaled_t unjournaled;
    return Store().AddWorkoutsUnjournaled(workouts, cancel, ToFolderId(folder));
}

fdb::WorkoutData_t Database_t::GetNewWorkouts(const fdb::WorkoutFolder_t& library, const thr::CancelRequested_t& cancel)
{
    return Store().GetNewWorkouts(library, cancel);
}

fdb::WorkoutData_t Database_t::GetAllWorkouts()
{
    return Store().GetAllWorkoutData();
}

fdb::WorkoutData_t Database_t::GetWorkoutData(const fds::Node_t& node)
{
    return Store().GetWorkoutData(node);
}

fdb::WorkoutData_t Database_t::GetWorkoutData(const TreeNodePtr_t& node)
{
    return GetWorkoutData(RequireNode(node));
}

void Database_t::SaveWorkout(const fds::Node_t& workout, const fdb::FitWorkoutData_t& data)
{
    // The store knows the workout by its row alone, so another kind of node would overwrite an unrelated workout.
    glo::Assert(workout.GetType() == fds::NodeType_t::Workout);
    Store().UpdateWorkout(workout.GetId(), data);
}

bool Database_t::IsWorkoutNameFree(const std::wstring& name)
{
    return !Store().WorkoutNameExists(name);
}

// The store's rule for unique names drops the blanks, so the default name comes back as "NewWorkout", and a course
// made with the default name as "NewCourse": the names that a unit is given.
std::wstring Database_t::MakeUniqueWorkoutName(const std::wstring& name)
{
    return Store().MakeUniqueWorkoutName(name.empty() ? win::ResourceString_t{strings::DefaultWorkoutName}.GetText()
                                                      : name);
}

void Database_t::ScheduleWorkout(const fds::Node_t& workout, const std::vector<glo::Time_t>& dates)
{
    Store().ScheduleWorkout(workout, dates);
}

void Database_t::ScheduleWorkoutDates(const TreeNodePtr_t& workout, const Times_t& dates)
{
    ScheduleWorkout(RequireNode(workout), {dates.begin(), dates.end()});
}

bool Database_t::IsWorkoutScheduled(const fds::Node_t& workout, glo::Time_t date)
{
    return Store().IsWorkoutScheduled(workout, date);
}

void Database_t::UnscheduleWorkout(const fds::Node_t& workout, glo::Time_t date)
{
    if (workout.GetType() == fds::NodeType_t::Workout)
        Store().UnscheduleWorkout(workout, date);
}

fds::WorkoutSchedule_t Database_t::GetScheduledWorkouts(const glo::Date_t& from, const glo::Date_t& to)
{
    return Store().GetWorkoutSchedule(from, to);
}

fds::Id_t Database_t::AddWorkoutFolderTree(const fdb::WorkoutFolder_t& tree, const fds::Node_t& folder,
                                           thr::Progress_t* progress)
{
    // By its row id alone, as for ToFolderId: the id of another kind of node would name an unrelated folder.
    glo::Assert(folder.IsFolder());
    const Unjournaled_t unjournaled;
    return Store().AddWorkoutFolderTree(tree, NeverCancelled(), folder.GetId(), progress);
}

fds::Id_t Database_t::AddBinaryActivities(const fdb::BinaryActivitiesFolder_t& tree,
                                          const thr::CancelRequested_t& cancel, fds::Id_t folderId,
                                          bool allowDuplicates, thr::Progress_t* progress)
{
    const Unjournaled_t unjournaled;
    return Store().AddActivityFolderTree(tree, cancel, folderId, allowDuplicates, progress);
}

fds::Id_t Database_t::AddBinaryCourses(const fdb::BinaryCoursesFolder_t& tree, const thr::CancelRequested_t& cancel,
                                       fds::Id_t folderId, thr::Progress_t* progress)
{
    const Unjournaled_t unjournaled;
    return Store().AddCourseFolderTree(tree, cancel, folderId, progress);
}

fds::Id_t Database_t::AddBinaryWorkouts(const fdb::WorkoutFolder_t& tree, const thr::CancelRequested_t& cancel,
                                        fds::Id_t folderId, thr::Progress_t* progress)
{
    const Unjournaled_t unjournaled;
    return Store().AddWorkoutFolderTree(tree, cancel, folderId, progress);
}

fdb::UserProfileData_t Database_t::GetUserProfile()
{
    return Store().GetUserProfile();
}

fds::Id_t Database_t::SaveUserProfile(const fdb::UserProfileData_t& profile)
{
    fdb::UserProfileData_t stamped = profile;
    if (!stamped.GetTimeStamp())
        stamped.SetTimeStamp(glo::Time_t{});
    return Store().SaveUserProfile(stamped);
}

bool Database_t::HasUserProfile()
{
    return Store().HasUserProfile();
}

void Database_t::ImportNewLeaf(const nlf1::ClientProfile_t& assessment)
{
    fdb::UserProfileData_t profile = GetUserProfile();
    profile.AssignFromAssessment(assessment);
    SaveUserProfile(profile);
}

} // namespace ko
