#include "adm/FileReader.h"

#include "adm/Exception.h"
#include "adm/Format.h"
#include "adm/impl/Bytes.h"
#include "adm/impl/Fields.h"
#include "geo/Position.h"
#include "glo/Assert.h"
#include "glo/fil/FileError.h"
#include "glo/fil/FileIntf.h"
#include "ioa/UnitTime.h"
#include "iog/MapWaypointRecord.h"
#include "iog/Strings.h"
#include "journal/Journal.h"
#include "thr/Progress.h"
#include "zgb/Database.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace adm {

using impl::ByteReader_t;

namespace {

struct FileHeader_t {
    std::uint32_t footerOffset = 0;
    std::uint8_t kind = 0;
    std::uint32_t listOffset = 0;
    std::uint32_t version = 0;
};

/// What a tag that is not the expected one says of itself.
std::wstring Unexpected(std::wstring_view what, std::uint64_t offset, std::uint16_t found, std::uint16_t expected)
{
    return fmt::format(L"{} tag at offset {}: found {}, expected {}", what, offset, found, expected);
}

std::wstring WithoutTrailingBlanks(std::wstring text)
{
    while (!text.empty() && text.back() == L' ')
        text.pop_back();
    return text;
}

glo::Optional_t<double> ToOptional(float value)
{
    if (iog::IsNoValue(value))
        return {};
    return double{value};
}

/// Raises glo::OutOfRange_t for a latitude beyond the poles.
std::int32_t CheckedLatitude(std::int32_t latitude)
{
    geo::Position_t position;
    position.SetLatitude(latitude);
    return latitude;
}

/// The descriptor table at `offset`. A count that the bytes left cannot hold is refused before room is reserved for it,
/// as counts of records are (CheckRecords). Each descriptor's size is checked here, once for the whole table: the
/// format makes a file invalid for any descriptor of a known field whose size is not that field's, whichever kind of
/// record the table serves and however many records follow.
DescriptorTable_t ReadTable(ByteReader_t& reader, std::uint32_t offset, std::uint32_t count)
{
    reader.Seek(offset);
    if (std::uint64_t{count} * DescriptorSize > reader.GetLeft())
        throw InvalidFileFormat_t{fmt::format(L"Descriptor table at offset {}: {} descriptors, more than the {} bytes "
                                              L"left hold",
                                              offset, count, reader.GetLeft())};
    DescriptorTable_t table;
    table.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Descriptor_t descriptor;
        descriptor.id = reader.U16();
        descriptor.size = reader.U16();
        CheckFieldSize(descriptor);
        table.push_back(descriptor);
    }
    return table;
}

/// Raises InvalidFileFormat_t unless `count` records of the table fit between `offset` and the end of the file.
/// The count is the file's word: checked before the records are read, a damaged one can neither make the read loop
/// billions of times over records of no bytes nor reserve room for more records than the file could hold. Such a
/// file is refused as malformed, as its callers already treat a read past the end.
void CheckRecords(const ByteReader_t& reader, std::uint64_t offset, std::uint64_t count, const DescriptorTable_t& table)
{
    if (count == 0)
        return;
    const std::uint32_t size = GetRecordSize(table);
    if (size == 0)
        throw InvalidFileFormat_t{fmt::format(L"Records at offset {}: {} records of no bytes", offset, count)};
    if (offset > reader.GetSize() || count * size > reader.GetSize() - offset)
        throw InvalidFileFormat_t{fmt::format(L"Records at offset {}: {} records of {} bytes pass the end of the file "
                                              L"of {} bytes",
                                              offset, count, size, reader.GetSize())};
}

/// One waypoint record at the reader's position, which ends behind it.
Waypoint_t ReadWaypoint(ByteReader_t& reader, const DescriptorTable_t& table)
{
    Waypoint_t waypoint = impl::ReadRecord<Waypoint_t>(reader, table);
    CheckedLatitude(waypoint.latitude);
    return waypoint;
}

Trackpoint_t ReadTrackpoint(ByteReader_t& reader, const DescriptorTable_t& table)
{
    Trackpoint_t point = impl::ReadRecord<Trackpoint_t>(reader, table);
    CheckedLatitude(point.latitude);
    return point;
}

/// Reads `count` records of the table from `offset`, each from its own place, so that a record that is dropped
/// leaves the next in step. A record whose latitude is out of range is dropped.
template <class Record, class ReadRecord>
std::vector<Record> ReadPoints(ByteReader_t& reader, const DescriptorTable_t& table, std::uint32_t offset,
                               std::uint32_t count, ReadRecord readRecord)
{
    CheckRecords(reader, offset, count, table);
    const std::uint32_t size = GetRecordSize(table);
    std::vector<Record> points;
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.Seek(std::uint64_t{offset} + std::uint64_t{i} * size);
        try {
            points.push_back(readRecord(reader, table));
        } catch (const glo::OutOfRange_t&) {
        }
    }
    reader.Seek(std::uint64_t{offset} + std::uint64_t{count} * size);
    return points;
}

/// A list's header, read and checked: where its records start and how many there are, with the table of their fields
/// and, for routes and tracks, the table of their points' fields.
struct List_t {
    DescriptorTable_t table;
    DescriptorTable_t pointTable;
    std::uint32_t firstRecord = 0;
    std::uint32_t count = 0;
};

/// Reads the list header at `offset` and its tables, checks that its records fit in the file, and leaves the reader
/// at the first record.
List_t ReadList(ByteReader_t& reader, std::uint32_t offset, bool withPoints)
{
    reader.Seek(offset);
    if (const std::uint16_t tag = reader.U16(); tag != ListHeaderTag)
        throw InvalidFileFormat_t{Unexpected(L"List header", offset, tag, ListHeaderTag)};
    reader.U32();
    const std::uint32_t tableOffset = reader.U32();
    const std::uint32_t tableCount = reader.U32();
    std::uint32_t pointTableOffset = 0;
    std::uint32_t pointTableCount = 0;
    if (withPoints) {
        pointTableOffset = reader.U32();
        pointTableCount = reader.U32();
    }
    List_t list;
    list.firstRecord = reader.U32();
    list.count = reader.U32();
    list.table = ReadTable(reader, tableOffset, tableCount);
    if (withPoints)
        list.pointTable = ReadTable(reader, pointTableOffset, pointTableCount);
    CheckRecords(reader, list.firstRecord, list.count, list.table);
    reader.Seek(list.firstRecord);
    return list;
}

/// A route or track record at the reader's position and then its points, from where the record's point offset says,
/// or else from behind the record: a table without the offset field leaves no other place for them, and the points
/// of such files follow their record.
template <class Record, class ReadPoint>
Record ReadRecordAndPoints(ByteReader_t& reader, const List_t& list, std::uint16_t offsetField, ReadPoint readPoint)
{
    Record record = impl::ReadRecord<Record>(reader, list.table);
    const bool placed =
        std::ranges::any_of(list.table, [&](const Descriptor_t& field) { return field.id == offsetField; });
    const auto offset = placed ? record.pointOffset : static_cast<std::uint32_t>(reader.GetPosition());
    using Point = typename decltype(record.points)::value_type;
    record.points = ReadPoints<Point>(reader, list.pointTable, offset, record.pointCount, readPoint);
    return record;
}

/// The store's key and waypoint of a record.
std::pair<zgb::WaypointId_t, zgb::Waypoint_t> ToStore(const Waypoint_t& record)
{
    const zgb::WaypointType_t::Type_t kind = ClassToStore(record.waypointClass);
    const std::wstring& name = IsMapKind(kind) ? record.identifier : record.name;
    zgb::Waypoint_t waypoint;
    waypoint.position = geo::Position_t{record.latitude, record.longitude};
    waypoint.comment = WithoutTrailingBlanks(record.comment);
    waypoint.symbol = zgb::Symbol_t{iog::GetSymbol102Table().FindStore(record.symbol).GetOr(18)};
    waypoint.displayMode = ToStore(record.display);
    waypoint.depth = ToOptional(record.depth);
    waypoint.proximity = ToOptional(record.proximity);
    waypoint.temperature = ToOptional(record.temperature);
    if (record.time != NoTime)
        waypoint.time = ioa::FromUnitTime(record.time);
    if (!IsUserKind(kind)) {
        waypoint.streetAddress = record.streetAddress;
        waypoint.city = record.city;
        waypoint.subclassLow = record.detailCode;
        waypoint.subclassHigh = record.detailByte;
        const Details_t& details = record.dataKind == 2 ? record.details : record.oldDetails;
        waypoint.subclassWord1 = details.word1;
        waypoint.subclassWord2 = details.word2;
        waypoint.subclassTail.assign(details.bytes.begin(), details.bytes.end());
    }
    return {zgb::WaypointId_t{zgb::KeyName_t{name}, kind}, std::move(waypoint)};
}

zgb::TrackPoint_t ToStore(const Trackpoint_t& record)
{
    zgb::TrackPoint_t point{geo::Position_t{record.latitude, record.longitude}};
    point.time = ioa::FromUnitTime(record.time);
    point.altitude = ToOptional(record.altitude);
    point.depth = ToOptional(record.depth);
    return point;
}

} // namespace

class FileReaderImpl_t {
public:
    explicit FileReaderImpl_t(zgb::Database_t& store) : store_(store), journal_(store) {}

    void Read(fil::FileIntf_t& file, thr::Progress_t& progress);

private:
    void ReadWaypointList(ByteReader_t& reader, std::uint32_t offset, thr::Progress_t& progress);
    void ReadRouteList(ByteReader_t& reader, std::uint32_t offset, thr::Progress_t& progress);
    void ReadTrackList(ByteReader_t& reader, std::uint32_t offset, thr::Progress_t& progress);
    /// Puts the waypoint of a route point into the store; the key may change to the name it is stored under.
    void StoreRoutePointWaypoint(zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint);

    zgb::Database_t& store_;
    journal::UndoJournal_t journal_;
};

void FileReaderImpl_t::Read(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    // The format's offsets are 32 bits: a larger file is refused before it is read.
    std::vector<std::uint8_t> bytes(fil::CheckedSize(file.GetSize()));
    file.Seek(0);
    if (file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
        throw fil::BadFilePosition_t{L"", bytes.size(),
                                     fmt::format(L"The record file ended before its {} bytes were read", bytes.size())};
    ByteReader_t reader{bytes};

    if (const std::uint16_t tag = reader.U16(); tag != FileHeaderTag)
        throw InvalidFileFormat_t{Unexpected(L"File header", 0, tag, FileHeaderTag)};
    FileHeader_t header;
    header.footerOffset = reader.U32();
    header.kind = reader.U8();
    header.listOffset = reader.U32();
    header.version = reader.U32();
    if (header.version / 100 > LastReadableMajorVersion)
        throw VersionMismatch_t{fmt::format(L"Format version {} in the file header, expected below {}", header.version,
                                            (LastReadableMajorVersion + 1) * 100)};
    reader.Seek(header.footerOffset);
    if (const std::uint16_t tag = reader.U16(); tag != FooterTag)
        throw InvalidFileFormat_t{Unexpected(L"Footer", header.footerOffset, tag, FooterTag)};
    reader.U32();
    const std::uint32_t checksum = reader.U32();
    if (const std::uint32_t sum = impl::ByteSum(std::span{bytes}.first(header.footerOffset)); sum != checksum)
        throw InvalidFileFormat_t{fmt::format(L"Checksum in the footer at offset {}: found {}, while the bytes before "
                                              L"it sum to {}",
                                              header.footerOffset, checksum, sum)};

    try {
        switch (header.kind) {
        case static_cast<std::uint8_t>(FileKind_t::Waypoints):
        case static_cast<std::uint8_t>(FileKind_t::ProximityWaypoints):
            ReadWaypointList(reader, header.listOffset, progress);
            break;
        case static_cast<std::uint8_t>(FileKind_t::Routes):
            ReadRouteList(reader, header.listOffset, progress);
            break;
        case static_cast<std::uint8_t>(FileKind_t::Tracks):
            ReadTrackList(reader, header.listOffset, progress);
            break;
        default:
            break;
        }
    } catch (...) {
        // What the read added is rolled back on any failure, which then goes on to the caller.
        journal_.Rollback();
        throw;
    }
    store_.EndTransaction();
}

void FileReaderImpl_t::ReadWaypointList(ByteReader_t& reader, std::uint32_t offset, thr::Progress_t& progress)
{
    const List_t list = ReadList(reader, offset, false);
    progress.SetTotal(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const auto [key, waypoint] = ToStore(ReadWaypoint(reader, list.table));
        if (store_.FindWaypoint(key) == store_.GetWaypoints().end())
            store_.InsertWaypoint(key, waypoint);
        progress.Advance(1);
    }
}

void FileReaderImpl_t::StoreRoutePointWaypoint(zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint)
{
    const auto found = store_.FindWaypoint(key);
    if (found == store_.GetWaypoints().end()) {
        store_.InsertWaypoint(key, waypoint);
        return;
    }
    if (found->second.EqualExceptTimeSubclassLowAndAttachments(waypoint))
        return;
    if (IsUserKind(key.GetType()) && IsMapKind(found->first.GetType())) {
        const zgb::WaypointId_t stored = found->first;
        zgb::WaypointId_t renamed = stored;
        store_.MakeUniqueWaypointId(renamed);
        store_.ChangeWaypointKey(stored, renamed);
        store_.InsertWaypoint(key, waypoint);
        return;
    }
    store_.MakeUniqueWaypointId(key);
    store_.InsertWaypoint(key, waypoint);
}

void FileReaderImpl_t::ReadRouteList(ByteReader_t& reader, std::uint32_t offset, thr::Progress_t& progress)
{
    const List_t list = ReadList(reader, offset, true);
    progress.SetTotal(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const auto record = ReadRecordAndPoints<Route_t>(reader, list, field::RoutePointOffset, ReadWaypoint);

        if (!record.points.empty()) {
            zgb::RouteId_t key{zgb::KeyName_t{record.name}};
            zgb::Route_t route{0};
            for (const Waypoint_t& point : record.points) {
                auto [pointKey, waypoint] = ToStore(point);
                StoreRoutePointWaypoint(pointKey, waypoint);
                zgb::Path_t link;
                if (!route.GetSegments().empty()) {
                    const auto previous = store_.FindWaypoint(route.GetSegments().back().waypoint.key);
                    glo::Assert(previous != store_.GetWaypoints().end());
                    link = zgb::Path_t{previous->second, waypoint};
                }
                route.AppendWaypoint(zgb::RouteWaypoint_t{pointKey, zgb::Path_t{}}, link);
            }
            if (store_.FindRoute(key) != store_.GetRoutes().end())
                store_.MakeUniqueRouteId(key);
            store_.InsertRoute(key, route);
        }
        progress.Advance(1);
    }
}

void FileReaderImpl_t::ReadTrackList(ByteReader_t& reader, std::uint32_t offset, thr::Progress_t& progress)
{
    const List_t list = ReadList(reader, offset, true);
    progress.SetTotal(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const auto record = ReadRecordAndPoints<Track_t>(reader, list, field::TrackPointOffset, ReadTrackpoint);

        if (!record.points.empty()) {
            const std::wstring name =
                record.name.empty() ? win::ResourceString_t{iog::strings::DefaultTrackName}.GetText() : record.name;
            const zgb::TrackId_t key{zgb::KeyName_t{name}};
            zgb::Track_t track;
            track.display = record.display;
            track.color = ColorToStore(record.color);
            const auto insert = [&] {
                zgb::TrackId_t unique = key;
                if (store_.FindTrack(unique) != store_.GetTracks().end())
                    store_.MakeUniqueTrackId(unique);
                store_.InsertTrack(unique, track);
            };
            for (const Trackpoint_t& point : record.points) {
                if (point.newSegment && track.pointCount > 0) {
                    insert();
                    track.Clear();
                }
                track.AddPoint(ToStore(point));
            }
            insert();
        }
        progress.Advance(1);
    }
}

FileReader_t::FileReader_t(zgb::Database_t& store) : impl_(std::make_unique<FileReaderImpl_t>(store)) {}

FileReader_t::~FileReader_t() = default;

void FileReader_t::Read(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    impl_->Read(file, progress);
}

} // namespace adm
