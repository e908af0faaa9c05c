#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/goals/ActivityGoals.h"
#include "fdb/profile/UserProfileData.h"
#include "fdx/massstorage/LastFitDeviceDirectory.h"
#include "fit/profile/Fields.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "kwx/document/DeviceDocuments.h"
#include "thr/CancelRequested.h"
#include "zdx/Transfer.h"

// The user's profile, as a KWX file or the FIT settings and sport files, and the activity goals.
namespace fdx {

void VelmorMassStorage_t::ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    ReadUserProfile(profile, cancel, progress);
}

bool VelmorMassStorage_t::ReadUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress)
{
    if (HasCapability(zdx::CapFitUserProfile))
        return ReadFitUserProfile(profile, cancel, progress);
    return ReadKwxUserProfile(profile, cancel, progress);
}

bool VelmorMassStorage_t::ReadKwxUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t&,
                                             Progress_t* progress)
{
    // One file, read whole: there is no step between which a cancel could be seen.
    if (progress)
        progress->SetPhase(ftx::Phase_t::ReceivingUserProfile, 1);
    profile = {};
    const std::wstring location = GetKwxFileLocation(KwxData_t::UserProfile, zdx::FromUnit);
    if (location.empty() || !win::IsFile(location) || !zdx::IsOfSaneSize(location))
        return false;
    const kwx::UserProfileDocument_t document{location};
    if (!document.GetRoot())
        throw zdx::MSTORTroubleCommunicating_t{L"Cannot read " + location};
    document.ReadProfile(profile);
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
    take(fit::FileType_t::Settings, 1);
    if (files.empty())
        return false;
    if (const auto& identity = files.front().GetDirectoryEntry().globalUniqueIdentifier) {
        const LastFitDeviceDirectoryFile_t directory{GetUnitId()};
        if (const auto entry = directory.FindEntry(*identity, win::DebugServer_t::Instance());
            entry && entry->deviceMetaData)
            lastModified = entry->deviceMetaData->lastModifiedTime;
    }
    take(fit::FileType_t::Sport, 1 + MostSportFiles);
    if (files.size() < 2)
        return false;
    profile = fdb::UserProfileData_t{files, lastModified, table.GetSportMetZoneCount()};
    thr::ThrowIfCancelled(cancel);
    return true;
}

void VelmorMassStorage_t::SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                          Progress_t* progress)
{
    // A transfer cancelled before the profile is written leaves the unit's profile as it was, also a KWX one.
    thr::ThrowIfCancelled(cancel);
    if (HasCapability(zdx::CapFitUserProfile) || HasCapability(zdx::CapFitSendUserProfile)) {
        const std::vector<fit::File_t> files = profile.ToFitFiles();
        if (progress)
            progress->SetPhase(ftx::Phase_t::SendingUserProfile, static_cast<std::uint32_t>(files.size()));
        for (const fit::File_t& file : files) {
            thr::ThrowIfCancelled(cancel);
            SendFitData(GetFitFileTarget(file), file);
            if (progress)
                progress->Advance(1);
        }
        return;
    }
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingUserProfile, 1);
    const std::wstring location = GetKwxFileLocation(KwxData_t::UserProfile, zdx::ToUnit);
    // Without a place on the unit the file would be written into the working folder of this program and the send
    // reported as done.
    if (location.empty())
        throw zdx::MSTORTroubleCommunicating_t{L"The unit names no place for its user profile"};
    try {
        win::CreateDirectories(win::SplitPath_t{location}.GetFolder());
        win::ClearReadOnly(location);
        kwx::UserProfileDocument_t{}.Save(profile, location);
    } catch (const glo::OutOfRange_t& failure) {
        // A value that its element cannot hold: the user is told of the trouble, and the log of the value.
        throw zdx::MSTORTroubleCommunicating_t{zdx::DetailForTheLog, failure.GetMessage()};
    } catch (const glo::Exception_t& failure) {
        // A file that the unit does not let us write (full, write-protected, taken away) is trouble with the unit,
        // which the transfer tells as such, and not a fault of the program.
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
    // As for the profile: a cancelled transfer writes no goals.
    thr::ThrowIfCancelled(cancel);
    const std::wstring location = GetKwxFileLocation(KwxData_t::ActivityGoals, zdx::ToUnit);
    // As for the profile: no place on the unit is trouble with it, not goals written into the working folder.
    if (location.empty())
        throw zdx::MSTORTroubleCommunicating_t{L"The unit names no place for its activity goals"};
    try {
        win::CreateDirectories(win::SplitPath_t{location}.GetFolder());
        // A goals file that the unit or its user made read-only would otherwise refuse every later send of goals.
        win::ClearReadOnly(location);
        kwx::ActivityGoalsDocument_t{}.Save(goals, location);
    } catch (const glo::OutOfRange_t& failure) {
        // A value that its element cannot hold: the user is told of the trouble, and the log of the value.
        throw zdx::MSTORTroubleCommunicating_t{zdx::DetailForTheLog, failure.GetMessage()};
    } catch (const glo::Exception_t& failure) {
        throw zdx::MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
    if (progress)
        progress->Advance(1);
}

} // namespace fdx
