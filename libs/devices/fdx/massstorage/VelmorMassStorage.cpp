#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/history/History.h"
#include "fdx/massstorage/impl/MassStorageFiles.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"

#include <algorithm>
#include <array>

// What the subjects of the exchange share: the description's locations and the matching of files. FIT files are in
// FitExchange.cpp, KWX files in KwxExchange.cpp, sending workouts and courses in WorkoutsAndCourses.cpp, the profile
// and goals in Profile.cpp, and what fits the unit in RoomAndLimits.cpp.
namespace fdx {

namespace impl {

const KwxKind_t& Describe(KwxData_t kind)
{
    static constexpr std::array<KwxKind_t, 5> Kinds{{
        {zdx::names::FitnessHistory, L"Velmor", L"*"},
        {L"FitnessWorkouts", L"Velmor", L"*"},
        {L"FitnessCourses", L"Velmor", L"*"},
        {L"FitnessUserProfile", L"Velmor/UserProfile", L"UserProfile"},
        {L"FitnessActivityGoals", L"Velmor/Goals", L"ActivityGoals"},
    }};
    return Kinds.at(static_cast<std::size_t>(kind));
}

std::wstring TargetIn(const std::wstring& location, const fit::File_t& file)
{
    if (location.empty())
        return {};
    const win::SplitPath_t parts{location};
    std::wstring extension = parts.GetExtension();
    if (extension.empty())
        extension = std::wstring{fit::GetFileExtension()};
    // The display name is a workout's or course's name as the user typed it: a slash in it must not lead elsewhere.
    return parts.GetFolder() + win::MakeValidFileName(file.GetDisplayName(), L'_') + extension;
}

} // namespace impl

std::wstring MakeFitTypeName(int fitType)
{
    return L"FIT_TYPE_" + std::to_wstring(fitType);
}

std::vector<std::wstring> FindMatchingFiles(const std::wstring& pattern)
{
    std::vector<std::wstring> found;
    for (win::FoundFile_t file{pattern}; file.IsFound(); file.FindNext()) {
        if (!file.IsDirectory())
            found.push_back(file.GetPath());
    }
    // The listing comes in whatever order the file system's driver keeps (on most of them no order of the names), which
    // can change from one listing to the next. Sorted by name, the same files are read in the same order every time,
    // and of two files that hold the same activity, workout or course the same one is kept on every transfer.
    std::ranges::sort(found);
    return found;
}

std::vector<std::wstring> FindMatchingFiles(const std::wstring& pattern, const std::wstring& root)
{
    std::vector<std::wstring> found = FindMatchingFiles(pattern);
    // The pattern comes from the unit's own description, and its entries may be links: a folder or file that leads
    // off the unit is not the unit's, and is neither read nor written. A transfer without a folder of its own on
    // this computer has nothing to keep them below.
    if (root.empty())
        return found;
    const std::wstring below = win::WithTrailingSlash(win::ToForwardSlashes(root));
    std::erase_if(found, [&](const std::wstring& path) {
        const std::wstring forward = win::ToForwardSlashes(path);
        return !forward.starts_with(below) || !win::ConfinePath(below, forward.substr(below.size())).IsPresent();
    });
    return found;
}

std::set<std::wstring> VelmorMassStorage_t::ListDescribedFiles() const
{
    std::set<std::wstring> files = zdx::VelmorMassStorage_t::ListDescribedFiles();
    if (!HasCapability(zdx::CapFitBinary))
        return files;
    for (int type = FirstFitType; type <= LastFitType; ++type) {
        // A type that the description gives no folder for has no files on the unit: an empty path stands for none.
        if (const std::wstring location = GetFitFileLocation(zdx::FromUnit, type); !location.empty())
            files.insert(win::NormalizeForwardSlashes(location));
    }
    return files;
}

std::wstring VelmorMassStorage_t::GetFileLocation(const std::wstring& dataType, zdx::Direction_t direction,
                                                  const std::wstring& identifier, const std::wstring& defaultFolder,
                                                  const std::wstring& defaultBaseName) const
{
    // Units name a data type's files by identifiers of their own as well: the FIT files of one type carry the
    // type's name. When the identifier asked for is not named, the files of the data type that the unit does name
    // are taken, in the description's order.
    std::vector<std::wstring> identifiers{identifier};
    for (std::wstring& other : GetDescriptionFile().GetFileIdentifiers(dataType, direction))
        identifiers.push_back(std::move(other));
    const auto paths = GetDescriptionFile().GetFilePathsForIdentifiers(dataType, identifiers, defaultFolder,
                                                                       defaultBaseName, direction);
    return paths.empty() ? std::wstring{} : GetTransfer().GetFullPath(paths.front());
}

void VelmorMassStorage_t::ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                             Progress_t* progress)
{
    if (HasCapability(zdx::CapFitHistory))
        ReceiveFitHistory(history, cancel, progress);
    else
        ReceiveKwxHistory(history, cancel, progress);
}

} // namespace fdx
