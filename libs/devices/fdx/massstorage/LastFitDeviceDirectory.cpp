#include "fdx/massstorage/LastFitDeviceDirectory.h"

#include "fdx/DeviceFolder.h"
#include "fit/File.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "xml/Wildcard.h"

#include <utility>
#include <vector>

namespace fdx {

namespace {

/// The meta data of both, when both have it.
bool BothHaveMetaData(const fit1::FITDeviceDirectoryEntry_t& a, const fit1::FITDeviceDirectoryEntry_t& b)
{
    return a.deviceMetaData && b.deviceMetaData;
}

} // namespace

std::wstring LastFitDeviceDirectoryFile_t::GetPath(std::uint32_t unitId)
{
    return GetDeviceFolder(unitId) + L"LastFitDeviceDirectory.xml";
}

LastFitDeviceDirectoryFile_t::LastFitDeviceDirectoryFile_t(std::uint32_t unitId) : unitId_(unitId)
{
    const std::wstring path = GetPath(unitId);
    if (win::IsFile(path)) {
        try {
            xml::IFileStream_t stream{path, xml::MakeRegistry<fit1::FITDeviceDirectory_t>(fit1::SchemaResource)};
            // The extensions that other programs left are saved back as they were read.
            stream.KeepUnknownElements();
            xml::WildcardPtr_t root;
            root.Read(stream);
            if (const auto* read = root.Find<fit1::FITDeviceDirectory_t>())
                directory_ = *read;
        } catch (const xml::Exception_t&) {
            // The directory is a memory of what was written, not the unit's own data: it starts again.
        }
    }
    // A document that was read names no schema of its own; the saved one always does.
    directory_.SetSchemaLocation(fit1::SchemaLocation);
}

LastFitDeviceDirectoryFile_t::~LastFitDeviceDirectoryFile_t()
{
    if (!changed_)
        return;
    // A destructor throws nothing: a save that fails is logged, and the directory is only a memory of what was
    // written, which the next write to the unit starts again.
    try {
        Save();
    } catch (const glo::Exception_t& failure) {
        glo::LogNonfatalException(failure);
    }
}

void LastFitDeviceDirectoryFile_t::Save() const
{
    xml::OFileStream_t stream{GetPath(unitId_)};
    directory_.WriteDocument(stream);
}

void LastFitDeviceDirectoryFile_t::Update(const fit::File_t& file)
{
    if (!file.HasData())
        return;
    const fit1::FITDeviceDirectoryEntry_t& added = file.GetDirectoryEntry();
    std::vector<fit1::FITDeviceDirectoryEntry_t> entries;
    bool found = false;
    bool changed = false;
    for (const fit1::FITDeviceDirectoryEntry_t& entry : directory_.entries) {
        if (fit1::EntriesEqual(entry, added)) {
            found = true;
            const bool newer = BothHaveMetaData(entry, added) && added.deviceMetaData->lastModifiedTime &&
                               entry.deviceMetaData->lastModifiedTime != added.deviceMetaData->lastModifiedTime;
            // The same file at the same time stays as it was remembered. It is kept in the new list even then:
            // left out, it would be forgotten whenever another entry of the same pass changes the list.
            entries.push_back(newer ? added : entry);
            changed = changed || newer;
        } else if (BothHaveMetaData(entry, added) &&
                   fit1::MetaDataEqual(*entry.deviceMetaData, *added.deviceMetaData)) {
            // Another file now takes this place on the unit.
            found = true;
            entries.push_back(added);
            changed = true;
        } else {
            entries.push_back(entry);
        }
    }
    if (!found) {
        entries.push_back(added);
        changed = true;
    }
    if (changed) {
        directory_.entries = std::move(entries);
        changed_ = true;
    }
}

glo::Optional_t<fit1::FITDeviceDirectoryEntry_t>
LastFitDeviceDirectoryFile_t::FindEntry(const fit1::FITDeviceGlobalUniqueIdentifier_t& identifier,
                                        win::DebugServer_t& log) const
{
    log << "Find File Entry: Type: " << static_cast<std::uint16_t>(identifier.fileType) << "\n";
    for (const fit1::FITDeviceDirectoryEntry_t& entry : directory_.entries) {
        if (entry.globalUniqueIdentifier &&
            fit1::GlobalUniqueIdentifiersEqual(*entry.globalUniqueIdentifier, identifier))
            return entry;
    }
    return {};
}

} // namespace fdx
