#pragma once

// The handheld vendor's desktop software (Desktop.h) as operations: its HotSync users with their folders and
// expansion-card slots, the install queue of each user's next HotSync, the conduits registered for a creator id,
// the status file that our status conduit leaves for each user and the data file of our track conduit.
//
// Every failure is an exception of Exception.h; a result code is passed on unchanged in `Error_t`. The user-data
// and install calls need the libraries loaded: GetUsers, GetUserId, GetUserRootFolder, GetUserFolder and
// GetPdaStatusFilePath load them for themselves, every other call relies on a `Libraries_t` that its caller holds.

#include "devicexml/PdaStatus.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "plm/Desktop.h"
#include "plm/Exception.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace plm {

/// The three libraries, loaded for as long as it lives: the condition manager, then the user-data library and
/// the install aide from the HotSync program's folder. Raises PalmMissing_t, UserDataMissing_t or
/// InstaideMissing_t for the first that does not load, and leaves none loaded then.
class Libraries_t : glo::NonCopyable_t {
public:
    Libraries_t();
    /// Frees them in the order of loading; a failure is ignored.
    virtual ~Libraries_t();

private:
    void FreeLoaded() noexcept;

    std::shared_ptr<DesktopIntf_t> desktop_;
    int loaded_ = 0;
};

/// Whether the libraries load; they are freed again at once.
bool AreLibrariesAvailable();

/// A conduit's record in the condition manager. Raises ConError_t when the creator id is not registered.
class Conduit_t : glo::NonCopyable_t {
public:
    explicit Conduit_t(std::string_view creatorId);
    /// Gives the record back; a failure is ignored.
    ~Conduit_t();

private:
    void FreeHandle() noexcept;

    std::shared_ptr<DesktopIntf_t> desktop_;
    ConduitHandle_t handle_ = 0;
};

bool IsConduitInstalled(std::string_view creatorId);

using UserId_t = std::uint32_t;
using SlotId_t = std::uint32_t;

/// Every user by name; of two users of one name the later is kept. A user that cannot be read is left out.
std::map<std::wstring, UserId_t> GetUsers();
UserId_t GetUserId(const std::wstring& userName);
/// The folder that holds the users' folders.
std::wstring GetUserRootFolder();
/// The user's folder: the root and the user's part, as the library gives them.
std::wstring GetUserFolder(UserId_t userId);

/// The user's expansion-card slots by name, those of emulated and network media left out; none when the user has
/// no slots.
std::map<std::wstring, SlotId_t> GetSlots(const std::wstring& userName);
/// The first slot of exactly that name, of any medium; Exception_t when there is none.
SlotId_t FindSlot(UserId_t userId, const std::wstring& slotName);

/// Queues the file for the user's next HotSync, replacing a queued file of its name.
void InstallFile(const std::wstring& userName, const std::wstring& path);
void InstallFileToSlot(UserId_t userId, SlotId_t slotId, const std::wstring& path);

/// The creator id of our status conduit, whose folder holds each user's status file.
inline constexpr std::string_view StatusConduitId = "OMST";

/// Where the status conduit keeps the user's status file.
std::wstring GetPdaStatusFilePath(const std::wstring& userName);

/// One user's status file, read on demand.
class PdaStatusFile_t {
public:
    /// Raises what GetPdaStatusFilePath raises.
    static PdaStatusFile_t ForUser(const std::wstring& userName)
    {
        return PdaStatusFile_t{GetPdaStatusFilePath(userName)};
    }
    explicit PdaStatusFile_t(std::wstring path) : path_(path), file_(std::move(path)) {}

    /// Raises xml::Exception_t for a file that is missing, broken, invalid or of another kind.
    void Read();
    /// Asserts that `Read` succeeded.
    const ps1::PdaStatus_t& GetStatus() const;

private:
    std::wstring path_;
    ps1::PdaStatusFile_t file_;
};

/// The settings that our conduits keep for one user, one instance a user for the life of the process.
class UserSettings_t {
public:
    /// Raises Error_t for an unknown user.
    static UserSettings_t& Get(const std::wstring& userName);

    /// The data file that the track conduit wrote at the user's last HotSync, a stored GPS data file; nothing
    /// when it has written none.
    glo::Optional_t<std::wstring> GetFileName() const;

private:
    explicit UserSettings_t(UserId_t userId) : userId_(userId) {}

    UserId_t userId_;
};

} // namespace plm
