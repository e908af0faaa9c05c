#pragma once

// What the program remembers of the FIT files that it wrote to one unit, by the identity that each file gives
// itself: "LastFitDeviceDirectory.xml" in the unit's device folder (fdx/DeviceFolder.h).

#include "fit1/Directory.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

namespace fit {
class File_t;
}
namespace win {
class DebugServer_t;
}

namespace fdx {

/// Lives for one operation on a unit: read when made, saved once when destroyed if anything changed. One thread.
class LastFitDeviceDirectoryFile_t : glo::NonCopyable_t {
public:
    /// A file that is missing, unreadable or not valid counts as an empty directory, silently.
    explicit LastFitDeviceDirectoryFile_t(std::uint32_t unitId);
    /// Saves when changed. A failed save is logged as a nonfatal error: the directory is only a memory of the unit.
    ~LastFitDeviceDirectoryFile_t();

    /// Merges the file's entry: it replaces a remembered entry of the same identity when its time on the unit
    /// differs, and one of the same place on the unit (data type and identifier) in any case; any other remembered
    /// entry stays where it is. A file of no identity known here is added at the end. A file without data changes
    /// nothing.
    void Update(const fit::File_t& file);

    /// The first entry whose identity matches (fit1::GlobalUniqueIdentifiersEqual); the search is traced to the log.
    glo::Optional_t<fit1::FITDeviceDirectoryEntry_t>
    FindEntry(const fit1::FITDeviceGlobalUniqueIdentifier_t& identifier, win::DebugServer_t& log) const;

    const fit1::FITDeviceDirectory_t& GetDirectory() const { return directory_; }
    bool IsChanged() const { return changed_; }
    /// Writes the directory now, beside the file and renamed. Raises xml::Exception_t or win::Error_t.
    void Save() const;

    /// Where the directory of a unit lies.
    static std::wstring GetPath(std::uint32_t unitId);

private:
    std::uint32_t unitId_;
    fit1::FITDeviceDirectory_t directory_;
    bool changed_ = false;
};

} // namespace fdx
