#include "fdb/legacy/Input.h"

#include "fdb/Exception.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileData.h"
#include "glo/Assert.h"
#include "glo/NoCase.h"
#include "glo/doc/FileHeader.h"
#include "glo/win/CodePage.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/VersionInfo.h"

#include <utility>

namespace fdb {
namespace {

constexpr std::uint16_t LegacyMaxDataVersion = 114;

} // namespace

std::uint16_t MaxLegacyDataVersion()
{
    return LegacyMaxDataVersion;
}

std::wstring HistoryTreeFileName()
{
    return L"HistoryTree.bin";
}

std::wstring WorkoutTreeFileName()
{
    return L"WorkoutTree.bin";
}

std::wstring CourseTreeFileName()
{
    return L"CourseTree.bin";
}

std::wstring UserProfileFileName()
{
    return L"UserProfile.bin";
}

std::wstring UserDataFileName()
{
    return L"UserData.bin";
}

// Spelled as the file tables of the old database spell it. Paths are found without regard to the case of their
// letters, as on the system that wrote them, so a folder whose list is named users.bin is read all the same.
std::wstring UsersListFileName()
{
    return L"Users.bin";
}

Input_t::Input_t(const std::wstring& path, std::uint32_t applicationId, const std::uint16_t& maxHeaderVersion,
                 std::uint16_t maxDataVersion)
    : file_(path), reader_(file_)
{
    found_ = file_.IsOpen();
    if (reader_.GetSignature() != applicationId) {
        rightKind_ = false;
        file_.Close();
    } else if (reader_.GetHeaderVersion() > maxHeaderVersion || reader_.GetDataVersion() > maxDataVersion) {
        tooNew_ = true;
        file_.Close();
    }
    file_.SetCodePage(win::GetUserAnsiCodePage());
}

Input_t::~Input_t()
{
    file_.Close();
}

doc::VersionedIstream_t& Input_t::GetReader()
{
    glo::Assert(IsOpen());
    return reader_;
}

std::uint64_t Input_t::GetFileSize() const
{
    glo::Assert(IsOpen());
    return file_.GetSize();
}

win::RegValue_t<std::wstring>& LegacyDBPathValue()
{
    static win::RegValue_t<std::wstring> value{win::ApplicationSettingsKey(), L"LegacyDBPath"};
    return value;
}

// The common folder is looked up at each call rather than kept from the first: the places it is looked for in do not
// change while the program runs, and the look-up is a few tests of folders.
std::wstring LegacyDatabasePath()
{
    if (const auto stored = LegacyDBPathValue().Find(); stored && !stored->empty())
        return *stored;
    return win::GetMakerCommonAppDataFolder(win::VersionInfo_t::Get().GetProductName());
}

bool IsLegacyFile(const std::wstring& path, std::uint32_t applicationId)
{
    try {
        return Input_t{path, applicationId, doc::CurrentHeaderVersion, MaxLegacyDataVersion()}.IsOpen();
    } catch (...) {
        // A file that cannot be opened or read as one of the older program's is simply not one.
        return false;
    }
}

LegacyFileKind_t ClassifyLegacyFile(const std::wstring& path, std::wstring_view fileName)
{
    const std::pair<std::wstring, std::pair<std::uint32_t, LegacyFileKind_t>> kinds[] = {
        {CourseTreeFileName(), {CourseTreeId, LegacyFileKind_t::CourseTree}},
        {HistoryTreeFileName(), {HistoryTreeId, LegacyFileKind_t::HistoryTree}},
        {WorkoutTreeFileName(), {WorkoutTreeId, LegacyFileKind_t::WorkoutTree}},
        {UserProfileFileName(), {UserProfileId, LegacyFileKind_t::UserProfile}},
        {UserDataFileName(), {UserDataId, LegacyFileKind_t::UserData}},
    };
    // The names are matched as the older program's file system matched them, whatever the user's language: under a
    // Turkish locale "HISTORYTREE.BIN" would otherwise not be the history file, as its capital I is not that of i.
    for (const auto& [name, kind] : kinds) {
        if (glo::EqualsIgnoringCase(fileName, name))
            return IsLegacyFile(path, kind.first) ? kind.second : LegacyFileKind_t::None;
    }
    return LegacyFileKind_t::None;
}

void ReadUserProfileFromInput(Input_t& input, UserProfileData_t& profile)
{
    // A file that is not there is no damage: the user simply has no profile yet.
    if (!input.IsRightKind() && input.WasFound())
        throw BadStream_t{L"User profile: its header is cut short or names another kind of file"};
    if (input.IsOpen())
        profile.Read(input.GetReader());
    else
        profile = MakeDefaultUserProfile();
}

} // namespace fdb
