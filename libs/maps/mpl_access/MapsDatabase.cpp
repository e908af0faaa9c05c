/*
 * Finds where a product's tile or a family's search index lies on disk and opens it as a database
 * of named subfiles, either a folder or a disk image. The open functions look at what is at the
 * path, pick the matching implementation and wrap it in a `MapsDatabase_t`, whose methods pass
 * calls on to it. A missing removable medium is reported apart from a missing file, and a tile can
 * be waited for while a prompter asks for its medium. Image access is serialized by a lock in each
 * image database.
 */
#include "mpl_access/MapsDatabase.h"

#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/FileBuffer.h"
#include "dsk/Partition.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/ThreadSafety.h"
#include "glo/fil/FileError.h"
#include "glo/win/Drives.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl_access/FileMedia.h"
#include "tdb/Family.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

namespace mpl {

namespace {

// Only the name is put in upper case, so the extension must be given in upper case: ".GMP" matches
// tile.gmp, ".gmp" would match nothing.
bool EndsWithNoCase(std::string_view name, std::string_view extension)
{
    return name.size() >= extension.size() && UpperName(name.substr(name.size() - extension.size())) == extension;
}

// The error code overload makes a missing path or an unreadable drive come out as false instead of
// an exception; `OpenTileDatabase` relies on that to go on polling.
bool IsFolder(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::is_directory(win::ToSystemPath(path), error);
}

bool IsFile(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(win::ToSystemPath(path), error);
}

/// A folder database that tells containers from separate subfiles by what lies in it.
std::shared_ptr<MapsDatabaseIntf_t> MakeFolderDatabase(const std::wstring& folder)
{
    // This first database serves only to list the names, because the kind is an argument of the
    // constructor. A single container among the files decides for the whole folder.
    FolderMapsDatabase_t plain(folder, false);
    const auto names = plain.ListSubfiles();
    const bool containers =
        std::any_of(names.begin(), names.end(), [](const std::string& name) { return EndsWithNoCase(name, ".GMP"); });
    return std::make_shared<FolderMapsDatabase_t>(folder, containers);
}

/// The files in the root directory of an image's first partition, each read whole when opened: a tile's subfiles
/// are small beside the memory of the program, and a copy leaves the image free for the next reader. The copies of
/// a map may open on other threads, so the image is read under a lock.
class ImageMapsDatabase_t : public MapsDatabaseIntf_t {
public:
    explicit ImageMapsDatabase_t(const std::wstring& path)
        : disk_(glo::MakeSmart<dsk::Disk_t>(glo::SmartPtr_t<dsk::Media_t>(glo::MakeSmart<FileMedia_t>(
                                                path, FileMedia_t::ReadOnly, std::wstring_view{}, nullptr)),
                                            CacheBlocks))
    {
        // Must come before `ListSubfiles`, which reads partition 0 without checking that it
        // exists.
        if (disk_->GetPartitionCount() == 0)
            throw dsk::BadStream_t(L"The image has no partition: " + path);
        const auto names = ListSubfiles();
        containers_ = std::any_of(names.begin(), names.end(),
                                  [](const std::string& name) { return EndsWithNoCase(name, ".GMP"); });
    }

    bool KeepsContainers() const override { return containers_; }

    // Null when the image has no such file. The lock covers the search and the read; the source
    // returned works on its own copy and needs no lock afterwards.
    std::unique_ptr<MdbSourceIntf_t> OpenSubfile(std::string_view name) override
    {
        const glo::Lock_t guard{lock_};
        const auto root = disk_->GetPartition(0).GetRootDirectory();
        auto* buffer = FindNoCase(root, name);
        if (!buffer)
            return nullptr;
        dsk::File_t file(*buffer, *disk_);
        file.Open(dsk::File_t::Mode_t::Read);
        auto bytes = std::make_shared<std::string>(file.GetSize(), '\0');
        const auto read = file.ReadAt(0, bytes->data(), static_cast<std::uint32_t>(bytes->size()));
        // After a short read the copy is cut to the bytes that arrived, so that no zero filling
        // passes for file content.
        bytes->resize(read);
        return MakeMemorySource(std::move(bytes));
    }

    /// Copies the named file into a directory of another image through the file system's pieces, so that none of
    /// it is held whole. False when the image has no such file.
    bool CopyTo(std::string_view name, const dsk::Directory_t& directory)
    {
        // Held for the whole copy, so other readers of this image wait until it ends.
        const glo::Lock_t guard{lock_};
        const auto root = disk_->GetPartition(0).GetRootDirectory();
        auto* buffer = FindNoCase(root, name);
        if (!buffer)
            return false;
        dsk::File_t source(*buffer, *disk_);
        source.Open(dsk::File_t::Mode_t::Read);
        // Opened only once the source is found, so a missing name leaves no new file in the target
        // directory.
        dsk::File_t target(glo::ToWide(name, glo::DefaultCodePage), directory, dsk::File_t::Mode_t::Write);
        target.CopyFrom(source);
        target.Close();
        return true;
    }

    std::vector<std::string> ListMaps() const override
    {
        std::vector<std::string> maps;
        for (const auto& name : ListSubfiles())
            if (EndsWithNoCase(name, containers_ ? ".GMP" : ".TRE"))
                maps.push_back(name.substr(0, name.find('.')));
        // Cutting the names can upset the order of `ListSubfiles`: AB-1.TRE sorts before AB.TRE,
        // but AB sorts before AB-1. `std::unique` drops only neighbours, so the names are sorted
        // again first.
        std::sort(maps.begin(), maps.end());
        maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
        return maps;
    }

    // Takes the lock itself, so `ListMaps` and the constructor call it without holding the lock.
    // Directories are left out.
    std::vector<std::string> ListSubfiles() const override
    {
        const glo::Lock_t guard{lock_};
        std::vector<std::string> names;
        const auto root = disk_->GetPartition(0).GetRootDirectory();
        for (auto& file : root)
            if (!file.IsDirectory())
                names.push_back(glo::ToNarrow(file.GetName(), glo::DefaultCodePage));
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static constexpr std::uint32_t CacheBlocks = 64;

    // Both names are compared in upper case and the first match wins. The callers hold the lock,
    // since the directory belongs to the disk.
    static dsk::FileBuffer_t* FindNoCase(const dsk::Directory_t& directory, std::string_view name)
    {
        const auto wanted = UpperName(name);
        for (auto& file : directory)
            if (UpperName(glo::ToNarrow(file.GetName(), glo::DefaultCodePage)) == wanted)
                return &file.GetFileBuffer();
        return nullptr;
    }

    // Mutable because the listing methods are const and still have to lock.
    mutable glo::Mutex_t lock_;
    glo::SmartPtr_t<dsk::Disk_t> disk_ GLO_GUARDED_BY(lock_);
    // Set in the constructor and not changed afterwards, so it is read without the lock.
    bool containers_ = false;
};

// Builds the exception and leaves the throwing to the caller.
MapException_t NoSuchFile(std::string_view name)
{
    return MapException_t(L"The map database has no file " + glo::ToWide(name, glo::DefaultCodePage));
}

// Throws for a missing file, and returns only the bytes that were read when the source gives fewer
// than its size.
std::string ReadWhole(MapsDatabaseIntf_t& database, std::string_view name)
{
    auto source = database.OpenSubfile(name);
    if (!source)
        throw NoSuchFile(name);
    std::string bytes(source->GetSize(), '\0');
    bytes.resize(source->ReadAt(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    return bytes;
}

std::vector<std::string> WithExtension(const std::vector<std::string>& names, std::string_view extension)
{
    std::vector<std::string> kept;
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [&](const std::string& name) { return EndsWithNoCase(name, extension); });
    return kept;
}

// Tells a medium that may come back from a file that is simply missing; any other drive type
// counts as fixed.
bool OnRemovableDrive(const std::wstring& path)
{
    const auto type = win::GetDriveType(path);
    return type == win::DriveType_t::Removable || type == win::DriveType_t::CdRom;
}

} // namespace

// The methods below reach the database through this, so using a handle without one asserts.
MapsDatabaseIntf_t* MapsDatabase_t::Get() const
{
    glo::Assert(database_ != nullptr);
    return database_.get();
}

bool MapsDatabase_t::IsGmpProduct() const
{
    return Get()->KeepsContainers();
}

void MapsDatabase_t::ListMaps(std::vector<std::string>& maps) const
{
    maps = Get()->ListMaps();
}

std::vector<std::string> MapsDatabase_t::GetMapNames() const
{
    return Get()->ListMaps();
}

std::vector<std::string> MapsDatabase_t::GetSubfileNames() const
{
    return Get()->ListSubfiles();
}

std::vector<std::string> MapsDatabase_t::GetIndexNames() const
{
    return WithExtension(GetSubfileNames(), ".MDR");
}

std::vector<std::string> MapsDatabase_t::GetSortTableNames() const
{
    return WithExtension(GetSubfileNames(), ".SRT");
}

// Throws `MapException_t` when the database has no such file, before a target file is made.
void MapsDatabase_t::CopySubfile(std::string_view name, const dsk::Directory_t& directory) const
{
    // An image's files are read whole when opened; copied, they go from image to image piece by piece.
    if (auto* image = dynamic_cast<ImageMapsDatabase_t*>(Get())) {
        if (!image->CopyTo(name, directory))
            throw NoSuchFile(name);
        return;
    }
    const auto source = Get()->OpenSubfile(name);
    if (!source)
        throw NoSuchFile(name);
    dsk::File_t file(glo::ToWide(name, glo::DefaultCodePage), directory, dsk::File_t::Mode_t::Write);
    // In pieces: a tile's subfile may be larger than what a transfer should hold in memory.
    std::array<std::uint8_t, dsk::File_t::PieceSize> piece{};
    // Advances by what was read, not by what was asked for: a subfile of two and a half pieces
    // takes three full reads, the last one cut to the half that remains.
    for (std::uint32_t at = 0; at < source->GetSize();) {
        const std::uint32_t count =
            source->ReadAt(at, piece.data(), std::min<std::uint32_t>(piece.size(), source->GetSize() - at));
        // A source that gives nothing before its stated end would otherwise keep the loop going
        // forever.
        if (count == 0)
            break;
        file.Write(piece.data(), count);
        at += count;
    }
    file.Close();
}

void MapsDatabase_t::ExportSubfile(std::string_view name, const std::wstring& hostPath) const
{
    // Read completely before the host file is touched, so a missing subfile throws without
    // changing what is at the path.
    const auto bytes = ReadWhole(*Get(), name);
    win::WriteFileSafely(hostPath, std::string_view(bytes));
}

MapsDatabase_t OpenFolderDatabase(const std::wstring& folder)
{
    if (!IsFolder(folder))
        throw MapException_t(L"No map folder " + folder);
    return MapsDatabase_t(MakeFolderDatabase(folder));
}

// A file that is there but has no partition passes this check and throws `dsk::BadStream_t` from
// the constructor instead.
MapsDatabase_t OpenImageDatabase(const std::wstring& imagePath)
{
    if (!IsFile(imagePath))
        throw MapException_t(L"File not found looking for image " + imagePath);
    return MapsDatabase_t(std::make_shared<ImageMapsDatabase_t>(imagePath));
}

// Only works out the path; whether anything is there is for the caller to check. The base map may
// lie outside the product's directory, so its name is tried first.
std::wstring GetTilePath(const tdb::Product_t& product, std::string_view tileName)
{
    const auto name = glo::ToWide(tileName, glo::DefaultCodePage);
    const auto& baseMap = product.GetBaseMapPath();
    if (!baseMap.empty()) {
        auto trimmed = win::ToForwardSlashes(baseMap);
        while (trimmed.size() > 1 && trimmed.back() == L'/')
            trimmed.pop_back();
        // The comparison is exact, including case. For a base map path of Maps/00012345/ the tile
        // name 00012345 matches, and the path is returned as stored, with its slash.
        if (glo::ToNarrow(win::SplitPath_t(trimmed).GetFileName(), glo::DefaultCodePage) == tileName)
            return baseMap;
    }
    const auto folder = win::WithTrailingSlash(product.GetDirectory());
    // Products from the registry keep each tile in an image file, so the extension is added; for
    // the others the tile's bare name is the last part of the path.
    if (product.GetStorageKind() == static_cast<std::int32_t>(tdb::Origin_t::Registry))
        return folder + name + std::wstring(layout::TileImageExtension);
    return folder + name;
}

MapsDatabase_t OpenTileDatabase(const tdb::Product_t& product, std::string_view tileName,
                                const std::wstring& promptText, std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                                const thr::CancelRequested_t& cancel)
{
    constexpr auto PromptInterval = std::chrono::seconds(20);
    constexpr auto RetryPause = std::chrono::milliseconds(500);
    const auto path = GetTilePath(product, tileName);
    glo::Optional_t<std::chrono::steady_clock::time_point> lastPrompt;
    // Each round looks for the tile again, so a medium inserted during a prompt or a pause is
    // found without another question.
    for (;;) {
        thr::ThrowIfCancelled(cancel);
        if (IsFolder(path))
            return MapsDatabase_t(MakeFolderDatabase(path));
        if (IsFile(path))
            return OpenImageDatabase(path);
        const auto& folder = product.GetDirectory();
        // Waiting helps only when the medium itself is absent. If the product's folder is there,
        // or the drive is not removable, the tile is really missing.
        if (IsFolder(folder) || !OnRemovableDrive(folder))
            throw MapException_t(L"File not found looking for image " + path);
        if (!prompter)
            throw fil::MediaUnavailable_t(L"The map medium is not there: " + folder);
        const auto now = std::chrono::steady_clock::now();
        // Between prompts the path is tried every half second. A prompt shown at 0 s and answered
        // at 5 s is followed by tries until 20 s, then by the next prompt.
        if (lastPrompt && now - *lastPrompt < PromptInterval) {
            thr::Delay(RetryPause, cancel);
            continue;
        }
        // Taken before the prompt is shown, so the time spent answering counts toward the
        // interval; after an answer at 25 s one try follows, and if it fails the next prompt comes
        // at once.
        lastPrompt = now;
        if (prompter->Prompt(promptText, win::GetMountPoint(folder)) == dsk::MediaPrompterIntf_t::Answer_t::GiveUp)
            throw fil::MediaUnavailable_t(L"The map medium is not there: " + folder);
    }
}

MapsDatabase_t OpenMapsDatabase(std::uint32_t productId, std::string_view tileName, std::string_view)
{
    const auto& directory = tdb::ProductDir_t::Instance();
    // Checked here so that an unknown product gives a `MapException_t` like other failures to
    // open, not the directory's own exception.
    if (!directory.HasProduct(productId))
        throw MapException_t(L"Image: " + glo::ToWide(tileName, glo::DefaultCodePage));
    const thr::CancelRequestedFunctor_t never;
    return OpenTileDatabase(directory.GetProduct(productId), tileName, {}, nullptr, never);
}

// Cancellation is looked at once, on entry; nothing here waits or prompts.
MapsDatabase_t OpenFamilyDatabase(const tdb::Family_t& family, const thr::CancelRequested_t& cancel)
{
    thr::ThrowIfCancelled(cancel);
    glo::Optional_t<std::wstring> folder;
    // The `mdr` path wins when both are present and may name an image or a folder. The `idx` path
    // names a file, so only its folder is used: Maps/a.idx gives Maps.
    if (family.mdr.IsPresent())
        folder = *family.mdr;
    else if (family.idx.IsPresent())
        folder = win::SplitPath_t(*family.idx).GetFolder();
    if (!folder)
        throw MapException_t(L"Error finding MDR image file.");
    // The mapping application names the disk image that holds the family's search index and sort table.
    if (family.mdr.IsPresent() && IsFile(*folder))
        return OpenImageDatabase(*folder);
    if (!IsFolder(*folder)) {
        // Lets a caller tell a medium that can be inserted from an index that is not installed,
        // although both carry the same text.
        if (OnRemovableDrive(*folder))
            throw fil::MediaUnavailable_t(L"Error finding MDR image file.");
        throw MapException_t(L"Error finding MDR image file.");
    }
    return MapsDatabase_t(MakeFolderDatabase(*folder));
}

} // namespace mpl
