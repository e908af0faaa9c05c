#pragma once

// The file-level transfer to a unit: how device paths become paths on the computer, whether a file is there, how
// much room is left, and the copies onto the unit and off it.
//
// A device path is relative to the unit's root, with "/" or "\" and at most one leading separator. Every full path
// that a transfer gives lies below that root, links resolved; a device path that would lead out of it maps to an
// empty text, and the operations that need a path refuse it. A transfer is used by one thread at a time: the
// transfer thread, or the user-interface thread before and after it.
//
// Nothing on the unit is ever half written: a copy goes to a file beside its destination and is renamed over it
// once it is whole and synced. A cancel removes that file and raises glo::Terminate_t.

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "zdx/Direction.h"
#include "zdx/Exception.h"
#include "zdx/Phase.h"

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace fil {
class FileIntf_t;
}
namespace thr {
class CancelRequested_t;
template <typename Phase>
class PhasedProgress_t;
class Progress_t;
} // namespace thr

namespace zdx {

class VelmorDeviceFileIntf_t;

/// Marks a detail of a failure as one for the debug log and the error report only.
struct DetailForTheLog_t {};
inline constexpr DetailForTheLog_t DetailForTheLog{};

/// A mass-storage operation failed; the detail text is the message. The user is told the detail after the fixed
/// text of the trouble, unless it was made as one for the log only.
class MSTORTroubleCommunicating_t : public MSTORException_t {
public:
    using MSTORException_t::MSTORException_t;
    explicit MSTORTroubleCommunicating_t(std::source_location where = std::source_location::current())
        : MSTORException_t(where)
    {
    }
    MSTORTroubleCommunicating_t(DetailForTheLog_t, std::wstring_view detail,
                                std::source_location where = std::source_location::current())
        : MSTORException_t(detail, where), shown_{false}
    {
    }

    /// What the user is told after the fixed text: the message, or nothing for a detail for the log only.
    std::wstring GetShownDetail() const { return shown_ ? GetMessage() : std::wstring{}; }

private:
    bool shown_ = true;
};
GLO_EXCEPTION(MSTORFileNotFound_t, MSTORException_t);
/// A file on the unit is damaged.
GLO_EXCEPTION(MSTORBadStream_t, MSTORException_t);

/// The phases in which a received file is counted: among those of a mass-storage transfer, and among those of a
/// link transfer. Both are "Transferring user data...".
inline constexpr DevicePhase_t ReceivePhase = MassStoragePhase_t::TransferUserData;
inline constexpr DevicePhase_t ReceiveLinkPhase = ioa::Phase_t::UserData;

/// The pieces in which files are copied: onto the unit and off it, and onto units that take small writes best.
inline constexpr std::size_t CopyChunkSize = 1 << 20;
inline constexpr std::size_t SmallCopyChunkSize = 1 << 18;

class MSTORTransferIntf_t : glo::NonCopyable_t {
public:
    virtual ~MSTORTransferIntf_t() = default;

    /// The name given at construction, for the transfer dialog.
    virtual std::wstring GetLocationName() const = 0;
    /// Makes every folder of a device path's folder: "A/B/c.fit" and "A/B/" both make A/B. Raises
    /// MSTORTroubleCommunicating_t.
    virtual void CreateFolders(const std::wstring& devicePath) const = 0;
    /// Whether an entry of that device path is there; false for a path that cannot be mapped. With `wait`, a
    /// transfer whose files another program writes waits for the file first, until `cancel` raises
    /// glo::Terminate_t. Raises MSTORTroubleCommunicating_t when the unit's medium has gone.
    virtual bool FileExists(const std::wstring& devicePath, const thr::CancelRequested_t& cancel,
                            bool wait = false) const = 0;
    /// The bytes free for the user on the volume that holds the device path, asked of its nearest existing folder,
    /// plus the sizes of the files that the path names, as a pattern with "*" and "?": files that a write will
    /// replace count as room. Raises MSTORTroubleCommunicating_t.
    virtual glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePathOrPattern) const = 0;
    /// Brackets every run of a transfer; `direction` is 0 towards the unit and 1 from it.
    virtual void BeginTransfer(const VelmorDeviceFileIntf_t& description, Direction_t direction) = 0;
    virtual void EndTransfer() = 0;
    /// The full path of the first location of the map images that the description names, trying the identifiers
    /// in order. Ask only of a unit whose description names one.
    virtual std::wstring GetMapSetPath(const VelmorDeviceFileIntf_t& description,
                                       const std::vector<std::wstring>& identifiers, Direction_t direction) const = 0;
    /// The computer's path of a device path; the root itself for an empty one.
    virtual std::wstring GetFullPath(const std::wstring& devicePath) const = 0;
    /// The device path of a computer's path below the root; any other path comes back unchanged.
    virtual std::wstring GetRelativePath(const std::wstring& fullPath) const = 0;
    /// Copies the rest of an open file to a full path on the unit, in pieces of 1 MiB or 256 KiB, advancing the
    /// progress by the bytes written. A destination that there is room for only once its old content is gone is
    /// removed first. Raises MSTORTroubleCommunicating_t for a path off the unit or a failed write, and
    /// MSTORException_t for a short read of the source.
    virtual void WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                           const thr::CancelRequested_t& cancel) const = 0;
    virtual void WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination,
                                      thr::Progress_t& progress, const thr::CancelRequested_t& cancel) const = 0;
    /// Copies a file of the unit to a local path, setting the progress to its phase with the size plus 2 as total:
    /// the reading that follows counts the rest. A file that cannot be opened, or of 4 GiB or more, raises
    /// fil::FileError_t; a path off the unit or a failed local write MSTORTroubleCommunicating_t.
    virtual void ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                             thr::PhasedProgress_t<DevicePhase_t>& progress,
                             const thr::CancelRequested_t& cancel) const = 0;
    virtual void ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                                      thr::PhasedProgress_t<DevicePhase_t>& progress,
                                      const thr::CancelRequested_t& cancel) const = 0;
    /// Copies the map-set file ("OSTRELPK.OPK", exactly) of the map image at a full path of the unit to a local
    /// path; nothing for an image without one. Raises MSTORBadStream_t for a damaged image, MSTORFileNotFound_t
    /// for a missing one, MSTORTroubleCommunicating_t when the unit fails.
    virtual void ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                                   const thr::CancelRequested_t& cancel) const = 0;
    /// Called after each map image written; nothing for units that are folders.
    virtual void FinishFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                            const thr::CancelRequested_t& cancel) const = 0;
};

/// What every transfer over the computer's file system shares; the mapping of paths is the subclass's.
class FileTransfer_t : public MSTORTransferIntf_t {
public:
    explicit FileTransfer_t(std::wstring locationName) : locationName_(std::move(locationName)) {}

    std::wstring GetLocationName() const override { return locationName_; }
    void CreateFolders(const std::wstring& devicePath) const override;
    glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePathOrPattern) const override;
    std::wstring GetMapSetPath(const VelmorDeviceFileIntf_t& description, const std::vector<std::wstring>& identifiers,
                               Direction_t direction) const override;
    void WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                   const thr::CancelRequested_t& cancel) const override;
    void WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                              const thr::CancelRequested_t& cancel) const override;
    void ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                     thr::PhasedProgress_t<DevicePhase_t>& progress,
                     const thr::CancelRequested_t& cancel) const override;
    void ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                              thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const thr::CancelRequested_t& cancel) const override;
    void ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                           const thr::CancelRequested_t& cancel) const override;
    void FinishFile(fil::FileIntf_t&, const std::wstring&, thr::Progress_t&,
                    const thr::CancelRequested_t&) const override
    {
    }

protected:
    /// The path by which a file of the unit is opened; empty for a path that does not lie on the unit.
    virtual std::wstring Confine(const std::wstring& fullPath) const { return fullPath; }

private:
    void Write(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
               const thr::CancelRequested_t& cancel, std::size_t chunkSize) const;
    void Receive(const std::wstring& fullPath, const std::wstring& localPath,
                 thr::PhasedProgress_t<DevicePhase_t>& progress, const thr::CancelRequested_t& cancel,
                 DevicePhase_t phase) const;

    std::wstring locationName_;
};

/// The transfer of a unit whose files lie below a folder: a mount point, a folder named in a setting, or a
/// device folder on the computer.
class MSDTransfer_t : public FileTransfer_t {
public:
    /// The root ends with "/"; one is added when it does not.
    MSDTransfer_t(const std::wstring& root, std::wstring locationName);

    bool FileExists(const std::wstring& devicePath, const thr::CancelRequested_t& cancel,
                    bool wait = false) const override;
    void BeginTransfer(const VelmorDeviceFileIntf_t&, Direction_t) override {}
    void EndTransfer() override {}
    std::wstring GetFullPath(const std::wstring& devicePath) const override;
    std::wstring GetRelativePath(const std::wstring& fullPath) const override;

protected:
    /// Below the root, links resolved.
    std::wstring Confine(const std::wstring& fullPath) const override;

private:
    std::wstring root_;
};

/// Far more than any unit writes into one file of its waypoints, routes and tracks (GPX or an image), of its history
/// or courses as XML, or of its custom maps.
inline constexpr std::uint64_t MaxUnitDataFileBytes = std::uint64_t{256} << 20;

/// Whether a file of a unit is no larger than `maxBytes`, which files of its kind never pass. A larger one is
/// logged, for the caller to pass over without reading it, so that the other files still come in. A file whose
/// size cannot be read passes: reading it tells what is wrong.
bool IsOfSaneSize(const std::wstring& fullPath, std::uint64_t maxBytes = MaxUnitDataFileBytes);

/// Copies the rest of `source` into a file, in pieces, advancing the progress by the bytes written, shifted by
/// `thr::GetProgressShift` of the bytes to copy, so that a file past 4 GiB counts in 32 bits: the file goes
/// beside `destination` and is renamed over it once whole and synced. A cancel before a piece removes it and raises
/// glo::Terminate_t; a failed write raises its win::FileError_t and a short read of the source MSTORException_t,
/// neither leaving a partial file.
void CopyStreamToFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                      const thr::CancelRequested_t& cancel, std::size_t chunkSize = CopyChunkSize);

/// Copies a file in pieces, advancing the progress by the bytes written, as CopyStreamToFile does. A source that
/// cannot be read raises MSTORTroubleCommunicating_t, a failed write win::FileError_t, and neither leaves a
/// partial file.
void CopyFile(const std::wstring& source, const std::wstring& destination, thr::Progress_t& progress,
              const thr::CancelRequested_t& cancel, std::size_t chunkSize = CopyChunkSize);

} // namespace zdx
