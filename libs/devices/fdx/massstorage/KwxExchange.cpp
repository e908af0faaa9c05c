#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdx/massstorage/impl/MassStorageFiles.h"
#include "glo/Exception.h"
#include "glo/bin/fstream.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "kwx/document/DeviceDocuments.h"
#include "kwx/workouts/WorkoutDocument.h"
#include "thr/CancelRequested.h"
#include "zdx/Transfer.h"

// KWX files: the history, workout and course files of a unit, and the files that a send replaces or spares.
namespace fdx {

std::wstring VelmorMassStorage_t::GetKwxFileLocation(KwxData_t kind, zdx::Direction_t direction) const
{
    const impl::KwxKind_t& described = impl::Describe(kind);
    return GetFileLocation(std::wstring{described.dataType}, direction, std::wstring{impl::KwxNamespace},
                           std::wstring{described.fileFolder}, std::wstring{described.fileBaseName});
}

std::wstring VelmorMassStorage_t::GetKwxLocation(KwxData_t kind, zdx::Direction_t direction) const
{
    return GetFileLocation(std::wstring{impl::Describe(kind).dataType}, direction, std::wstring{impl::KwxNamespace},
                           L"Velmor", L"*");
}

void VelmorMassStorage_t::ReceiveKwxHistory(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    history.Clear();
    // A unit whose description names no history files gives an empty pattern, which finds none.
    const std::wstring location = GetKwxLocation(KwxData_t::History, zdx::FromUnit);
    // The folder is listed in one call, with no step at which to see a cancel; one requested meanwhile is seen
    // after the first file, and empties the collection as well.
    const std::vector<std::wstring> paths = FindMatchingFiles(location, GetTransfer().GetFullPath(L""));
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingRuns, static_cast<std::uint32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        // A file that the listing named a moment ago and that is gone now means that the unit has gone.
        if (!win::IsFile(path))
            throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + path};
        // One larger than any unit writes is not loaded into memory: it is passed over like one that does not load.
        if (!zdx::IsOfSaneSize(path)) {
            if (progress)
                progress->Advance(1);
            continue;
        }
        const kwx::HistoryDocument_t document{path};
        if (document.GetRoot()) {
            fdb::History_t read;
            try {
                document.ReadActivities(read);
                history.Append(std::move(read));
            } catch (const glo::OutOfRange_t& failure) {
                // A value that no activity can have: the file is passed over, and the others still come in.
                win::DebugServer_t::Log(L"Skipped history file with a value out of range: " + path + L": " +
                                        failure.GetMessage() + L"\n");
            }
        }
        if (cancel.IsCancelRequested()) {
            history.Clear();
            throw glo::Terminate_t{};
        }
        if (progress)
            progress->Advance(1);
    }
}

void VelmorMassStorage_t::ReceiveKwxWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    workouts.Clear();
    // Listed in one call, as the history is: a cancel requested meanwhile is seen after the first file, and
    // empties the collection as well.
    const std::vector<std::wstring> paths = FindKwxFiles(KwxData_t::Workouts, zdx::FromUnit);
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingWorkouts, static_cast<std::uint32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        if (!zdx::IsOfSaneSize(path)) {
            if (progress)
                progress->Advance(1);
            continue;
        }
        const kwx::WorkoutDocument_t document{path};
        fdb::WorkoutFolder_t library;
        fdb::IncludeSchedule_t includeSchedule = true;
        document.ReadWorkoutLibrary(library, includeSchedule);
        workouts.MergeFolderTree(library);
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
    // Listed in one call, as the history is: a cancel requested meanwhile is seen after the first file, and
    // empties the collection as well.
    const std::vector<std::wstring> paths = FindKwxFiles(KwxData_t::Courses, zdx::FromUnit);
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingCourses, static_cast<std::uint32_t>(paths.size()));
    for (const std::wstring& path : paths) {
        if (!zdx::IsOfSaneSize(path)) {
            if (progress)
                progress->Advance(1);
            continue;
        }
        fdb::CourseData_t read;
        kwx::CourseDocument_t{path}.ReadCourses(read);
        courses.Merge(std::move(read));
        if (cancel.IsCancelRequested()) {
            courses.Clear();
            throw glo::Terminate_t{};
        }
        if (progress)
            progress->Advance(1);
    }
}

std::set<std::wstring> VelmorMassStorage_t::FindSparedKwxFiles() const
{
    // A unit may keep these in the folder and with the extension of its workouts or courses; deleting them with
    // the old workouts would lose activities that were never received.
    std::set<std::wstring> spared;
    for (const KwxData_t other : {KwxData_t::History, KwxData_t::UserProfile, KwxData_t::ActivityGoals}) {
        for (zdx::Direction_t direction : {zdx::ToUnit, zdx::FromUnit}) {
            for (std::wstring& path : FindKwxFiles(other, direction))
                spared.insert(std::move(path));
        }
    }
    return spared;
}

std::vector<std::wstring> VelmorMassStorage_t::FindReplacedKwxFiles(const std::wstring& folder,
                                                                    const std::wstring& extension) const
{
    const std::set<std::wstring> spared = FindSparedKwxFiles();
    std::vector<std::wstring> replaced;
    for (std::wstring& path : FindMatchingFiles(folder + L"*" + extension, GetTransfer().GetFullPath(L""))) {
        if (!spared.contains(path))
            replaced.push_back(std::move(path));
    }
    return replaced;
}

std::vector<std::wstring> VelmorMassStorage_t::FindKwxFiles(KwxData_t kind, zdx::Direction_t direction) const
{
    const std::wstring location = GetKwxLocation(kind, direction);
    if (location.empty())
        return {};
    // A location with a base name of its own still means every file of its extension in the folder: a send names
    // each file after its workout or course, so the description's base name alone would find none of them.
    return FindMatchingFiles(win::SplitPath_t{location}.GetFolder() + L"*" + win::SplitPath_t{location}.GetExtension(),
                             GetTransfer().GetFullPath(L""));
}

void VelmorMassStorage_t::SendKwxFiles(KwxData_t kind, ftx::Phase_t phase,
                                       const std::vector<std::pair<std::wstring, std::wstring>>& items,
                                       const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    const std::wstring location = GetKwxLocation(kind, zdx::ToUnit);
    // Without a place on the unit the files would be written into the working folder of this program and the send
    // reported as done.
    if (location.empty())
        throw zdx::MSTORTroubleCommunicating_t{L"The unit names no folder for " +
                                               std::wstring{impl::Describe(kind).dataType}};
    const std::wstring folder = win::SplitPath_t{location}.GetFolder();
    std::wstring extension = win::SplitPath_t{location}.GetExtension();
    // Without an extension every file of the folder would count as an old one of this kind and be deleted.
    if (extension.empty())
        extension = L".kwx";
    // The course send tells the debug log each of its steps.
    const bool trace = kind == KwxData_t::Courses;
    const auto log = [trace](std::string_view text) {
        if (trace)
            win::DebugServer_t::Instance() << text;
    };
    log("Checking for course directory in Device folder\n");
    const std::set<std::wstring> spared = FindSparedKwxFiles();
    const std::vector<std::wstring> old = FindReplacedKwxFiles(folder, extension);
    log("Checking for course directory in Device folder complete\n");
    if (progress)
        progress->SetPhase(phase, static_cast<std::uint32_t>(items.size()));
    log("Sending course data\n");
    std::set<std::wstring> written;
    bool oldRemoved = false;
    const auto removeOld = [&] {
        if (!old.empty())
            log("Course Directory exists, removing current files\n");
        for (const std::wstring& path : old) {
            if (!written.contains(path))
                win::DeleteFile(path);
        }
        if (!old.empty())
            log("Course Directory exists, removed current files\n");
        oldRemoved = true;
    };
    for (const auto& [name, source] : items) {
        thr::ThrowIfCancelled(cancel);
        // The name without the characters that a file name cannot hold, and a counter from "000" when needed. The
        // counter is taken against the names of this send and the files spared, not against the files in the folder
        // (as fdb::MakeUniqueFileName would): the files of the last send stay there until the new ones are written,
        // and would give every name a counter.
        const std::wstring base = win::MakeValidFileName(name);
        std::wstring target = folder + base + extension;
        for (int counter = 0; written.contains(target) || spared.contains(target); ++counter) {
            wchar_t suffix[8];
            std::swprintf(suffix, std::size(suffix), L"%03d", counter);
            target = folder + base + suffix + extension;
        }
        bin::ifstream input{source};
        if (!input)
            throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + source};
        glo::Bytes_t bytes(input.GetSize());
        if (!bytes.empty())
            input.Read(bytes.data(), bytes.size());
        if (!input)
            throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + source};
        try {
            // Every missing level of the folder is made, not the last alone: a card that was formatted or emptied
            // lacks the parents too, and a send should not fail for a folder that it can make. A folder that
            // cannot be made is reported as the unit's trouble, like a copy that fails.
            win::CreateDirectories(folder);
            try {
                win::WriteFileSafely(target, bytes);
            } catch (const win::Error_t& failure) {
                // The unit has room for the new files only in the place of its older ones: they go first.
                if (failure.GetCode() != ENOSPC || oldRemoved)
                    throw;
                removeOld();
                win::WriteFileSafely(target, bytes);
            }
        } catch (const win::Error_t& failure) {
            throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
        }
        written.insert(target);
        if (progress)
            progress->Advance(1);
    }
    // What the unit held before goes only now, so that a failure above leaves it as it was; the log tells of its
    // removal here, after the sending, for the same reason.
    if (!oldRemoved)
        removeOld();
    log("Sending course data complete\n");
}

} // namespace fdx
