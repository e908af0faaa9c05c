/*
 * Moves history, workouts, courses, profiles and goals between the program's models and the files
 * of a unit that appears as a folder tree. FIT files are used where the unit's capabilities say so
 * and KWX files otherwise; goals are written as KWX. The device description turns a data type and
 * a direction into a path or pattern, with the FIT capabilities file as the second source. A
 * receive lists the matching files and adds them to the model one by one. A send of workouts or
 * courses first cuts the selection to the unit's limits and room. Cancelling is checked between
 * files and ends a transfer with an exception.
 */
#include "fdx/massstorage/VelmorMassStorage.h"

#include "bin/fstream.h"
#include "fdb/Exception.h"
#include "fdb/course/CourseData.h"
#include "fdb/files/FitDataSizeFunctor.h"
#include "fdb/files/KwxDataSizeFunctor.h"
#include "fdb/goals/ActivityGoals.h"
#include "fdb/history/History.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdx/DeviceLimits.h"
#include "fdx/Exception.h"
#include "fdx/Strings.h"
#include "fdx/massstorage/LastFitDeviceDirectory.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/transfer/FitnessTransferSettings.h"
#include "fit/CsvExport.h"
#include "fit/Exception.h"
#include "fit/profile/Fields.h"
#include "fit/profile/Values.h"
#include "glo/Exception.h"
#include "glo/Host.h"
#include "kwx/document/DeviceDocuments.h"
#include "kwx/workouts/WorkoutDocument.h"
#include "thr/CancelRequested.h"
#include "win/DebugServer.h"
#include "win/Error.h"
#include "win/FileSystem.h"
#include "win/FoundFile.h"
#include "win/LocalizedTime.h"
#include "win/Path.h"
#include "win/SafeFile.h"
#include "win/StopWatch.h"
#include "zdx/Names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <filesystem>

#include <sys/stat.h>

namespace fdx {

namespace {

constexpr std::wstring_view KwxNamespace = zdx::names::Kwx2;
// Also serves as the folder name when the capabilities file gives no directory for a type.
constexpr std::wstring_view FitIdentifier = L"FIT";
constexpr std::wstring_view FitBinary = L"FITBinary";
/// From this profile version on a unit gives its time offset in its settings file.
constexpr std::uint16_t SettingsTimeOffsetProfile = 49;

// Compares the whole name without regard to case. For "*.fit" and "A.FIT" the star first takes
// nothing, "." fails against "A", the star takes "A", and the rest matches. "A.fit.bak" does not
// match, because text is left over.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name)
{
    // Iterative matching with one point of return for the last "*": linear for the names of a unit.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    const auto same = [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            // A mismatch after a star: go back to just behind it and let it take one character
            // more than last time.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match nothing, so "A*" accepts "A".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// Keeps the trailing slash, so a name can be appended directly: "Velmor/A.fit" gives "Velmor/". A
// bare name gives an empty folder. Both kinds of slash count.
std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring{} : path.substr(0, slash + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ExtensionOf(const std::wstring& path)
{
    // Looks at the name alone, so that a dot in a folder is not taken for an extension:
    // "V1.2/Data" has none. The result includes the dot.
    const std::wstring name = NameOf(path);
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring{} : name.substr(dot);
}

/// The file in a location's folder, under its display name and the location's extension; empty for no location.
std::wstring TargetIn(const std::wstring& location, const fit::File_t& file)
{
    if (location.empty())
        return {};
    std::wstring extension = ExtensionOf(location);
    if (extension.empty())
        extension = std::wstring{fit::GetFileExtension()};
    return FolderOf(location) + win::MakeValidFileName(file.GetDisplayName(), L'_') + extension;
}

/// A file that a unit marked read-only is replaced all the same.
void MakeWritable(const std::wstring& path)
{
    struct stat status {};
    const std::string system = win::ToSystemPath(path);
    // When stat fails, as for a file that does not exist yet, there is nothing to change. The
    // other permission bits are kept.
    if (::stat(system.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0)
        ::chmod(system.c_str(), status.st_mode | S_IWUSR);
}

} // namespace

// The data type under which the device description is asked for a FIT type: 4 becomes
// "FIT_TYPE_4".
std::wstring MakeFitTypeName(int fitType)
{
    return L"FIT_TYPE_" + std::to_wstring(fitType);
}

// Wildcards count in the last part of the pattern, not in its folder, and subfolders are not
// searched.
std::vector<std::wstring> FindMatchingFiles(const std::wstring& pattern)
{
    const std::wstring folder = FolderOf(pattern);
    const std::wstring name = NameOf(pattern);
    std::vector<std::wstring> found;
    std::error_code error;
    const std::filesystem::path system{win::ToSystemPath(folder.empty() ? L"." : folder)};
    // The error code overloads keep a missing or unreadable folder from throwing: it simply gives
    // no files.
    for (std::filesystem::directory_iterator entry{system, error}, end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->is_regular_file(error))
            continue;
        const std::wstring entryName = win::FromSystemPath(entry->path().filename().native());
        // The folder is resolved for each result, so paths from two searches of one folder compare
        // equal as text; FindReplacedKwxFiles depends on that.
        if (MatchesWildcard(name, entryName))
            found.push_back(win::WithTrailingSlash(win::ResolvePath(folder)) + entryName);
    }
    // A directory is listed in no fixed order. Sorting makes results repeatable, which matters
    // where a caller takes the first match, as ReceiveWorkouts does with schedules.
    std::ranges::sort(found);
    return found;
}

std::set<std::wstring> VelmorMassStorage_t::ListDescribedFiles() const
{
    std::set<std::wstring> files = zdx::VelmorMassStorage_t::ListDescribedFiles();
    // HasCapability is not const, hence the cast here and in the functions that create size
    // functors.
    if (!const_cast<VelmorMassStorage_t*>(this)->HasCapability(zdx::CapFitBinary))
        return files;
    for (int type = FirstFitType; type <= LastFitType; ++type) {
        // Types may share a folder and then give the same pattern, which the set keeps once.
        if (const std::wstring location = GetFitFileLocation(zdx::FromUnit, type); !location.empty())
            files.insert(win::NormalizeForwardSlashes(location));
    }
    return files;
}

std::wstring VelmorMassStorage_t::GetFileLocation(const std::wstring& dataType, int direction,
                                                  const std::wstring& identifier, const std::wstring& defaultFolder,
                                                  const std::wstring& defaultBaseName) const
{
    // The identifier asked for leads the list, followed by those that the description gives for
    // this type and direction. The first path that comes back is used, and none at all gives an
    // empty string.
    std::vector<std::wstring> identifiers{identifier};
    for (std::wstring& other : GetDescriptionFile().GetFileIdentifiers(dataType, direction))
        identifiers.push_back(std::move(other));
    const auto paths = GetDescriptionFile().GetFilePathsForIdentifiers(dataType, identifiers, defaultFolder,
                                                                       defaultBaseName, direction);
    return paths.empty() ? std::wstring{} : GetTransfer().GetFullPath(paths.front());
}

// The result tells three cases apart. No location or undecodable content gives a file without path
// and data; a file that is absent or cannot be opened gives the path but no data; success gives
// both. Callers must therefore test HasData before using the parser.
fit::File_t VelmorMassStorage_t::ReadFitCapabilitiesFile(int direction) const
{
    const std::wstring location =
        GetFileLocation(std::wstring{FitBinary}, direction, std::wstring{FitIdentifier}, L"Velmor", L"*");
    fit::File_t file;
    if (location.empty())
        return file;
    // The location's name may be a pattern; the file is the capabilities file beside it.
    std::wstring path = location;
    if (NameOf(location).find_first_of(L"*?") != std::wstring::npos)
        path = FolderOf(location) + std::wstring{FitCapabilitiesFileName};
    // Searching for the name instead of opening it directly finds the file whatever the case of
    // its letters. The path then takes the spelling found on the unit.
    for (const std::wstring& found : FindMatchingFiles(path)) {
        bin::ifstream stream{found};
        if (!stream)
            break;
        try {
            file.SetData(stream);
        } catch (const fit::BadStream_t&) {
            // Returns a fresh object so that nothing half read from the bad stream gets out.
            return fit::File_t{};
        }
        path = found;
        break;
    }
    file.SetPath(path);
    return file;
}

// Asks the device description first and falls back to the capabilities file. The result is usually
// a pattern for a folder, not one file, and is empty when neither source helps.
std::wstring VelmorMassStorage_t::GetFitFileLocation(int direction, int fitType) const
{
    if (std::wstring location =
            GetFileLocation(MakeFitTypeName(fitType), direction, std::wstring{FitIdentifier}, L"Velmor", L"*");
        !location.empty())
        return location;
    // Nothing is cached: in this fallback the capabilities file is read and parsed again for each
    // call, so a loop over the types reads it once per type.
    const fit::File_t capabilities = ReadFitCapabilitiesFile(direction);
    if (!capabilities.GetPath() || !capabilities.HasData())
        return {};
    const std::wstring& path = *capabilities.GetPath();
    // The capabilities file says the folder; it is kept below the unit's root like every other path.
    const std::wstring folder = capabilities.GetParser()
                                    .GetCapabilities()
                                    .GetDirectory(static_cast<fit::FileType_t>(fitType))
                                    .GetOr(std::wstring{FitIdentifier});
    // The directory is relative to the folder of the capabilities file. If that file lies in
    // Velmor and the directory is Courses, the result is the full path of Velmor/Courses/ with "*"
    // and the capabilities file's own extension.
    const std::wstring relative = GetTransfer().GetRelativePath(FolderOf(path)) + folder;
    const std::wstring mapped = GetTransfer().GetFullPath(relative);
    if (mapped.empty())
        return {};
    return win::WithTrailingSlash(mapped) + L"*" + ExtensionOf(path);
}

namespace {

/// The FIT files that the patterns match on the unit, in the patterns' order, without the capabilities file; what was
/// found so far when a cancel comes.
std::vector<std::wstring> FindFitFilesMatching(const std::set<std::wstring>& patterns,
                                               const thr::CancelRequested_t& cancel)
{
    std::vector<std::wstring> paths;
    for (const std::wstring& pattern : patterns) {
        for (std::wstring& path : FindMatchingFiles(pattern)) {
            // The partial list looks like a complete one, so callers have to check for a cancel
            // themselves before they use it.
            if (cancel.IsCancelRequested())
                return paths;
            if (NameOf(path) != FitCapabilitiesFileName)
                paths.push_back(std::move(path));
        }
    }
    return paths;
}

} // namespace

std::vector<std::wstring> VelmorMassStorage_t::FindFitFilesOfType(int fitType,
                                                                  const thr::CancelRequested_t& cancel) const
{
    std::set<std::wstring> patterns;
    if (fitType == NoFitType)
        return {};
    // NoFitType has been dealt with above; another value beyond LastFitType stands for the whole
    // range of types.
    const int first = fitType > LastFitType ? FirstFitType : fitType;
    const int last = fitType > LastFitType ? LastFitType : fitType;
    for (int type = first; type <= last; ++type) {
        // Types that share a folder give equal patterns. The set merges them, since otherwise
        // their files would be listed and read twice. It also means that a result can hold files
        // of another type than the one asked for.
        if (std::wstring pattern = GetFitFileLocation(zdx::FromUnit, type); !pattern.empty())
            patterns.insert(std::move(pattern));
    }
    return FindFitFilesMatching(patterns, cancel);
}

std::vector<std::wstring> VelmorMassStorage_t::FindFitFilesIn(const std::vector<std::wstring>& devicePatterns,
                                                              const thr::CancelRequested_t& cancel) const
{
    std::set<std::wstring> patterns;
    for (const std::wstring& devicePattern : devicePatterns) {
        // A pattern that cannot be mapped to a path on the unit is left out without an error.
        if (std::wstring pattern = GetTransfer().GetFullPath(devicePattern); !pattern.empty())
            patterns.insert(std::move(pattern));
    }
    return FindFitFilesMatching(patterns, cancel);
}

fit::File_t VelmorMassStorage_t::FindFitFileOfType(int fitType) const
{
    // Here a value beyond LastFitType finds nothing, unlike in FindFitFilesOfType, where it means
    // all types.
    const std::wstring location =
        fitType < 0 || fitType > LastFitType ? std::wstring{} : GetFitFileLocation(zdx::FromUnit, fitType);
    if (location.empty())
        return fit::File_t{};
    for (const std::wstring& path : FindMatchingFiles(location)) {
        bin::ifstream stream{path};
        fit::File_t file;
        try {
            file.SetData(stream);
        } catch (const fit::BadStream_t&) {
            continue;
        }
        const auto fileId = file.GetParser().GetFileId();
        // Several types may lie in one folder, so the type written inside the file decides, not
        // its place. The first match in name order wins.
        if (fileId && fileId->Get(fit::file_id::Type) == static_cast<fit::FileType_t>(fitType)) {
            file.SetPath(path);
            return file;
        }
    }
    return fit::File_t{};
}

glo::Optional_t<std::uint32_t> VelmorMassStorage_t::GetTimeOffset() const
{
    const fit::File_t capabilities = ReadFitCapabilitiesFile(zdx::FromUnit);
    if (!capabilities.HasData())
        return {};
    // The profile version selects the source: a unit with version 48 gives the offset in its
    // capabilities file, one with 49 in its settings file. An empty result means that ReadFitFiles
    // leaves the times as they are.
    if (capabilities.GetProfileVersion() < SettingsTimeOffsetProfile)
        return capabilities.GetParser().GetUtcOffset();
    const fit::File_t settings = FindFitFileOfType(static_cast<int>(fit::FileType_t::Settings));
    if (settings.HasData())
        return settings.GetParser().GetUtcOffset();
    return {};
}

// A file that cannot be opened or is no valid stream throws, which ends the transfer. Errors that
// the file object records while decoding do not throw, so callers also check HasErrors.
fit::File_t VelmorMassStorage_t::ReadFitFile(const std::wstring& path) const
{
    bin::ifstream stream{path};
    if (!stream)
        throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + path};
    fit::File_t file;
    try {
        file.SetData(stream);
    } catch (const fit::BadStream_t&) {
        throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + path};
    }
    file.SetPath(path);
    file.SetFileName(NameOf(path));
    struct stat status {};
    // If stat fails, the file is still returned, just without a time.
    if (::stat(win::ToSystemPath(path).c_str(), &status) == 0)
        file.SetFileTime(glo::Time_t{status.st_mtime});
    return file;
}

void VelmorMassStorage_t::ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    if (HasCapability(zdx::CapFitHistory))
        ReceiveFitHistory(history, cancel, progress);
    else
        ReceiveKwxHistory(history, cancel, progress);
}

// The common loop of the FIT receives for history, workouts and courses: find the files, set the
// time offset, and hand each usable file to take, which adds it to the model.
void VelmorMassStorage_t::ReadFitFiles(int fitType, const wchar_t* kind, ftx::Phase_t phase,
                                       const thr::CancelRequested_t& cancel, Progress_t* progress,
                                       const std::function<void(const fit::File_t&)>& take)
{
    const std::vector<std::wstring> paths = FindFitFilesOfType(fitType, cancel);
    // A cancel during the search leaves an incomplete list, which must not be used as the total of
    // the phase.
    thr::ThrowIfCancelled(cancel);
    if (progress)
        progress->SetPhase(phase, static_cast<std::uint32_t>(paths.size()));
    const glo::Optional_t<std::uint32_t> offset = GetTimeOffset();
    for (const std::wstring& path : paths) {
        thr::ThrowIfCancelled(cancel);
        // Outside the try below on purpose: an unreadable file means trouble with the unit and
        // ends the receive, while bad content costs just that one file.
        fit::File_t file = ReadFitFile(path);
        if (offset)
            file.SetTimeOffset(*offset);
        // Advances before the checks that skip a file, so that the progress still reaches its
        // total when some files are bad.
        if (progress)
            progress->Advance(1);
        if (!file.HasData() || file.HasErrors()) {
            win::DebugServer_t::Log(std::wstring{L"Skipped undecodable FIT "} + kind + L" file: " + path + L"\n");
            continue;
        }
        try {
            take(file);
        } catch (const glo::Exception_t& failure) {
            // InvalidFitData_t, and an impossible lap or time: the file is not one that we can keep.
            win::DebugServer_t::Log(std::wstring{L"Skipped bad FIT "} + kind + L" file: " + file.GetDisplayName() +
                                    L"\n");
            win::DebugServer_t::Log(L"Reason: " + failure.GetMessage() + L"\n");
        }
    }
    // A cancel during the last file must also end in an exception, or the caller would take the
    // receive for a finished one.
    thr::ThrowIfCancelled(cancel);
}

void VelmorMassStorage_t::ReceiveFitHistory(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    const fit::File_t capabilities = ReadFitCapabilitiesFile(zdx::FromUnit);
    // A unit can have the capability and still not list activities in its capabilities file; then
    // there is nothing to fetch.
    if (!capabilities.HasData() || !capabilities.GetParser().GetCapabilities().Find(fit::FileType_t::Activity))
        return;
    const std::wstring deviceName = GetDescription();
    ReadFitFiles(static_cast<int>(fit::FileType_t::Activity), L"History", ftx::Phase_t::ReceivingRuns, cancel, progress,
                 [&](const fit::File_t& file) {
                     // Without a known offset the times are taken with an offset of 0.
                     history.Append(fdb::History_t{file.GetParser(), static_cast<double>(file.GetTimeOffset().GetOr(0)),
                                                   deviceName, win::DebugServer_t::Instance()});
                 });
}

void VelmorMassStorage_t::ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress)
{
    // FIT comes first, then KWX. A unit with neither capability leaves the workouts passed in
    // untouched, whereas the FIT and KWX ways clear them first.
    if (!HasCapability(zdx::CapFitWorkouts)) {
        if (HasCapability(zdx::CapWorkouts))
            ReceiveKwxWorkouts(workouts, cancel, progress);
        return;
    }
    workouts.Clear();
    const fit::File_t capabilities = ReadFitCapabilitiesFile(zdx::FromUnit);
    if (!capabilities.HasData() || !capabilities.GetParser().GetCapabilities().Find(fit::FileType_t::Workout))
        return;
    // The planned dates of every workout are in the first schedules file.
    glo::Optional_t<fit::File_t> schedules;
    // Runs at most once, as the break ends it after the first file. If that file has no data or
    // has errors, the workouts are read without planned dates.
    for (const std::wstring& path : FindFitFilesOfType(static_cast<int>(fit::FileType_t::Schedules), cancel)) {
        if (fit::File_t file = ReadFitFile(path); file.HasData() && !file.HasErrors())
            schedules = std::move(file);
        break;
    }
    thr::ThrowIfCancelled(cancel);
    const std::wstring deviceName = GetDescription();
    ReadFitFiles(static_cast<int>(fit::FileType_t::Workout), L"Workout", ftx::Phase_t::ReceivingWorkouts, cancel,
                 progress, [&](const fit::File_t& file) {
                     // The pointer leads into schedules, which stays alive until ReadFitFiles has
                     // returned.
                     workouts.Insert(fdb::FitWorkoutData_t{file.GetParser(), deviceName,
                                                           schedules ? &schedules->GetParser() : nullptr});
                 });
}

void VelmorMassStorage_t::ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                         Progress_t* progress)
{
    // Same choice as in ReceiveWorkouts: FIT, else KWX, else the courses passed in stay as they
    // are.
    if (!HasCapability(zdx::CapFitCourses)) {
        if (HasCapability(zdx::CapCourses))
            ReceiveKwxCourses(courses, cancel, progress);
        return;
    }
    courses.Clear();
    const fit::File_t capabilities = ReadFitCapabilitiesFile(zdx::FromUnit);
    if (!capabilities.HasData() || !capabilities.GetParser().GetCapabilities().Find(fit::FileType_t::Course))
        return;
    const std::wstring deviceName = GetDescription();
    ReadFitFiles(static_cast<int>(fit::FileType_t::Course), L"Course", ftx::Phase_t::ReceivingCourses, cancel, progress,
                 [&](const fit::File_t& file) {
                     courses.Insert(fdb::CourseEntry_t{file.GetParser(), deviceName,
                                                       static_cast<double>(file.GetTimeOffset().GetOr(0))});
                 });
}

void VelmorMassStorage_t::ReceiveKwxWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    workouts.Clear();
    const std::vector<std::wstring> paths = FindKwxFiles(L"FitnessWorkouts", zdx::FromUnit);
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingWorkouts, static_cast<std::uint32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        const kwx::WorkoutDocument_t document{path};
        // Each file is read into a library of its own and then merged, so the folders of several
        // files end up in one tree.
        fdb::WorkoutFolder_t library;
        fdb::IncludeSchedule_t includeSchedule = true;
        document.ReadWorkoutLibrary(library, includeSchedule);
        workouts.MergeFolderTree(library);
        // Checked after the merge, so the workouts are cleared again: a cancelled receive must not
        // leave a part that looks like the whole.
        if (cancel.IsCancelRequested()) {
            workouts.Clear();
            throw glo::Terminate_t{};
        }
        if (progress)
            progress->Advance(1);
    }
}

void VelmorMassStorage_t::ReceiveKwxCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    courses.Clear();
    const std::vector<std::wstring> paths = FindKwxFiles(L"FitnessCourses", zdx::FromUnit);
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingCourses, static_cast<std::uint32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        fdb::CourseData_t read;
        kwx::CourseDocument_t{path}.ReadCourses(read);
        courses.Merge(std::move(read));
        // As for KWX workouts, a cancel discards what earlier files have already added.
        if (cancel.IsCancelRequested()) {
            courses.Clear();
            throw glo::Terminate_t{};
        }
        if (progress)
            progress->Advance(1);
    }
}

// An empty result covers several cases: no data, no type in the file, a type out of range, or no
// folder for it on the unit. SendFitFile passes over such a file, while SendFitData treats the
// empty target as an error.
std::wstring VelmorMassStorage_t::GetFitFileTarget(const fit::File_t& file) const
{
    if (!file.HasData())
        return {};
    const auto fileId = file.GetParser().GetFileId();
    const auto type = fileId ? fileId->Get(fit::file_id::Type) : glo::Optional_t<fit::FileType_t>{};
    if (!type || static_cast<int>(*type) >= NoFitType)
        return {};
    return TargetIn(GetFitFileLocation(zdx::ToUnit, static_cast<int>(*type)), file);
}

void VelmorMassStorage_t::SendFitDataToPath(const std::wstring& devicePath, const fit::File_t& file, bool record) const
{
    if (!file.HasData())
        throw zdx::MSTORTroubleCommunicating_t{L"During transfer of fit file: the file is empty"};
    // The folder comes from the caller's path instead of the file's type. If that path cannot be
    // mapped, the target is empty and SendFitData throws.
    SendFitData(TargetIn(GetTransfer().GetFullPath(devicePath), file), file, record);
}

void VelmorMassStorage_t::SendFitFile(const fit::File_t& file, const thr::CancelRequested_t& cancel, bool record) const
{
    thr::ThrowIfCancelled(cancel);
    if (const std::wstring target = GetFitFileTarget(file); file.HasData() && !target.empty())
        SendFitData(target, file, record);
}

void VelmorMassStorage_t::SendFitData(const std::wstring& target, const fit::File_t& file, bool record) const
{
    if (target.empty())
        throw zdx::MSTORTroubleCommunicating_t{L"During transfer of fit file: " + file.GetDisplayName() +
                                               L": the unit names no folder for it"};
    try {
        // The folder may not exist on a new unit, so it is created first. Commit must come before
        // the code below, which reads the time of the finished file and may export it.
        win::CreateDirectories(FolderOf(target));
        win::SafeFile_t output{target};
        output.Write(file.GetData());
        output.Commit();
    } catch (const win::Error_t& failure) {
        // File errors become the same exception type as the other failures of the unit, so callers
        // have one kind to handle.
        throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
    if (record) {
        // The file passed in is const, so a copy takes the time that the unit gave the file. The
        // directory keeps it, and ReadFitUserProfile can look up an entry there by the file's
        // identity.
        fit::File_t written = file;
        struct stat status {};
        if (::stat(win::ToSystemPath(target).c_str(), &status) == 0)
            written.SetFileTime(glo::Time_t{status.st_mtime});
        LastFitDeviceDirectoryFile_t{GetDescriptionFile().GetId()}.Update(written);
    }
    if (GetFitnessTransferSettings().IsCsvExportEnabled())
        fit::ExportToCsv(target);
}

void VelmorMassStorage_t::SendWorkouts(const fdb::WorkoutData_t& library, const thr::CancelRequested_t& cancel,
                                       Progress_t* progress)
{
    // Being able to receive FIT workouts or just to accept them is enough for the FIT way.
    // CreateWorkoutSizeFunctor makes the same test, so room is measured for the format that is
    // written.
    const bool fit = HasCapability(zdx::CapFitWorkouts) || HasCapability(zdx::CapFitSendWorkouts);
    if (!fit && !HasCapability(zdx::CapWorkouts) && !HasCapability(zdx::CapSendWorkouts))
        return;
    // Only what the unit can hold is written: its stated limits first, then its room, in name order, passing over
    // a workout that does not fit and trying the next.
    const fdb::WorkoutData_t within = GetWorkoutLimits() ? library.SelectWithinLimits(*GetWorkoutLimits()) : library;
    const fdb::WorkoutData_t workouts = within.SelectFitting(*CreateWorkoutSizeFunctor(), cancel, progress);
    if (!fit) {
        // KWX workouts already exist as files on this side; the pairs give the name to use on the
        // unit and the source to copy.
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (const fdb::FitWorkoutData_t& workout : workouts)
            items.emplace_back(workout.GetName(), workout.GetKwxFile());
        SendKwxFiles(L"FitnessWorkouts", ftx::Phase_t::SendingWorkouts, items, cancel, progress);
        return;
    }
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingWorkouts, static_cast<std::uint32_t>(workouts.GetCount()));
    std::set<std::wstring> written;
    std::set<std::wstring> refused;
    fdb::FitScheduleMessage_t schedules;
    for (const fdb::FitWorkoutData_t& workout : workouts) {
        thr::ThrowIfCancelled(cancel);
        std::vector<std::wstring> targets;
        // All targets are known before the first write, so a workout with several files is either
        // written whole or refused whole.
        for (const fit::File_t& file : workout.GetMessages())
            targets.push_back(GetFitFileTarget(file));
        // Two workouts can lead to the same file name. The first one is kept and the second is
        // refused, as writing it would replace the first: if A and B both map to X.fit, A is on
        // the unit and B is reported.
        if (std::ranges::any_of(targets, [&](const std::wstring& target) { return written.contains(target); })) {
            refused.insert(workout.GetName());
            continue;
        }
        for (std::size_t index = 0; index < targets.size(); ++index) {
            thr::ThrowIfCancelled(cancel);
            SendFitData(targets[index], workout.GetMessages()[index]);
            written.insert(targets[index]);
        }
        // Reached by written workouts alone, so the schedule does not refer to a refused one.
        schedules.Append(workout.GetScheduleMessages());
        if (progress)
            progress->Advance(1);
    }
    thr::ThrowIfCancelled(cancel);
    // The planned dates of all workouts go into one file, written after the workouts it refers to.
    if (!schedules.IsEmpty()) {
        const fit::File_t file = schedules.ToFitFile();
        SendFitData(GetFitFileTarget(file), file);
    }
    // Thrown at the very end, so that one refused workout does not keep the others or the
    // schedules from being sent.
    if (!refused.empty())
        throw UnsupportedWorkouts_t{std::move(refused)};
}

void VelmorMassStorage_t::SendCourses(const fdb::CourseData_t& library, const thr::CancelRequested_t& cancel,
                                      Progress_t* progress)
{
    const bool fit = HasCapability(zdx::CapFitCourses) || HasCapability(zdx::CapFitSendCourses);
    if (!fit && !HasCapability(zdx::CapCourses) && !HasCapability(zdx::CapSendCourses))
        return;
    const win::StopWatch_t watch;
    if (!fit)
        win::DebugServer_t::Instance() << "Send KWX Courses started\n";
    // As for workouts: the stated limits, then the room, passing over a course that does not fit.
    const fdb::CourseData_t within = GetCourseLimits() ? library.CopyWithinLimits(*GetCourseLimits()) : library;
    const fdb::CourseData_t courses = within.CopyWithinSize(*CreateCourseSizeFunctor(), cancel, progress);
    if (!fit) {
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (const fdb::CourseEntry_t& course : courses)
            items.emplace_back(course.GetCourse().GetName(), course.GetKwxFilePath());
        SendKwxFiles(L"FitnessCourses", ftx::Phase_t::SendingCourses, items, cancel, progress);
        win::DebugServer_t::Instance() << "End KWX Courses complete: elapsed time: " << watch.GetElapsed() << " ms\n";
        return;
    }
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingCourses, static_cast<std::uint32_t>(courses.size()));
    std::set<std::wstring> written;
    std::set<std::wstring> unsent;
    for (const fdb::CourseEntry_t& course : courses) {
        thr::ThrowIfCancelled(cancel);
        // As for workouts, the targets are collected first, so that a clash is found before a part
        // of the course is written.
        std::vector<std::wstring> targets;
        for (const fit::File_t& file : course.GetFitFiles())
            targets.push_back(GetFitFileTarget(file));
        // The file names come from a short checksum of the name, which two courses may share.
        if (std::ranges::any_of(targets, [&](const std::wstring& target) { return written.contains(target); })) {
            unsent.insert(course.GetCourse().GetName());
            continue;
        }
        for (std::size_t index = 0; index < targets.size(); ++index) {
            thr::ThrowIfCancelled(cancel);
            SendFitData(targets[index], course.GetFitFiles()[index]);
            written.insert(targets[index]);
        }
        if (progress)
            progress->Advance(1);
    }
    thr::ThrowIfCancelled(cancel);
    // Waits for the other courses to be written; the exception is a report, not a failure of the
    // whole send.
    if (!unsent.empty())
        throw UnsentCourses_t{std::move(unsent)};
}

void VelmorMassStorage_t::ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    ReadUserProfile(profile, cancel, progress);
}

bool VelmorMassStorage_t::ReadUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress)
{
    // The result is true when a profile was read. ReceiveUserProfile drops it, so its caller has
    // to look at the profile itself.
    if (HasCapability(zdx::CapFitUserProfile))
        return ReadFitUserProfile(profile, cancel, progress);
    return ReadKwxUserProfile(profile, cancel, progress);
}

std::wstring VelmorMassStorage_t::GetKwxFileLocation(const wchar_t* dataType, int direction) const
{
    // Goals and the profile have different default places. Any other data type would get those of
    // the profile, so extend this choice before using the function for more.
    const bool goals = std::wstring_view{dataType} == L"FitnessActivityGoals";
    return GetFileLocation(dataType, direction, std::wstring{KwxNamespace},
                           goals ? L"Velmor/Goals" : L"Velmor/UserProfile", goals ? L"ActivityGoals" : L"UserProfile");
}

bool VelmorMassStorage_t::ReadKwxUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingUserProfile, 1);
    profile = {};
    const std::wstring location = GetKwxFileLocation(L"FitnessUserProfile", zdx::FromUnit);
    // A missing file is normal and gives false with an empty profile, while a file that is there
    // but has no root element throws.
    if (location.empty() || !win::IsFile(location))
        return false;
    const kwx::UserProfileDocument_t document{location};
    if (!document.GetRoot())
        throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + location};
    document.ReadProfile(profile);
    thr::ThrowIfCancelled(cancel);
    if (progress)
        progress->Advance(1);
    return true;
}

bool VelmorMassStorage_t::ReadFitUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    profile = {};
    const fit::File_t capabilities = ReadFitCapabilitiesFile(zdx::FromUnit);
    if (!capabilities.HasData())
        return false;
    // The pointer that Find gives points into the table, so the table must outlive it.
    const fit::Capabilities_t table = capabilities.GetParser().GetCapabilities();
    const fit::FileCapability_t* settingsCapability = table.Find(fit::FileType_t::Settings);
    // Without a readable settings file there is no usable profile, so the sport files are not
    // looked for.
    if (!settingsCapability || !settingsCapability->CanRead())
        return false;
    // The settings file, then at most three sport files; a file of another type in their folder is passed over.
    constexpr std::size_t MostSportFiles = 3;
    std::vector<fit::File_t> files;
    glo::Optional_t<glo::Time_t> lastModified;
    const auto take = [&](fit::FileType_t type, std::size_t most) {
        // Each search shows its files as the phase's total, and each file read as a step.
        const std::vector<std::wstring> paths = FindFitFilesOfType(static_cast<int>(type), cancel);
        if (progress)
            progress->SetPhase(ftx::Phase_t::ReceivingUserProfile, static_cast<std::uint32_t>(paths.size()));
        for (const std::wstring& path : paths) {
            thr::ThrowIfCancelled(cancel);
            // Counts all files taken so far, not those of this call. That is why the second call
            // passes 1 + 3: the settings file already takes up one place.
            if (files.size() >= most)
                break;
            fit::File_t file = ReadFitFile(path);
            if (progress)
                progress->Advance(1);
            if (!file.HasData() || file.HasErrors())
                continue;
            const auto fileId = file.GetParser().GetFileId();
            if (!fileId || fileId->Get(fit::file_id::Type) != type)
                continue;
            files.push_back(std::move(file));
        }
        thr::ThrowIfCancelled(cancel);
    };
    // Must run first: the code below takes files.front() for the settings file.
    take(fit::FileType_t::Settings, 1);
    if (files.empty())
        return false;
    // Looks up when the settings file was last modified, as noted in the directory kept for this
    // unit. Without an entry the time stays empty and the profile is built all the same.
    if (const auto& identity = files.front().GetDirectoryEntry().globalUniqueIdentifier) {
        const LastFitDeviceDirectoryFile_t directory{GetUnitId()};
        if (const auto entry = directory.FindEntry(*identity, win::DebugServer_t::Instance());
            entry && entry->deviceMetaData)
            lastModified = entry->deviceMetaData->lastModifiedTime;
    }
    take(fit::FileType_t::Sport, 1 + MostSportFiles);
    // Fewer than two files means that no sport file was accepted; settings alone do not make a
    // profile, and it stays empty.
    if (files.size() < 2)
        return false;
    profile = fdb::UserProfileData_t{files, lastModified, table.GetSportMetZoneCount()};
    thr::ThrowIfCancelled(cancel);
    return true;
}

void VelmorMassStorage_t::SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress)
{
    thr::ThrowIfCancelled(cancel);
    if (HasCapability(zdx::CapFitUserProfile) || HasCapability(zdx::CapFitSendUserProfile)) {
        const std::vector<fit::File_t> files = profile.ToFitFiles();
        if (progress)
            progress->SetPhase(ftx::Phase_t::SendingUserProfile, static_cast<std::uint32_t>(files.size()));
        for (const fit::File_t& file : files) {
            thr::ThrowIfCancelled(cancel);
            // Each file finds its folder by its own type. If the unit names none for it, the send
            // stops with an exception, and files already written stay.
            SendFitData(GetFitFileTarget(file), file);
            if (progress)
                progress->Advance(1);
        }
        return;
    }
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingUserProfile, 1);
    const std::wstring location = GetKwxFileLocation(L"FitnessUserProfile", zdx::ToUnit);
    if (location.empty())
        throw zdx::MSTORTroubleCommunicating_t{L"The unit names no place for its user profile"};
    try {
        win::CreateDirectories(FolderOf(location));
        // Needed before Save, which would otherwise fail on a file marked read-only. It comes
        // after the folder is created and does nothing for a new file.
        MakeWritable(location);
        kwx::UserProfileDocument_t{}.Save(profile, location);
    } catch (const glo::Exception_t& failure) {
        throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
    if (progress)
        progress->Advance(1);
}

void VelmorMassStorage_t::SendActivityGoals(const fdb::ActivityGoals_t& goals, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingGoals, 1);
    thr::ThrowIfCancelled(cancel);
    // There is no FIT way here: goals are written as KWX whatever the capabilities are. An empty
    // location is an error on sending, while erasing just passes over it.
    const std::wstring location = GetKwxFileLocation(L"FitnessActivityGoals", zdx::ToUnit);
    if (location.empty())
        throw zdx::MSTORTroubleCommunicating_t{L"The unit names no place for its activity goals"};
    try {
        win::CreateDirectories(FolderOf(location));
        MakeWritable(location);
        kwx::ActivityGoalsDocument_t{}.Save(goals, location);
    } catch (const glo::Exception_t& failure) {
        throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
    if (progress)
        progress->Advance(1);
}

// Lists the files of other data types that may lie in the folder of the workouts or courses.
// SendKwxFiles must neither overwrite nor delete them. Both directions count, since a unit can use
// different folders for them.
std::set<std::wstring> VelmorMassStorage_t::FindSparedKwxFiles() const
{
    std::set<std::wstring> spared;
    for (const wchar_t* other : {zdx::names::FitnessHistory, L"FitnessUserProfile", L"FitnessActivityGoals"}) {
        for (int direction : {zdx::ToUnit, zdx::FromUnit}) {
            for (std::wstring& path : FindKwxFiles(other, direction))
                spared.insert(std::move(path));
        }
    }
    return spared;
}

// Used for two purposes that must agree: GetKwxCapacity counts these files as free room, and
// SendKwxFiles deletes them.
std::vector<std::wstring> VelmorMassStorage_t::FindReplacedKwxFiles(const std::wstring& folder,
                                                                    const std::wstring& extension) const
{
    const std::set<std::wstring> spared = FindSparedKwxFiles();
    std::vector<std::wstring> replaced;
    for (std::wstring& path : FindMatchingFiles(folder + L"*" + extension)) {
        if (!spared.contains(path))
            replaced.push_back(std::move(path));
    }
    return replaced;
}

std::vector<std::wstring> VelmorMassStorage_t::FindKwxFiles(const wchar_t* dataType, int direction) const
{
    // An empty result here makes the unit look as if it had no such files; sending, by contrast,
    // treats a missing location as an error.
    const std::wstring location = GetFileLocation(dataType, direction, std::wstring{KwxNamespace}, L"Velmor", L"*");
    if (location.empty())
        return {};
    // A location with a base name of its own still means every file of its extension in the folder.
    return FindMatchingFiles(FolderOf(location) + L"*" + ExtensionOf(location));
}

// Makes the folder hold exactly the given items, apart from spared files: the new files are
// written next to the old ones, and the old ones are deleted afterwards. An empty list of items
// therefore removes what the unit held.
void VelmorMassStorage_t::SendKwxFiles(const wchar_t* dataType, ftx::Phase_t phase,
                                       const std::vector<std::pair<std::wstring, std::wstring>>& items,
                                       const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    const std::wstring location = GetFileLocation(dataType, zdx::ToUnit, std::wstring{KwxNamespace}, L"Velmor", L"*");
    if (location.empty())
        throw zdx::MSTORTroubleCommunicating_t{std::wstring{L"The unit names no folder for "} + dataType};
    const std::wstring folder = FolderOf(location);
    std::wstring extension = ExtensionOf(location);
    if (extension.empty())
        extension = L".kwx";
    // The course send tells the debug log each of its steps.
    const bool trace = std::wstring_view{dataType} == L"FitnessCourses";
    const auto log = [trace](std::string_view text) {
        if (trace)
            win::DebugServer_t::Instance() << text;
    };
    log("Checking for course directory in Device folder\n");
    const std::set<std::wstring> spared = FindSparedKwxFiles();
    // Must be listed before the first write, or the new files would count as old ones.
    const std::vector<std::wstring> old = FindReplacedKwxFiles(folder, extension);
    log("Checking for course directory in Device folder complete\n");
    if (progress)
        progress->SetPhase(phase, static_cast<std::uint32_t>(items.size()));
    log("Sending course data\n");
    std::set<std::wstring> written;
    // The old files are removed once, either early when the unit is full or at the end.
    bool oldRemoved = false;
    const auto removeOld = [&] {
        if (!old.empty())
            log("Course Directory exists, removing current files\n");
        for (const std::wstring& path : old) {
            // An old file that a new one has replaced under the same path stays. With A and B on
            // the unit and just A sent, A is overwritten and B is deleted.
            if (!written.contains(path))
                win::DeleteFile(path);
        }
        if (!old.empty())
            log("Course Directory exists, removed current files\n");
        oldRemoved = true;
    };
    for (const auto& [name, source] : items) {
        thr::ThrowIfCancelled(cancel);
        // The name without the characters that a file name cannot hold, and a counter from "000" when needed.
        const std::wstring base = win::MakeValidFileName(name);
        std::wstring target = folder + base + extension;
        // Three items named Run become Run.kwx, Run000.kwx and Run001.kwx. A name is also taken
        // when a spared file has it, but not when an old file has it, as that one is to be
        // replaced.
        for (int counter = 0; written.contains(target) || spared.contains(target); ++counter) {
            wchar_t suffix[8];
            std::swprintf(suffix, std::size(suffix), L"%03d", counter);
            target = folder + base + suffix + extension;
        }
        bin::ifstream input{source};
        if (!input)
            throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + source};
        // The source is read completely before the target is touched, so a bad source cannot leave
        // half a file on the unit.
        glo::Bytes_t bytes(input.GetSize());
        if (!bytes.empty())
            input.Read(bytes.data(), bytes.size());
        if (!input)
            throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + source};
        try {
            win::CreateDirectories(folder);
            try {
                win::WriteFileSafely(target, bytes);
            } catch (const win::Error_t& failure) {
                // The unit has room for the new files only in the place of its older ones: they go first.
                if (failure.GetCode() != ENOSPC || oldRemoved)
                    throw;
                // One more try after making room. If it fails too, the old files are already gone
                // and the outer handler reports the error.
                removeOld();
                win::WriteFileSafely(target, bytes);
            }
        } catch (const win::Error_t& failure) {
            // Also receives what the inner handler throws again, so every file error leaves here
            // as a transfer error.
            throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
        }
        written.insert(target);
        if (progress)
            progress->Advance(1);
    }
    // What the unit held before goes only now, so that a failure above leaves it as it was.
    if (!oldRemoved)
        removeOld();
    log("Sending course data complete\n");
}

void VelmorMassStorage_t::ReceiveKwxHistory(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    history.Clear();
    const std::wstring location =
        GetFileLocation(zdx::names::FitnessHistory, zdx::FromUnit, std::wstring{KwxNamespace}, L"Velmor", L"*");
    if (location.empty())
        return;
    // Uses the location as it is, so a base name of its own limits the search to that file;
    // FindKwxFiles would widen it to the whole folder.
    const std::vector<std::wstring> paths = FindMatchingFiles(location);
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingRuns, static_cast<std::uint32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        // The file was listed a moment ago, so if it is gone now, the unit was probably unplugged;
        // going on would lose history silently.
        if (!win::IsFile(path))
            throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + path};
        const kwx::HistoryDocument_t document{path};
        // A file without a root element is skipped and logged, so one damaged file does not block
        // the rest of the history.
        if (document.GetRoot()) {
            fdb::History_t read;
            document.ReadActivities(read);
            history.Append(std::move(read));
        } else {
            win::DebugServer_t::Log(L"Skipped unreadable history file: " + path + L"\n");
        }
        if (cancel.IsCancelRequested()) {
            history.Clear();
            throw glo::Terminate_t{};
        }
        if (progress)
            progress->Advance(1);
    }
}

const glo::Optional_t<ftx::WorkoutLimits_t>& VelmorMassStorage_t::GetWorkoutLimits()
{
    // Remembers the limits once they are found. Just the second version of the device description
    // can state them; for another one the result stays empty, callers go by free space, and the
    // question is asked again next time.
    if (!workoutLimits_) {
        if (const auto* description = dynamic_cast<const VelmorDeviceFilev2_t*>(&GetDescriptionFile()))
            workoutLimits_ = description->GetWorkoutLimits();
    }
    return workoutLimits_;
}

const glo::Optional_t<ftx::CourseLimits_t>& VelmorMassStorage_t::GetCourseLimits()
{
    // Cached in the same way as the workout limits, and equally empty when the description states
    // none.
    if (!courseLimits_) {
        if (const auto* description = dynamic_cast<const VelmorDeviceFilev2_t*>(&GetDescriptionFile()))
            courseLimits_ = description->GetCourseLimits();
    }
    return courseLimits_;
}

// An unknown amount of space is an error, not 0, which would look like a full unit.
std::uint64_t VelmorMassStorage_t::GetFreeSpace() const
{
    glo::Optional_t<std::uint64_t> free;
    try {
        free = GetTransfer().GetAvailableSpace(L"");
    } catch (const win::Error_t&) {
        throw glo::CommunicationsError_t{L""};
    }
    if (!free)
        throw glo::CommunicationsError_t{L""};
    return *free;
}

std::uint64_t VelmorMassStorage_t::GetKwxCapacity(const std::wstring& dataType) const
{
    const std::wstring location = GetFileLocation(dataType, zdx::ToUnit, std::wstring{KwxNamespace}, L"Velmor", L"*");
    if (location.empty())
        throw glo::CommunicationsError_t{L""};
    std::wstring extension = ExtensionOf(location);
    if (extension.empty())
        extension = L".kwx";
    std::uint64_t replaced = 0;
    // The files that a send will delete count as room: with 2 MB of old courses and 5 MB free, the
    // new ones may take 7 MB.
    for (const std::wstring& path : FindReplacedKwxFiles(FolderOf(location), extension)) {
        const win::FoundFile_t found{path};
        if (found.IsFound())
            replaced += found.GetSize();
    }
    return replaced + GetFreeSpace();
}

std::uint64_t VelmorMassStorage_t::GetFitCapacity(int fitType) const
{
    // Sending FIT files does not clear the folder first, so old files add nothing to the room,
    // unlike for KWX. A unit without a folder for the type cannot take such files at all.
    if (GetFitFileLocation(zdx::ToUnit, fitType).empty())
        throw glo::CommunicationsError_t{L""};
    return GetFreeSpace();
}

// Creating the functor already asks the unit for its free space and, for KWX, lists its files. It
// can therefore throw, and it reflects the state of the unit at that moment.
std::unique_ptr<fdb::DataSizeFunctor_t> VelmorMassStorage_t::CreateWorkoutSizeFunctor() const
{
    auto& self = const_cast<VelmorMassStorage_t&>(*this);
    constexpr int WorkoutType = static_cast<int>(fit::FileType_t::Workout);
    if (self.HasCapability(zdx::CapFitWorkouts) || self.HasCapability(zdx::CapFitSendWorkouts))
        return std::make_unique<fdb::FitDataSizeFunctor_t>(GetFitCapacity(WorkoutType),
                                                           GetFitFileLocation(zdx::ToUnit, WorkoutType));
    return std::make_unique<fdb::KwxDataSizeFunctor_t>(GetKwxCapacity(L"FitnessWorkouts"));
}

std::unique_ptr<fdb::DataSizeFunctor_t> VelmorMassStorage_t::CreateCourseSizeFunctor() const
{
    auto& self = const_cast<VelmorMassStorage_t&>(*this);
    constexpr int CourseType = static_cast<int>(fit::FileType_t::Course);
    // Must stay in line with the test in SendCourses, or courses would be measured in one format
    // and written in another.
    if (self.HasCapability(zdx::CapFitCourses) || self.HasCapability(zdx::CapFitSendCourses))
        return std::make_unique<fdb::FitDataSizeFunctor_t>(GetFitCapacity(CourseType),
                                                           GetFitFileLocation(zdx::ToUnit, CourseType));
    return std::make_unique<fdb::KwxDataSizeFunctor_t>(GetKwxCapacity(L"FitnessCourses"));
}

void VelmorMassStorage_t::SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t& library,
                                                     const Names_t& preferred, const thr::CancelRequested_t& cancel,
                                                     Progress_t* progress)
{
    // Size comes first here and the stated limits narrow the result, with the preferred names
    // given to both steps. If the unit states no limits, the selection by size is final.
    const auto measure = CreateWorkoutSizeFunctor();
    selection = library.SelectBySize(*measure, preferred, cancel, progress);
    if (const auto& limits = GetWorkoutLimits())
        selection = selection.SelectForDevice(*limits, preferred);
}

void VelmorMassStorage_t::SelectCoursesWithinLimits(const fdb::CourseData_t& courses, const Names_t& preferred,
                                                    Names_t& selected, const thr::CancelRequested_t& cancel,
                                                    Progress_t* progress)
{
    const auto measure = CreateCourseSizeFunctor();
    selected = courses.SelectWithinSize(*measure, preferred, cancel, progress);
    // Passes on the names that the selection by size has chosen, not the caller's, so the second
    // step starts from what fits the room.
    if (const auto& limits = GetCourseLimits())
        selected = courses.SelectWithinLimits(*limits, selected);
}

bool VelmorMassStorage_t::WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    // The stated limits are checked first because they need no access to the unit's files, and a
    // failure here saves measuring the room.
    if (const auto& limits = GetWorkoutLimits(); limits && !workouts.FitsLimits(*limits))
        return false;
    const auto measure = CreateWorkoutSizeFunctor();
    return workouts.AllFit(*measure, cancel, progress);
}

bool VelmorMassStorage_t::CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names,
                                           const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    // The same order as for workouts: limits first, then the measured size of the named courses.
    if (const auto& limits = GetCourseLimits(); limits && !courses.FitsLimits(*limits, names, cancel, progress))
        return false;
    const auto measure = CreateCourseSizeFunctor();
    return courses.FitsSize(*measure, names, cancel, progress);
}

std::wstring VelmorMassStorage_t::DescribeWorkoutLimits(const fdb::WorkoutData_t& selection)
{
    // Stated limits are described as such; the rest is for units that state none and are judged by
    // free space.
    if (const auto& limits = GetWorkoutLimits())
        return fdx::DescribeWorkoutLimits(*limits, selection);
    const std::wstring room = win::FormatByteSize(CreateWorkoutSizeFunctor()->WorkoutsRoomLeft(selection));
    if (const auto last = selection.GetLastScheduleDate()) {
        // The zero time span keeps the scheduled date as it is, without a shift for a time zone.
        const std::wstring date = win::LocalizedTime_t{*last, glo::TimeSpan_t{}}.FormatDate();
        return win::ResourceString_t{strings::ScheduleAndWorkoutSpace}.Format({date, room});
    }
    return win::ResourceString_t{strings::WorkoutSpace}.Format(room);
}

std::wstring VelmorMassStorage_t::DescribeCourseLimits(const fdb::CourseData_t& courses, const Names_t& names)
{
    if (const auto& limits = GetCourseLimits())
        return fdx::DescribeCourseLimits(*limits);
    // The room that would be left after sending the named courses, not the whole free space.
    const std::uint64_t room = CreateCourseSizeFunctor()->CoursesRoomLeft(courses, names);
    return win::ResourceString_t{strings::CourseSpace}.Format(win::FormatByteSize(room));
}

double VelmorMassStorage_t::WorkoutLimitValue(const fdb::WorkoutData_t& workouts, const Names_t& names)
{
    // Like the descriptions, the percentage follows the stated limits if there are some and the
    // measured space otherwise, so text and value speak of the same limit.
    if (const auto& limits = GetWorkoutLimits())
        return workouts.GetUsagePercent(*limits, names);
    return CreateWorkoutSizeFunctor()->WorkoutsPercent(workouts, names);
}

double VelmorMassStorage_t::CourseLimitValue(const fdb::CourseData_t& courses, const Names_t& names)
{
    // Follows the same choice as DescribeCourseLimits, so change both together.
    if (const auto& limits = GetCourseLimits())
        return courses.GetLimitUsage(*limits, names);
    return CreateCourseSizeFunctor()->CoursesPercent(courses, names);
}

} // namespace fdx
