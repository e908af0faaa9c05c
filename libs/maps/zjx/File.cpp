/*
 * Parses a raster-tile overlay file into header, supplemental info, levels and tiles. The order is
 * fixed: the header's version decides which later fields exist, the level records wait for the
 * supplemental info to supply their numbers, and the tile tables come last, through a second
 * reader, at the offsets that the levels hold. The helpers report bad data by failing the stream,
 * and the methods of `File_t` test the stream and throw.
 */
#include "zjx/File.h"

#include "zjx/Exceptions.h"
#include "zjx/FileReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace zjx {

namespace {

// A quarter of the circle: 2^32 units go round the globe, so 2^30 of them are 90 degrees.
constexpr std::int32_t MaxLatitude = 1 << 30;
constexpr std::size_t OpaqueBlockSize = 788;
constexpr std::string_view EndMarker = "Hovrin";
/// Metres in one semicircle along the equator.
constexpr double MetresPerSemicircle = 40075016.68557844 / 4294967296.0;

bool IsLatitude(std::int32_t latitude)
{
    return latitude >= -MaxLatitude && latitude <= MaxLatitude;
}

/// The rectangle north, east, south, west; a latitude out of range fails the stream.
geo::Box_t ReadRectangle(bin::istream& in)
{
    const auto north = in.Get<std::int32_t>();
    const auto east = in.Get<std::int32_t>();
    const auto south = in.Get<std::int32_t>();
    const auto west = in.Get<std::int32_t>();
    if (!in)
        return {};
    if (!IsLatitude(north) || !IsLatitude(south)) {
        // Puts a bad latitude on the same path as a short read, so that callers need only test the
        // stream.
        in.SetFailed();
        return {};
    }
    return geo::Box_t({north, east}, {south, west});
}

// Needs the reader's version set beforehand, since records from version 4 on are longer. The level
// number stays 0 until `MatchLevels` gives it.
LevelInfo_t ReadLevel(FileReader_t& reader)
{
    bin::istream& in = reader.GetStream();
    LevelInfo_t level;
    in >> level.tileCount >> level.tableOffset >> level.scale;
    if (reader.GetVersion() >= 4)
        in >> level.value >> level.text;
    // The scale is in millimetres: 9331 is 9.331 m, which at about 0.00933 m a semicircle makes a
    // resolution of about 1000.
    level.resolution = level.scale * 0.001 / MetresPerSemicircle;
    return level;
}

/// An empty flag, then the north-east and south-west corners, each with an optional altitude that is dropped.
geo::Box_t ReadBoxWithAltitudes(bin::istream& in)
{
    // When the flag is set no corners follow, so nothing more may be read here.
    if (in.Get<std::uint8_t>() != 0 || !in)
        return {};
    std::int32_t corners[2][2] = {};
    for (auto& corner : corners) {
        in >> corner[0] >> corner[1];
        // The altitude is there only when its own flag is not zero, and must be read past to reach
        // the next corner.
        if (in.Get<std::uint8_t>() != 0)
            in.Get<double>();
        if (in && !IsLatitude(corner[0]))
            in.SetFailed();
    }
    if (!in)
        return {};
    return geo::Box_t({corners[0][0], corners[0][1]}, {corners[1][0], corners[1][1]});
}

glo::SmartPtr_t<TileInfo_t> ReadTileInfo(bin::istream& in)
{
    glo::SmartPtr_t<TileInfo_t> info = new TileInfo_t;
    in >> info->key >> info->state >> info->text;
    info->firstArea = ReadBoxWithAltitudes(in);
    info->secondArea = ReadBoxWithAltitudes(in);
    return info;
}

// The default location is taken at each call, so the exception names the check that failed and not
// this helper.
[[noreturn]] void Invalid(const std::wstring& path, std::wstring_view message = L"",
                          std::source_location where = std::source_location::current())
{
    throw InvalidFileException_t(path, message, where);
}

/// Gives the level numbers, smallest first, to the records in their order, as far as both reach.
template <class Records>
std::map<std::int32_t, LevelInfo_t> MatchLevels(Records& records, const std::set<std::int32_t>& numbers)
{
    std::map<std::int32_t, LevelInfo_t> matched;
    auto number = numbers.begin();
    // Three records against the numbers -1, 2 and 5 get them in that order; two records would get
    // -1 and 2. The records are moved from and are spent afterwards.
    for (auto record = records.begin(); record != records.end() && number != numbers.end(); ++record, ++number) {
        record->levelNumber = *number;
        matched.emplace(*number, std::move(*record));
    }
    return matched;
}

} // namespace

// The index holds iterators into the map, and a copied index would point into the other object's
// map. The tiles themselves are shared between the copies.
LevelTiles_t::LevelTiles_t(const LevelTiles_t& other) : tiles_(other.tiles_)
{
    for (auto tile = tiles_.cbegin(); tile != tiles_.cend(); ++tile)
        index_.Insert(tile);
}

bool LevelTiles_t::Insert(std::uint32_t key, const glo::SmartPtr_t<Tile_t>& tile)
{
    const auto [entry, inserted] = tiles_.try_emplace(key, tile);
    // A map's iterators stay valid as more entries come in, which lets the index keep this one.
    if (inserted)
        index_.Insert(entry);
    return inserted;
}

std::set<std::uint32_t> LevelTiles_t::Find(const geo::Box_t& box)
{
    std::set<std::uint32_t> keys;
    for (const Tiles_t::const_iterator& tile : index_.Find(box))
        keys.insert(tile->first);
    return keys;
}

void File_t::Load(const std::wstring& path)
{
    // Set before anything is read, as the methods below take the path of their exceptions from it.
    path_ = path;
    firstFreeKey_ = 0;
    levels_.clear();
    levelTiles_.clear();
    info_ = {};

    {
        // The block ends this reader before `ReadTiles` opens its own on the same path.
        FileReader_t reader(path);
        bin::ifstream& in = reader.GetStream();
        ReadHeader(reader);
        if (header_.version > 4)
            throw FutureFileException_t(path, L"");

        // The level table's records are matched to level numbers only once the supplemental info gives them.
        std::vector<LevelInfo_t> records;
        // The list grows record by record, so a count larger than the file can hold ends at the
        // first read that fails.
        for (std::uint32_t i = 0; i < header_.levelCount; ++i) {
            records.push_back(ReadLevel(reader));
            if (!in)
                Invalid(path);
        }
        const std::int64_t tableEnd = in.TellG();

        std::int64_t infoStart = tableEnd;
        if (header_.blockOffset != 0) {
            if (!in.SeekG(header_.blockOffset))
                Invalid(path);
            std::array<std::uint8_t, OpaqueBlockSize> block;
            in.ReadSome(block.data(), block.size());
            if (!in)
                Invalid(path);
            // The info follows the level table, or the block when that lies directly behind the
            // table. With the table ending at 200, a block at 200 read in full puts the info at
            // 200 + 788 = 988; a block elsewhere leaves it at 200.
            if (header_.blockOffset == tableEnd)
                infoStart = in.TellG();
        }
        if (!in.SeekG(infoStart))
            Invalid(path);
        try {
            ReadSupplementalInfo(reader);
        } catch (FileException_t& failure) {
            failure.SetPath(path);
            throw;
        }

        // Repeated numbers count once: descriptions for levels 1, 2 and 2 give two numbers, which
        // fails a header that announces three levels.
        if (info_.levelNumbers.size() != header_.levelCount)
            Invalid(path);
        levels_ = MatchLevels(records, info_.levelNumbers);

        if (header_.version >= 3) {
            std::string marker(EndMarker.size(), '\0');
            // The size is made signed before it is negated, as the unsigned value would wrap
            // round.
            if (!in.SeekGFrom(-static_cast<std::int64_t>(EndMarker.size()), bin::Origin_t::End) ||
                !in.Read(marker.data(), marker.size()) || marker != EndMarker)
                Invalid(path, L"Missing End of File");
        }
    }
    ReadTiles();
}

void File_t::ReadHeader(FileReader_t& reader)
{
    bin::istream& in = reader.GetStream();
    // Back to the defaults first: a file before version 4 has no `version4Value`, which then stays
    // 15 whatever an earlier load left.
    header_ = {};
    in >> header_.version >> header_.value4;
    reader.SetVersion(header_.version);
    if (in)
        header_.bounds = ReadRectangle(in);
    if (in) {
        in >> header_.levelCount;
        for (std::int32_t& value : header_.values28)
            in >> value;
        in >> header_.blockOffset;
        if (header_.version >= 4)
            in >> header_.version4Value;
    }
    if (!in)
        Invalid(path_);
}

void File_t::ReadSupplementalInfo(FileReader_t& reader)
{
    bin::istream& in = reader.GetStream();
    // The info has a version of its own, apart from the header's; 1 to 9 are read.
    const auto version = in.Get<std::uint32_t>();
    if (!in || version == 0)
        Invalid(path_);
    if (version > 9)
        throw FutureFileException_t(path_, L"Unknown supplemental info version");

    in >> info_.identifier >> info_.first >> info_.second >> info_.value16;
    if (version >= 2)
        in >> info_.third;
    const auto descriptions = in.Get<std::int32_t>();
    if (!in)
        Invalid(path_);
    // The count is signed, and a negative one reads as none.
    for (std::int32_t i = 0; i < descriptions; ++i) {
        LevelDescription_t description;
        in >> description.first >> description.second >> description.third >> description.levelNumber;
        if (!in)
            Invalid(path_);
        info_.levelNumbers.insert(description.levelNumber);
        // For a repeated level number the later description replaces the earlier one.
        info_.levelDescriptions.insert_or_assign(description.levelNumber, std::move(description));
    }
    // Older infos end here: `value32` keeps its default, and with no tile infos each tile gets a
    // key from the running counter.
    if (version < 8)
        return;

    in >> info_.value32;
    const auto supplementaryCount = in.Get<std::int32_t>();
    if (!in)
        Invalid(path_);
    std::vector<LevelInfo_t> records;
    for (std::int32_t i = 0; i < supplementaryCount; ++i) {
        // The length of these records too depends on the header's version, not on the info's.
        records.push_back(ReadLevel(reader));
        if (!in)
            Invalid(path_);
    }
    info_.supplementaryLevels = MatchLevels(records, info_.levelNumbers);

    const auto tileInfoCount = in.Get<std::int32_t>();
    if (!in)
        Invalid(path_);
    for (std::int32_t i = 0; i < tileInfoCount; ++i) {
        info_.tileInfos.push_back(ReadTileInfo(in));
        if (!in)
            Invalid(path_);
    }
}

void File_t::ReadTiles()
{
    FileReader_t reader(path_);
    reader.SetVersion(header_.version);
    bin::istream& in = reader.GetStream();
    firstFreeKey_ = static_cast<std::uint32_t>(info_.tileInfos.size());
    auto nextInfo = info_.tileInfos.cbegin();
    for (const auto& [number, level] : levels_) {
        if (!in.SeekG(level.tableOffset))
            Invalid(path_);
        // Added in 64 bits, so that two 32-bit counts cannot wrap. The supplementary tiles are
        // read on from the level's own, as one table.
        std::uint64_t count = level.tileCount;
        if (const auto supplementary = info_.supplementaryLevels.find(number);
            supplementary != info_.supplementaryLevels.end())
            count += supplementary->second.tileCount;
        // Filled in place rather than built apart and copied in: the index holds iterators into the level's own
        // map. Each level number comes once from the level map, which the load emptied, so no entry of an earlier
        // level stands in the way.
        LevelTiles_t& tiles = levelTiles_.try_emplace(number).first->second;
        for (std::uint64_t i = 0; i < count; ++i) {
            TileRecord_t record;
            record.bounds = ReadRectangle(in);
            in >> record.first >> record.second >> record.imageSize >> record.imageOffset;
            if (!in)
                Invalid(path_);
            glo::SmartPtr_t<TileInfo_t> info;
            // The infos are dealt out in file order across the levels, smallest level first. With
            // five infos and levels of 3 and 4 tiles, the first level takes three, the second
            // takes two, and its last two tiles get the keys 5 and 6.
            if (nextInfo != info_.tileInfos.cend())
                info = *nextInfo++;
            const std::uint32_t key = info ? static_cast<std::uint32_t>(info->key) : firstFreeKey_++;
            tiles.Insert(key, new Tile_t(L"", record, number, info));
        }
        // A level with tiles to read always enters its first, so no level that should hold tiles ends empty and
        // there is nothing further to check here.
    }
}

} // namespace zjx
