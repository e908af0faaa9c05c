/*
 * Finds the users in a folder of the old database and reads their names. FindLegacyUsers tidies
 * the path and runs Explore, which builds a record for the folder itself and for each subfolder,
 * lets ScanFiles fill in the files, then looks up a name, and keeps the record if a file was
 * recognised. Records hold paths and no open files, so each Open method checks its file anew
 * through Input_t. Explore appends to users_, so a second run on the same explorer would list the
 * users twice.
 */
#include "fdb/legacy/LegacyUser.h"

#include "fdb/Exception.h"
#include "fdb/legacy/Strings.h"
#include "glo/NoCase.h"
#include "glo/doc/FileHeader.h"
#include "glo/win/CodePage.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Locale.h"
#include "glo/win/Path.h"

#include <fmt/xchar.h>

#include <string_view>

namespace fdb {
namespace {

// The number is kept beside the text key made from it, so that NameFromUsersList need not parse
// the folder's name back.
struct NamedValue_t {
    std::wstring name;
    std::uint32_t number = 0;
};

using UsersList_t = std::map<std::wstring, NamedValue_t>;

// An empty pointer means that the scan found no such file. A pointer that is set may still hold a
// closed input, as when the file has gone or changed since the scan, so callers have to test both.
glo::AutoPtr_t<Input_t> OpenFile(const glo::Optional_t<LegacyUser_t::File_t>& file, std::uint32_t id)
{
    if (!file)
        return {};
    return glo::MakeAuto<Input_t>(file->first, id, doc::CurrentHeaderVersion, MaxLegacyDataVersion());
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return folder + L"/" + name;
}

/// The entries of a folder that match, without "." and "..".
template <class Keep>
std::vector<std::wstring> ListEntries(const std::wstring& folder, Keep keep)
{
    std::vector<std::wstring> names;
    for (win::FoundFile_t entry{win::WithTrailingSlash(folder) + L"*"}; entry.IsFound(); entry.FindNext()) {
        if (!entry.IsDots() && keep(entry))
            names.push_back(entry.GetName());
    }
    return names;
}

// Sorts the folder's files into the record by what ClassifyLegacyFile makes of name and header.
// Should two files be classed alike, the later one listed replaces the earlier.
void ScanFiles(LegacyUser_t& user)
{
    const auto names = ListEntries(user.folderPath, [](const win::FoundFile_t& entry) { return !entry.IsDirectory(); });
    for (const std::wstring& name : names) {
        const std::wstring path = Join(user.folderPath, name);
        // An empty file has no header to check, so it is passed over before anything opens it.
        if (!win::IsFile(path) || win::GetFileSize(path) == 0)
            continue;
        LegacyUser_t::File_t file{path, name};
        switch (ClassifyLegacyFile(path, name)) {
        case LegacyFileKind_t::HistoryTree:
            user.historyTree = file;
            break;
        case LegacyFileKind_t::WorkoutTree:
            user.workoutTree = file;
            break;
        case LegacyFileKind_t::CourseTree:
            user.courseTree = file;
            break;
        case LegacyFileKind_t::UserProfile:
            user.userProfile = file;
            break;
        case LegacyFileKind_t::UserData:
            user.userData = file;
            break;
        case LegacyFileKind_t::None:
            break;
        }
    }
}

// Clears the old name first, so a missing or unreadable data file leaves the source at None. The
// number is not touched.
void NameFromUserData(LegacyUser_t& user)
{
    user.name.Reset();
    user.nameSource = LegacyUser_t::NameSource::None;
    if (!user.userData)
        return;
    if (auto name = ReadLegacyUserName(user.userData->first)) {
        user.name = std::move(*name);
        user.nameSource = LegacyUser_t::NameSource::UserData;
    }
}

void NameFromUsersList(LegacyUser_t& user, const UsersList_t& users)
{
    user.name.Reset();
    user.nameSource = LegacyUser_t::NameSource::None;
    // The keys are numbers written by std::to_wstring, so the match is exact text: a folder "7"
    // finds number 7, but "007" does not and falls back to its own data file.
    if (const auto found = users.find(user.folderName); found != users.end()) {
        user.name = found->second.name;
        user.number = found->second.number;
        user.nameSource = LegacyUser_t::NameSource::UsersList;
    } else {
        NameFromUserData(user);
    }
}

/// The first entry of a number wins. What was read before damage is kept.
UsersList_t ReadUsersList(const std::wstring& folder)
{
    // Declared outside the try block, so the entries gathered so far survive an exception.
    UsersList_t users;
    const std::wstring path = Join(folder, UsersListFileName());
    if (!win::IsFile(path))
        return users;
    try {
        Input_t input{path, UsersListId, doc::CurrentHeaderVersion, MaxLegacyDataVersion()};
        if (!input.IsOpen())
            return users;
        bin::istream& stream = input.GetReader().GetStream();
        // The list is read without a count: the loop ends when the stream fails, at the end of the
        // file or inside a record. The test comes after both fields, so a record cut short is
        // dropped whole.
        for (;;) {
            stream.SetCodePage(win::GetUserAnsiCodePage());
            const auto number = stream.Get<std::uint32_t>();
            std::wstring name;
            stream >> name;
            if (!stream)
                break;
            users.try_emplace(std::to_wstring(number), NamedValue_t{std::move(name), number});
        }
    } catch (...) {
        // A damaged list of users gives those read before the damage.
    }
    return users;
}

} // namespace

std::wstring LegacyUser_t::GetDisplayName() const
{
    // A name that was read but is empty is returned as it is; the placeholder text is for a record
    // with no name at all.
    if (name)
        return *name;
    return win::ResourceString_t{strings::UnknownUserAccount}.Format(folderName);
}

glo::AutoPtr_t<Input_t> LegacyUser_t::OpenHistoryTree() const
{
    return OpenFile(historyTree, HistoryTreeId);
}

glo::AutoPtr_t<Input_t> LegacyUser_t::OpenWorkoutTree() const
{
    return OpenFile(workoutTree, WorkoutTreeId);
}

glo::AutoPtr_t<Input_t> LegacyUser_t::OpenCourseTree() const
{
    return OpenFile(courseTree, CourseTreeId);
}

glo::AutoPtr_t<Input_t> LegacyUser_t::OpenUserData() const
{
    return OpenFile(userData, UserDataId);
}

glo::AutoPtr_t<Input_t> LegacyUser_t::OpenUserProfile() const
{
    return OpenFile(userProfile, UserProfileId);
}

void LegacyUserExplorer_t::Explore()
{
    // The folder's whole last name, extension and all, as its subfolders' records have theirs: a folder called
    // "Korrimo.old" is named so in "Unknown User Account(...)", and one whose name starts with a dot is explored too.
    const win::SplitPath_t split{folder_};
    // A path without a last name gives no record of its own, but its subfolders are still
    // explored.
    if (const std::wstring own = split.GetFileName() + split.GetExtension(); !own.empty()) {
        LegacyUser_t user{.folderPath = folder_, .folderName = own};
        // Has to run before the naming step, which reads the user data file found here.
        ScanFiles(user);
        NameFromUserData(user);
        if (user.HasFiles())
            users_.push_back(std::move(user));
    }

    // One list in the parent folder names all the subfolders, so it is read once, before the loop.
    const UsersList_t users = ReadUsersList(folder_);
    const auto subfolders = ListEntries(folder_, [](const win::FoundFile_t& entry) {
        return entry.IsDirectory() && !glo::NoCaseEqual(entry.GetName(), L"backups", win::UserDefaultLocale()) &&
               !glo::NoCaseEqual(entry.GetName(), L"debug", win::UserDefaultLocale());
    });
    for (const std::wstring& subfolder : subfolders) {
        LegacyUser_t user{.folderPath = Join(folder_, subfolder), .folderName = subfolder};
        ScanFiles(user);
        NameFromUsersList(user, users);
        if (user.HasFiles())
            users_.push_back(std::move(user));
    }
}

glo::AutoPtr_t<LegacyUserExplorer_t> FindLegacyUsers(std::wstring folder)
{
    if (folder.empty())
        folder = LegacyDatabasePath();
    // Done after the default is filled in, so that path is trimmed too. Join adds its own
    // separator: "D:/Old/" becomes "D:/Old", and its subfolder 3 becomes "D:/Old/3".
    if (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();
    auto explorer = glo::MakeAuto<LegacyUserExplorer_t>(win::ToForwardSlashes(folder));
    explorer->Explore();
    return explorer;
}

glo::Optional_t<std::wstring> ReadLegacyUserName(const std::wstring& path)
{
    try {
        if (!win::IsFile(path))
            return {};
        Input_t input{path, UserDataId, doc::CurrentHeaderVersion, MaxLegacyDataVersion()};
        if (!input.IsOpen())
            return {};
        bin::istream& stream = input.GetReader().GetStream();
        stream.SetCodePage(win::GetUserAnsiCodePage());
        std::wstring name;
        stream >> name;
        // A name is returned only if the stream is still good after it; a name cut short counts as
        // none.
        if (stream)
            return name;
    } catch (...) {
        // A file that cannot be read names no user.
    }
    return {};
}

std::map<std::uint32_t, std::wstring> ReadLegacyUserEntries(const LegacyUser_t& user)
{
    std::map<std::uint32_t, std::wstring> entries;
    // The source of the name decides where the entries come from: a user named by the users list
    // gets that single entry, such as 7 with "Anna", even when a user data file exists.
    switch (user.nameSource) {
    case LegacyUser_t::NameSource::UserData: {
        const auto input = user.OpenUserData();
        if (!input || !input->IsOpen())
            break;
        bin::istream& stream = input->GetReader().GetStream();
        stream.SetCodePage(win::GetUserAnsiCodePage());
        // The file is opened before this block, so what opening raises reaches the caller, while a
        // BadStream_t raised in here ends the reading and keeps the entries already stored.
        try {
            const auto check = [&] {
                if (!stream)
                    throw BadStream_t{stream.TellG() < 0
                                          ? std::wstring{L"User data: unreadable"}
                                          : fmt::format(L"User data: cut short at offset {}", stream.TellG())};
            };
            // The user's own name comes first in the file and is read here just to reach the count
            // behind it.
            std::wstring name;
            stream >> name;
            check();
            const auto count = stream.Get<std::uint32_t>();
            check();
            // The count merely bounds the loop and reserves no memory. If it says 5 and the file
            // ends within the third entry, check raises before that entry is stored and two
            // remain. For a repeated number the first text stays.
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto number = stream.Get<std::uint32_t>();
                std::wstring text;
                stream >> text;
                check();
                entries.try_emplace(number, std::move(text));
            }
        } catch (const BadStream_t&) {
        }
        break;
    }
    case LegacyUser_t::NameSource::UsersList:
        if (user.number)
            entries.emplace(*user.number, user.GetDisplayName());
        break;
    case LegacyUser_t::NameSource::None:
        break;
    }
    return entries;
}

} // namespace fdb
