#pragma once

// The queries of a description, written once over the device content that versions 1 and 2 hold in their root
// and version 3 in its device extension (devicexml/Shapes.h). The readers of zdx/readers/VelmorDeviceFile.h
// derive from it and differ only where their versions do.

#include "devicexml/Shapes.h"
#include "glo/Optional.h"
#include "zdx/DataTypeTests.h"
#include "zdx/DeviceFile.h"
#include "zdx/Direction.h"

#include <set>
#include <string>
#include <vector>

namespace zdx {

/// What tells the versions apart.
struct ReaderRules_t {
    /// Version 1 keeps the slashes around a folder in `GetFilePaths` and `GetUpdateFilePath`.
    bool keepsFolderSlashes = false;
    /// Version 1 always has capability 26 ...
    bool alwaysUpdatable = false;
    /// ... and neither the audible-book nor the ASR rows.
    bool lacksLaterRows = false;
    /// Version 3 compares the folders of update files as written.
    bool comparesUpdateFoldersAsWritten = false;
};

/// The folder that a Path element names: escapes undone, "file://" removed, and, unless told otherwise, one
/// leading and one trailing "/" removed.
std::wstring FolderOfPath(const std::wstring& uri, int codePage, bool keepsSlashes);

/// "/" unless the folder holds a ":", the folder, "/", the name, and "." and the extension when there is one.
std::wstring MakeDevicePath(const std::wstring& folder, const std::wstring& name,
                            const glo::Optional_t<std::wstring>& extension);

/// False when a folder, name or extension from a description could lead out of the unit's root.
bool StaysOnUnit(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

template <class Tag>
class DescriptionReader_t : public VelmorDeviceFileIntf_t {
public:
    using Content_t = devicexml::DeviceContent_t<Tag>;
    using DataType_t = devicexml::DataType_t<Tag>;
    using UpdateFile_t = devicexml::UpdateFile_t<Tag>;

    glo::Optional_t<std::wstring> GetDisplayName() const override;
    std::wstring GetDescription() const override;
    unsigned int GetId() const override;
    const std::set<int>& GetCapabilities(const KnownFileIdentifiers_t& known) override;
    unsigned short GetUpdateFileVersion(const std::wstring& partNumber) const override;
    std::wstring GetUpdateFilePath(const std::wstring& partNumber, const std::wstring& defaultFolder,
                                   const std::wstring& defaultFileName) const override;
    std::vector<std::wstring> FindFiles(const std::wstring& dataType, const std::wstring& identifier,
                                        const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                        Direction_t direction, const MSTORTransferIntf_t& transfer) const override;
    std::vector<std::wstring> GetFilePaths(const std::wstring& dataType, const std::wstring& identifier,
                                           const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                           Direction_t direction) const override;
    std::set<std::wstring> GetFilePatternsFromUnit() const override;
    glo::Optional_t<std::wstring> FindUpdateFilePartNumber(const std::wstring& folder,
                                                           const std::wstring& fileName) const override;
    glo::Optional_t<std::wstring> GetUpdateFileLocation(const std::wstring& partNumber) const override;
    ioa::ProductInventory_t GetUpdateFiles() const override;
    std::vector<std::wstring> GetFileIdentifiers(const std::wstring& dataType, Direction_t direction) const override;
    glo::Optional_t<std::wstring> GetUpdateFileFolder(const std::wstring& fileName) const override;
    glo::Optional_t<std::wstring> GetUpdateFilePartNumber(const std::wstring& fileName) const override;
    glo::Optional_t<std::wstring> GetDataTypePath(const std::wstring& dataType,
                                                  const std::wstring& ignored) const override;
    std::vector<std::wstring> GetUpdateFilePartNumbers() const override;
    const xml::Document_t* GetDocument() const override { return &document_; }

protected:
    explicit DescriptionReader_t(std::wstring path, ReaderRules_t rules) : path_(std::move(path)), rules_(rules) {}

    /// The device's content; null when a version 3 file has no device extension.
    virtual const Content_t* GetContent() const = 0;
    /// The version of an update file as one number.
    virtual unsigned short VersionOf(const UpdateFile_t& updateFile) const = 0;

    /// Reads the document, which validates it; raises xml::Exception_t.
    void Read(xml::FactoryRegistry_t registry);
    const std::wstring& GetPath() const { return path_; }
    int GetCodePage() const { return codePage_; }
    const xml::WildcardPtr_t& GetRoot() const { return document_.GetRoot(); }

    /// The data types of that name, and their files of that direction, in document order.
    template <class Visit>
    void ForEachFile(const std::wstring& dataType, Direction_t direction, Visit visit) const;
    /// An empty mode when the description has none, or its version 3 extension could not be read: it names no files.
    const devicexml::MassStorageMode_t<Tag>& GetMassStorage() const;
    const devicexml::MassStorageMode_t<Tag>* FindMassStorage() const;

private:
    std::wstring path_;
    ReaderRules_t rules_;
    int codePage_ = glo::Utf8CodePage;
    xml::Document_t document_;
    std::set<int> capabilities_;
};

} // namespace zdx
