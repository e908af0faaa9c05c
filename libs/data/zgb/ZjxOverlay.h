#pragma once

#include "geo/Box.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Raster-tile overlays: one raster-tile file each, with what the store keeps of it, and the tiles that overlays of
// old store versions kept as image files of their own in the application data folder.
namespace zgb {

class FileDescription100to143_t;
class GroundOverlay100to143_t;
class OverlayData100to143_t;
class ReadContext_t;

/// A level of a raster-tile file, kept as the file gives it.
struct ZjxLevelDescription_t {
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::int32_t value = 0;

    friend bool operator==(const ZjxLevelDescription_t&, const ZjxLevelDescription_t&) = default;
};

/// A tile set of a raster-tile file, kept as the file gives it; `key` is its key in the overlay's map.
struct ZjxTileSetDescription_t {
    std::uint32_t first = 0;
    std::uint32_t key = 0;
    geo::Box_t bounds;
    std::uint32_t third = 0;
    glo::Optional_t<glo::Time_t> time;
    std::uint32_t values[3] = {0, 0, 0};
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const ZjxTileSetDescription_t&, const ZjxTileSetDescription_t&) = default;
};

class ZjxOverlayData_t {
public:
    /// What the state of the tiles is.
    static constexpr std::int32_t AllTilesPresent = 4;
    static constexpr std::int32_t SomeTilesFailed = 3;
    static constexpr std::int32_t SomeTilesMissing = 1;
    static constexpr std::int32_t TileFileMissing = 0;

    ZjxOverlayData_t() = default;
    /// For a raster-tile file entered into a store; the tile state follows from the counts.
    ZjxOverlayData_t(const std::wstring& filePath, const std::wstring& identifier, const std::wstring& first,
                     const std::wstring& second, const std::wstring& third, std::int16_t fileValue,
                     const geo::Box_t& bounds, const std::map<std::uint32_t, ZjxLevelDescription_t>& levels,
                     const std::map<std::uint32_t, ZjxTileSetDescription_t>& tileSets, std::int32_t fileNumber,
                     bool flag2, std::int32_t tileCount, std::int32_t presentCount, std::int32_t failedCount,
                     bool flag3, std::int32_t fileValue2);
    /// From an overlay of a store file before version 1.44; asserts that it holds a file description.
    explicit ZjxOverlayData_t(const OverlayData100to143_t& old);

    /// Deletes the tile folder when no file is left in it at any depth. Never throws.
    void DeleteTileFolder() const;
    /// Deletes the local copy of the file when it lies below the application data folder. Never throws.
    void DeleteFileCopy() const;

    /// A tile folder or file path that leads out of the application data folder fails the stream.
    void Read(ReadContext_t& context);

    std::vector<std::string> tileIds;
    /// Relative to the application data folder.
    std::wstring tileFolder;
    std::wstring identifier;
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::int16_t fileValue = 0;
    geo::Box_t bounds;
    std::map<std::uint32_t, ZjxLevelDescription_t> levels;
    std::map<std::uint32_t, ZjxTileSetDescription_t> tileSets;
    bool tilesHaveTexts = true;
    glo::Optional_t<glo::Time_t> time;
    glo::Optional_t<std::string> narrowText;
    std::int32_t fileNumber = 2;
    std::int32_t tileState = AllTilesPresent;
    bool flag2 = false;
    glo::Optional_t<std::int32_t> number;
    glo::Optional_t<std::wstring> wideText;
    glo::Optional_t<std::wstring> filePath;
    std::int32_t tileCount = 0;
    std::int32_t presentCount = 0;
    std::int32_t failedCount = 0;
    bool flag3 = false;
    std::int32_t fileValue2 = 15;
};

class ZjxTile_t {
public:
    static constexpr std::int32_t Prepared = 4;
    static constexpr std::int32_t PrepareFailed = 3;

    ZjxTile_t() = default;
    /// From the tile part of a ground overlay of a store file before version 1.44; asserts that it has one.
    explicit ZjxTile_t(const GroundOverlay100to143_t& old);

    /// The application data folder and the file name, or the full path; asserts that there is one of them.
    const std::wstring& GetPath();
    bool HasPath() const { return !fullPath_.empty() || !fileName_.empty(); }
    bool IsAvailable();
    void UpdateFileSize();
    /// Kind 4 prepares the image.
    void SetKind(std::int32_t kind);
    /// Cuts the image to the clip bounds and drops the prefix of its file; kind 3 when that fails.
    void Prepare();
    void Crop();
    /// Rewrites the file without its first two bytes, through a temporary file. Throws `gdi::BadImageStream_t`
    /// for a file that cannot be read or holds at most one byte.
    void StripImagePrefix(const std::wstring& path);

    /// The tile record of store files before version 1.44. A name or path that leads out of the application data
    /// folder fails the stream.
    void ReadOld(ReadContext_t& context);

    std::int32_t GetKind() const { return kind_; }
    void SetFileName(const std::wstring& name);
    const std::wstring& GetFileName() const { return fileName_; }
    bool IsRelative() const { return relative_; }

    /// The image file's size; the stored form of this record holds 32 bits of it.
    std::uint64_t fileSize = 0;
    double value = 0;
    std::int32_t number = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    /// UTF-8.
    std::string text;
    geo::Box_t imageBounds;
    geo::Box_t clipBounds;
    geo::Box_t currentBounds;

private:
    std::wstring fileName_;
    std::wstring fullPath_;
    bool relative_ = true;
    std::int32_t kind_ = 0;
    bool available_ = false;
};

} // namespace zgb
