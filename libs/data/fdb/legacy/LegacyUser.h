#pragma once

#include "fdb/legacy/Input.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The users of the old database, for the import of their accounts. Records are plain values, which may be copied to
// another thread; each thread opens the files itself. The cross-thread calls carry their arguments as typed copies,
// so a record needs no byte encoding of its own to reach the worker of the account merge.
namespace fdb {

/// One user found in the old database: a folder that holds at least one of the user's data files.
struct LegacyUser_t {
    enum class NameSource : std::uint32_t { None = 0, UsersList = 1, UserData = 2 };

    /// The file's full path and its name as found on disk.
    using File_t = std::pair<std::wstring, std::wstring>;

    /// Without a final separator.
    std::wstring folderPath;
    /// The last name of that path: for a user's folder, the number of the user.
    std::wstring folderName;
    glo::Optional_t<std::wstring> name;
    NameSource nameSource = NameSource::None;
    /// Only when the name came from the users list.
    glo::Optional_t<std::uint32_t> number;

    glo::Optional_t<File_t> historyTree;
    glo::Optional_t<File_t> workoutTree;
    glo::Optional_t<File_t> courseTree;
    glo::Optional_t<File_t> userData;
    glo::Optional_t<File_t> userProfile;

    bool HasFiles() const { return historyTree || workoutTree || courseTree || userData || userProfile; }

    /// The name, or else "Unknown User Account(" with the folder's name and ")".
    std::wstring GetDisplayName() const;
    const glo::Optional_t<std::uint32_t>& GetNumber() const { return number; }

    // Each is empty when the user has no such file; the caller tests whether the input is open.

    glo::AutoPtr_t<Input_t> OpenHistoryTree() const;
    glo::AutoPtr_t<Input_t> OpenWorkoutTree() const;
    glo::AutoPtr_t<Input_t> OpenCourseTree() const;
    glo::AutoPtr_t<Input_t> OpenUserData() const;
    glo::AutoPtr_t<Input_t> OpenUserProfile() const;

    friend bool operator==(const LegacyUser_t&, const LegacyUser_t&) = default;
};

/// The users of one folder of the old database, in the order found.
class LegacyUserExplorer_t {
public:
    explicit LegacyUserExplorer_t(std::wstring folder) : folder_(std::move(folder)) {}

    /// Lists the folder itself, when it holds a user's files, and then each of its subfolders that does, except
    /// "backups" and "debug". Names come from the list of users and else from each user's own data file.
    void Explore();

    const std::wstring& GetFolder() const { return folder_; }
    const std::vector<LegacyUser_t>& GetUsers() const { return users_; }

private:
    std::wstring folder_;
    std::vector<LegacyUser_t> users_;
};

/// An explorer that has explored the folder; an empty folder means that of LegacyDatabasePath.
glo::AutoPtr_t<LegacyUserExplorer_t> FindLegacyUsers(std::wstring folder);

/// The name that a user's data file begins with. Never raises.
glo::Optional_t<std::wstring> ReadLegacyUserName(const std::wstring& path);

/// The numbered names of the user's data file, or for a user named by the users list that number with the display
/// name. A damaged file gives the names read before the damage. Raises what opening the file raises.
std::map<std::uint32_t, std::wstring> ReadLegacyUserEntries(const LegacyUser_t& user);

} // namespace fdb
