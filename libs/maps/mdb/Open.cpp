#include "mdb/WorkArea.h"

#include "mdb/impl/Bytes.h"

#include <cctype>
#include <cstring>
#include <string>

using namespace mdb::impl;

namespace {

constexpr MDB_rect_type EmptyRect{static_cast<std::int32_t>(0xBFFFFFFF), 0x7FFFFFFF,
                                  static_cast<std::int32_t>(0xBFFFFFFF), 0x7FFFFFFF};

void CopyName(char (&target)[11], const char* name)
{
    std::memset(target, 0, sizeof target);
    if (name)
        std::strncpy(target, name, sizeof target - 1);
}

bool AnyOpen(const MDB_work_area_tag_type* w)
{
    return w->tree.file || w->region.file || w->label.file || w->network.file || w->network.walkFile || w->nod.file ||
           w->nod.walkFile || w->sort.file || w->dem.file;
}

} // namespace

const MDB_rect_type* MDB_empty_rect()
{
    return &EmptyRect;
}

MDB_work_area_tag_type::MDB_work_area_tag_type()
{
    MDB_clear_work_area(this);
}

// Closing frees all that the work area holds; nothing reads it afterwards, so it is not cleared again.
MDB_work_area_tag_type::~MDB_work_area_tag_type()
{
    MDB_close_map(this);
}

void MDB_clear_nod_state(MDB_nod_state_type* nod);

void MDB_clear_dem_state(MDB_dem_state_type* dem)
{
    *dem = MDB_dem_state_type{};
}

void MDB_clear_sort_handle(MDB_sort_type* sort)
{
    *sort = MDB_sort_type{};
}

void MDB_clear_search_state(MDB_work_area_tag_type* w)
{
    w->currentLevel = 0;
    w->activeFilter = nullptr;
    for (auto* filter : {&w->pointFilter, &w->lineFilter, &w->areaFilter}) {
        filter->SetMode(mpl::Criteria_t::Exclude);
        filter->Clear();
    }
    // Not zeros: a window of zeros is the point at 0, 0, and a zero exclusion rectangle would exclude the objects
    // there. A walk that nobody gave a window sees the whole map, and excludes nothing.
    w->window = MDB_world_rect;
    w->exclusion = EmptyRect;
    w->pointWalk = w->areaWalk = w->lineWalk = 0;
    w->walkKindMask = 0;
    w->progress = nullptr;
    w->progressUser = nullptr;
    w->lineCallback = w->areaCallback = nullptr;
    w->lineUser = w->areaUser = nullptr;
    w->secondCallback = w->secondUser = nullptr;
    w->options = 0;
    w->shownTypes = 0;
    w->plainRoads = false;
    w->sizeFilter = false;
    w->sizeThreshold = 0;
}

void MDB_clear_work_area(MDB_work_area_tag_type* w)
{
    CopyName(w->mapName, nullptr);
    CopyName(w->sortName, nullptr);
    w->database = nullptr;
    w->mapId = 0;
    w->bounds = {};
    w->tree = MDB_tree_part_type{};
    w->subdivision = MDB_subdivision_state_type{};
    w->region = MDB_region_part_type{};
    w->label = MDB_label_part_type{};
    w->network = MDB_network_part_type{};
    MDB_clear_nod_state(&w->nod);
    MDB_clear_sort_handle(&w->sort);
    MDB_clear_dem_state(&w->dem);
    MDB_clear_search_state(w);
    for (auto& cursor : w->cursors)
        cursor.position = 0;
    for (auto& presence : w->presence)
        MDB_clear_list(&presence);
    w->closing[0] = w->closing[1] = 0;
}

void MDB_clear_list(MDB_presence_type* list)
{
    *list = MDB_presence_type{};
}

MDB_status_type MDB_open_gmp(MDB_file_type* file, const char* mapName, const char* extension,
                             mpl::MapsDatabaseIntf_t* database, std::uint32_t* offset)
{
    *offset = 0;
    // Without a maps database there is nothing to ask or open from, and without a name nothing to open: a bad
    // argument, not a crash.
    if (!database || !mapName || !extension)
        return MDB_error;
    if (!database->KeepsContainers())
        return static_cast<MDB_status_type>(mpl::MdbFileOpenInImage(database, file, std::string(mapName) + extension));
    // The second letter chooses the slot; an extension without one (empty, or just the dot) names none, and the
    // third letter is read only behind an N, where it may be the terminating zero. The letter is looked at before
    // the container is opened rather than after: a bad one gives 1 either way, as the open hook reports each of
    // its failures as 1, and the container is not opened only to be closed again.
    std::uint32_t slot = 0;
    switch (extension[0] ? std::toupper(static_cast<unsigned char>(extension[1])) : 0) {
    case 'T':
        slot = 25;
        break;
    case 'R':
        slot = 29;
        break;
    case 'L':
        slot = 33;
        break;
    case 'N':
        slot = std::toupper(static_cast<unsigned char>(extension[2])) == 'O' ? 41 : 37;
        break;
    case 'D':
        slot = 45;
        break;
    case 'M':
        slot = 49;
        break;
    default:
        return MDB_error;
    }
    if (auto status = mpl::MdbFileOpenInImage(database, file, std::string(mapName) + ".GMP"))
        return static_cast<MDB_status_type>(status);
    std::uint8_t head[25] = {};
    std::uint8_t entry[4] = {};
    MDB_status_type status = ReadAt(*file, 0, 0, head, sizeof head);
    if (status == MDB_ok) {
        // The header length is signed: one past 0x7FFF is negative, and no slot lies below it.
        const std::int32_t length = S16(head);
        if ((U16(head + 12) & 0x7FFF) != 1 || (U32(head + 21) & 7) > 1 || static_cast<std::int32_t>(slot) >= length)
            status = MDB_error;
        else
            status = ReadAt(*file, 0, slot, entry, 4);
        // A slot of zero names no table.
        if (status == MDB_ok && U32(entry) == 0)
            status = MDB_error;
    }
    if (status != MDB_ok) {
        mpl::MdbFileClose(file);
        return status;
    }
    *offset = U32(entry);
    return MDB_ok;
}

MDB_status_type MDB_open_named_srt(MDB_work_area_tag_type* w)
{
    if (!w->sortName[0])
        return MDB_ok;
    return MDB_open_srt_in_image(w, (std::string(w->sortName) + ".SRT").c_str());
}

MDB_status_type MDB_open_dem(MDB_work_area_tag_type* w)
{
    MDB_clear_dem_state(&w->dem);
    if (MDB_open_gmp(&w->dem.file, w->mapName, ".DEM", w->database, &w->dem.base) != MDB_ok) {
        MDB_clear_dem_state(&w->dem);
        return MDB_ok;
    }
    w->dem.fileSize = FileSize(w->dem.file);
    const auto status = MDB_read_dem_header(w, 0);
    if (status != MDB_ok) {
        mpl::MdbFileClose(&w->dem.file);
        MDB_clear_dem_state(&w->dem);
        return status == MDB_not_found ? MDB_ok : status;
    }
    return MDB_ok;
}

void MDB_free_cursor_buffers(MDB_search_cursor_type* cursor)
{
    for (auto*& buffer : cursor->buffers) {
        MDB_free(&buffer);
        buffer = nullptr;
    }
}

void MDB_close_map(MDB_work_area_tag_type* w)
{
    for (auto& cursor : w->cursors)
        MDB_free_cursor_buffers(&cursor);
    for (MDB_file_type* file : {&w->region.file, &w->label.file, &w->network.file, &w->network.walkFile, &w->nod.file,
                                &w->nod.walkFile, &w->sort.file, &w->dem.file})
        mpl::MdbFileClose(file);
    for (int i = 0; i < 4; ++i) {
        w->region.tables[i] = {};
        w->region.tableLoading[i] = false;
    }
    w->subdivision = MDB_subdivision_state_type{};
    w->region.block = {};
    w->label.page = MDB_page_window_type{};
    w->label.dictionary = {};
    w->label.dictionaryRead = false;
    w->label.extraEntries = {};
    w->label.extraEntriesRead = false;
    mpl::MdbFileClose(&w->tree.file);
    w->mapId = 0;
}

MDB_status_type MDB_open_map(MDB_work_area_tag_type* w, const char* mapName, const char* sortName,
                             mpl::MapsDatabaseIntf_t* database)
{
    if (AnyOpen(w))
        MDB_close_map(w);
    MDB_clear_work_area(w);
    CopyName(w->mapName, mapName);
    CopyName(w->sortName, sortName);
    w->database = database;
    std::uint32_t mapId = 0;
    std::uint8_t headerFlags = 0;
    MDB_status_type status = MDB_open_tre(w, &mapId, &headerFlags);
    if (status == MDB_ok)
        status = MDB_open_rgn(w);
    if (status == MDB_ok)
        status = MDB_open_lbl(w);
    if (status == MDB_ok)
        status = MDB_open_net(w);
    if (status != MDB_ok) {
        MDB_close_map(w);
        return status;
    }
    if (MDB_open_nod(&w->nod, w->mapName, database, nullptr, 0) == MDB_ok) {
        w->tree.flags = (w->tree.flags & ~0x20u) | ((w->nod.flags & 0x100) ? 0x20u : 0);
    } else {
        // A routing-node file that opened but failed its checks is closed again here: left open, it would make a
        // map that cannot route report itself routable.
        mpl::MdbFileClose(&w->nod.file);
        mpl::MdbFileClose(&w->nod.walkFile);
        MDB_clear_nod_state(&w->nod);
    }
    status = MDB_open_named_srt(w);
    if (status == MDB_ok)
        status = MDB_open_dem(w);
    if (status != MDB_ok) {
        MDB_close_map(w);
        return status;
    }
    MDB_reset_search_state(w);
    w->mapId = mapId;
    return MDB_ok;
}

void MDB_reset_search_state(MDB_work_area_tag_type* w)
{
    // The whole world, and an exclusion that holds no point: zeros would be the point 0,0, and exclude what lies
    // there.
    w->window = MDB_world_rect;
    w->exclusion = EmptyRect;
    w->currentLevel = w->tree.lowestLevel;
    w->activeFilter = nullptr;
    for (auto* filter : {&w->pointFilter, &w->lineFilter, &w->areaFilter})
        MDB_clear_type_filter(filter);
    w->secondCallback = nullptr;
    w->secondUser = nullptr;
    w->closing[0] = w->closing[1] = 0;
}

namespace {

bool Eligible(const MDB_work_area_tag_type* w, int level)
{
    return level >= 0 && level < MDB_level_count && w->tree.firstSubdivision[level] != 0 &&
           !(w->tree.levelMask >> level & 1);
}

} // namespace

std::uint8_t MDB_select_level(MDB_work_area_tag_type* w, std::uint8_t wantedBits, std::int16_t step)
{
    const auto& tree = w->tree;
    int current = tree.lowestLevel;
    for (int level = tree.lowestLevel; level < tree.highestLevel; ++level) {
        if (!Eligible(w, level))
            continue;
        current = level;
        if (tree.displayBits[level] <= wantedBits)
            break;
    }
    const auto eligibleBeyond = [&](int from, int direction) {
        for (int level = from + direction; level >= 0 && level < MDB_level_count; level += direction)
            if (Eligible(w, level))
                return true;
        return false;
    };
    for (int left = step; left > 0 && eligibleBeyond(current, 1);) {
        ++current;
        if (Eligible(w, current))
            --left;
    }
    for (int left = -step; left > 0 && eligibleBeyond(current, -1);) {
        --current;
        if (Eligible(w, current))
            --left;
    }
    w->currentLevel = static_cast<std::uint8_t>(current);
    return tree.displayBits[current];
}

void MDB_set_type_filter(mpl::Criteria_t* filter, const std::uint16_t* types, std::uint32_t count)
{
    filter->Clear();
    filter->SetMode(mpl::Criteria_t::Include);
    for (std::uint32_t i = 0; i < count; ++i)
        filter->AddType(types[i]);
}

void MDB_clear_type_filter(mpl::Criteria_t* filter)
{
    filter->SetMode(mpl::Criteria_t::Exclude);
    filter->Clear();
}
