#pragma once

#include "accounts/NodeData.h"
#include "accounts/TreeNode.h"
#include "accounts/Views.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/items/TransferItems.h"
#include "fds/Database.h"
#include "fds/nodes/Node.h"
#include "fds/users/UserInfo.h"
#include "ftx/Sport.h"
#include "glo/AutoPtr.h"
#include "glo/Date.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace bin {
class istream;
}

namespace kwx {
class KorrimoDatabaseDocument_t;
}

namespace nlf1 {
struct ClientProfile_t;
}

namespace ko {

/// What an import of a file gave.
enum class ImportResult_t {
    Stored = 0,     ///< The items are in a new folder below the section's import folder.
    Unreadable = 1, ///< The file cannot be opened, or is no file of the kind at all.
    Empty = 2,      ///< The file holds no item of the kind, or its items cannot be converted.
};

/// A device that was found on a port or a drive, as far as the account needs to know it to register it.
struct FoundDevice_t {
    std::uint32_t unitId = 0;
    /// What the device says it is, used when the user gives no name.
    std::wstring description;
    /// From a unit's product data or a drive's device file; all three are empty for any other kind of device.
    std::wstring partNumber;
    /// Hundredths: 305 is written "3.5.0.0".
    glo::Optional_t<std::uint16_t> softwareVersion;
    std::wstring deviceName;
};

/// A device's software version of hundredths in four parts: 350 is "3.50.0.0", 305 "3.5.0.0".
std::wstring FormatSoftwareVersion(std::uint16_t hundredths);

/// The program's one door to the open user's account. It knows which account is open and what is selected in the
/// navigation trees, and keeps the trees in step when the account changes; everything that is stored goes through
/// `fds::Database_t`, on the database file that `fdi::DatabaseManager_t` holds as current.
///
/// One instance, for the user-interface thread. While a backup, restore or merge runs, its worker calls the few
/// operations that say so, and the user-interface thread leaves the front alone until the worker is done. A failure
/// of the database is an `sql::SqlException_t` and reaches the command that asked; a broken precondition (no user
/// open where one is needed, a Guid that names no user) is a `glo::Assert_t`.
///
/// Results that are collections come back by value, empty when there is nothing.
class Database_t : glo::NonCopyable_t {
public:
    using OptionalTime_t = glo::Optional_t<glo::Time_t>;
    using Units_t = std::set<std::uint32_t>;
    using Times_t = std::set<glo::Time_t>;
    using Names_t = std::set<std::wstring>;

    static Database_t& Instance();
    virtual ~Database_t();

    /// The trees to close, open and refresh as the account changes. Null, the default, leaves them alone. Only calls
    /// made on the thread that set them reach them, so a worker's calls never do. The main window sets itself once its
    /// trees exist, and sets null before it goes.
    void SetViews(ViewsIntf_t* views);

    // The open user.

    /// At start-up, once the current user's database was chosen: reads its user.
    void Initialize();
    bool IsUserOpen() const;
    /// There must be a user open.
    const fds::UserInfo_t& GetCurrentUser() const;
    /// Reads the current database's user again. A database without a user row gives one with no name and no Guid.
    void RefreshCurrentUser();
    /// Makes the user's database current and shows it, unless it is the open user and has a name already. The
    /// user's current device is settled: the one chosen last, else the first.
    void OpenUser(const std::string& guid);
    /// Switches the program to the user: through the main window when it is set, which brings every view, its title
    /// and its device box up to date, else as `OpenUser`.
    void SelectUser(const std::string& guid);
    /// Reads the three trees again from their roots, history, workouts and courses in this order, with these folders
    /// and the folders above them expanded.
    void RefreshTrees(const std::multimap<TreeKind_t, fds::Id_t>& expandFolders = {});
    /// The same, keeping what each tree has expanded and selected; the items of these nodes come into sight.
    void RefreshTreesKeepingState(const std::multimap<TreeKind_t, TreeNodePtr_t>& show = {});
    /// Closes the trees (history, workouts, courses) and forgets the user. Nothing when no user is open.
    void CloseUser();
    /// Closes and reads the user again, opens the trees and, when the setting "SelectMostRecentActivityInitially"
    /// holds, shows the most recent activity.
    void Reload();
    /// Deletes the user's database file and opens the first user that is left. When the file cannot be removed,
    /// nothing changes and the user stays open.
    void DeleteUser(const std::string& guid);

    // Devices of the open user. A unit id is what a device reports of itself; a device id is the row.

    /// Nothing when the user has no such device.
    void SetCurrentDevice(fds::Id_t deviceId);
    /// False when no user is open.
    bool HasDevice(std::uint32_t unitId) const;
    /// The first, by device id, with the unit id.
    glo::Optional_t<fds::DeviceInfo_t> FindDevice(std::uint32_t unitId) const;
    void SelectDeviceByUnitId(std::uint32_t unitId);
    /// A user must be open, and one must have the Guid.
    Units_t GetUnitIdsOfUser(const std::string& guid);
    /// Registers the device for the open user, or for the user of the Guid, whom it opens first. False, and nothing
    /// is stored, when the user has a device of that unit id already. The device becomes the current one.
    bool AddDevice(const FoundDevice_t& device, const std::wstring& name,
                   const glo::Optional_t<std::string>& guid = {});
    /// Registers a device known only by its unit id, which also names it when `name` is empty.
    bool RegisterDevice(std::uint32_t unitId, const std::wstring& name, bool makeCurrent);

    // All users. Each of these reads every database file: keep the answer rather than ask again.

    glo::Optional_t<std::string> FindUserByUnitId(std::uint32_t unitId);
    std::vector<fds::UserInfo_t> GetAllUsers();
    /// The accounts whose files lie in the folder or below it.
    std::vector<fds::UserInfo_t> GetUsersInFolder(const std::wstring& folder);
    /// The account files there that cannot be opened, each with the reason.
    std::vector<fds::DamagedAccountFile_t> GetDamagedFilesInFolder(const std::wstring& folder);
    std::uint32_t GetUserCount();
    bool HasUsers();
    /// The database to open at start-up and whether it can be opened. Never throws.
    fds::UserDatabase_t GetCurrentUserDatabase();
    /// The name, or the name, a blank and a number. Any thread.
    std::wstring MakeUniqueUserName(const std::wstring& name);

    // Backup and restore, called from their worker's thread.

    /// Copies the user's file. After a failure or a cancel the file at `backupPath` is as it was.
    bool BackupUser(const std::string& guid, const std::wstring& backupPath, thr::Progress_t& progress,
                    const thr::CancelRequested_t& cancel, glo::Optional_t<fds::CopyFailure_t>* failure = nullptr);
    /// Puts the backup in place; see `fds::Database_t::RestoreUserDatabase`. The user-interface thread closes the
    /// user before and, whatever the result, reloads and opens the reported user after, so that no tree keeps an id
    /// of the file that was replaced.
    fds::RestoreResult_t RestoreUser(const std::string& guid, const std::wstring& userName,
                                     const std::wstring& backupPath, thr::Progress_t& progress,
                                     const thr::CancelRequested_t& cancel, bool asNewUser);

    /// While one lives, an account worker uses the database from its thread: the front tells the thread that made the
    /// scope that no user is open, so that the timers, repaints and command updates that go on under the worker's
    /// dialog leave the database alone. Other threads see the front as it is.
    class WorkerScope_t : glo::NonCopyable_t {
    public:
        WorkerScope_t();
        ~WorkerScope_t();
    };

    /// Whether the folder of the older program's data holds an account. Reads the folder: ask once for each dialog.
    static bool HasLegacyUsers();

    // Settings of the account.

    /// 0 is Monday, 6 Sunday. Read once for each time the user is loaded.
    int GetWeekStartDay();
    /// Stores the day and reloads the user, so that the weeks of the trees follow it.
    void SetWeekStartDay(int day);
    bool GetForceProfileTransfer();
    void SetForceProfileTransfer(bool force);

    // The selection: the item of the tree on show, with its data.

    /// Empty when nothing is selected.
    NodeDataPtr_t GetSelectedNode() const;
    /// Keeps the selection when it is of the same node, else reads the node's data anew.
    void SetSelectedNode(const fds::NodePtr_t& node);
    void ClearSelectedNode();

    // Tree nodes and what the trees, calendars and lists show.

    /// Empty when the item is gone. A week is given by its folder's id and its dates.
    TreeNodePtr_t MakeTreeNode(fds::Id_t id, fds::NodeType_t type, const OptionalTime_t& firstDate = {},
                               const OptionalTime_t& lastDate = {});
    /// The nodes above the item, below its section's root: the ones to expand so that it can be seen.
    fds::NodeSet_t GetAncestorNodes(const fds::Node_t& node);
    fds::NodeSet_t GetTreeChildNodes(const fds::Node_t& node);
    fds::NodeSet_t GetActivityRootNodes();
    fds::NodeSet_t GetCourseRootNodes();
    fds::NodeSet_t GetWorkoutRootNodes();
    /// Activities and sessions that start in the period, both ends included.
    fds::NodeSet_t GetActivityNodesInRange(glo::Time_t from, glo::Time_t to);
    /// The start times of the single-sport activities of the period; sessions are left out.
    Times_t GetActivityStartTimes(glo::Time_t from, glo::Time_t to);
    /// Of the whole history, or of the folder and below it. Empty when there is none.
    fds::NodePtr_t GetLatestActivityNode(const glo::Optional_t<fds::Id_t>& folderId = {});
    /// Whether an activity or a course has a track point; false for anything else.
    bool HasTrack(const fds::Node_t& node);
    /// The section's folders with all that they hold, below the given folder or the section's root.
    std::vector<fdi::TransferItem_t> GetFolderTree(fdi::SectionType_t section,
                                                   const glo::Optional_t<fds::Id_t>& folderId = {});
    /// The folder itself, with all that it holds. Empty when the node is not a folder.
    std::vector<fdi::TransferItem_t> GetFolderTreeOf(const fds::Node_t& folder);

    // Folders and edits of items. Each change is one step of undo.

    /// A new folder below `parent`, named `name` or, when a sibling has that, "name (2)", "name (3)" and so on. Empty,
    /// and nothing is made, when the parent is no folder.
    TreeNodePtr_t AddFolder(const TreeNodePtr_t& parent, const std::wstring& name);
    fds::Id_t CreateFolder(const std::wstring& name, const fds::Node_t& parent, const std::wstring& notes = {});
    Names_t GetChildFolderNames(const fds::Node_t& folder);
    Names_t GetSiblingFolderNames(const fds::Node_t& folder);
    void RenameFolder(const std::wstring& name, const fds::Node_t& folder);
    /// One of `fdi::folder_id`, made first when the database lacks it. Any thread.
    fds::Id_t GetSystemFolderId(fds::Id_t systemFolderId);
    /// A new folder below a system folder, named as `AddFolder` names. Any thread.
    TreeNodePtr_t AddFolderBelowSystemFolder(fds::Id_t systemFolderId, const std::wstring& name);
    /// A new folder below "Imported Activities", "Imported Workouts" or "Imported Courses", named after the file and
    /// the time (`MakeImportFolderName`).
    TreeNodePtr_t AddImportActivitiesFolder(const std::wstring& path);
    TreeNodePtr_t AddImportWorkoutsFolder(const std::wstring& path);
    TreeNodePtr_t AddImportCoursesFolder(const std::wstring& path);
    /// The node under which the item is found afterwards: a week's activities land in the target folder, and a folder
    /// with the name of one there is merged into it. A move onto the folder's own parent, into the folder itself or
    /// below it, or of an item that cannot move, changes nothing.
    TreeNodePtr_t MoveNode(const fds::Node_t& node, const fds::Node_t& targetFolder);
    /// False for "My Activities", "My Courses" and "My Workouts". Clears the selection when it is the node.
    bool DeleteNode(const fds::Node_t& node);
    /// Clears the selection, whose notes are then out of date.
    void SetNotes(const fds::Node_t& node, const std::wstring& notes);
    /// For activities, legs and workouts; nothing for others.
    void ChangeSport(const fds::Node_t& node, ftx::Sport_t sport);

    // Undo. Both clear the selection; the caller refreshes the trees.

    void Undo();
    void Redo();
    /// False while changes are not journaled.
    bool CanUndo();
    bool CanRedo();
    /// Whether there is something to send to a device.
    bool HasCourses();
    bool HasWorkouts();

    // Activities. A target folder that is absent lets the store choose ("My Activities").

    /// Returns the id of the last item stored.
    fds::Id_t AddActivities(const fdb::History_t& history, bool allowDuplicates, const fds::NodePtr_t& folder = {});
    /// Unjournaled; duplicates are left out.
    fds::Id_t AddReceivedActivities(const fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                    const fds::NodePtr_t& folder = {});
    /// Of a folder, a week, an activity, a session or a leg; empty for anything else.
    fdb::History_t GetFitnessData(const fds::Node_t& node);
    /// The tree node must not be empty.
    fdb::History_t GetFitnessData(const TreeNodePtr_t& node);
    fds::ActivityFolderExportData_t GetActivityFolderExportData(const fds::Node_t& folder);
    fds::WorkoutFolderExportData_t GetWorkoutFolderExportData(const fds::Node_t& folder);
    fds::CourseFolderExportData_t GetCourseFolderExportData(const fds::Node_t& folder);

    // Courses and their points. The point operations do nothing, and give nothing, unless the tree node is a course.

    fds::Id_t AddCourses(const fdb::CourseData_t& courses, const fds::NodePtr_t& folder = {});
    /// Unjournaled; a course that is stored already is left out.
    fds::Id_t AddReceivedCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                 const fds::NodePtr_t& folder = {});
    /// A course, not yet stored, along an activity or a leg that has data, named `name` ("New Course" when empty) made
    /// unique. Empty for any other node.
    glo::AutoPtr_t<fdb::Course_t> CreateCourseFromActivity(const TreeNodePtr_t& node, const std::wstring& name);
    void RenameCourse(const std::wstring& name, const fds::Node_t& course);
    bool IsCourseNameFree(const std::wstring& name);
    fdb::CourseData_t GetAllCourses();
    fdb::CourseData_t GetCourseData(const fds::Node_t& node);
    /// The tree node must not be empty.
    fdb::CourseData_t GetCourseData(const TreeNodePtr_t& node);
    /// In time order.
    std::vector<fdb::CoursePoint_t> GetCoursePoints(const TreeNodePtr_t& course);
    glo::AutoPtr_t<fdb::CoursePoint_t> GetCoursePoint(const TreeNodePtr_t& course, glo::Time_t pointTime);
    /// Replaces the stored point of the same time.
    void SaveCoursePoint(const TreeNodePtr_t& course, const fdb::CoursePoint_t& point);
    /// A track point that is given joins the course's track at the point's time.
    void AddCoursePoint(const TreeNodePtr_t& course, const fdb::CoursePoint_t& point,
                        const fdb::TrackPoint_t* trackPoint = nullptr);
    /// The course's points at exactly `pointTime` into `atTime`, and all others, in time order, into `others`.
    /// Without a time, all of them are others.
    void SplitCoursePoints(const TreeNodePtr_t& course, const OptionalTime_t& pointTime,
                           std::vector<fdb::CoursePoint_t>& others, std::vector<fdb::CoursePoint_t>& atTime);

    // Workouts and their calendar.

    fds::Id_t AddWorkouts(const fdb::WorkoutData_t& workouts, const fds::NodePtr_t& folder = {});
    /// Unjournaled; a workout that is stored already only completes the stored one's dates and notes.
    fds::Id_t AddReceivedWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                  const fds::NodePtr_t& folder = {});
    /// The workouts of a device's library that are not stored yet.
    fdb::WorkoutData_t GetNewWorkouts(const fdb::WorkoutFolder_t& library, const thr::CancelRequested_t& cancel);
    fdb::WorkoutData_t GetAllWorkouts();
    fdb::WorkoutData_t GetWorkoutData(const fds::Node_t& node);
    /// The tree node must not be empty.
    fdb::WorkoutData_t GetWorkoutData(const TreeNodePtr_t& node);
    /// Replaces the workout of the node, which keeps its folder and its dates.
    void SaveWorkout(const fds::Node_t& workout, const fdb::FitWorkoutData_t& data);
    bool IsWorkoutNameFree(const std::wstring& name);
    /// "New Workout" for an empty name; then as `fds::Database_t::MakeUniqueWorkoutName`.
    std::wstring MakeUniqueWorkoutName(const std::wstring& name);
    /// Times are local noon of each date.
    void ScheduleWorkout(const fds::Node_t& workout, const std::vector<glo::Time_t>& dates);
    void ScheduleWorkoutDates(const TreeNodePtr_t& workout, const Times_t& dates);
    bool IsWorkoutScheduled(const fds::Node_t& workout, glo::Time_t date);
    /// Nothing unless the node is a workout.
    void UnscheduleWorkout(const fds::Node_t& workout, glo::Time_t date);
    /// Both dates are included.
    fds::WorkoutSchedule_t GetScheduledWorkouts(const glo::Date_t& from, const glo::Date_t& to);
    /// Unjournaled: each sub-folder of the tree, with its workouts, below the folder. Returns the folder's id.
    fds::Id_t AddWorkoutFolderTree(const fdb::WorkoutFolder_t& tree, const fds::Node_t& folder,
                                   thr::Progress_t* progress = nullptr);

    // The stores of a merge of older accounts, unjournaled; from the merge's worker thread. Each returns `folderId`.

    fds::Id_t AddBinaryActivities(const fdb::BinaryActivitiesFolder_t& tree, const thr::CancelRequested_t& cancel,
                                  fds::Id_t folderId, bool allowDuplicates, thr::Progress_t* progress = nullptr);
    fds::Id_t AddBinaryCourses(const fdb::BinaryCoursesFolder_t& tree, const thr::CancelRequested_t& cancel,
                               fds::Id_t folderId, thr::Progress_t* progress = nullptr);
    fds::Id_t AddBinaryWorkouts(const fdb::WorkoutFolder_t& tree, const thr::CancelRequested_t& cancel,
                                fds::Id_t folderId, thr::Progress_t* progress = nullptr);

    // The user's profile.

    /// The default profile is stored first when there is none.
    fdb::UserProfileData_t GetUserProfile();
    /// A profile without a time stamp is stamped with the time of saving.
    fds::Id_t SaveUserProfile(const fdb::UserProfileData_t& profile);
    bool HasUserProfile();
    /// Takes the body values, heart-rate zones and calorie burn of a New Leaf assessment into the stored profile.
    void ImportNewLeaf(const nlf1::ClientProfile_t& assessment);

    // Imports of files into the open account. Each is all or nothing: on `Stored`, `node` is the new import folder,
    // which holds every item of the file; otherwise nothing is stored, no folder is left behind and `node` is not
    // touched, except that a KWX document that reports items of the kind but of which none can be read gives `Empty`
    // with an empty import folder in `node`. A bad file gives its result and never throws; a failure of the database
    // does.

    /// An unreadable file's `reason`, when one is given, says why in a sentence where that is known.
    static ImportResult_t ImportFitActivities(const std::wstring& path, TreeNodePtr_t& node,
                                              std::wstring* reason = nullptr);
    static ImportResult_t ImportFitWorkouts(const std::wstring& path, TreeNodePtr_t& node,
                                            std::wstring* reason = nullptr);
    static ImportResult_t ImportFitCourses(const std::wstring& path, TreeNodePtr_t& node,
                                           std::wstring* reason = nullptr);
    /// These open the file as any kind of KWX, converting the older ones.
    static ImportResult_t ImportKwxActivities(const std::wstring& path, TreeNodePtr_t& node);
    static ImportResult_t ImportKwxWorkouts(const std::wstring& path, TreeNodePtr_t& node);
    static ImportResult_t ImportKwxCourses(const std::wstring& path, TreeNodePtr_t& node);
    static ImportResult_t ImportKwxActivitiesDocument(const kwx::KorrimoDatabaseDocument_t& document,
                                                      TreeNodePtr_t& node);
    static ImportResult_t ImportKwxWorkoutsDocument(const kwx::KorrimoDatabaseDocument_t& document,
                                                    TreeNodePtr_t& node);
    static ImportResult_t ImportKwxCoursesDocument(const kwx::KorrimoDatabaseDocument_t& document, TreeNodePtr_t& node);

    /// Fill the collection from the FIT file of the stream. `Unreadable` for a stream that has no file or a file
    /// that is no FIT file we can read; `Empty` for one without items, or whose items cannot be converted, in which
    /// case the collection is emptied and the reason goes to the debug log.
    static ImportResult_t BuildFdbActivitiesFromFit(fdb::History_t& history, bin::istream& stream,
                                                    std::wstring* reason = nullptr);
    static ImportResult_t BuildFdbWorkoutsFromFit(fdb::WorkoutData_t& workouts, bin::istream& stream,
                                                  std::wstring* reason = nullptr);
    static ImportResult_t BuildFdbCoursesFromFit(fdb::CourseData_t& courses, bin::istream& stream,
                                                 std::wstring* reason = nullptr);

    /// Store a collection into an import folder, keeping duplicates: the steps after reading of the imports above.
    static void AddActivitiesToFolder(const fdb::History_t& history, const TreeNodePtr_t& folder);
    static void AddWorkoutsToFolder(const fdb::WorkoutData_t& workouts, const TreeNodePtr_t& folder);
    static void AddCoursesToFolder(const fdb::CourseData_t& courses, const TreeNodePtr_t& folder);
    /// The tree's own items go into the folder, and its sub-folders below it; unjournaled.
    static void AddActivityTreeToFolder(const fdb::BinaryActivitiesFolder_t& tree, const TreeNodePtr_t& folder);
    static void AddWorkoutTreeToFolder(const fdb::WorkoutFolder_t& tree, const TreeNodePtr_t& folder);
    static void AddCourseTreeToFolder(const fdb::BinaryCoursesFolder_t& tree, const TreeNodePtr_t& folder);

    /// The file's name without folder and extension, "-", and the local date and time of now with its zone text:
    /// "Morning Run-3/5/2011 2:07:09 PM ". A name of the database, never a path.
    static std::wstring MakeImportFolderName(const std::wstring& path);

private:
    Database_t() = default;

    /// The views, when this thread may reach them.
    ViewsIntf_t* GetViews() const;
    void SelectMostRecentActivity();

    glo::AutoPtr_t<fds::UserInfo_t> user_;
    NodeDataPtr_t selection_;
    glo::Optional_t<int> weekStart_;
    ViewsIntf_t* views_ = nullptr;
    std::thread::id viewsThread_;
    std::atomic<bool> workerRunning_ = false;
    std::thread::id workerScopeThread_;
};

/// Whether the two refer to the same item: neither comes before the other.
bool IsSameNode(const fds::NodePtr_t& a, const fds::NodePtr_t& b);

/// The row of the item's own record: present for activities, legs of a session, laps and workouts, absent for
/// folders, weeks, sessions, transitions, courses and course points. The sport whose zones apply to a node is
/// fds::GetSportCategory's. The id keeps the store's 64 bits, so that a large id never names another row.
glo::Optional_t<fds::Id_t> GetNodeRecordId(const fds::Node_t& node);

} // namespace ko
