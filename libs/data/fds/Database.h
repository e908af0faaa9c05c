#pragma once

#include "fdi/folders/SystemFolders.h"
#include "fdi/items/TransferItems.h"
#include "fds/nodes/Node.h"
#include "fds/users/UserInfo.h"
#include "ftx/Sport.h"
#include "glo/AutoPtr.h"
#include "glo/Date.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fdb {
class BinaryActivitiesFolder_t;
class BinaryCoursesFolder_t;
class Course_t;
class CourseData_t;
class CoursePoint_t;
class FitWorkoutData_t;
class History_t;
struct TrackPoint_t;
class UserProfileData_t;
class WorkoutData_t;
class WorkoutFolder_t;
} // namespace fdb

namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr

namespace fds {

struct ActivityFolderExportData_t; // fds/export/ExportData.h
struct CourseFolderExportData_t;
struct WorkoutFolderExportData_t;
struct DataView_t; // fds/views/DataView.h
struct NewUser_t;  // fds/users/NewUser.h

struct ScheduledWorkout_t {
    NodePtr_t node;
    std::vector<glo::Time_t> times; ///< Local noon of each date.
};

/// By the workout's id.
using WorkoutSchedule_t = std::map<Id_t, ScheduledWorkout_t>;

/// The one door to the fitness database of the current user: it speaks in nodes and model objects, and keeps nothing
/// between calls. Any thread may use it, one at a time. A failure of the database is an sql::SqlException_t. An item
/// that is gone is no error: reading it gives something empty, and changing it does nothing.
class Database_t : glo::NonCopyable_t {
public:
    using OptionalId_t = glo::Optional_t<Id_t>;
    using OptionalText_t = glo::Optional_t<std::wstring>;

    static Database_t& Instance();

    /// A name as a unique name is built from it: without its blanks, except that blanks between two digits leave one
    /// "_", so that "12/12/2026 9:00" does not read as the year 20269.
    static std::wstring CompactName(std::wstring_view name);

    // The trees.

    /// A week is given by its folder's id and both of its dates.
    NodePtr_t GetNode(Id_t id, NodeType_t type, const glo::Optional_t<glo::Time_t>& fromDate = {},
                      const glo::Optional_t<glo::Time_t>& toDate = {});
    NodeSet_t GetChildren(const Node_t& node);
    NodeSet_t GetActivityRootNodes();
    NodeSet_t GetCourseRootNodes();
    NodeSet_t GetWorkoutRootNodes();
    /// The node and its ancestors. Among these the folders come by id, which need not be from the top down.
    NodeSet_t GetNodePath(const Node_t& node);
    /// The activity that started last, in the folder and below it when one is given.
    NodePtr_t GetLatestActivityNode(const OptionalId_t& folderId = {});
    /// The activities and sessions of any folder that start in the period, both ends included.
    NodeSet_t GetActivityNodesBetween(glo::Time_t from, glo::Time_t to);
    /// The sub-folders of the folder, or of the section's root, with all that they hold.
    std::vector<fdi::TransferItem_t> GetTransferItems(fdi::SectionType_t section, const OptionalId_t& folderId = {});
    std::vector<fdi::TransferItem_t> GetTransferTrees(const std::vector<fdi::SectionType_t>& sections);
    /// Makes one of fdi::folder_id if it is missing, and returns it.
    Id_t EnsureSystemFolder(Id_t folderId);
    DataView_t GetDataView(const Node_t& node);

    // Edits. Each is one step of undo.

    Id_t AddFolder(const std::wstring& name, const Node_t& parent, const std::wstring& notes = {});
    void RenameFolder(const std::wstring& name, const Node_t& folder);
    std::set<std::wstring> GetSubFolderNames(const Node_t& folder);
    /// Whether a sub-folder of the folder has this very name; one seek, however many sub-folders it has.
    bool HasSubFolderNamed(const Node_t& folder, const std::wstring& name);
    std::set<std::wstring> GetSiblingFolderNames(const Node_t& folder);
    /// Returns the id under which the item is found afterwards: a week takes that of the target, and a folder that of
    /// a namesake there, into which it is merged. A move that cannot be made changes nothing.
    Id_t MoveNode(const Node_t& node, const Node_t& targetFolder);
    /// False for a node that is not deletable. A lap or segment takes its stretch of the track along, and a leg the
    /// transitions next to it; the last of them stays.
    bool DeleteNode(const Node_t& node);
    /// Does nothing for a workout, whose notes are stored with it.
    void SetNotes(const Node_t& node, const std::wstring& notes);
    /// Does nothing unless the node HasSport.
    void ChangeSport(const Node_t& node, ftx::Sport_t sport);
    void Undo();
    void Redo();
    bool CanUndo();
    bool CanRedo();

    // Reading. A folder gives what lies in it and below it; a node of another kind gives an empty collection.

    /// Of a folder, a week, an activity or a session. A leg comes as a single-sport activity.
    fdb::History_t GetFitnessData(const Node_t& node);
    fdb::WorkoutData_t GetWorkoutData(const Node_t& node);
    fdb::CourseData_t GetCourseData(const Node_t& node);
    fdb::WorkoutData_t GetAllWorkoutData();
    fdb::CourseData_t GetAllCourseData();
    /// Only ever true for single-sport activities and courses.
    bool HasTrackPoints(const Node_t& node);
    /// Of a folder, an activity, a session or a leg.
    ActivityFolderExportData_t GetActivityFolderExportData(const Node_t& node);
    WorkoutFolderExportData_t GetWorkoutFolderExportData(const Node_t& node);
    CourseFolderExportData_t GetCourseFolderExportData(const Node_t& node);

    // Storing, into the default folder unless one is given. Each returns the id of the last item stored, or 0.
    // What was stored before a cancel or a failure stays. The unjournaled forms, which are for what a device sends,
    // end the undo history.

    /// A duplicate starts at the same second as an activity in "My Activities" or below it.
    Id_t AddActivities(const fdb::History_t& history, bool allowDuplicates, const OptionalId_t& folderId = {});
    /// Leaves duplicates out.
    Id_t AddActivitiesUnjournaled(const fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                  const OptionalId_t& folderId = {});
    /// A workout whose name is taken gets a unique one, and so does a course.
    Id_t AddWorkouts(const fdb::WorkoutData_t& workouts, const OptionalId_t& folderId = {});
    /// A workout that is stored already only completes the stored one's schedule and notes.
    Id_t AddWorkoutsUnjournaled(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                const OptionalId_t& folderId = {});
    Id_t AddCourses(const fdb::CourseData_t& courses, const OptionalId_t& folderId = {});
    /// Leaves out a course that is stored already.
    Id_t AddCoursesUnjournaled(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                               const OptionalId_t& folderId = {});

    // The same, unjournaled, for whole trees. The top folder's items go into the parent, whose id is returned, and its
    // sub-folders are made below that. The progress advances by one for each folder made and each item stored.

    Id_t AddActivityFolderTree(const fdb::BinaryActivitiesFolder_t& tree, const thr::CancelRequested_t& cancel,
                               Id_t parentId, bool allowDuplicates, thr::Progress_t* progress = nullptr);
    Id_t AddWorkoutFolderTree(const fdb::WorkoutFolder_t& tree, const thr::CancelRequested_t& cancel, Id_t parentId,
                              thr::Progress_t* progress = nullptr);
    Id_t AddCourseFolderTree(const fdb::BinaryCoursesFolder_t& tree, const thr::CancelRequested_t& cancel,
                             Id_t parentId, thr::Progress_t* progress = nullptr);

    // Workouts and their calendar, whose dates are local ones.

    bool HasWorkouts();
    /// Names are compared exactly, case included.
    bool WorkoutNameExists(const std::wstring& name);
    /// The name without its blanks (`CompactName`), cut to what a device shows, and followed by a number if that is
    /// taken.
    std::wstring MakeUniqueWorkoutName(const std::wstring& name);
    /// Replaces a stored workout. It keeps its folder and the dates on which it was scheduled.
    void UpdateWorkout(Id_t workoutId, const fdb::FitWorkoutData_t& workout);
    /// The workouts that are not stored yet, from a library whose sub-folders are Running, Biking and Other.
    fdb::WorkoutData_t GetNewWorkouts(const fdb::WorkoutFolder_t& library, const thr::CancelRequested_t& cancel);
    void ScheduleWorkout(const Node_t& workout, const std::vector<glo::Time_t>& times);
    void UnscheduleWorkout(const Node_t& workout, glo::Time_t time);
    bool IsWorkoutScheduled(const Node_t& workout, glo::Time_t time);
    /// Both dates are included; one that is absent sets no bound.
    WorkoutSchedule_t GetWorkoutSchedule(const glo::Optional_t<glo::Date_t>& from,
                                         const glo::Optional_t<glo::Date_t>& to);

    // Courses and their points. A point is known by its time.

    bool HasCourses();
    bool CourseNameExists(const std::wstring& name);
    /// By the rule of MakeUniqueWorkoutName.
    std::wstring MakeUniqueCourseName(const std::wstring& name);
    void RenameCourse(const std::wstring& name, const Node_t& course);
    /// A course, not yet stored, that follows an activity or a leg and has a unique name. Empty for any other node.
    glo::AutoPtr_t<fdb::Course_t> MakeCourseFromActivity(const Node_t& node, const std::wstring& name);
    /// In time order.
    std::vector<fdb::CoursePoint_t> GetCoursePoints(const Node_t& course);
    glo::AutoPtr_t<fdb::CoursePoint_t> GetCoursePointAt(const Node_t& course, glo::Time_t time);
    /// Adds the point. A track point that is given joins the course's track at the point's time.
    void UpdateCoursePoint(const Node_t& course, const fdb::CoursePoint_t& point,
                           const fdb::TrackPoint_t* trackPoint = nullptr);
    /// Replaces the stored point of the same time, if there is one.
    void OverwriteCoursePoint(const Node_t& course, const fdb::CoursePoint_t& point);

    // All users. Each of these opens every database file: keep the answer rather than ask again.

    std::vector<UserInfo_t> GetUserNames();
    std::vector<UserInfo_t> GetUserNamesIn(const std::wstring& directory);
    /// The files below the directory that bear an account's extension and cannot be opened, each with the reason.
    std::vector<DamagedAccountFile_t> GetDamagedAccountFilesIn(const std::wstring& directory);
    std::uint32_t GetUserCount();
    bool HasUsers();
    bool HasUserWithGuid(const std::string& guid);
    /// The name, followed by a number if a user has it.
    std::wstring MakeUniqueUserName(const std::wstring& name);
    /// The database used last. Never throws.
    UserDatabase_t FindUserDatabase();
    glo::Optional_t<std::string> FindUserGuidByUnitId(std::uint32_t unitId);
    DeviceMap_t GetUserDevices(const std::string& guid);
    bool SelectUserDatabase(const std::string& guid);
    /// The current database stays current, and the next query would create it anew: select another one first.
    bool DeleteUserDatabase(const std::string& guid);
    /// Copies the user's file. After a failure or a cancel the file at `backupPath` is as it was; `failure` then
    /// tells which file failed and why, where that was a file's failure.
    bool BackupUserDatabase(const std::string& guid, const std::wstring& backupPath, thr::Progress_t& progress,
                            const thr::CancelRequested_t& cancel, glo::Optional_t<CopyFailure_t>* failure = nullptr);
    /// Puts a backup in place of the user's file. With `asNewUser`, or when no user has the Guid, it becomes a new
    /// account called `userName`. After a failure or a cancel nothing has changed.
    RestoreResult_t RestoreUserDatabase(const std::string& guid, const std::wstring& userName,
                                        const std::wstring& backupPath, thr::Progress_t& progress,
                                        const thr::CancelRequested_t& cancel, bool asNewUser);

    // The current user.

    UserInfo_t GetCurrentUser();
    /// Sets up an account with the built-in workouts, in a new database unless the current one has no name yet. It
    /// becomes the current one; its Guid is returned.
    std::string CreateUser(const NewUser_t& newUser);
    /// Makes a new, nameless database current and returns its Guid.
    std::string CreateUserDatabase();
    void AddBuiltInWorkouts();
    /// Ends the undo history.
    void SetUserName(const std::wstring& name);
    bool HasUserProfile();
    /// Stores the default profile first when there is none.
    fdb::UserProfileData_t GetUserProfile();
    Id_t SaveUserProfile(const fdb::UserProfileData_t& profile);
    /// Whether an imported fitness assessment still has to reach the device with the profile.
    bool GetForceNewLeafProfileTransfer();
    void SetForceNewLeafProfileTransfer(bool force);
    /// 0 is Monday, 6 Sunday.
    int GetStartOfWeekAdjustment();
    /// Regroups the activities into weeks, and ends the undo history.
    void SetStartOfWeekAdjustment(int startOfWeek);

    DeviceMap_t GetDevices();
    bool HasDevice(Id_t deviceId);
    /// The device chosen last or, when it is gone, the first by name.
    OptionalId_t GetCurrentDeviceId();
    void SetCurrentDevice(Id_t deviceId);
    /// Returns the new device's id, or 0 when nothing was stored.
    Id_t AddDevice(std::uint32_t unitId, const OptionalText_t& friendlyName, const std::wstring& deviceName,
                   const OptionalText_t& productId, const OptionalId_t& manufacturerId, const OptionalText_t& version,
                   const OptionalText_t& xml);

private:
    Database_t() = default;
};

} // namespace fds
