#pragma once

// The fitness side of a mass-storage unit. Every exchange is one of files, FIT or KWX, in the folders that the
// unit's description names for each data type and direction; what the unit holds is outside input, and no path
// that the description or a FIT capabilities file gives leads out of the unit's root.

#include "fdb/files/DataSizeFunctor.h"
#include "fdx/Device.h"
#include "fit/File.h"
#include "ftx/Limits.h"
#include "zdx_massstorage/VelmorMassStorage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fdx {

/// The FIT file types of a unit: "all types" is 1 to 14, and 255 none.
inline constexpr int FirstFitType = 1;
inline constexpr int LastFitType = 14;
inline constexpr int NoFitType = 255;

/// The capabilities file's own name, which a search of FIT files passes over.
inline constexpr std::wstring_view FitCapabilitiesFileName = L"DeviceCapabilities.FIT";

/// "FIT_TYPE_4" for activities.
std::wstring MakeFitTypeName(int fitType);

/// The files of a pattern "folder/name" whose name may hold "*" and "?", matched without regard to case and in
/// name order. A missing folder has none.
std::vector<std::wstring> FindMatchingFiles(const std::wstring& pattern);
/// Of those, only the files that lie below the root, followed through their links and those of their folders: a
/// link on a unit to a file or folder outside it is passed over.
std::vector<std::wstring> FindMatchingFiles(const std::wstring& pattern, const std::wstring& root);

/// The kinds of KWX file that a unit's description places, each under the name of its data type.
enum class KwxData_t { History, Workouts, Courses, UserProfile, ActivityGoals };

/// The capabilities come from the description, whose fitness numbers only fdx::VelmorDeviceFileFactory_t reads. The
/// exchange is written by subject: FitExchange.cpp, KwxExchange.cpp, WorkoutsAndCourses.cpp, Profile.cpp and
/// RoomAndLimits.cpp.
class VelmorMassStorage_t : public zdx::VelmorMassStorage_t, public Device_t {
public:
    using zdx::VelmorMassStorage_t::VelmorMassStorage_t;

    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }
    /// Adds the activity files of every FIT file type when the unit has a FIT capabilities file.
    std::set<std::wstring> ListDescribedFiles() const override;

    /// The computer's path of the first file of the data type in that direction , perhaps
    /// with "*" as its name; empty when the description names none, or none below the root.
    std::wstring GetFileLocation(const std::wstring& dataType, zdx::Direction_t direction,
                                 const std::wstring& identifier, const std::wstring& defaultFolder,
                                 const std::wstring& defaultBaseName) const;
    /// The pattern of the files of a FIT type: the description's location, else the folder that the
    /// capabilities file names for the type beside itself ("FIT" when it names none, or when the file is missing or
    /// damaged). Empty when the description names no place for the capabilities file either.
    std::wstring GetFitFileLocation(zdx::Direction_t direction, int fitType) const;
    /// Without data when the unit has none, or it cannot be read; with the path of the file that was read.
    fit::File_t ReadFitCapabilitiesFile(zdx::Direction_t direction) const;
    /// A capabilities file that is there and cannot be read, being cut short, empty or noise.
    static bool IsDamagedCapabilitiesFile(const fit::File_t& capabilities);
    /// Whether the unit keeps files of the type, as its capabilities file says. A unit whose capabilities file is
    /// damaged is taken to keep every type where its description and the defaults place them, so that what it holds
    /// still comes in.
    bool OffersFitType(fit::FileType_t type) const;
    /// The paths of the files of a FIT type from the unit, in name order: nothing for 255, every type for one
    /// above 14. A cancel ends the list early; the caller asks the cancel object again.
    std::vector<std::wstring> FindFitFilesOfType(int fitType, const thr::CancelRequested_t& cancel) const;
    /// The FIT files of patterns relative to the unit's root, in name order, without the capabilities file; a
    /// pattern that would lead out of the root finds nothing. A cancel ends the list early.
    std::vector<std::wstring> FindFitFilesIn(const std::vector<std::wstring>& devicePatterns,
                                             const thr::CancelRequested_t& cancel) const;
    std::vector<std::wstring> FindFitFiles(const std::wstring& devicePattern,
                                           const thr::CancelRequested_t& cancel) const
    {
        return FindFitFilesIn({devicePattern}, cancel);
    }
    /// The first file of the type's folder whose file_id says that type; without data when there is none, or for a
    /// type above 14.
    fit::File_t FindFitFileOfType(int fitType) const;
    /// Reads one file of a unit; the time offset of the unit's files is set on it. Raises
    /// zdx::MSTORTroubleCommunicating_t when it cannot be read to its end, as when the unit is gone.
    fit::File_t ReadFitFile(const std::wstring& path) const;

    /// FIT activity files with zdx::CapFitHistory, else the KWX history files.
    void ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    void ReceiveFitHistory(fdb::History_t& history, const thr::CancelRequested_t& cancel, Progress_t* progress);
    void ReceiveKwxHistory(fdb::History_t& history, const thr::CancelRequested_t& cancel, Progress_t* progress);
    /// From the FIT workout files with zdx::CapFitWorkouts, with their dates from the first schedules file; a file
    /// that does not decode is logged and passed over. Nothing unless the capabilities file gives workouts.
    void ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    /// From the FIT course files with zdx::CapFitCourses, the same way, without schedules.
    void ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                        Progress_t* progress) override;
    /// The workouts of every KWX file of the unit's workout folder (zdx::CapWorkouts). A cancel empties the
    /// collection.
    virtual void ReceiveKwxWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                    Progress_t* progress);
    /// The same for courses (zdx::CapCourses).
    virtual void ReceiveKwxCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                   Progress_t* progress);

    /// Only the workouts within the unit's stated limits, and of those, in name order, each that still fits its room
    /// are written. With zdx::CapFitWorkouts or CapFitSendWorkouts as FIT files and one schedules file; files of other
    /// workouts on the unit stay. Two workouts whose files would have one name cannot both be sent: the later one is
    /// left out, and UnsupportedWorkouts_t names it after the others are written.
    void SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                      Progress_t* progress) override;
    /// Selects as SendWorkouts does, and writes the courses' FIT files with zdx::CapFitCourses or CapFitSendCourses. A
    /// course whose file would take the name of one written before it in the same send is left out, and UnsentCourses_t
    /// names it after the others are written.
    void SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                     Progress_t* progress) override;

    /// The KWX profile file, or with zdx::CapFitUserProfile the FIT settings and sport files. A unit without one gives
    /// an empty profile, which matches every profile.
    void ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    /// The same; true when the unit held a profile.
    virtual bool ReadUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                 Progress_t* progress);
    /// The profile of a unit that keeps it as a KWX file. A file that does not load is glo::CommunicationsError_t.
    virtual bool ReadKwxUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                    Progress_t* progress);
    /// The settings file and up to three sport files, which the capabilities file must allow; the profile's time
    /// stamp is the time that the unit's directory remembers for the settings file.
    bool ReadFitUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                            Progress_t* progress);
    /// As FIT files with zdx::CapFitUserProfile or CapFitSendUserProfile, else as the KWX profile file.
    void SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    /// Always as the KWX goals file, whatever the unit's FIT capabilities.
    void SendActivityGoals(const fdb::ActivityGoals_t& goals, const thr::CancelRequested_t& cancel,
                           Progress_t* progress) override;

    /// Where a file goes on the unit: the folder of its FIT type, its display name and the folder's extension
    /// (".Fit" when none). Empty for a file without data or type, or a unit without such a folder.
    std::wstring GetFitFileTarget(const fit::File_t& file) const;
    /// Writes the file beside its target and renames it, so that a unit pulled out keeps its old file; a file
    /// without data is not written, and nothing is made for it. Raises zdx::MSTORTroubleCommunicating_t for an empty
    /// target and for a failed write, leaving no partial file.
    /// `record` adds the file, with the time of the written one, to what the program remembers of the unit
    /// (LastFitDeviceDirectoryFile_t). With the setting on (FitnessTransferSettings_t), a CSV copy follows.
    void SendFitData(const std::wstring& target, const fit::File_t& file, bool record = false) const;
    /// Into the folder of a device path, under the file's display name and the path's extension (".Fit" when it has
    /// none). A path that leads out of the root is zdx::MSTORTroubleCommunicating_t; a file without data is not
    /// written, as with SendFitData.
    void SendFitDataToPath(const std::wstring& devicePath, const fit::File_t& file, bool record = false) const;
    /// Into the folder of its FIT type; a file without data or type is not written.
    void SendFitFile(const fit::File_t& file, const thr::CancelRequested_t& cancel, bool record = false) const;

    // What fits the unit. A description that states limits is held to them, and to the unit's room as well;
    // one that states none, to the room alone. Room is free space, with the bytes of the files that a send
    // replaces. Each question makes a fresh measure of the room. Errors of the unit are
    // glo::CommunicationsError_t.

    void SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t& library,
                                    const Names_t& preferred, const thr::CancelRequested_t& cancel,
                                    Progress_t* progress) override;
    void SelectCoursesWithinLimits(const fdb::CourseData_t& courses, const Names_t& preferred, Names_t& selected,
                                   const thr::CancelRequested_t& cancel, Progress_t* progress) override;
    bool WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                           Progress_t* progress) override;
    bool CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names, const thr::CancelRequested_t& cancel,
                          Progress_t* progress) override;
    std::wstring DescribeWorkoutLimits(const fdb::WorkoutData_t& selection) override;
    std::wstring DescribeCourseLimits(const fdb::CourseData_t& courses, const Names_t& names) override;
    double WorkoutLimitValue(const fdb::WorkoutData_t& workouts, const Names_t& names) override;
    double CourseLimitValue(const fdb::CourseData_t& courses, const Names_t& names) override;

    /// Those of a description of version 2 that states them, kept once read.
    const glo::Optional_t<ftx::WorkoutLimits_t>& GetWorkoutLimits();
    const glo::Optional_t<ftx::CourseLimits_t>& GetCourseLimits();

    /// FIT files with zdx::CapFitWorkouts or CapFitSendWorkouts, else KWX files.
    std::unique_ptr<fdb::DataSizeFunctor_t> CreateWorkoutSizeFunctor() const;
    /// FIT files with zdx::CapFitCourses or CapFitSendCourses, else KWX files.
    std::unique_ptr<fdb::DataSizeFunctor_t> CreateCourseSizeFunctor() const;
    /// The free space, and the files that sending KWX files of the kind would replace.
    std::uint64_t GetKwxCapacity(KwxData_t kind) const;
    /// The free space, for a FIT type that the unit has a folder for.
    std::uint64_t GetFitCapacity(int fitType) const;
    /// The free bytes of the volume that holds the unit.
    virtual std::uint64_t GetFreeSpace() const;

protected:
    /// The location of the KWX file of the user profile or the activity goals, with their own defaults.
    std::wstring GetKwxFileLocation(KwxData_t kind, zdx::Direction_t direction) const;

private:
    /// The location of a kind's KWX files, which the description may give a base name of its own.
    std::wstring GetKwxLocation(KwxData_t kind, zdx::Direction_t direction) const;
    glo::Optional_t<std::uint32_t> GetTimeOffset() const;
    /// The files of the history, the profile and the goals, which a send of other KWX files leaves alone.
    std::set<std::wstring> FindSparedKwxFiles() const;
    /// The unit's files of the extension in the folder, without those that a send spares.
    std::vector<std::wstring> FindReplacedKwxFiles(const std::wstring& folder, const std::wstring& extension) const;
    /// One KWX file for each item, named after it, in the folder of the kind's location. The unit's older
    /// files of that extension there go only once the new ones are written, and files of the history and the
    /// profile are never touched.
    void SendKwxFiles(KwxData_t kind, ftx::Phase_t phase,
                      const std::vector<std::pair<std::wstring, std::wstring>>& items,
                      const thr::CancelRequested_t& cancel, Progress_t* progress);
    /// The files of a kind's location on the unit.
    std::vector<std::wstring> FindKwxFiles(KwxData_t kind, zdx::Direction_t direction) const;
    /// Reads each file of the FIT type and gives those that decode to `take`, which may raise glo::Exception_t
    /// for a file that it cannot use: that file is logged under `kind` and passed over.
    void ReadFitFiles(int fitType, const wchar_t* kind, ftx::Phase_t phase, const thr::CancelRequested_t& cancel,
                      Progress_t* progress, const std::function<void(const fit::File_t&)>& take);

    glo::Optional_t<ftx::WorkoutLimits_t> workoutLimits_;
    glo::Optional_t<ftx::CourseLimits_t> courseLimits_;
};

} // namespace fdx
