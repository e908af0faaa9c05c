#include "zdx_userdata/UserDataFiles.h"

#include "adm/Exception.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/FileMedia.h"
#include "dsk/Sizing.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/fil/FileError.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/VersionInfo.h"
#include "gpxex/Document.h"
#include "kwx/convert/Stylesheets.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "xsl/TransformXml.h"
#include "zdx/Transfer.h"
#include "zdx_userdata/AdmImage.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/Strings.h"
#include "zgb/Database.h"

#include <algorithm>
#include <vector>

namespace zdx {

namespace {

/// A user-data image never passes 4 GiB less one byte.
constexpr std::uint64_t LargestImage = 0xFFFFFFFF;
/// The blocks that the disk layer caches: enough for writing a whole list, few for reading.
constexpr std::uint32_t WriteCacheBlocks = 32;
constexpr std::uint32_t ReadCacheBlocks = 8;

/// The phases of an image that nobody watches.
class AdmPhaseChange_t : public AdmImagePhaseChangeIntf_t {
public:
    void StartWaypoints() override {}
    void StartProximityWaypoints() override {}
    void StartRoutes() override {}
    void StartTracks() override {}
};

[[noreturn]] void NoRoom(tui::MessageBoxIntf_t& messageBox, const std::wstring& locationName)
{
    messageBox.Show(win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(locationName), win::Buttons_t::Ok,
                    win::Icon_t::Warning);
    throw glo::ExitThread_t{};
}

/// The store's items of the kinds, in a copy.
glo::SmartPtr_t<zgb::Database_t> FilteredCopy(const zgb::Database_t& store, const ItemKinds_t& kinds)
{
    glo::SmartPtr_t<zgb::Database_t> copy{new zgb::Database_t{store}};
    FilterStoreByItemKinds(*copy, kinds);
    return copy;
}

/// Adds the file's content without cutting the store.
void AddGpxFile(thr::Progress_t& progress, const std::wstring& path, zgb::Database_t& store)
{
    const gpxex::DocumentPtr_t document = gpxex::DocumentFactory::Open(path);
    progress.Advance(1);
    // The file comes from a unit: one that is no GPX document is a fault of the file, told as a GPX reading error,
    // not a broken invariant of this program.
    if (!document)
        throw gpxex::InvalidGpxFile_t{L"Not a GPX file: " + path};
    document->ToDatabase(store);
    progress.Advance(1);
}

} // namespace

void WriteAdmFile(tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel, const zgb::Database_t& store,
                  const ItemKinds_t& kinds, const std::wstring& locationName,
                  const glo::Optional_t<std::uint64_t>& available, const std::wstring& path)
{
    const std::uint64_t size = available ? std::min(*available, LargestImage) : LargestImage;
    dsk::Geometry_t geometry;
    try {
        geometry = dsk::MakeGeometry(size);
    } catch (const glo::OutOfRange_t&) {
        NoRoom(messageBox, locationName);
    }
    // The file medium of the disk layer knows no cancel of its own, so a cancel is looked at before the image is
    // begun and once it is written; the worker then drops the file rather than send it.
    if (cancel.IsCancelRequested())
        throw glo::Terminate_t{};
    try {
        const auto disk = glo::MakeSmart<dsk::Disk_t>(
            glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{path, dsk::FileMedia_t::Mode_t::Create}},
            WriteCacheBlocks, geometry);
        thr::Progress_t progress;
        AdmPhaseChange_t phases;
        WriteAdmImage(progress, phases, store, kinds, *disk);
    } catch (const dsk::DiskFull_t&) {
        NoRoom(messageBox, locationName);
    }
    if (cancel.IsCancelRequested())
        throw glo::Terminate_t{};
}

void ReadAdmFile(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                 const std::wstring& path, const ItemKinds_t& kinds, zgb::Database_t& store)
{
    const auto tell = [&](const std::wstring& text) {
        messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
    };
    try {
        const auto disk = glo::MakeSmart<dsk::Disk_t>(
            glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{path, dsk::FileMedia_t::Mode_t::Read}}, ReadCacheBlocks);
        progress.Advance(1);
        // The file medium knows no cancel of its own: a cancel is looked at once the image is open.
        if (cancel.IsCancelRequested())
            throw glo::Terminate_t{};
        thr::Progress_t own;
        AdmPhaseChange_t phases;
        ReadAdmImage(own, phases, *disk, kinds, store);
    } catch (const dsk::BadStream_t&) {
        tell(win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
        throw;
    } catch (const dsk::BadImageHeader_t&) {
        // Our disk layer has an error of its own for a directory that names a block beyond its partition; for the
        // user that is a card that cannot be read, as a stream that breaks off is.
        tell(win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
        throw;
    } catch (const fil::BadFilePosition_t&) {
        tell(win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
        throw;
    } catch (const adm::InvalidFileFormat_t&) {
        tell(win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
        throw;
    } catch (const adm::VersionMismatch_t&) {
        tell(win::ResourceString_t{userdata::strings::CardTooNew}.Format(win::VersionInfo_t::Get().GetProductName()));
        throw;
    }
}

void WriteGpxFile(const zgb::Database_t& store, const ItemKinds_t& kinds, const std::wstring& path)
{
    // The writer passes the listings through their stylesheet when the copy holds any. That stylesheet gives the
    // file back as it was, so the second pass in place for the listings of the whole store would change nothing.
    gpxex::WriteGpxFile(path, *FilteredCopy(store, kinds), true);
}

void WriteGpxFile(const zgb::Database_t& store, const ItemKinds_t& kinds, const std::wstring& path,
                  const thr::CancelRequested_t& cancel)
{
    if (!gpxex::WriteGpxFile(path, *FilteredCopy(store, kinds), cancel, true))
        throw glo::Terminate_t{};
}

void ReadGpxFile(thr::Progress_t& progress, const std::wstring& path, const ItemKinds_t& kinds, zgb::Database_t& store)
{
    AddGpxFile(progress, path, store);
    FilterStoreByItemKinds(store, kinds);
}

void ReadKwxFiles(thr::Progress_t& progress, const std::wstring& pattern, const ItemKinds_t& kinds,
                  zgb::Database_t& store, tui::MessageBoxIntf_t& messageBox, const MSTORTransferIntf_t& unit)
{
    std::vector<std::wstring> files;
    for (win::FoundFile_t found{pattern}; found.IsFound(); found.FindNext()) {
        if (found.IsDirectory())
            continue;
        // A link on the unit may lead anywhere on the computer, whose files are not the unit's to hand over.
        if (std::wstring path = ConfineToUnit(unit, found.GetPath()); !path.empty() && IsOfSaneSize(path))
            files.push_back(std::move(path));
    }
    for (const std::wstring& path : files) {
        const win::SmartTempFile_t converted{L"tmp"};
        // A file that is no history, whether the stylesheet or the reading of its result finds out, is named.
        try {
            xsl::TransformXml(path, converted.GetPath(), kwx::stylesheets::ToGpxForDevices);
            AddGpxFile(progress, converted.GetPath(), store);
        } catch (const glo::XsltException_t&) {
            // Through the worker's box, which shows it on the user-interface thread: no other thread may open a
            // window.
            messageBox.Show(win::ResourceString_t{userdata::strings::FilesFailed}.Format(path), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        } catch (const gpxex::InvalidGpxFile_t&) {
            messageBox.Show(win::ResourceString_t{userdata::strings::FilesFailed}.Format(path), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        }
    }
    FilterStoreByItemKinds(store, kinds);
}

std::wstring ConfineToUnit(const MSTORTransferIntf_t& unit, const std::wstring& fullPath)
{
    const std::wstring relative = unit.GetRelativePath(fullPath);
    if (relative == fullPath)
        return {};
    return unit.GetFullPath(relative);
}

std::wstring DescribeNothingReceived(const ItemKinds_t& kinds)
{
    std::vector<std::wstring> words;
    const std::pair<int, const win::String_t*> table[] = {{Maps, &userdata::strings::MapsWord},
                                                          {Waypoints, &userdata::strings::WaypointsWord},
                                                          {Routes, &userdata::strings::RoutesWord},
                                                          {Tracks, &userdata::strings::TracksWord}};
    for (const auto& [kind, word] : table) {
        if (kinds.contains(kind))
            words.push_back(win::ResourceString_t{*word}.GetText());
    }
    const win::String_t* sentences[] = {&userdata::strings::NothingOfOne, &userdata::strings::NothingOfTwo,
                                        &userdata::strings::NothingOfThree, &userdata::strings::NothingOfFour};
    glo::Assert(!words.empty());
    return win::ResourceString_t{*sentences[words.size() - 1]}.Format(words);
}

} // namespace zdx
