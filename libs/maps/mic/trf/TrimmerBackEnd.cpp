/*
 * Builds the trimmed traffic table of one run in two stages: first the kept records are gathered
 * in memory, then they are written section by section. Gathering scans the source's points country
 * by country, keeps those that lie on a selected map, and works off a stack of pending references
 * until what they lead to is loaded too. Writing depends on its order, because offsets, counts and
 * widths found by one section go into records of later ones. The shared state is the kept tables,
 * the label set, the point infos grouped by map id, and the new header, whose fields fill up as
 * sections end.
 */
#include "mic/trf/TrimmerBackEnd.h"

#include "mic/trf/Assert.h"
#include "mic/trf/Writer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace trf {
namespace {

// These bits of a point info's flags tell which of its references were read. They are tested
// before a reference becomes an index, since an absent one is -1 and would turn into an index near
// 2^32.
constexpr std::uint8_t LocationHasArea = 0x04;
constexpr std::uint8_t LocationHasRoad = 0x08;
constexpr std::uint8_t LocationHasFirstLocation = 0x10;
constexpr std::uint8_t LocationHasSecondLocation = 0x20;

// The same for a road info. A parent road needs two bits at once: the extended bit in the flags
// and the parent bit in the extension flags.
constexpr std::uint8_t RoadHasFirstRoad = 0x08;
constexpr std::uint8_t RoadHasSecondRoad = 0x10;
constexpr std::uint8_t RoadHasLocation = 0x20;
constexpr std::uint8_t RoadIsExtended = 0x40;
constexpr std::uint8_t ExtensionHasParent = 0x1;

/// The flags that the new file states: road references as they are (bit 0) and map info sizes (bit 1); bits 7 and
/// up are cleared.
constexpr std::uint32_t KeptFlags = 0x7F;
// Source flags of 0x84, for example, become (0x84 & 0x7F) | 0x3 = 0x07.
constexpr std::uint32_t NewFlags = 0x3;

// The point offset size minus 1 lies in the low two bits of a country's offset sizes; the road and
// area sizes above it must survive a change.
constexpr std::uint32_t PointOffsetSizeMask = 0x3;

// Header fields of the new file.
constexpr std::size_t HeaderLengthField = 0;
// Byte positions in the header. The offsets and sizes of areas and tables take four bytes and go
// through Set32; the two record sizes and the header length take two and go through Set16.
constexpr std::size_t TableAreaOffsetField = 23;
constexpr std::size_t TableAreaSizeField = 27;
constexpr std::size_t LabelTableOffsetField = 31;
constexpr std::size_t LabelTableSizeField = 35;
constexpr std::size_t InfoAreaOffsetField = 41;
constexpr std::size_t InfoAreaSizeField = 45;
constexpr std::size_t CountryTableOffsetField = 49;
constexpr std::size_t CountryRecordSizeField = 53;
constexpr std::size_t CountryTableSizeField = 55;
constexpr std::size_t MapTableOffsetField = 59;
constexpr std::size_t MapRecordSizeField = 63;
constexpr std::size_t MapTableSizeField = 65;
constexpr std::size_t FlagsField = 69;

constexpr std::uint32_t MapIdSize = 4;

/// The index of a reference as read (index + 1).
std::uint32_t IndexOf(Reference_t reference)
{
    // Reference 1 gives index 0. The caller must have found the reference present.
    return static_cast<std::uint32_t>(reference - 1);
}

} // namespace

// The ids must come in ascending, as Trimmer_t::Trim passes them: the selection built from them is
// searched by halving. Kept tables, labels and groups are added to and not cleared here, so one
// object serves one run.
void TRF_TrimmerBackEnd_t::Trim(const std::wstring& path, const std::vector<std::uint32_t>& mapIds,
                                ProgressCallback_t callback, void* context)
{
    callback_ = callback;
    context_ = context;
    total_ = CountPoints();
    current_ = 0;
    sourceMapIds_ = source_.ReadMapIds();
    RestrictSelection(mapIds);
    // Without a known map the run ends before a writer exists, so no file is made.
    if (selection_.empty()) {
        nothingWritten_ = true;
        ReportProgress(0, true);
        return;
    }
    // The kept records are taken in and written under this one check: a record, an info or a list of them that
    // cannot be allocated fails the run as the table's own failure, which the builders tell the user of.
    try {
        // Gathering comes before the writer is made, so that a selection on which no point lies
        // also leaves no file behind.
        Collect();
        if (tables_.empty()) {
            nothingWritten_ = true;
            ReportProgress(0, true);
            return;
        }
        nothingWritten_ = false;
        TRF_Writer_t writer{path};
        header_ = source_.GetHeader();
        // This first header takes the room in front of the sections while its offsets are still
        // the source's. The second one, after the sections, carries the offsets and sizes set on
        // the way.
        writer.WriteHeader(header_);
        WriteSections(writer);
        header_.Set32(FlagsField, (source_.GetHeader().GetFlags() & KeptFlags) | NewFlags);
        header_.Set16(HeaderLengthField, Header_t::Size);
        writer.WriteHeader(header_);
        writer.Close();
    } catch (const std::bad_alloc&) {
        throw Assert_t{"Out of memory"};
    }
    // Scanning the last point has already brought the count to the total, so this repeats the
    // final percentage once the file is closed. The callback can still answer false here and end
    // the run with Abort_t.
    ReportProgress(0, true);
}

std::uint32_t TRF_TrimmerBackEnd_t::CountPoints() const
{
    // Summed wide and held at the largest total: counts of a damaged file that add past 32 bits would otherwise wrap
    // to a small total, and the percentages passed to the callback would run past 100.
    std::uint64_t total = 0;
    // These are the points that Collect walks, one progress step for each, so the count ends at
    // this total.
    for (std::uint32_t i = 0; i < source_.GetHeader().GetCountryCount(); ++i)
        total += source_.ReadCountryRecord(i).locations.count;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
}

void TRF_TrimmerBackEnd_t::RestrictSelection(const std::vector<std::uint32_t>& mapIds)
{
    // A sorted copy, because the source's map table need not ascend, while sourceMapIds_ has to
    // keep the table's order: map segments refer to maps by their place in it.
    const std::vector<std::uint32_t> known = [&] {
        std::vector<std::uint32_t> sorted = sourceMapIds_;
        std::ranges::sort(sorted);
        return sorted;
    }();
    selection_.clear();
    // A map named twice is kept once: listed twice, the new map table would give it a second record whose range is
    // empty, and a reader that looks the map up by its id could take that one and find none of its infos.
    for (const std::uint32_t id : mapIds) {
        if (std::ranges::binary_search(known, id) && (selection_.empty() || selection_.back() != id))
            selection_.push_back(id);
    }
    // Maps a place in the source's map table to a place in the selection, or -1. With source ids
    // 9, 3, 5 and wanted ids 3, 5, 5, 7, the selection is 3, 5 and this list is -1, 0, 1.
    newIndexOfSourceMap_.assign(sourceMapIds_.size(), -1);
    for (std::size_t i = 0; i < sourceMapIds_.size(); ++i) {
        const auto found = std::ranges::lower_bound(selection_, sourceMapIds_[i]);
        if (found != selection_.end() && *found == sourceMapIds_[i])
            newIndexOfSourceMap_[i] = found - selection_.begin();
    }
}

bool TRF_TrimmerBackEnd_t::IsOnSelectedMap(const InfoTableRecord_t& info) const
{
    // An index past the source's map table counts as not selected. One kept segment is enough,
    // even when the point's other segments lie on dropped maps.
    return std::ranges::any_of(info.mapInfos, [&](const InfoRecordBase_t::MapInfo_t& entry) {
        return entry.sourceMapIndex < newIndexOfSourceMap_.size() && newIndexOfSourceMap_[entry.sourceMapIndex] >= 0;
    });
}

// Call this after RemapMapInfos: before it, the new indexes are still 0 and would name the first
// selected map. With selection 3, 5, 9 and segments at places 2 and 1, the result is 5. An info
// left without segments gives 0, the id of the group without a map.
std::uint32_t TRF_TrimmerBackEnd_t::SmallestMapId(const InfoTableRecord_t& info) const
{
    // The selection is ascending, so the smallest place is the smallest id.
    std::uint32_t smallest = UINT32_MAX;
    for (const InfoRecordBase_t::MapInfo_t& entry : info.mapInfos)
        smallest = std::min(smallest, entry.newMapIndex);
    return smallest < selection_.size() ? selection_[smallest] : 0;
}

// Points alone are scanned here; roads are reached through references, as are areas until
// CompleteTables adds the rest. Skipped points count as progress too.
void TRF_TrimmerBackEnd_t::Collect()
{
    for (std::uint32_t country = 0; country < source_.GetHeader().GetCountryCount(); ++country) {
        const CountryRecord_t record = source_.ReadCountryRecord(country);
        for (std::uint32_t j = 0; j < record.locations.count; ++j) {
            ScanPoint(record, j);
            ReportProgress(1);
        }
    }
}

void TRF_TrimmerBackEnd_t::ScanPoint(const CountryRecord_t& country, std::uint32_t index)
{
    auto record = std::make_unique<LocationRecord_t>();
    record->Read(source_, country, index);
    {
        // The first read uses a label set of its own, thrown away with the scratch info. Labels of
        // a point that is not kept would otherwise stay in labels_, and WriteLabels would copy
        // them into the new file.
        LabelSet_t scratchLabels;
        InfoTableRecord_t scratchInfo;
        scratchInfo.Read(source_, country, *record, scratchLabels);
        if (!IsOnSelectedMap(scratchInfo))
            return;
    }
    // A table joins the kept ones with its first kept point.
    const TableKey_t key = KeyOf(country);
    // Info records know their country by its source index; this entry lets FindNewCountry get from
    // there to the kept table.
    tableKeys_.try_emplace(country.index, key);
    Table_t& table = tables_.try_emplace(key).first->second;
    table.source = country;
    // An earlier point's reference may already have loaded this one, together with its own
    // references and its place in a group.
    if (table.points.contains(record->locationId))
        return;
    auto info = std::make_unique<InfoTableRecord_t>();
    info->Read(source_, country, *record, labels_);
    info->RemapMapInfos(newIndexOfSourceMap_);
    record->info = info.get();
    // The info object stays where it is when its pointer moves into the table, so the raw pointers
    // in the group and on the pending stack remain good as long as the table holds it.
    InfoTableRecord_t& attached = *info;
    // The key is read before the record moves into its entry: a call's arguments are evaluated in no fixed order.
    const auto id = record->locationId;
    table.points.emplace(id, KeptPoint_t{std::move(record), std::move(info), {}});
    pointInfosByMap_[SmallestMapId(attached)].push_back(&attached);
    PushReferences(attached);
    // Pending references are indexes into this country's tables and do not name the country, so
    // the stack must be empty before a point of another country is scanned.
    Follow(table);
}

// Loads a referenced point, whether or not it lies on a selected map, and returns its entry. The
// referrer keeps that pointer, so entries must not move while more are loaded; the index in it
// counts once Renumber has run. The record's own references go on the stack instead of being
// followed here, so long chains need no deep recursion, and a held record pushes nothing again, so
// circles end.
const NewEntry_t* TRF_TrimmerBackEnd_t::LoadPoint(Table_t& table, std::uint32_t index)
{
    auto record = std::make_unique<LocationRecord_t>();
    record->Read(source_, table.source, index);
    // A location id that is held already is that location (only a damaged table repeats one at another index): its
    // info is not read, since none of it is kept, and labels read from it would be written with nothing naming them.
    // Roads and areas are loaded the same way.
    if (const auto held = table.points.find(record->locationId); held != table.points.end())
        return &held->second.entry;
    auto info = std::make_unique<InfoTableRecord_t>();
    info->Read(source_, table.source, *record, labels_);
    // Asked before the remapping, which drops the segments of maps that are not kept.
    const bool onSelectedMap = IsOnSelectedMap(*info);
    info->RemapMapInfos(newIndexOfSourceMap_);
    record->info = info.get();
    InfoTableRecord_t& attached = *info;
    const auto id = record->locationId;
    KeptPoint_t& kept = table.points.emplace(id, KeptPoint_t{std::move(record), std::move(info), {}}).first->second;
    // A point that is here by reference alone goes into group 0, which is written first and gets a
    // map table record with the id 0.
    pointInfosByMap_[onSelectedMap ? SmallestMapId(attached) : 0].push_back(&attached);
    PushReferences(attached);
    return &kept.entry;
}

const NewEntry_t* TRF_TrimmerBackEnd_t::LoadRoad(Table_t& table, std::uint32_t index)
{
    auto record = std::make_unique<RoadRecord_t>();
    record->Read(source_, table.source, index);
    if (const auto held = table.roads.find(record->locationId); held != table.roads.end())
        return &held->second.entry;
    auto info = std::make_unique<InfoTableRoadRecord_t>();
    info->Read(source_, table.source, *record, labels_);
    record->info = info.get();
    InfoTableRoadRecord_t& attached = *info;
    const auto id = record->locationId;
    KeptRoad_t& kept = table.roads.emplace(id, KeptRoad_t{std::move(record), std::move(info), {}}).first->second;
    // Infos are written in this loading order, while road records follow the order of table.roads.
    // The two need not agree, as a record finds its info's new offset through its pointer.
    table.roadInfos.push_back(&attached);
    PushReferences(attached);
    return &kept.entry;
}

// Pushes no references: an area's parent is carried as the index read, which holds because
// CompleteTables brings in the table's remaining areas.
const NewEntry_t* TRF_TrimmerBackEnd_t::LoadArea(Table_t& table, std::uint32_t index)
{
    auto record = std::make_unique<AreaRecord_t>();
    record->Read(source_, table.source, index);
    if (const auto held = table.areas.find(record->locationId); held != table.areas.end())
        return &held->second.entry;
    auto info = std::make_unique<InfoTableAreaRecord_t>();
    info->Read(source_, table.source, *record, labels_);
    record->info = info.get();
    InfoTableAreaRecord_t& attached = *info;
    const auto id = record->locationId;
    KeptArea_t& kept = table.areas.emplace(id, KeptArea_t{std::move(record), std::move(info), {}}).first->second;
    table.areaInfos.push_back(&attached);
    return &kept.entry;
}

void TRF_TrimmerBackEnd_t::PushReferences(InfoTableRecord_t& info)
{
    const auto push = [&](std::uint8_t flag, Reference_t reference, Pending_t::Kind_t kind) {
        if (info.flags & flag)
            pending_.push_back({IndexOf(reference), kind, &info, nullptr});
    };
    push(LocationHasArea, info.areaReference, Pending_t::Area);
    push(LocationHasRoad, info.roadReference, Pending_t::Road);
    push(LocationHasFirstLocation, info.firstLocationReference, Pending_t::First);
    push(LocationHasSecondLocation, info.secondLocationReference, Pending_t::Second);
}

void TRF_TrimmerBackEnd_t::PushReferences(InfoTableRoadRecord_t& info)
{
    const auto push = [&](std::uint8_t flag, Reference_t reference, Pending_t::Kind_t kind) {
        if (info.flags & flag)
            pending_.push_back({IndexOf(reference), kind, nullptr, &info});
    };
    push(RoadHasFirstRoad, info.firstRoadReference, Pending_t::First);
    push(RoadHasSecondRoad, info.secondRoadReference, Pending_t::Second);
    push(RoadHasLocation, info.locationReference, Pending_t::Point);
    // The parent reference is 0-based as read, so it skips IndexOf: a parent of 7 means road 7,
    // where a first road reference of 7 means road 6.
    if ((info.flags & RoadIsExtended) && (info.extensionFlags & ExtensionHasParent))
        pending_.push_back({static_cast<std::uint32_t>(info.parentReference), Pending_t::ParentRoad, nullptr, &info});
}

void TRF_TrimmerBackEnd_t::Follow(Table_t& table)
{
    while (!pending_.empty()) {
        // The last reference pushed is taken first, so a point's second location, and what that
        // leads to, is loaded before its first location, road and area.
        const Pending_t next = pending_.back();
        pending_.pop_back();
        // Exactly one referrer must be set. It decides what a kind means: First is a location for
        // a point and a road for a road.
        Assert((next.pointReferrer == nullptr) != (next.roadReferrer == nullptr),
               "Location offset record invalid while traversing offsets");
        if (InfoTableRecord_t* point = next.pointReferrer) {
            switch (next.kind) {
            case Pending_t::First:
                point->firstLocationTarget = LoadPoint(table, next.index);
                break;
            case Pending_t::Second:
                point->secondLocationTarget = LoadPoint(table, next.index);
                break;
            case Pending_t::Road:
                point->roadTarget = LoadRoad(table, next.index);
                break;
            case Pending_t::Area:
                point->areaTarget = LoadArea(table, next.index);
                break;
            default:
                throw Assert_t{"Location offset record invalid while traversing offsets"};
            }
        } else {
            InfoTableRoadRecord_t* road = next.roadReferrer;
            switch (next.kind) {
            case Pending_t::Point:
                road->locationTarget = LoadPoint(table, next.index);
                break;
            case Pending_t::First:
                road->firstRoadTarget = LoadRoad(table, next.index);
                break;
            case Pending_t::Second:
                road->secondRoadTarget = LoadRoad(table, next.index);
                break;
            case Pending_t::ParentRoad:
                road->parentTarget = LoadRoad(table, next.index);
                break;
            default:
                throw Assert_t{"Location offset record invalid while traversing offsets"};
            }
        }
    }
}

void TRF_TrimmerBackEnd_t::ReportProgress(std::uint32_t step, bool finished)
{
    if (!callback_)
        return;
    // A finished run jumps to the total, whatever the count was.
    current_ = finished ? total_ : current_ + step;
    // Worked out in floating point and cut off: 2 points of 3 give 66. Without points the
    // percentage is 0, which avoids a division by zero.
    const int percent = total_ == 0 ? 0 : static_cast<int>(double{1.0} * current_ / total_ * 100);
    if (!callback_(static_cast<std::uint8_t>(percent), context_))
        throw Abort_t{};
}

// Writing

std::uint32_t TRF_TrimmerBackEnd_t::Position(const TRF_Writer_t& writer) const
{
    const std::int64_t position = writer.GetPosition();
    // Every offset of the file is 32 bits, and a writer whose stream failed has no position: either way the new
    // file could not be told where its sections lie.
    if (position < 0 || position > UINT32_MAX)
        throw Assert_t{"Failed to write to output file"};
    return static_cast<std::uint32_t>(position);
}

// The order matters. Completing the tables can add areas and labels, so it precedes numbering and
// label copying. Info records write new label offsets and record indexes, location records write
// info offsets, and the map table needs the group starts and the info size. Country records come
// last, since they hold the counts, bases, widths and table offsets found before.
void TRF_TrimmerBackEnd_t::WriteSections(TRF_Writer_t& writer)
{
    CompleteTables();
    Renumber();
    WriteLabels(writer);
    WriteInfoSection(writer);
    WriteLocationData(writer);
    WriteMapTable(writer);
    WriteCountryTable(writer);
}

void TRF_TrimmerBackEnd_t::CompleteTables()
{
    for (auto& [key, table] : tables_) {
        // The new country record starts as a copy of the source's, which carries over codes,
        // extents and coordinate width; the later steps replace counts, offsets and bases.
        table.written = table.source;
        // Areas that are already held are found by their id and left alone, so running over the
        // whole table adds just the absent ones.
        if (table.areas.size() < table.source.areas.count) {
            for (std::uint32_t area = 0; area < table.source.areas.count; ++area)
                LoadArea(table, area);
        }
    }
}

void TRF_TrimmerBackEnd_t::Renumber()
{
    // Numbers run from 0 in the container's order. WriteLocationData walks the same containers
    // unchanged, so a record's number is its place in the written table, as the references to it
    // expect.
    const auto number = [](auto& records) {
        std::uint32_t next = 0;
        for (auto& [id, kept] : records)
            kept.entry.newIndex = next++;
    };
    for (auto& [key, table] : tables_) {
        number(table.points);
        number(table.roads);
        number(table.areas);
        table.written.locations.count = static_cast<std::uint32_t>(table.points.size());
        table.written.roads.count = static_cast<std::uint32_t>(table.roads.size());
        table.written.areas.count = static_cast<std::uint32_t>(table.areas.size());
    }
}

void TRF_TrimmerBackEnd_t::WriteLabels(TRF_Writer_t& writer)
{
    const std::uint32_t offset = Position(writer);
    // Set before the copying, because a label's new offset is relative to this table and Copy
    // takes it from the header.
    header_.Set32(LabelTableOffsetField, offset);
    for (InfoRecordBase_t::LabelLang_t* label : labels_.GetLabels())
        label->Copy(source_, header_, writer);
    header_.Set32(LabelTableSizeField, Position(writer) - offset);
}

TRF_TrimmerBackEnd_t::TableKey_t TRF_TrimmerBackEnd_t::KeyOf(const CountryRecord_t& country)
{
    // The source index at the end keeps two source tables apart whose three codes are equal.
    return {country.countryCode, country.tableNumber, country.extendedCode, country.index};
}

TRF_TrimmerBackEnd_t::Table_t& TRF_TrimmerBackEnd_t::FindNewCountry(std::uint16_t sourceIndex)
{
    const auto key = tableKeys_.find(sourceIndex);
    const auto found = key == tableKeys_.end() ? tables_.end() : tables_.find(key->second);
    Assert(found != tables_.end(), "Can't find country for loc info record in new country table");
    return found->second;
}

void TRF_TrimmerBackEnd_t::WriteInfoSection(TRF_Writer_t& writer)
{
    const std::uint32_t offset = Position(writer);
    header_.Set32(InfoAreaOffsetField, offset);
    // There is at least one group here, since a table is kept together with its first point, and
    // that point's info joins a group.
    const bool leadingNoMap = pointInfosByMap_.begin()->first == 0;
    // The record with id 0 takes the first place in the new map table and moves the selected maps
    // up by one: with selection 3, 5 there are 3 maps, and map 3 has index 1.
    const auto mapCount = static_cast<std::uint32_t>(selection_.size() + (leadingNoMap ? 1 : 0));
    for (const auto& [mapId, infos] : pointInfosByMap_) {
        groupStarts_[mapId] = Position(writer) - offset;
        for (InfoTableRecord_t* info : infos) {
            // A group can mix infos of several countries, so the country is looked up for each
            // info.
            Table_t& table = FindNewCountry(info->countryIndex);
            CountryRecord_t& country = table.written;
            const std::uint32_t at = Position(writer) - offset;
            std::uint32_t width = 1;
            // A country's first point info becomes its base, and offsets in its point records
            // count from there.
            if (!table.pointInfoBaseSet) {
                country.locationInfoBase = at;
                table.pointInfoBaseSet = true;
            } else {
                // Positions grow from info to info, so the last width set for a country is its
                // widest and fits the earlier offsets too.
                width = ByteWidth(at - country.locationInfoBase);
            }
            const std::uint32_t oldWidth = country.GetLocationOffsetSize();
            // Swaps the old offset width for the new one within the record size. A 9-byte record
            // with 3-byte offsets becomes 7 bytes at the first info, and 8 once an info lies 300
            // bytes past the base.
            country.locations.recordSize = static_cast<std::uint16_t>(country.locations.recordSize + width - oldWidth);
            country.offsetSizes = static_cast<std::uint8_t>((country.offsetSizes & ~PointOffsetSizeMask) | (width - 1));
            writer.WriteLocationInfoRecord(*info, header_, country.locations.count, country.roads.count,
                                           country.areas.count, mapCount, leadingNoMap);
        }
    }
    // Road infos, and area infos after them, are written table by table, so each table's block has
    // one base. A table without roads writes no road record that would use the base copied from
    // its source.
    for (auto& [key, table] : tables_) {
        if (table.roadInfos.empty())
            continue;
        table.written.roadInfoBase = Position(writer) - offset;
        for (InfoTableRoadRecord_t* info : table.roadInfos)
            writer.WriteRoadInfoRecord(*info, table.written.locations.count, table.written.roads.count, header_);
    }
    for (auto& [key, table] : tables_) {
        if (table.areaInfos.empty())
            continue;
        table.written.areaInfoBase = Position(writer) - offset;
        for (InfoTableAreaRecord_t* info : table.areaInfos)
            writer.WriteAreaInfoRecord(*info, header_, table.written);
    }
    header_.Set32(InfoAreaSizeField, Position(writer) - offset);
}

void TRF_TrimmerBackEnd_t::WriteLocationData(TRF_Writer_t& writer)
{
    const std::uint32_t offset = Position(writer);
    header_.Set32(TableAreaOffsetField, offset);
    for (auto& [key, table] : tables_) {
        CountryRecord_t& country = table.written;
        // Table offsets are relative to the table area. The info section must be written by now,
        // because the records below state where their infos went.
        country.locations.offset = Position(writer) - offset;
        for (const auto& [id, kept] : table.points)
            writer.WriteLocationRecord(*kept.record, country, header_);
        country.roads.offset = Position(writer) - offset;
        for (const auto& [id, kept] : table.roads)
            writer.WriteRoadRecord(*kept.record, country, header_);
        country.areas.offset = Position(writer) - offset;
        for (const auto& [id, kept] : table.areas)
            writer.WriteAreaRecord(*kept.record, country, header_);
    }
    header_.Set32(TableAreaSizeField, Position(writer) - offset);
}

void TRF_TrimmerBackEnd_t::WriteMapTable(TRF_Writer_t& writer)
{
    const std::uint32_t offset = Position(writer);
    const std::uint32_t infoSize = header_.GetInfoAreaSize();
    // Starts are stored in as few bytes as the info size needs: a size of 70000 takes 3, which
    // makes a record of 7 bytes with its map id.
    const std::uint32_t width = ByteWidth(infoSize);
    header_.Set32(MapTableOffsetField, offset);
    header_.Set16(MapRecordSizeField, static_cast<std::uint16_t>(width + MapIdSize));
    auto group = groupStarts_.begin();
    if (group != groupStarts_.end() && group->first == 0) {
        writer.WriteMapTableRecord(0, group->second, width);
        ++group;
    }
    // Selection and groups both ascend, so one pass pairs them. With groups for map 3 at 0 and map
    // 9 at 400, selection 3, 5, 9 gets the starts 0, 400, 400, and map 5 has an empty range. Past
    // the last group the start is the info size.
    for (const std::uint32_t mapId : selection_) {
        // A map without point infos of its own starts where the next group does.
        std::uint32_t start = infoSize;
        if (group != groupStarts_.end()) {
            start = group->second;
            if (group->first == mapId)
                ++group;
        }
        writer.WriteMapTableRecord(mapId, start, width);
    }
    // A group left over would belong to a map that got no record, and its infos could not be found
    // by map.
    Assert(group == groupStarts_.end(), "Failed to write all map table records");
    header_.Set32(MapTableSizeField, Position(writer) - offset);
}

void TRF_TrimmerBackEnd_t::WriteCountryTable(TRF_Writer_t& writer)
{
    const std::uint32_t offset = Position(writer);
    header_.Set32(CountryTableOffsetField, offset);
    glo::Optional_t<std::uint32_t> recordSize;
    for (const auto& [key, table] : tables_) {
        const std::uint32_t size = writer.WriteCountryRecord(table.written, header_);
        // The header states one record size for the whole table, so the first record sets it and
        // the others must match; a reader could not step through the table otherwise.
        if (!recordSize) {
            recordSize = size;
            header_.Set16(CountryRecordSizeField, static_cast<std::uint16_t>(size));
        } else {
            Assert(size == *recordSize, "Country/Table record written with wrong size");
        }
    }
    header_.Set32(CountryTableSizeField, Position(writer) - offset);
}

} // namespace trf
