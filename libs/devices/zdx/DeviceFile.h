#pragma once

// The description that a mass-storage unit carries in "Velmor/VelmorDevice.xml", and what it says.
//
// Conventions of every query:
// - A direction is 0 for files that go to the unit ("InputToUnit" or "InputOutput") and 1 for files that come
//   from it ("OutputFromUnit" or "InputOutput"); any other number matches nothing.
// - Data-type names and direction words match without regard to case; known file identifiers exactly. So do the
//   file identifiers, folders, file names and part numbers that a query matches without case, and all of them
//   whatever the user's language: they are the maker's words and the names of files on the unit, not the user's, and
//   by a Turkish user's rules "FIT_TYPE_4" would not be "fit_type_4", nor "FITNESSHISTORY" "FitnessHistory".
// - A device path is relative to the unit's root and uses "/": folder, "/", base name, ".", extension. It starts
//   with "/" unless the folder holds a ":". A file whose folder, base name or extension could lead out of the
//   root (a ".." part, a separator in a name) is left out, as if the description did not name it.
// - A software version given as one number is major × 100 + minor.
//
// A reader is used by one thread at a time.

#include "devicexml/Extensions.h"
#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "ioa/ProductInventory.h"
#include "xml/Document.h"
#include "zdx/Direction.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zdx {

class MSTORTransferIntf_t;

/// From a data-type name to the file identifiers that the program can read or write for it.
using KnownFileIdentifiers_t = std::map<std::wstring, std::vector<std::wstring>>;

class VelmorDeviceFileIntf_t : glo::NonCopyable_t {
public:
    virtual ~VelmorDeviceFileIntf_t() = default;

    /// The mobile navigation program on the unit, as a path.
    virtual glo::Optional_t<std::wstring> GetAppPath() const = 0;
    /// The capability numbers (see zdx/Device.h). The reference stays valid until the next call.
    virtual const std::set<int>& GetCapabilities(const KnownFileIdentifiers_t& known) = 0;
    /// The version of the update file with that part number, or of the model; 0 when none has it.
    virtual unsigned short GetUpdateFileVersion(const std::wstring& partNumber) const = 0;
    virtual glo::Optional_t<std::wstring> GetDisplayName() const = 0;
    /// Stores the name in the description file, written beside it and renamed; elements that the program
    /// does not know are written back as they were. This reader keeps answering with the old name.
    virtual void SetDisplayName(const std::wstring& name) = 0;
    /// The device path to which the update file with that part number is copied; empty when none has it.
    virtual std::wstring GetUpdateFilePath(const std::wstring& partNumber, const std::wstring& defaultFolder,
                                           const std::wstring& defaultFileName) const = 0;
    /// `GetFilePaths` of the first identifier that gives any.
    virtual std::vector<std::wstring> GetFilePathsForIdentifiers(const std::wstring& dataType,
                                                                 const std::vector<std::wstring>& identifiers,
                                                                 const std::wstring& defaultFolder,
                                                                 const std::wstring& defaultBaseName,
                                                                 Direction_t direction) const;
    /// As `GetFilePaths`, but a file without a base name gives the files of its extension that exist in its
    /// folder and below; when nothing at all was found, the default base name.
    virtual std::vector<std::wstring> FindFiles(const std::wstring& dataType, const std::wstring& identifier,
                                                const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                                Direction_t direction, const MSTORTransferIntf_t& transfer) const = 0;
    /// The device paths of the files of a data type, identifier (empty for files without one) and direction.
    virtual std::vector<std::wstring> GetFilePaths(const std::wstring& dataType, const std::wstring& identifier,
                                                   const std::wstring& defaultFolder,
                                                   const std::wstring& defaultBaseName,
                                                   Direction_t direction) const = 0;
    /// Folder, "/", base name or "*", ".", extension of every file that can come from the unit.
    virtual std::set<std::wstring> GetFilePatternsFromUnit() const = 0;
    virtual glo::Optional_t<std::wstring> FindUpdateFilePartNumber(const std::wstring& folder,
                                                                   const std::wstring& fileName) const = 0;
    /// Folder, "/", file name, as written.
    virtual glo::Optional_t<std::wstring> GetUpdateFileLocation(const std::wstring& partNumber) const = 0;
    virtual std::wstring GetDescription() const = 0;
    virtual unsigned short GetSoftwareVersion() const = 0;
    virtual std::wstring GetPartNumber() const = 0;
    virtual ioa::ProductInventory_t GetUpdateFiles() const = 0;
    virtual unsigned int GetId() const = 0;
    virtual std::vector<std::wstring> GetFileIdentifiers(const std::wstring& dataType, Direction_t direction) const = 0;
    /// The parsed document.
    virtual const xml::Document_t* GetDocument() const = 0;
    virtual glo::Optional_t<std::wstring> GetUpdateFileFolder(const std::wstring& fileName) const = 0;
    virtual glo::Optional_t<std::wstring> GetUpdateFilePartNumber(const std::wstring& fileName) const = 0;
    /// The folder of the first file of the data type whose name, without the first `ignored`, is `dataType`.
    virtual glo::Optional_t<std::wstring> GetDataTypePath(const std::wstring& dataType,
                                                          const std::wstring& ignored) const = 0;
    virtual std::vector<std::wstring> GetUpdateFilePartNumbers() const = 0;
    virtual bool SupportsFileIdentifier(const std::wstring& dataType, Direction_t direction,
                                        const std::wstring& identifier) const;
    virtual glo::Optional_t<mstorcm1::CustomMapsExtension_t> GetCustomMapsExtension() const = 0;
};

using VelmorDeviceFilePtr_t = glo::AutoPtr_t<VelmorDeviceFileIntf_t>;

/// Opens a description file and makes the reader of its version.
class VelmorDeviceFileFactoryIntf_t {
public:
    virtual ~VelmorDeviceFileFactoryIntf_t() = default;

    /// Never empty. Raises InvalidVelmorDeviceFile_t for a file that cannot be used.
    virtual VelmorDeviceFilePtr_t Read(const std::wstring& path) const = 0;
};

/// Far more than any unit's description of itself takes. A larger file is refused unread, so that a hostile one cannot
/// fill the memory.
inline constexpr std::uint64_t MaxDescriptionFileBytes = std::uint64_t{8} << 20;

/// Raises InvalidVelmorDeviceFile_t for a description file larger than `MaxDescriptionFileBytes`.
void CheckDescriptionFileSize(const std::wstring& path);

/// Chooses the version by the root alone, so that a broken extension still lets the reader fall back.
class VelmorDeviceFileFactory_t : public VelmorDeviceFileFactoryIntf_t {
public:
    VelmorDeviceFilePtr_t Read(const std::wstring& path) const override;
};

} // namespace zdx
