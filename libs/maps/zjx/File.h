#pragma once

#include "geo/Box.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "mat/SpatialIndex.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace gdi {
class DibSection_t;
}

// A raster-tile overlay file in memory: its header, its supplemental info, its levels and, per level, its tiles
// with a spatial index. The tile images are located by offset and size, never decoded.
namespace zjx {

class FileReader_t;

struct Header_t {
    std::uint32_t version = 4;
    std::int32_t value4 = 0;
    geo::Box_t bounds;
    std::uint32_t levelCount = 0;
    std::int32_t values28[4] = {0, 0, 0, 0};
    std::uint32_t blockOffset = 0;
    /// Only version 4 files carry it.
    std::int32_t version4Value = 15;
};

struct LevelInfo_t {
    std::uint32_t tileCount = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t scale = 0;
    double resolution = 0;
    std::int32_t levelNumber = 0;
    std::int32_t value = 0;
    std::wstring text;
};

struct LevelDescription_t {
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::int32_t levelNumber = 0;
};

class TileInfo_t : public glo::RefCounter_t {
public:
    std::int32_t key = 0;
    std::int32_t state = 0;
    std::string text;
    geo::Box_t firstArea;
    geo::Box_t secondArea;
};

struct SupplementalInfo_t {
    std::wstring identifier;
    /// Level numbers are signed 32-bit integers in the file, and its level records are matched to them smallest
    /// first: read as unsigned, a level -1 would come last and take the last record instead of the first. The maps
    /// by level number below are signed for the same reason.
    std::set<std::int32_t> levelNumbers;
    std::wstring first;
    std::wstring second;
    std::wstring third;
    std::uint16_t value16 = 0;
    std::map<std::int32_t, LevelDescription_t> levelDescriptions;
    std::int32_t value32 = 2;
    std::list<glo::SmartPtr_t<TileInfo_t>> tileInfos;
    std::map<std::int32_t, LevelInfo_t> supplementaryLevels;
};

struct TileRecord_t {
    geo::Box_t bounds;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t imageOffset = 0;
};

class Tile_t : public glo::RefCounter_t {
public:
    Tile_t(const std::wstring& name, const TileRecord_t& record, std::int32_t levelNumber,
           const glo::SmartPtr_t<TileInfo_t>& info)
        : name_(name), record_(record), levelNumber_(levelNumber), info_(info)
    {
    }

    const std::wstring& GetName() const { return name_; }
    const TileRecord_t& GetRecord() const { return record_; }
    std::int32_t GetLevelNumber() const { return levelNumber_; }
    /// Empty for a tile that the file gives no tile info.
    const glo::SmartPtr_t<TileInfo_t>& GetInfo() const { return info_; }
    /// The tile's decoded picture; empty, as nothing here decodes one (the import copies the stored bytes).
    const std::shared_ptr<const gdi::DibSection_t>& GetImage() const { return image_; }

private:
    std::wstring name_;
    TileRecord_t record_;
    std::int32_t levelNumber_;
    glo::SmartPtr_t<TileInfo_t> info_;
    std::shared_ptr<const gdi::DibSection_t> image_;
};

/// The tiles of one level by key, and their index. A copy builds an index of its own.
class LevelTiles_t {
public:
    using Tiles_t = std::map<std::uint32_t, glo::SmartPtr_t<Tile_t>>;

    LevelTiles_t() = default;
    LevelTiles_t(const LevelTiles_t& other);
    LevelTiles_t& operator=(const LevelTiles_t&) = delete;

    /// False, and nothing entered, when the level holds the key already.
    bool Insert(std::uint32_t key, const glo::SmartPtr_t<Tile_t>& tile);

    const Tiles_t& GetTiles() const { return tiles_; }
    /// The tiles whose bounds overlap the box.
    std::set<std::uint32_t> Find(const geo::Box_t& box);

private:
    struct BoundsRule_t {
        mat::IndexBox_t operator()(Tiles_t::const_iterator tile) const
        {
            return mat::IndexBox_t(tile->second->GetRecord().bounds);
        }
    };

    Tiles_t tiles_;
    mat::SpatialIndex_t<Tiles_t::const_iterator, BoundsRule_t> index_;
};

class File_t : public glo::RefCounter_t {
public:
    File_t() = default;

    /// Reads the file at the path in two passes, header to end marker and then the tile tables. Throws the
    /// exceptions of `Exceptions.h`, each with the path; a failed load leaves the object partly filled.
    void Load(const std::wstring& path);

    const Header_t& GetHeader() const { return header_; }
    const SupplementalInfo_t& GetSupplementalInfo() const { return info_; }
    const std::map<std::int32_t, LevelInfo_t>& GetLevels() const { return levels_; }
    const std::map<std::int32_t, LevelTiles_t>& GetLevelTiles() const { return levelTiles_; }
    std::map<std::int32_t, LevelTiles_t>& GetLevelTiles() { return levelTiles_; }
    const std::wstring& GetPath() const { return path_; }

private:
    void ReadHeader(FileReader_t& reader);
    void ReadSupplementalInfo(FileReader_t& reader);
    void ReadTiles();

    Header_t header_;
    SupplementalInfo_t info_;
    std::map<std::int32_t, LevelInfo_t> levels_;
    std::map<std::int32_t, LevelTiles_t> levelTiles_;
    std::wstring path_;
    std::uint32_t firstFreeKey_ = 0;
};

} // namespace zjx
