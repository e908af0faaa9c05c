#pragma once

#include "glo/NonCopyable.h"
#include "glo/bin/fstream.h"
#include "glo/doc/VersionedStream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace win {
template <class T>
class RegValue_t;
}

// The binary files in which earlier versions of the program kept each user's data: where they lie, how each kind is
// recognised, and the checked input through which every reader of them opens one.
namespace fdb {

class UserProfileData_t;

/// The newest data version that the readers of the old files know.
std::uint16_t MaxLegacyDataVersion();

/// The kinds of old file, as `ClassifyLegacyFile` numbers them.
enum class LegacyFileKind_t : int {
    None = 0,
    HistoryTree = 1,
    WorkoutTree = 2,
    CourseTree = 3,
    UserProfile = 4,
    UserData = 5
};

inline constexpr std::uint32_t HistoryTreeId = 0x48735472;
inline constexpr std::uint32_t WorkoutTreeId = 0x576B5472;
inline constexpr std::uint32_t CourseTreeId = 0x43735472;
inline constexpr std::uint32_t UserProfileId = 0x55735066;
inline constexpr std::uint32_t UserDataId = 0x55734462;
inline constexpr std::uint32_t UsersListId = 0x55735273;

std::wstring HistoryTreeFileName();
std::wstring WorkoutTreeFileName();
std::wstring CourseTreeFileName();
std::wstring UserProfileFileName();
std::wstring UserDataFileName();
std::wstring UsersListFileName();

/// An old file, opened and checked: it is open only when it is of the expected kind and not too new. A file that is
/// missing or shorter than its header counts as one of another kind. Raises only what the header's reader raises
/// (doc::InvalidRecordTypeException_t for a malformed header). One thread uses it.
class Input_t : glo::NonCopyable_t {
public:
    Input_t(const std::wstring& path, std::uint32_t applicationId, const std::uint16_t& maxHeaderVersion,
            std::uint16_t maxDataVersion);
    virtual ~Input_t();

    bool IsOpen() const { return file_.IsOpen() && rightKind_ && !tooNew_; }
    /// False when the header's application id, 0 without a whole header, is not the expected one.
    bool IsRightKind() const { return rightKind_; }
    /// The id matched, but the header or data version is above its maximum.
    bool IsTooNew() const { return tooNew_; }
    /// Whether there was a file to open at all.
    bool WasFound() const { return found_; }

    /// Assert that the file is open.
    doc::VersionedIstream_t& GetReader();
    std::uint64_t GetFileSize() const;

private:
    bool tooNew_ = false;
    bool rightKind_ = true;
    bool found_ = false;
    bin::ifstream file_;
    doc::VersionedIstream_t reader_;
};

/// The setting "LegacyDBPath", bound on first use.
win::RegValue_t<std::wstring>& LegacyDBPathValue();

/// The folder of the old database: the setting when it holds a path, else "Velmor/Korrimo/" among the data of all
/// users, made when missing.
std::wstring LegacyDatabasePath();

/// Whether the file opens as an old file of that kind. Never raises.
bool IsLegacyFile(const std::wstring& path, std::uint32_t applicationId);

/// By the file's name, in any letter case, and then the id in its header.
LegacyFileKind_t ClassifyLegacyFile(const std::wstring& path, std::wstring_view fileName);

/// Reads the old profile file, or gives the default profile when there is none or it is too new. Raises BadStream_t
/// for a file of another kind, or one that is damaged. A function here rather than a constructor of the profile, so
/// that the profile, which most of the program includes, needs nothing of the old files.
void ReadUserProfileFromInput(Input_t& input, UserProfileData_t& profile);

} // namespace fdb
