#pragma once

#include "dsk/Media.h"
#include "glo/SmartPtr.h"
#include "mpl/MapsDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dsk {
class Directory_t;
}

namespace thr {
class CancelRequested_t;
}

namespace tdb {
class Product_t;
struct Family_t;
} // namespace tdb

namespace mpl {

/// Shared handle of an opened maps database: a folder of tiles, a tile's disk image, or bytes in memory. Copies
/// share the database; the engine keeps a plain pointer to it (`Get`) in the work area of every map opened from
/// it, and each `Map_t` keeps a copy of the handle, so the database lives as long as its maps. Every operation
/// asserts that the handle is set. One thread at a time.
class MapsDatabase_t {
public:
    MapsDatabase_t() = default;
    explicit MapsDatabase_t(std::shared_ptr<MapsDatabaseIntf_t> database) : database_(std::move(database)) {}

    bool IsSet() const { return database_ != nullptr; }
    MapsDatabaseIntf_t* Get() const;

    /// True when its tiles keep their subfiles in one container "<name>.GMP".
    bool IsGmpProduct() const;

    /// The names of its maps (eight digits), sorted.
    void ListMaps(std::vector<std::string>& maps) const;
    std::vector<std::string> GetMapNames() const;

    /// Every subfile ("12345678.TRE", "FAMILY.MDR"...), sorted; the search indexes (".MDR"); the sort tables
    /// (".SRT").
    std::vector<std::string> GetSubfileNames() const;
    std::vector<std::string> GetIndexNames() const;
    std::vector<std::string> GetSortTableNames() const;

    /// Copies a subfile, under the same name, into a directory of a disk image. Throws `MapException_t` for a
    /// subfile that the database does not hold, and what the image throws.
    void CopySubfile(std::string_view name, const dsk::Directory_t& directory) const;

    /// Writes a subfile to a host file, beside it first and then renamed. Throws `MapException_t` for a subfile
    /// that the database does not hold and `fil::FileError_t` when the file cannot be written.
    void ExportSubfile(std::string_view name, const std::wstring& hostPath) const;

    friend bool operator==(const MapsDatabase_t&, const MapsDatabase_t&) = default;

private:
    std::shared_ptr<MapsDatabaseIntf_t> database_;
};

/// The maps of a host folder: each tile either a folder named by its eight digits, or its subfiles (or its
/// container) lying in the folder itself. Throws `MapException_t` when the folder does not exist.
MapsDatabase_t OpenFolderDatabase(const std::wstring& folder);

/// The subfiles in the root directory of the first partition of a disk image file, which is opened read-only.
/// Throws `MapException_t` ("File not found looking for image " and the path) when the file is missing, and
/// `dsk::BadStream_t` for a damaged image.
MapsDatabase_t OpenImageDatabase(const std::wstring& imagePath);

/// Where one tile of an installed product lies (`mpl/Layout.h`): the folder or image of `tileName` in the
/// product's own folder; the product's base map path for its base map's name.
std::wstring GetTilePath(const tdb::Product_t& product, std::string_view tileName);

/// Opens the product's storage of one tile. While the product's folder lies on a removable drive that does not
/// answer, asks `prompter` (the prompt text with "%s" for the drive) at most once every 20 seconds and tries again;
/// throws `fil::MediaUnavailable_t` when the prompter gives up, `glo::Terminate_t` when `cancel` asks, and
/// `MapException_t` ("File not found looking for image " and the path) when the tile is missing. `prompter` may be
/// null: then a missing medium throws at once.
MapsDatabase_t OpenTileDatabase(const tdb::Product_t& product, std::string_view tileName,
                                const std::wstring& promptText, std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                                const thr::CancelRequested_t& cancel);

/// Opens the maps database of an installed product for one tile. Throws `MapException_t` ("Image: " and the
/// name) when the product directory has no such product, and as `OpenTileDatabase`. `secondName` is not used.
MapsDatabase_t OpenMapsDatabase(std::uint32_t productId, std::string_view tileName, std::string_view secondName = {});

/// The files of the family's search index (its folder, the disk image that its "MDR" setting names, or the folder
/// of its index file). Throws
/// `MapException_t` ("Error finding MDR image file.") when the family names none or the folder is missing.
MapsDatabase_t OpenFamilyDatabase(const tdb::Family_t& family, const thr::CancelRequested_t& cancel);

} // namespace mpl
