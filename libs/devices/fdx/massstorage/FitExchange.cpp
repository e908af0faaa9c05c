#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/massstorage/LastFitDeviceDirectory.h"
#include "fdx/massstorage/impl/MassStorageFiles.h"
#include "fdx/transfer/FitnessTransferSettings.h"
#include "fit/CsvExport.h"
#include "fit/Exception.h"
#include "fit/codec/Decoder.h"
#include "fit/profile/Fields.h"
#include "fit/profile/Values.h"
#include "glo/Exception.h"
#include "glo/bin/fstream.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "thr/CancelRequested.h"
#include <algorithm>

#include <sys/stat.h>

// FIT files: the capabilities file, the folders of each FIT type, and reading and writing the files of a type.
namespace fdx {
namespace {

/// Far more than a unit writes for a day of recording once a second; a larger file is read whole into memory by no
/// one, and is skipped, so that the others still come in.
constexpr std::uint64_t MaxFitFileBytes = std::uint64_t{128} << 20;

/// Far more than the list of a unit's file types takes. The capabilities file is read where the user waits for a
/// unit's answer, so a larger one is passed over as damaged.
constexpr std::uint64_t MaxCapabilitiesFileBytes = std::uint64_t{1} << 20;

bool IsOfSaneSize(const std::wstring& path, const wchar_t* kind, std::uint64_t maxBytes = MaxFitFileBytes)
{
    // Only a regular file is read: a FIFO would wait for a writer, and a device might never end.
    if (win::IsFile(path) && !win::IsRegularFile(path)) {
        win::DebugServer_t::Log(std::wstring{L"Skipped FIT "} + kind + L" file that is no regular file: " + path +
                                L"\n");
        return false;
    }
    std::uint64_t size = 0;
    try {
        size = win::GetFileSize(path);
    } catch (const glo::Exception_t&) {
        return true; // Reading it says what is wrong.
    }
    if (size <= maxBytes)
        return true;
    win::DebugServer_t::Log(std::wstring{L"Skipped FIT "} + kind + L" file larger than any unit writes: " + path +
                            L"\n");
    return false;
}

} // namespace

fit::File_t VelmorMassStorage_t::ReadFitCapabilitiesFile(zdx::Direction_t direction) const
{
    const std::wstring location =
        GetFileLocation(std::wstring{impl::FitBinary}, direction, std::wstring{impl::FitIdentifier}, L"Velmor", L"*");
    fit::File_t file;
    if (location.empty())
        return file;
    // The location's name may be a pattern; the file is the capabilities file beside it, with the location's
    // extension, which the folders of the FIT types take over when the file is missing.
    std::wstring path = location;
    if (const win::SplitPath_t parts{location}; parts.GetFullName().find_first_of(L"*?") != std::wstring::npos) {
        const win::SplitPath_t own{FitCapabilitiesFileName};
        const std::wstring extension = parts.GetExtension();
        path = parts.GetFolder() + own.GetFileName() +
               (extension.find_first_of(L"*?") == std::wstring::npos && extension.size() > 1 ? extension
                                                                                             : own.GetExtension());
    }
    for (const std::wstring& found : FindMatchingFiles(path, GetTransfer().GetFullPath(L""))) {
        path = found;
        if (!IsOfSaneSize(found, L"capabilities", MaxCapabilitiesFileBytes))
            break;
        bin::ifstream stream{found};
        if (!stream)
            break;
        try {
            file.SetData(stream);
        } catch (const fit::BadStream_t&) {
            file = fit::File_t{};
        }
        break;
    }
    file.SetPath(path);
    return file;
}

bool VelmorMassStorage_t::IsDamagedCapabilitiesFile(const fit::File_t& capabilities)
{
    // Anything at its path that is not a readable file, a folder or a FIFO too, is a damaged one.
    if (!capabilities.GetPath() || !(win::IsFile(*capabilities.GetPath()) || win::IsDirectory(*capabilities.GetPath())))
        return false;
    if (!capabilities.HasData())
        return true;
    // A whole file that lists nothing says that the unit keeps nothing; only one that cannot be read to its end is
    // damaged.
    fit::DecoderState_t decoder;
    fit::DecodeStatus_t status;
    while ((status = decoder.DecodeBytes(capabilities.GetData())) == fit::DecodeStatus_t::MessageReady) {
    }
    return status != fit::DecodeStatus_t::Finished;
}

bool VelmorMassStorage_t::OffersFitType(fit::FileType_t type) const
{
    const fit::File_t capabilities = ReadFitCapabilitiesFile(zdx::FromUnit);
    // A damaged capabilities file would otherwise hide every activity, workout and course of the unit, which its
    // description still places.
    if (IsDamagedCapabilitiesFile(capabilities)) {
        win::DebugServer_t::Log(L"The unit's description of itself is damaged: " + *capabilities.GetPath() +
                                L"; its FIT files are looked for where its description and the defaults place them\n");
        return true;
    }
    return capabilities.HasData() && capabilities.GetParser().GetCapabilities().Find(type);
}

std::wstring VelmorMassStorage_t::GetFitFileLocation(zdx::Direction_t direction, int fitType) const
{
    if (std::wstring location =
            GetFileLocation(MakeFitTypeName(fitType), direction, std::wstring{impl::FitIdentifier}, L"Velmor", L"*");
        !location.empty())
        return location;
    // A unit whose description names no place for its capabilities file has no FIT folders at all.
    const fit::File_t capabilities = ReadFitCapabilitiesFile(direction);
    if (!capabilities.GetPath())
        return {};
    const std::wstring& path = *capabilities.GetPath();
    // The capabilities file says the folder; a missing or damaged one leaves the default. The folder is kept below
    // the unit's root like every other path.
    const std::wstring folder = IsDamagedCapabilitiesFile(capabilities)
                                    ? std::wstring{impl::FitIdentifier}
                                    : capabilities.GetParser()
                                          .GetCapabilities()
                                          .GetDirectory(static_cast<fit::FileType_t>(fitType))
                                          .GetOr(std::wstring{impl::FitIdentifier});
    const std::wstring relative = GetTransfer().GetRelativePath(win::SplitPath_t{path}.GetFolder()) + folder;
    const std::wstring mapped = GetTransfer().GetFullPath(relative);
    if (mapped.empty())
        return {};
    return win::WithTrailingSlash(mapped) + L"*" + win::SplitPath_t{path}.GetExtension();
}

namespace {

std::vector<std::wstring> FindFitFilesMatching(const std::set<std::wstring>& patterns, const std::wstring& root,
                                               const thr::CancelRequested_t& cancel)
{
    std::vector<std::wstring> paths;
    for (const std::wstring& pattern : patterns) {
        for (std::wstring& path : FindMatchingFiles(pattern, root)) {
            if (cancel.IsCancelRequested())
                return paths;
            if (win::SplitPath_t{path}.GetFullName() != FitCapabilitiesFileName)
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
    const int first = fitType > LastFitType ? FirstFitType : fitType;
    const int last = fitType > LastFitType ? LastFitType : fitType;
    for (int type = first; type <= last; ++type) {
        if (std::wstring pattern = GetFitFileLocation(zdx::FromUnit, type); !pattern.empty())
            patterns.insert(std::move(pattern));
    }
    return FindFitFilesMatching(patterns, GetTransfer().GetFullPath(L""), cancel);
}

std::vector<std::wstring> VelmorMassStorage_t::FindFitFilesIn(const std::vector<std::wstring>& devicePatterns,
                                                              const thr::CancelRequested_t& cancel) const
{
    std::set<std::wstring> patterns;
    for (const std::wstring& devicePattern : devicePatterns) {
        if (std::wstring pattern = GetTransfer().GetFullPath(devicePattern); !pattern.empty())
            patterns.insert(std::move(pattern));
    }
    return FindFitFilesMatching(patterns, GetTransfer().GetFullPath(L""), cancel);
}

fit::File_t VelmorMassStorage_t::FindFitFileOfType(int fitType) const
{
    const std::wstring location =
        fitType < 0 || fitType > LastFitType ? std::wstring{} : GetFitFileLocation(zdx::FromUnit, fitType);
    if (location.empty())
        return fit::File_t{};
    for (const std::wstring& path : FindMatchingFiles(location, GetTransfer().GetFullPath(L""))) {
        bin::ifstream stream{path};
        fit::File_t file;
        try {
            file.SetData(stream);
        } catch (const fit::BadStream_t&) {
            continue;
        }
        const auto fileId = file.GetParser().GetFileId();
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
    if (capabilities.GetProfileVersion() < impl::SettingsTimeOffsetProfile)
        return capabilities.GetParser().GetUtcOffset();
    const fit::File_t settings = FindFitFileOfType(static_cast<int>(fit::FileType_t::Settings));
    if (settings.HasData())
        return settings.GetParser().GetUtcOffset();
    return {};
}

fit::File_t VelmorMassStorage_t::ReadFitFile(const std::wstring& path) const
{
    // A listed file that no longer opens is a unit pulled out or failing in the middle of the transfer, not one
    // damaged file: passing over it would report as complete a transfer that lost the rest of the unit's files.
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
    file.SetFileName(win::SplitPath_t{path}.GetFullName());
    struct stat status {};
    if (::stat(win::ToSystemPath(path).c_str(), &status) == 0)
        file.SetFileTime(glo::Time_t{status.st_mtime});
    return file;
}

void VelmorMassStorage_t::ReadFitFiles(int fitType, const wchar_t* kind, ftx::Phase_t phase,
                                       const thr::CancelRequested_t& cancel, Progress_t* progress,
                                       const std::function<void(const fit::File_t&)>& take)
{
    const std::vector<std::wstring> paths = FindFitFilesOfType(fitType, cancel);
    thr::ThrowIfCancelled(cancel);
    if (progress)
        progress->SetPhase(phase, static_cast<std::uint32_t>(paths.size()));
    const glo::Optional_t<std::uint32_t> offset = GetTimeOffset();
    for (const std::wstring& path : paths) {
        thr::ThrowIfCancelled(cancel);
        if (!IsOfSaneSize(path, kind)) {
            if (progress)
                progress->Advance(1);
            continue;
        }
        fit::File_t file = ReadFitFile(path);
        if (offset)
            file.SetTimeOffset(*offset);
        if (progress)
            progress->Advance(1);
        // A file that does not decode is passed over without a word, also in the log.
        if (!file.HasData() || file.HasErrors())
            continue;
        try {
            take(file);
        } catch (const glo::Exception_t& failure) {
            // InvalidFitData_t, and an impossible lap or time: the file is not one that we can keep.
            win::DebugServer_t::Log(std::wstring{L"Skipped bad FIT "} + kind + L" file: " + file.GetDisplayName() +
                                    L"\n");
            win::DebugServer_t::Log(L"Reason: " + failure.GetMessage() + L"\n");
        }
    }
    thr::ThrowIfCancelled(cancel);
}

void VelmorMassStorage_t::ReceiveFitHistory(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    if (!OffersFitType(fit::FileType_t::Activity))
        return;
    const std::wstring deviceName = GetDescription();
    ReadFitFiles(static_cast<int>(fit::FileType_t::Activity), L"History", ftx::Phase_t::ReceivingRuns, cancel, progress,
                 [&](const fit::File_t& file) {
                     history.Append(fdb::History_t{file.GetParser(), static_cast<double>(file.GetTimeOffset().GetOr(0)),
                                                   deviceName, win::DebugServer_t::Instance()});
                 });
}

void VelmorMassStorage_t::ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress)
{
    if (!HasCapability(zdx::CapFitWorkouts)) {
        if (HasCapability(zdx::CapWorkouts))
            ReceiveKwxWorkouts(workouts, cancel, progress);
        return;
    }
    workouts.Clear();
    if (!OffersFitType(fit::FileType_t::Workout))
        return;
    // The planned dates of every workout are in the first schedules file.
    glo::Optional_t<fit::File_t> schedules;
    for (const std::wstring& path : FindFitFilesOfType(static_cast<int>(fit::FileType_t::Schedules), cancel)) {
        if (!IsOfSaneSize(path, L"Schedules"))
            break;
        if (fit::File_t file = ReadFitFile(path); file.HasData() && !file.HasErrors())
            schedules = std::move(file);
        break;
    }
    thr::ThrowIfCancelled(cancel);
    const std::wstring deviceName = GetDescription();
    ReadFitFiles(static_cast<int>(fit::FileType_t::Workout), L"Workout", ftx::Phase_t::ReceivingWorkouts, cancel,
                 progress, [&](const fit::File_t& file) {
                     workouts.Insert(fdb::FitWorkoutData_t{file.GetParser(), deviceName,
                                                           schedules ? &schedules->GetParser() : nullptr});
                 });
}

void VelmorMassStorage_t::ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                         Progress_t* progress)
{
    if (!HasCapability(zdx::CapFitCourses)) {
        if (HasCapability(zdx::CapCourses))
            ReceiveKwxCourses(courses, cancel, progress);
        return;
    }
    courses.Clear();
    if (!OffersFitType(fit::FileType_t::Course))
        return;
    const std::wstring deviceName = GetDescription();
    ReadFitFiles(static_cast<int>(fit::FileType_t::Course), L"Course", ftx::Phase_t::ReceivingCourses, cancel, progress,
                 [&](const fit::File_t& file) {
                     courses.Insert(fdb::CourseEntry_t{file.GetParser(), deviceName,
                                                       static_cast<double>(file.GetTimeOffset().GetOr(0))});
                 });
}

std::wstring VelmorMassStorage_t::GetFitFileTarget(const fit::File_t& file) const
{
    if (!file.HasData())
        return {};
    const auto fileId = file.GetParser().GetFileId();
    const auto type = fileId ? fileId->Get(fit::file_id::Type) : glo::Optional_t<fit::FileType_t>{};
    if (!type || static_cast<int>(*type) >= NoFitType)
        return {};
    return impl::TargetIn(GetFitFileLocation(zdx::ToUnit, static_cast<int>(*type)), file);
}

void VelmorMassStorage_t::SendFitDataToPath(const std::wstring& devicePath, const fit::File_t& file, bool record) const
{
    SendFitData(impl::TargetIn(GetTransfer().GetFullPath(devicePath), file), file, record);
}

void VelmorMassStorage_t::SendFitFile(const fit::File_t& file, const thr::CancelRequested_t& cancel, bool record) const
{
    thr::ThrowIfCancelled(cancel);
    if (!file.HasData())
        return;
    const auto fileId = file.GetParser().GetFileId();
    const auto type = fileId ? fileId->Get(fit::file_id::Type) : glo::Optional_t<fit::FileType_t>{};
    // A file of a type for which the unit names no folder fails as SendFitData fails it, rather than passing for
    // sent.
    if (type && static_cast<int>(*type) < NoFitType)
        SendFitData(GetFitFileTarget(file), file, record);
}

void VelmorMassStorage_t::SendFitData(const std::wstring& target, const fit::File_t& file, bool record) const
{
    if (target.empty())
        win::DebugServer_t::Log(L"During transfer of fit file: " + file.GetDisplayName() +
                                L" fdx::VelmorMassStorage_t SendFitData was passed an empty location\n");
    if (!file.HasData())
        return;
    // Without a place on the unit the file would land in the folder that the program happens to run in, and the
    // send would pass for done: the item fails instead, as one that the unit cannot take.
    if (target.empty()) {
        throw zdx::MSTORTroubleCommunicating_t{L"During transfer of fit file: " + file.GetDisplayName() +
                                               L": the unit names no folder for it"};
    }
    // A unit that fails a write fails that item of the transfer, as one that stops answering does, rather than the
    // whole transfer; and the file is written beside and put in place whole, so that a unit pulled out meanwhile
    // keeps its old file instead of half a new one.
    try {
        win::CreateDirectories(win::SplitPath_t{target}.GetFolder());
        win::SafeFile_t output{target};
        output.Write(file.GetData());
        output.Commit();
    } catch (const win::Error_t& failure) {
        throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
    if (record) {
        fit::File_t written = file;
        struct stat status {};
        if (::stat(win::ToSystemPath(target).c_str(), &status) == 0)
            written.SetFileTime(glo::Time_t{status.st_mtime});
        LastFitDeviceDirectoryFile_t{GetDescriptionFile().GetId()}.Update(written);
    }
    if (GetFitnessTransferSettings().IsCsvExportEnabled())
        fit::ExportToCsv(target);
}

} // namespace fdx
