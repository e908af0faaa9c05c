#include "zdx/readers/DescriptionReader.h"

#include "devicexml/Description.h"
#include "devicexml/Extensions.h"
#include "glo/NoCase.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceString.h"
#include "xml/Uri.h"
#include "zdx/Names.h"
#include "zdx/Strings.h"
#include "zdx/Transfer.h"

#include <algorithm>
#include <ranges>

namespace zdx {

namespace {

constexpr int CapSendMaps = 0;
constexpr int CapSendMapsFormat2 = 1;
constexpr int CapUnitId = 9;
constexpr int CapMapSupport = 23;
constexpr int CapSoftwareUpdate = 26;
constexpr int CapUpdateFiles = 27;

/// A row of the capability table: a data type, and the numbers that files to and from the unit give it.
struct Row_t {
    std::wstring_view name;
    std::vector<int> toUnit;
    std::vector<int> fromUnit;
    /// The row needs the data type among the known identifiers; without files tests, that is all it needs.
    bool needsKnown = true;
    bool testsFiles = true;
    /// The audible-book and ASR rows, which version 1 does not have.
    bool laterVersions = false;
};

const std::vector<Row_t>& CapabilityRows()
{
    static const std::vector<Row_t> rows{
        {names::GpsData, {2, 3, 4}, {6, 7, 8}},
        {names::FitnessHistory, {}, {19}},
        {names::UserDataSync, {43}, {}, true, false},
        {names::LinkedPhotos, {45}, {}, true, false},
        {names::GeotaggedPhotos, {47}, {48}},
        {names::CustomPoi, {24}, {}},
        {names::SupplementalMaps, {}, {5}},
        {names::PreProgrammedMaps, {34}, {}},
        {names::PreProgrammedLaneAssist, {51}, {}},
        {names::LaneAssist, {50}, {49}},
        {names::AudibleBooks, {33}, {32}, false, true, true},
        {names::Asr, {44}, {}, false, false, true},
        {names::CustomMaps, {62}, {63}},
        {names::Hovrin, {60}, {61}},
    };
    return rows;
}

std::wstring StripOneSlash(std::wstring text)
{
    if (text.starts_with(L'/'))
        text.erase(0, 1);
    if (text.ends_with(L'/'))
        text.pop_back();
    return text;
}

bool IsName(const std::wstring& name)
{
    return name.find_first_of(L"/\\") == std::wstring::npos && name != L".." && name != L".";
}

} // namespace

bool MatchesDirection(const std::wstring& word, Direction_t direction)
{
    if (glo::EqualsIgnoringCase(word, names::InputOutput))
        return direction == ToUnit || direction == FromUnit;
    if (glo::EqualsIgnoringCase(word, names::InputToUnit))
        return direction == ToUnit;
    if (glo::EqualsIgnoringCase(word, names::OutputFromUnit))
        return direction == FromUnit;
    return false;
}

std::wstring FolderOfPath(const std::wstring& uri, int codePage, bool keepsSlashes)
{
    std::wstring folder = xml::UriToPath(uri, codePage);
    return keepsSlashes ? folder : StripOneSlash(std::move(folder));
}

std::wstring MakeDevicePath(const std::wstring& folder, const std::wstring& name,
                            const glo::Optional_t<std::wstring>& extension)
{
    std::wstring path = folder.find(L':') == std::wstring::npos ? L"/" : L"";
    path += folder + L"/" + name;
    if (extension)
        path += L"." + *extension;
    return path;
}

bool StaysOnUnit(const std::wstring& folder, const std::wstring& name, const std::wstring& extension)
{
    const std::wstring forward = win::ToForwardSlashes(folder);
    for (const auto part : std::views::split(forward, L'/')) {
        if (std::wstring_view{part.begin(), part.end()} == L"..")
            return false;
    }
    return forward.find(L'\0') == std::wstring::npos && IsName(name) && IsName(extension);
}

template <class Tag>
void DescriptionReader_t<Tag>::Read(xml::FactoryRegistry_t registry)
{
    xml::IFileStream_t stream{path_, std::move(registry)};
    // The file is the unit's own: what the program does not know, such as an extension of a schema it has not
    // registered, is written back as it was when the display name is changed, rather than lost from the unit.
    stream.KeepUnknownElements();
    document_.Read(stream);
    codePage_ = document_.GetCodePage().GetOr(glo::Utf8CodePage);
}

template <class Tag>
const devicexml::MassStorageMode_t<Tag>* DescriptionReader_t<Tag>::FindMassStorage() const
{
    const Content_t* content = GetContent();
    return content && content->massStorageMode ? &*content->massStorageMode : nullptr;
}

template <class Tag>
const devicexml::MassStorageMode_t<Tag>& DescriptionReader_t<Tag>::GetMassStorage() const
{
    // The description is the unit's, not ours: one without the mode names no files and no update files, where an
    // assertion would end the program over what a unit wrote.
    static const devicexml::MassStorageMode_t<Tag> none;
    const auto* mode = FindMassStorage();
    return mode ? *mode : none;
}

template <class Tag>
template <class Visit>
void DescriptionReader_t<Tag>::ForEachFile(const std::wstring& dataType, Direction_t direction, Visit visit) const
{
    for (const DataType_t& type : GetMassStorage().dataTypes) {
        // Data-type names are the maker's words, not the user's: they match whatever the user's language, so that a
        // Turkish user's "FITNESSHISTORY" is still "FitnessHistory" (by the locale's rules the dotless I would differ).
        if (!glo::EqualsIgnoringCase(type.name, dataType))
            continue;
        for (const auto& file : type.files) {
            if (MatchesDirection(file.transferDirection, direction))
                visit(file);
        }
    }
}

template <class Tag>
glo::Optional_t<std::wstring> DescriptionReader_t<Tag>::GetDisplayName() const
{
    const Content_t* content = GetContent();
    if (!content)
        return {};
    if (content->displayName)
        return *content->displayName;
    return GetDescription() + L" (" + win::ResourceString_t{strings::UnitId}.GetText() + L" " +
           std::to_wstring(GetId()) + L")";
}

template <class Tag>
std::wstring DescriptionReader_t<Tag>::GetDescription() const
{
    const Content_t* content = GetContent();
    return content ? content->model.description : std::wstring{};
}

template <class Tag>
unsigned int DescriptionReader_t<Tag>::GetId() const
{
    const Content_t* content = GetContent();
    return content ? content->id : 0;
}

template <class Tag>
const std::set<int>& DescriptionReader_t<Tag>::GetCapabilities(const KnownFileIdentifiers_t& known)
{
    capabilities_ = {CapMapSupport};
    if (rules_.alwaysUpdatable)
        capabilities_.insert(CapSoftwareUpdate);
    if (!GetContent())
        return capabilities_;
    capabilities_.insert(CapUnitId);
    const auto* mode = FindMassStorage();
    if (!mode)
        return capabilities_;

    const std::wstring partNumber = GetPartNumber();
    if (!rules_.alwaysUpdatable &&
        std::ranges::any_of(mode->updateFiles, [&](const auto& file) { return file.partNumber == partNumber; }))
        capabilities_.insert(CapSoftwareUpdate);
    capabilities_.insert(CapUpdateFiles);

    static const std::vector<std::wstring> NoIdentifiers;
    for (const DataType_t& type : mode->dataTypes) {
        for (const Row_t& row : CapabilityRows()) {
            if (!glo::EqualsIgnoringCase(type.name, row.name) || (row.laterVersions && rules_.lacksLaterRows))
                continue;
            const auto entry = known.find(std::wstring{row.name});
            if (row.needsKnown && entry == known.end())
                continue;
            const auto& identifiers = entry == known.end() ? NoIdentifiers : entry->second;
            const auto passes = [&](Direction_t direction) {
                if (!row.testsFiles)
                    return true;
                return row.needsKnown ? HasKnownFileInDirection(identifiers, type, direction)
                                      : HasFileInDirection(type, direction);
            };
            if (!row.toUnit.empty() && passes(ToUnit))
                capabilities_.insert(row.toUnit.begin(), row.toUnit.end());
            if (!row.fromUnit.empty() && passes(FromUnit))
                capabilities_.insert(row.fromUnit.begin(), row.fromUnit.end());
        }
        if (glo::EqualsIgnoringCase(type.name, names::SupplementalMaps) && known.contains(names::SupplementalMaps) &&
            HasKnownFileInputToUnit(known.at(names::SupplementalMaps), type)) {
            if (HasFileWithIdentifier(type, ToUnit, names::Img) || HasFileWithIdentifier(type, ToUnit, names::Img2))
                capabilities_.insert({CapSendMaps, CapSendMapsFormat2});
            if (HasFileWithIdentifier(type, ToUnit, names::Img1))
                capabilities_.insert(CapSendMaps);
        }
    }
    return capabilities_;
}

template <class Tag>
unsigned short DescriptionReader_t<Tag>::GetUpdateFileVersion(const std::wstring& partNumber) const
{
    if (!GetContent())
        return 0;
    if (const auto* mode = FindMassStorage()) {
        for (const UpdateFile_t& file : mode->updateFiles) {
            if (file.partNumber == partNumber)
                return VersionOf(file);
        }
        return 0;
    }
    return partNumber == GetPartNumber() ? GetSoftwareVersion() : 0;
}

template <class Tag>
std::wstring DescriptionReader_t<Tag>::GetUpdateFilePath(const std::wstring& partNumber,
                                                         const std::wstring& defaultFolder,
                                                         const std::wstring& defaultFileName) const
{
    if (!GetContent())
        return {};
    const auto* mode = FindMassStorage();
    if (!mode) {
        // The caller's defaults stand in for what a description would name, and are held to the same rule: a path
        // that could leave the unit's root is no path on the unit.
        if (!StaysOnUnit(defaultFolder, defaultFileName, L""))
            return {};
        return MakeDevicePath(defaultFolder, defaultFileName, {});
    }
    // Of several update files of one part number the first that stays on the unit counts: their paths run together
    // would name no file on the unit.
    for (const UpdateFile_t& file : mode->updateFiles) {
        if (file.partNumber != partNumber)
            continue;
        const std::wstring folder =
            file.path ? FolderOfPath(*file.path, codePage_, rules_.keepsFolderSlashes) : defaultFolder;
        const std::wstring name = file.fileName.GetOr(defaultFileName);
        if (StaysOnUnit(folder, name, L""))
            return MakeDevicePath(folder, name, {});
    }
    return {};
}

template <class Tag>
std::vector<std::wstring>
DescriptionReader_t<Tag>::GetFilePaths(const std::wstring& dataType, const std::wstring& identifier,
                                       const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                       Direction_t direction) const
{
    std::vector<std::wstring> paths;
    if (!GetContent())
        return paths;
    ForEachFile(dataType, direction, [&](const auto& file) {
        if (!glo::EqualsIgnoringCase(file.specification.identifier.GetOr(std::wstring{}), identifier))
            return;
        const auto& location = file.location;
        const std::wstring folder =
            location.path ? FolderOfPath(*location.path, codePage_, rules_.keepsFolderSlashes) : defaultFolder;
        const std::wstring base = location.baseName.GetOr(defaultBaseName);
        if (StaysOnUnit(folder, base, location.fileExtension))
            paths.push_back(MakeDevicePath(folder, base, location.fileExtension));
    });
    return paths;
}

template <class Tag>
std::vector<std::wstring>
DescriptionReader_t<Tag>::FindFiles(const std::wstring& dataType, const std::wstring& identifier,
                                    const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                    Direction_t direction, const MSTORTransferIntf_t& transfer) const
{
    std::vector<std::wstring> paths;
    if (!GetContent())
        return paths;
    ForEachFile(dataType, direction, [&](const auto& file) {
        if (!glo::EqualsIgnoringCase(file.specification.identifier.GetOr(std::wstring{}), identifier))
            return;
        const auto& location = file.location;
        const std::wstring folder = location.path ? FolderOfPath(*location.path, codePage_, false) : defaultFolder;
        const std::wstring& extension = location.fileExtension;
        if (location.baseName) {
            if (StaysOnUnit(folder, *location.baseName, extension))
                paths.push_back(MakeDevicePath(folder, *location.baseName, extension));
            return;
        }
        if (!StaysOnUnit(folder, defaultBaseName, extension))
            return;
        const std::wstring devicePath = MakeDevicePath(folder, defaultBaseName, extension);
        // A folder that the transfer cannot place inside the unit maps to the empty path; listing that would list
        // the program's working folder, so such a folder is not listed and only the default name stands for it.
        if (const std::wstring local = transfer.GetFullPath(MakeDevicePath(folder, L"", {})); !local.empty()) {
            for (const std::wstring& found : win::FindFilesRecursive(local, L"." + extension))
                paths.push_back(transfer.GetRelativePath(found));
        }
        if (paths.empty())
            paths.push_back(devicePath);
    });
    return paths;
}

template <class Tag>
std::set<std::wstring> DescriptionReader_t<Tag>::GetFilePatternsFromUnit() const
{
    std::set<std::wstring> patterns;
    for (const DataType_t& type : GetMassStorage().dataTypes) {
        for (const auto& file : type.files) {
            if (!MatchesDirection(file.transferDirection, FromUnit))
                continue;
            const auto& location = file.location;
            const std::wstring folder = location.path ? FolderOfPath(*location.path, codePage_, false) : L"";
            const std::wstring base = location.baseName.GetOr(L"*");
            if (StaysOnUnit(folder, base, location.fileExtension))
                patterns.insert(folder + L"/" + base + L"." + location.fileExtension);
        }
    }
    return patterns;
}

template <class Tag>
glo::Optional_t<std::wstring> DescriptionReader_t<Tag>::FindUpdateFilePartNumber(const std::wstring& folder,
                                                                                 const std::wstring& fileName) const
{
    if (const auto* mode = FindMassStorage()) {
        for (const UpdateFile_t& file : mode->updateFiles) {
            if (!file.path || !file.fileName)
                continue;
            const std::wstring path = rules_.comparesUpdateFoldersAsWritten ? *file.path : StripOneSlash(*file.path);
            if (glo::EqualsIgnoringCase(path, folder) && glo::EqualsIgnoringCase(*file.fileName, fileName))
                return file.partNumber;
        }
    }
    return {};
}

template <class Tag>
glo::Optional_t<std::wstring> DescriptionReader_t<Tag>::GetUpdateFileLocation(const std::wstring& partNumber) const
{
    if (const auto* mode = FindMassStorage()) {
        for (const UpdateFile_t& file : mode->updateFiles) {
            if (file.path && file.fileName && glo::EqualsIgnoringCase(file.partNumber, partNumber))
                return *file.path + L"/" + *file.fileName;
        }
    }
    return {};
}

template <class Tag>
glo::Optional_t<std::wstring> DescriptionReader_t<Tag>::GetUpdateFileFolder(const std::wstring& fileName) const
{
    if (const auto* mode = FindMassStorage()) {
        for (const UpdateFile_t& file : mode->updateFiles) {
            if (file.path && file.fileName && glo::EqualsIgnoringCase(*file.fileName, fileName))
                return *file.path;
        }
    }
    return {};
}

template <class Tag>
glo::Optional_t<std::wstring> DescriptionReader_t<Tag>::GetUpdateFilePartNumber(const std::wstring& fileName) const
{
    if (const auto* mode = FindMassStorage()) {
        for (const UpdateFile_t& file : mode->updateFiles) {
            if (file.fileName && glo::EqualsIgnoringCase(*file.fileName, fileName))
                return file.partNumber;
        }
    }
    return {};
}

template <class Tag>
std::vector<std::wstring> DescriptionReader_t<Tag>::GetUpdateFilePartNumbers() const
{
    std::vector<std::wstring> partNumbers;
    if (const auto* mode = FindMassStorage()) {
        for (const UpdateFile_t& file : mode->updateFiles)
            partNumbers.push_back(file.partNumber);
    }
    return partNumbers;
}

template <class Tag>
ioa::ProductInventory_t DescriptionReader_t<Tag>::GetUpdateFiles() const
{
    std::vector<ioa::ProductInventory_t::Entry_t> entries;
    for (const UpdateFile_t& file : GetMassStorage().updateFiles) {
        entries.push_back(
            {0, VersionOf(file), {}, file.partNumber, file.partNumber, file.description.GetOr(std::wstring{})});
    }
    return ioa::ProductInventory_t{std::move(entries)};
}

template <class Tag>
std::vector<std::wstring> DescriptionReader_t<Tag>::GetFileIdentifiers(const std::wstring& dataType,
                                                                       Direction_t direction) const
{
    std::vector<std::wstring> identifiers;
    if (!GetContent())
        return identifiers;
    ForEachFile(dataType, direction, [&](const auto& file) {
        if (file.specification.identifier)
            identifiers.push_back(*file.specification.identifier);
    });
    return identifiers;
}

template <class Tag>
glo::Optional_t<std::wstring> DescriptionReader_t<Tag>::GetDataTypePath(const std::wstring& dataType,
                                                                        const std::wstring& ignored) const
{
    const auto* mode = FindMassStorage();
    if (!mode)
        return {};
    for (const DataType_t& type : mode->dataTypes) {
        std::wstring name = type.name;
        if (const auto at = name.find(ignored); !ignored.empty() && at != std::wstring::npos)
            name.erase(at, ignored.size());
        // The schemas give every data type a file; this only keeps the first file's lookup safe.
        if (type.files.empty())
            continue;
        const auto& first = type.files.front().location;
        if (first.path && glo::EqualsIgnoringCase(name, dataType))
            return *first.path;
    }
    return {};
}

template class DescriptionReader_t<MSTOR1::Tag_t>;
template class DescriptionReader_t<MSTOR2::Tag_t>;
template class DescriptionReader_t<mstordx4::Tag_t>;

std::vector<std::wstring> VelmorDeviceFileIntf_t::GetFilePathsForIdentifiers(
    const std::wstring& dataType, const std::vector<std::wstring>& identifiers, const std::wstring& defaultFolder,
    const std::wstring& defaultBaseName, Direction_t direction) const
{
    for (const std::wstring& identifier : identifiers) {
        if (auto paths = GetFilePaths(dataType, identifier, defaultFolder, defaultBaseName, direction); !paths.empty())
            return paths;
    }
    return {};
}

bool VelmorDeviceFileIntf_t::SupportsFileIdentifier(const std::wstring& dataType, Direction_t direction,
                                                    const std::wstring& identifier) const
{
    const std::vector<std::wstring> identifiers = GetFileIdentifiers(dataType, direction);
    return std::ranges::find(identifiers, identifier) != identifiers.end();
}

} // namespace zdx
