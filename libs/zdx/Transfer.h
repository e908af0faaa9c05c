#pragma once

// The file-level transfer to a unit: how device paths become paths on the computer.

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "zdx/Exception.h"

#include <cstdint>
#include <string>

namespace zdx {

/// A mass-storage operation failed; the detail text is appended to the messages.
GLO_EXCEPTION(MSTORTroubleCommunicating_t, MSTORException_t);
GLO_EXCEPTION(MSTORFileNotFound_t, MSTORException_t);

class MSTORTransferIntf_t : glo::NonCopyable_t {
public:
    virtual ~MSTORTransferIntf_t() = default;

    /// The name given at construction.
    virtual const std::wstring& GetName() const = 0;
    /// The computer's path of a device path ("/" or "\", a leading separator allowed). Empty when the path
    /// would lead out of the unit's root, by ".." or through a link.
    virtual std::wstring MapPath(const std::wstring& devicePath) const = 0;
    /// The device path of a computer's path below the root; any other path comes back unchanged.
    virtual std::wstring UnmapPath(const std::wstring& path) const = 0;
    /// Makes the folders of a device path. Raises MSTORTroubleCommunicating_t.
    virtual void CreateFolders(const std::wstring& devicePath) const = 0;
    /// False for a missing file and for a path that cannot be mapped.
    virtual bool FileExists(const std::wstring& devicePath) const = 0;
    /// The free bytes of the volume that holds the path, asked of its nearest existing folder.
    virtual glo::Optional_t<std::uint64_t> GetFreeSpace(const std::wstring& devicePath) const = 0;
};

/// The transfer of a unit whose files lie below a folder: a mount point, a folder named in a setting, or a
/// device folder on the computer.
class MSDTransfer_t : public MSTORTransferIntf_t {
public:
    /// The root ends with "/".
    MSDTransfer_t(std::wstring root, std::wstring name);

    const std::wstring& GetName() const override { return name_; }
    std::wstring MapPath(const std::wstring& devicePath) const override;
    std::wstring UnmapPath(const std::wstring& path) const override;
    void CreateFolders(const std::wstring& devicePath) const override;
    bool FileExists(const std::wstring& devicePath) const override;
    glo::Optional_t<std::uint64_t> GetFreeSpace(const std::wstring& devicePath) const override;

private:
    std::wstring root_;
    std::wstring name_;
};

} // namespace zdx
