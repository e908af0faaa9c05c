#include "tdb/BundleLocations.h"

#include "glo/Char.h"
#include "glo/NoCase.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "tdb/Errors.h"
#include "tdb/ProductDir.h"

#include <filesystem>

namespace tdb {

namespace {

constexpr std::wstring_view MapsFolder = L"Maps";

std::wstring MapsBelow(const std::wstring& folder)
{
    return win::WithTrailingSlash(folder) + std::wstring{MapsFolder} + L"/";
}

/// Compared without regard to case and in the same way in every locale, not by the user's: the comparison is
/// there to keep one folder from being listed and scanned twice, and under a Turkish locale "I" and "i" would not
/// fold together, so a program folder and a start folder spelt with either would both be listed.
bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    return glo::EqualsIgnoringCase(win::WithTrailingSlash(win::ToForwardSlashes(a)),
                                   win::WithTrailingSlash(win::ToForwardSlashes(b)));
}

} // namespace

std::wstring GetProgramFolder()
{
    return win::SplitPath_t{win::GetProgramPath()}.GetFolder();
}

BundleLocations_t::Candidates_t BundleLocations_t::GetCandidates()
{
    Candidates_t candidates;
    candidates.programFolder = MapsBelow(GetProgramFolder());
    // A current folder that cannot be read (removed, or below one without search rights) is passed over rather
    // than raised: it names no bundle folder of its own, and failing here would leave every installed product
    // unfound because of where the program happened to be started.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error)
        candidates.currentFolder = MapsBelow(win::FromSystemPath(current.native()));
    candidates.userFolder = win::GetMakerAppDataFolder(MapsFolder);
    // The folder of all users is made by an administrator or not at all; without one this gives the user's.
    candidates.allUsersFolder = win::GetMakerCommonAppDataFolder(MapsFolder);
    return candidates;
}

const BundleLocations_t& BundleLocations_t::Instance()
{
    static const BundleLocations_t locations{GetCandidates()};
    return locations;
}

BundleLocations_t::BundleLocations_t(const Candidates_t& candidates)
{
    const auto add = [this](BundleLocation_t::Kind_t kind, const std::wstring& folder) {
        if (folder.empty() || !win::IsDirectory(folder))
            return;
        // A folder already listed is not listed again under another kind: without a folder of all users that
        // one is the user's own, and the start folder may be the program's. A second scan of it would add nothing.
        for (const BundleLocation_t& location : locations_) {
            if (SameFolder(location.folder, folder))
                return;
        }
        locations_.push_back({kind, win::WithTrailingSlash(folder)});
    };
    add(BundleLocation_t::Kind_t::Program, candidates.programFolder);
    add(BundleLocation_t::Kind_t::Program, candidates.currentFolder);
    add(BundleLocation_t::Kind_t::User, candidates.userFolder);
    add(BundleLocation_t::Kind_t::AllUsers, candidates.allUsersFolder);
}

std::wstring BundleLocations_t::FindBundleProductFolder() const
{
    for (const BundleLocation_t& location : locations_) {
        if (location.kind != BundleLocation_t::Kind_t::Program)
            continue;
        // Both sides with forward slashes: the paths of information files are written with backslashes, and
        // joined with forward ones here, so one folder may come spelt either way.
        const std::wstring prefix = glo::ToUpper(win::ToForwardSlashes(location.folder));
        for (const auto& [id, product] : ProductDir_t::Instance().GetProducts()) {
            if (product.GetOrigin() == static_cast<std::int32_t>(Origin_t::InformationFile) &&
                glo::ToUpper(win::ToForwardSlashes(product.GetBaseMapPath())).starts_with(prefix))
                return product.GetBaseMapPath();
        }
        break;
    }
    throw ProductNotFound_t{0};
}

} // namespace tdb
