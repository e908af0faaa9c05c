#pragma once

#include "mdb/Dem.h"
#include "mdb/Readers.h"
#include "mdb/Sort.h"
#include "mpl/Criteria.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// The work area of one open map tile, owned by the caller; the engine's readers fill it and walk through it.
// A tile is a set of subfiles with one map name: TRE (levels and subdivisions), RGN (geometry), LBL (labels),
// and optionally NET (roads), NOD (routing), DEM (elevation) and the sort description; they are separate files
// of a maps database or lie in one container "<name>.GMP". Every offset that the readers use is counted from
// the start of the subfile's own header.
//
// The work area holds three `mpl::Criteria_t`: it is cleared field by field (`MDB_clear_work_area`), never with
// memset, and is not copied. One thread at a time.

inline constexpr int MDB_level_count = 9;    ///< level numbers 0 (finest) to 8
inline constexpr int MDB_kind_count = 5;     ///< points, indexed points, lines, areas, routing roads
inline constexpr int MDB_extended_kinds = 3; ///< extended areas, lines, points
inline constexpr int MDB_precision_streams = 6;

/// A subfile section as a header describes it.
struct MDB_section_type {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t recordSize = 0;
    std::uint32_t count = 0; ///< length / record size; 0 when the record size is 0
    std::uint32_t flags = 0;
};

/// A type overview of the TRE subfile: one record per type, in type order.
struct MDB_overview_type {
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
    std::uint16_t recordSize = 0;
};

enum MDB_overview_index { MDB_lines, MDB_areas, MDB_points, MDB_ext_lines, MDB_ext_areas, MDB_ext_points };

/// Where a walk reads the objects of one kind of the loaded subdivision.
struct MDB_kind_cursor_type {
    std::uint32_t start = 0;
    std::uint32_t current = 0;
    std::uint32_t size = 0;
    std::uint16_t item = 1; ///< the number of the next object, from 1
};

struct MDB_tree_part_type {
    MDB_file_type file = nullptr;
    std::uint32_t base = 0; ///< the TRE header inside its file
    std::uint16_t headerLength = 0;
    std::uint32_t subdivisionOffset = 0;
    std::uint16_t subdivisionCount = 0;
    std::uint16_t levelMask = 0xFFFF; ///< bit n: level n is absent or inherited
    std::uint16_t firstSubdivision[MDB_level_count] = {};
    std::uint16_t levelSubdivisions[MDB_level_count] = {};
    std::uint8_t resolutionBits[MDB_level_count] = {};
    std::uint8_t displayBits[MDB_level_count] = {};
    std::uint8_t lowestLevel = 0;
    std::uint8_t highestLevel = 0;
    struct {
        std::uint16_t recordSize = 0;
        std::uint32_t recordsMinusOne = 0;
        std::uint32_t firstCovered = 0;
        std::uint32_t offset = 0;
        std::uint32_t flags = 0;
    } extended;
    std::uint16_t priority = 0;
    std::uint8_t priorityClass = 0;
    std::uint32_t flags = 0;
    MDB_overview_type overviews[6];
    std::uint8_t overviewBytes[3] = {};
    std::uint8_t byte206 = 0;
    std::uint16_t creationYear = 0;
    std::uint8_t creationMonth = 0;
};

/// The subdivision whose record is loaded, and the cursors of its sections.
struct MDB_subdivision_state_type {
    std::uint16_t loaded = 0; ///< 0: none
    std::uint8_t level = 0;
    std::uint8_t bits = 0;
    std::uint32_t blockOffset = 0;
    std::uint16_t blockSize = 0;
    std::uint8_t kinds = 0; ///< bit 0 points, 1 indexed points, 2 lines, 3 areas, 4 routing roads
    bool lastChild = false;
    bool extendedLoaded = false;
    std::uint16_t firstChild = 0;
    scposn_type centre;
    MDB_rect_type bounds;
    std::uint8_t extraBits = 0;
    std::uint32_t extendedStart[MDB_extended_kinds + MDB_precision_streams] = {};
    std::uint32_t extendedSize[MDB_extended_kinds + MDB_precision_streams] = {};
    std::uint32_t extendedMask = 0;
    std::uint16_t opened = 0; ///< the subdivision whose cursors are set up
    MDB_kind_cursor_type cursors[MDB_kind_count];
    MDB_kind_cursor_type extendedCursors[MDB_extended_kinds];
    MDB_kind_cursor_type precisionCursors[MDB_precision_streams];
    std::uint16_t walk[MDB_level_count] = {}; ///< the subdivision reached at each level; 0 not started
};

struct MDB_region_part_type {
    MDB_file_type file = nullptr;
    /// The block of the subdivision whose sections are open: its records and coordinate streams are read from
    /// here. It lies in a page of the file's when one holds it whole (pages live as long as the file), in `blockCopy`
    /// otherwise.
    std::span<const std::uint8_t> block;
    std::vector<std::uint8_t> blockCopy;
    std::uint32_t base = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataLength = 0;
    struct {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t words[5] = {};
    } extended[MDB_extended_kinds]; ///< areas, lines, points
    std::uint32_t words[2] = {};
    std::uint32_t flags = 0;
    struct {
        std::uint16_t length = 0;
        std::uint32_t offset = 0;
        std::uint32_t words[2] = {};
    } precision;
    /// Records 0 to 3 of the table store, each read once; `tableLoading` marks a read that failed.
    std::array<std::vector<std::uint8_t>, 4> tables;
    bool tableLoading[4] = {};
    /// Where the table store's records lie, each found once, as far as the store was asked for: file offset and
    /// size with the count, for the store at `offset` and `length`.
    struct {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> records;
    } tableIndex;
    /// The table store's record of the extended types' property layouts, read once (Attributes.h).
    std::vector<std::uint8_t> propertyLayouts;
    bool propertyLayoutsRead = false;
};

/// The cache page that the last label was read from, kept while its file is open: labels stored one after the
/// other mostly lie in the same page.
struct MDB_page_window_type {
    MDB_file_type file = nullptr;
    std::uint32_t offset = 0; ///< the file offset at `bytes`
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0; ///< from `offset` to the page's end
};

struct MDB_label_part_type {
    MDB_file_type file = nullptr;
    MDB_page_window_type page;
    std::uint32_t base = 0;
    std::uint16_t headerLength = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataLength = 0;
    std::uint8_t shift = 0;
    std::uint8_t coding = 0;
    std::uint16_t codePage = 1252;
    MDB_section_type countries, regions, cities, poiIndex, poiTypes, zips, highways, exits, highwayData;
    std::uint8_t countryFlags = 0;
    std::uint8_t regionFlag = 0;
    std::uint8_t cityFlag = 0;
    bool citiesIndexed = false; ///< bit 31 of the city section's flags is clear
    struct {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint8_t shift = 0;
        std::uint32_t flags = 0;
    } poiProperties;
    std::uint16_t sortIds[2] = {};
    std::uint32_t sortOffset = 0;
    std::uint32_t sortLength = 0;
    std::uint32_t sortWords[2] = {};
    /// The sections from header offset 192 on, in header order, as the table of the label header lists them.
    MDB_section_type later[24];
    std::uint32_t laterWords[24] = {};
    std::uint32_t blockTableEnd = 0; ///< the end value of the block table (header offset 406)
    /// The word dictionary of prefix-coded labels and the entry table of the labels' extra parts, each read on
    /// first use and kept until the map is closed.
    std::vector<std::uint8_t> dictionary;
    bool dictionaryRead = false;
    std::vector<std::uint8_t> extraEntries;
    bool extraEntriesRead = false;
};

struct MDB_network_part_type {
    MDB_file_type file = nullptr;     ///< positioned reads
    MDB_file_type walkFile = nullptr; ///< sequential walks
    std::uint32_t base = 0;
    std::uint16_t headerLength = 0;
    MDB_section_type roads, segments, sortedRoads, packedRoads, roadIndex;
    bool sortedRoadsInBits = false; ///< the sorted-road table's record size counts bits
    std::uint8_t roadShift = 0;
    std::uint8_t segmentShift = 0;
    std::uint8_t packedShift = 0;
    std::uint8_t houseNumberWidth = 0;
    bool houseNumberWidthValid = false;
    std::uint32_t words[3] = {};
    std::uint32_t roadClasses = 0;
    std::uint32_t flags = 0;
    std::uint8_t levelIndex[MDB_level_count] = {};
};

inline constexpr std::uint32_t MDB_none_road = 0xFFFFFFFF;

struct MDB_nod_state_type {
    MDB_file_type file = nullptr;
    MDB_file_type walkFile = nullptr;
    std::uint32_t base = 0;
    std::uint16_t headerLength = 0;
    MDB_section_type nodes, roadData, boundary;
    std::uint32_t flags = 0;
    std::uint8_t nodeShift = 0;
    std::uint8_t byte34 = 0;
    std::uint16_t value35 = 0;
    std::uint8_t low3 = 0;
    std::uint32_t words[2] = {};
    MDB_section_type later[2];
    std::uint32_t networkWord = 0; ///< non-zero: roads are reached through the node network
    std::uint32_t laterWords[2] = {};
    std::uint16_t trailingLength = 0;
    std::uint32_t trailing[4] = {};
    std::uint8_t cache[64] = {};
    std::int32_t cursors[8] = {};
    std::uint8_t table[192] = {};
    std::uint8_t cacheBytes[3] = {};
    std::uint8_t lastByte = 0;
    /// The road record, index range and class record caches of the node readers (Nodes.h), made on first use.
    std::shared_ptr<struct MDB_node_caches_type> caches;
    std::uint32_t road = MDB_none_road; ///< the road number that the node-road reader reads
    std::uint32_t segment = 0;          ///< and its segment
    /// The node-road item list of the open subdivision (Walks): the group being read and the item read last.
    struct {
        std::uint32_t group = 0;      ///< the next group's start in the list, just past the group read
        std::uint32_t position = 0;   ///< the next item's byte in the list
        std::uint32_t bit = 0;        ///< and bit, for 10-bit items
        std::uint32_t rank = 0;       ///< the next item's rank within the group
        std::uint32_t counts[3] = {}; ///< 1-byte, 10-bit and 2-byte items of the group
        std::uint32_t node = 0;       ///< the group's road number
        std::uint32_t first = 1;      ///< the 1-based item number of the group's first item
        std::uint32_t arc = 0;        ///< the last item: arc number and flag
        std::uint32_t flag = 0;
    } items;
};

/// Called by the line and area readers with state 0 before the geometry and 2 after it; a non-zero result
/// ends the read with it. Setting `*state` to 2 in the first call asks for the geometry.
using MDB_feature_callback_type = std::uint32_t (*)(struct MDB_work_area_tag_type* workArea, std::uint32_t* state,
                                                    std::uint32_t kind, void* feature, std::uint32_t flags, void* user);

/// A type whose subtypes in `mask` belong to one extended kind (bit `kind` of a subdivision's kinds mask).
struct MDB_kind_pair_type {
    std::uint16_t type = 0;
    std::uint8_t kind = 0;
    std::uint32_t mask = 0;
};

/// The types of one kind present at one level, kept by the caller between walks.
struct MDB_presence_type {
    std::int16_t level = -1; ///< the level it was filled for; -1 none
    std::vector<std::uint16_t> types;
    std::vector<std::uint32_t> masks;
    std::vector<MDB_kind_pair_type> pairs;
};

/// A search cursor of the feature searches; its three heap buffers belong to it (MDB_alloc) until
/// `MDB_free_cursor_buffers`.
struct MDB_search_cursor_type {
    std::uint32_t position = 0;
    void* buffers[3] = {};
};

/// Asked by the long searches (nearest points, nearest lines, junctions and others): an answer of 0 stops those that
/// heed it with status 4, any other lets them go on. The point, line and area walks themselves never ask.
using MDB_progress_type = std::uint32_t (*)(void* user);

struct MDB_work_area_tag_type {
    MDB_work_area_tag_type();
    ~MDB_work_area_tag_type();
    MDB_work_area_tag_type(const MDB_work_area_tag_type&) = delete;
    MDB_work_area_tag_type& operator=(const MDB_work_area_tag_type&) = delete;

    // Identity
    char mapName[11] = {};
    char sortName[11] = {};
    mpl::MapsDatabaseIntf_t* database = nullptr;
    std::uint32_t mapId = 0; ///< 0 when closed
    MDB_rect_type bounds;

    MDB_tree_part_type tree;
    MDB_subdivision_state_type subdivision;
    MDB_region_part_type region;
    MDB_label_part_type label;
    MDB_network_part_type network;
    MDB_nod_state_type nod;
    MDB_sort_type sort;
    MDB_dem_state_type dem;

    // Search state
    std::uint8_t currentLevel = 0;
    mpl::Criteria_t* activeFilter = nullptr;
    mpl::Criteria_t pointFilter;
    mpl::Criteria_t lineFilter;
    mpl::Criteria_t areaFilter;
    MDB_rect_type window;
    MDB_rect_type exclusion;
    std::uint32_t pointWalk = 0; ///< subdivision << 16 | bit 15 extended pass | index
    std::uint32_t areaWalk = 0;  ///< the identifier of the last area handed out
    std::uint32_t lineWalk = 0;
    std::uint32_t walkKindMask = 0; ///< extended kinds that the walk's filter needs; 0 all
    MDB_progress_type progress = nullptr;
    void* progressUser = nullptr;
    MDB_feature_callback_type lineCallback = nullptr;
    void* lineUser = nullptr;
    MDB_feature_callback_type areaCallback = nullptr;
    void* areaUser = nullptr;
    void* secondCallback = nullptr;
    void* secondUser = nullptr;
    std::uint32_t options = 0;    ///< MDB_include_extended_areas, MDB_include_extended_lines
    std::uint32_t shownTypes = 0; ///< bit 0 shows type 0x139, bit 1 type 0x13A
    bool plainRoads = false;      ///< road records link to further records by themselves
    /// The size filter of extended lines: a line whose size word (the first field of its reference list) gives a
    /// length below the threshold is left out of walks and reads. Off unless the caller sets it.
    bool sizeFilter = false;
    std::uint32_t sizeThreshold = 0;
    MDB_search_cursor_type cursors[3];
    MDB_presence_type presence[3]; ///< of lines, areas and points
    std::uint32_t closing[2] = {};
};

inline constexpr std::uint32_t MDB_include_extended_areas = 1;
inline constexpr std::uint32_t MDB_include_extended_lines = 2;

/// The empty rectangle, which contains nothing.
const MDB_rect_type* MDB_empty_rect();
inline constexpr MDB_rect_type MDB_world_rect{0x40000000, 0x7FFFFFFF, static_cast<std::int32_t>(0xC0000000),
                                              static_cast<std::int32_t>(0x80000000)};

/// Opens one tile from the database: TRE, RGN and LBL must be there and well formed (else their status, and
/// nothing stays open); NET, NOD and DEM may be missing; a sort description that is named must open. Closes
/// what the work area held before. The names are cut to 10 characters.
MDB_status_type MDB_open_map(MDB_work_area_tag_type* workArea, const char* mapName, const char* sortName,
                             mpl::MapsDatabaseIntf_t* database);
/// Harmless on a closed work area.
void MDB_close_map(MDB_work_area_tag_type* workArea);

/// Opens `<map name><extension>`, or the map's container and finds the subfile in it; `*offset` receives where
/// the subfile's header starts.
MDB_status_type MDB_open_gmp(MDB_file_type* file, const char* mapName, const char* extension,
                             mpl::MapsDatabaseIntf_t* database, std::uint32_t* offset);

/// `headerFlags` (may be null) receives the header's flags byte (offset 13), 0 when the header cannot be read.
MDB_status_type MDB_open_tre(MDB_work_area_tag_type* workArea, std::uint32_t* mapId, std::uint8_t* headerFlags);
MDB_status_type MDB_open_rgn(MDB_work_area_tag_type* workArea);
MDB_status_type MDB_open_lbl(MDB_work_area_tag_type* workArea);
/// Always 0: a map without a usable road network has none.
MDB_status_type MDB_open_net(MDB_work_area_tag_type* workArea);
/// `table` (`tableSize` words, at most 8 filled) may be null.
MDB_status_type MDB_open_nod(MDB_nod_state_type* nod, const char* mapName, mpl::MapsDatabaseIntf_t* database,
                             std::uint32_t* table, std::uint32_t tableSize);
MDB_status_type MDB_open_named_srt(MDB_work_area_tag_type* workArea);
MDB_status_type MDB_open_dem(MDB_work_area_tag_type* workArea);

/// The map id of a tree header too short to hold one: the number after the name's colon (or the whole name),
/// else a count of minutes from the creation date (`date`: month, day, hour, minute, second).
std::uint32_t MDB_map_id_from_name(const char* mapName, const std::uint8_t date[5]);
/// True for the one tree header, by its creation date and words at 69 and 116, whose maps take a fixed priority;
/// `header` holds the 207 bytes fetched from the header's start, whatever its stored length.
bool MDB_is_special_tre(const std::uint8_t* header);

/// Whole world, nothing excluded, the finest level, no filters.
void MDB_reset_search_state(MDB_work_area_tag_type* workArea);
/// Chooses the current level for the wanted resolution, then moves `step` eligible levels coarser (positive) or
/// finer (negative); returns the chosen level's display bits.
std::uint8_t MDB_select_level(MDB_work_area_tag_type* workArea, std::uint8_t wantedBits, std::int16_t step);

/// Frees the cursor's buffers that are set and clears their pointers.
void MDB_free_cursor_buffers(MDB_search_cursor_type* cursor);

void MDB_set_type_filter(mpl::Criteria_t* filter, const std::uint16_t* types, std::uint32_t count);
void MDB_clear_type_filter(mpl::Criteria_t* filter);

void MDB_clear_work_area(MDB_work_area_tag_type* workArea);
void MDB_clear_nod_state(MDB_nod_state_type* nod);
void MDB_clear_dem_state(MDB_dem_state_type* dem);
void MDB_clear_sort_handle(MDB_sort_type* sort);
void MDB_clear_search_state(MDB_work_area_tag_type* workArea);
/// Empties a feature list, the types of one kind present at a level: no level, no types.
void MDB_clear_list(MDB_presence_type* list);
