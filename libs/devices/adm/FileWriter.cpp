/*
 * Turns waypoints, routes or tracks of a store into one record file, in two passes. The first
 * copies the chosen entries into records with encoded texts and raises the text sizes of the
 * descriptor tables to match; the second appends header, tables, records and footer to a memory
 * buffer. The order matters because one table serves all records of its kind, so record sizes and
 * offsets are settled only after the last text is measured. WriteFile frames the list and touches
 * the file last, so an error in either pass leaves it as it came.
 */
#include "adm/FileWriter.h"

#include "adm/Format.h"
#include "adm/impl/Bytes.h"
#include "adm/impl/Fields.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"
#include "glo/fil/FileIntf.h"
#include "ioa/UnitTime.h"
#include "iog/MapWaypointRecord.h"
#include "thr/Progress.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"

#include <algorithm>

namespace adm {

using impl::ByteWriter_t;

namespace {

// An absent value becomes NoValue rather than 0, which would read as a real depth or temperature.
// The record constructors start from the same marker.
float ToFloat(const glo::Optional_t<double>& value)
{
    return value ? static_cast<float>(*value) : iog::NoValue();
}

/// A waypoint record with its texts as they go into the file.
struct EncodedWaypoint_t {
    Waypoint_t record;
    impl::EncodedTexts_t texts;

    // The texts are built from the member, not from the parameter, which has been moved from by
    // then. This relies on record being declared before texts, since members are initialised in
    // the order of declaration.
    explicit EncodedWaypoint_t(Waypoint_t waypoint) : record(std::move(waypoint)), texts(record) {}
};

/// A route record, whose points stand beside it, and a track record, with their texts as they go into the file.
struct EncodedRoute_t {
    Route_t record;
    impl::EncodedTexts_t texts;
    std::vector<EncodedWaypoint_t> points;
};

struct EncodedTrack_t {
    Track_t record;
    impl::EncodedTexts_t texts;
};

/// Raises the size of a text field to the longest of its texts, in bytes: a character of the code page may take more
/// than one, and a size counted in characters would cut such a text short. Only a text that the table carries
/// must fit its 16 bits: one that the file leaves out, such as a street address in the waypoint file, stops
/// nothing.
void Fit(DescriptorTable_t& table, std::uint16_t id, std::size_t length)
{
    for (Descriptor_t& descriptor : table) {
        // Sizes only grow, and a text field starts at 0: names of 4 and 9 bytes give 9 in either
        // order. The cast is reached only for a matching id and raises for a length above 65535.
        if (descriptor.id == id)
            descriptor.size = std::max(descriptor.size, glo::NarrowCast<std::uint16_t>(length));
    }
}

/// Raises the sizes of the table's text fields to the texts of a record.
void FitTexts(DescriptorTable_t& table, const impl::EncodedTexts_t& texts)
{
    for (const auto& [id, text] : texts.GetAll())
        Fit(table, id, text.size());
}

void FitWaypoints(DescriptorTable_t& table, const std::vector<EncodedWaypoint_t>& waypoints)
{
    for (const EncodedWaypoint_t& waypoint : waypoints)
        FitTexts(table, waypoint.texts);
}

// Used for waypoint lists and for route points alike. A time that ToUnitTime refuses is not caught
// here, so one such waypoint ends the whole write, whereas a track point with such a time is kept.
Waypoint_t FromStore(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint)
{
    Waypoint_t record;
    // Lists of proximity waypoints and routes may hold kinds that IsUserKind refuses; those are
    // marked 2.
    record.dataKind = IsUserKind(key.GetType()) ? 0 : 2;
    record.waypointClass = ToClass(key.GetType());
    record.latitude = waypoint.position.GetLatitude();
    record.longitude = waypoint.position.GetLongitude();
    record.name = key.GetName().GetText();
    // The store's key has a single name, so a table that lists both fields carries the same text
    // twice.
    record.identifier = record.name;
    record.comment = waypoint.comment;
    // A symbol that the unit's table lacks, such as a picture of the user's own, shows as the default.
    record.symbol = iog::GetSymbol102Table().FindUnit(static_cast<std::int32_t>(waypoint.symbol)).GetOr(18);
    record.display = ToDisplayOption(waypoint.displayMode);
    record.depth = ToFloat(waypoint.depth);
    record.proximity = ToFloat(waypoint.proximity);
    record.temperature = ToFloat(waypoint.temperature);
    record.time = waypoint.time ? ioa::ToUnitTime(*waypoint.time) : NoTime;
    record.streetAddress = waypoint.streetAddress;
    record.city = waypoint.city;
    record.detailCode = waypoint.subclassLow;
    record.detailByte = waypoint.subclassHigh;
    record.details.word1 = waypoint.subclassWord1;
    record.details.word2 = waypoint.subclassWord2;
    // Filling first gives a short tail a defined rest: a tail of 3 bytes is followed by 0xFF up to
    // the end of the array. A longer tail is cut at the array's size.
    std::ranges::fill(record.details.bytes, std::uint8_t{0xFF});
    std::copy_n(waypoint.subclassTail.begin(), std::min(waypoint.subclassTail.size(), record.details.bytes.size()),
                record.details.bytes.begin());
    return record;
}

Trackpoint_t FromStore(const zgb::TrackPoint_t& point)
{
    Trackpoint_t record;
    record.latitude = point.latitude;
    record.longitude = point.longitude;
    // Stays 0 for a point without a time and also for one whose time ToUnitTime refuses: the throw
    // comes before the assignment, and the empty handler keeps the point, so a bad time costs only
    // itself.
    record.time = 0;
    if (point.time) {
        try {
            record.time = ioa::ToUnitTime(*point.time);
        } catch (const glo::OutOfRange_t&) {
        }
    }
    // Fields 503 and 505 are the altitude and the depth, as the reader takes them from a unit's files, so that a
    // track sent and received again keeps its heights; a track point of these files has no place for a temperature.
    record.altitude = ToFloat(point.altitude);
    record.depth = ToFloat(point.depth);
    return record;
}

// Writes 4 bytes for each entry, in table order. The list headers reckon with DescriptorSize for
// the same entries, so a change of this layout has to change that constant too.
void WriteDescriptors(ByteWriter_t& out, const DescriptorTable_t& table)
{
    for (const Descriptor_t& descriptor : table) {
        out.U16(descriptor.id);
        out.U16(descriptor.size);
    }
}

void WriteWaypoint(ByteWriter_t& out, const DescriptorTable_t& table, const EncodedWaypoint_t& encoded)
{
    impl::WriteRecord(out, table, encoded.record, encoded.texts);
}

// The texts are encoded on the spot, while waypoints, routes and tracks bring theirs along: no
// table size is raised for track points, so nothing needs their texts earlier.
void WriteTrackpoint(ByteWriter_t& out, const DescriptorTable_t& table, const Trackpoint_t& point)
{
    impl::WriteRecord(out, table, point, impl::EncodedTexts_t{point});
}

/// The header and the footer around a list that `writeList` appends, into the file. The file is made whole in
/// memory, its checksum taken over those bytes, and written at once: the records are all built before, so a failure
/// leaves the file empty rather than a header without its footer, and a reader refuses either.
template <class WriteList>
void WriteFile(fil::FileIntf_t& file, FileKind_t kind, WriteList writeList)
{
    ByteWriter_t out;
    out.U16(FileHeaderTag);
    // Holds the place of the length, which is known only after the list has been appended.
    out.U32(0);
    out.U8(static_cast<std::uint8_t>(kind));
    out.U32(FileHeaderSize);
    out.U32(FormatVersion);
    writeList(out);
    const std::uint32_t end = out.GetPosition();
    // Offset 2 is the field just behind the 16-bit tag. The length covers header and list but not
    // the footer. It must be patched before the sum is taken, because the sum includes these four
    // bytes.
    out.PatchU32(2, end);
    const std::uint32_t sum = impl::ByteSum(out.GetBytes());
    out.U16(FooterTag);
    out.U32(FooterSize);
    out.U32(sum);
    // The first access to the file. Writing from offset 0 is what makes positions in the buffer
    // valid as file offsets. Nothing here shortens the file, hence the need for an empty one.
    file.Seek(0);
    file.Write(out.GetBytes().data(), static_cast<std::uint32_t>(out.GetBytes().size()));
}

} // namespace

class FileWriterImpl_t {
public:
    explicit FileWriterImpl_t(const zgb::Database_t& store) : store_(store) {}

    void WriteWaypointList(fil::FileIntf_t& file, thr::Progress_t& progress, FileKind_t kind, TableKey_t tableKey,
                           bool (*take)(const zgb::WaypointId_t&, const zgb::Waypoint_t&));
    void WriteRoutes(fil::FileIntf_t& file, thr::Progress_t& progress);
    void WriteTracks(fil::FileIntf_t& file, thr::Progress_t& progress);

private:
    // Only a reference, so the store must outlive the writer.
    const zgb::Database_t& store_;
};

// Writes the waypoints that `take` accepts, in the order in which the store yields them. If it
// accepts none, the file still gets its header, a table with text sizes of 0, a count of 0 and its
// footer.
void FileWriterImpl_t::WriteWaypointList(fil::FileIntf_t& file, thr::Progress_t& progress, FileKind_t kind,
                                         TableKey_t tableKey,
                                         bool (*take)(const zgb::WaypointId_t&, const zgb::Waypoint_t&))
{
    std::vector<EncodedWaypoint_t> records;
    for (const auto& [key, waypoint] : store_.GetWaypoints()) {
        if (take(key, waypoint))
            records.emplace_back(FromStore(key, waypoint));
    }
    DescriptorTable_t table = GetDescriptorTable(tableKey);
    FitWaypoints(table, records);
    WriteFile(file, kind, [&](ByteWriter_t& out) {
        // The list starts behind the file header, and the offsets below count from the start of
        // the file, not of the list, so each one adds this position.
        const std::uint32_t start = out.GetPosition();
        const auto count = static_cast<std::uint32_t>(records.size());
        const std::uint32_t tableSize = DescriptorSize * static_cast<std::uint32_t>(table.size());
        out.U16(ListHeaderTag);
        // All records have the same size, so the list's length can be computed ahead: 10
        // descriptors and 3 records of 50 bytes give the header size + 40 + 150. This holds only
        // because the table was fitted before.
        out.U32(WaypointListHeaderSize + tableSize + count * GetRecordSize(table));
        out.U32(start + WaypointListHeaderSize);
        out.U32(static_cast<std::uint32_t>(table.size()));
        out.U32(start + WaypointListHeaderSize + tableSize);
        out.U32(count);
        WriteDescriptors(out, table);
        // Progress is reported while the buffer fills, so it reaches its total before any byte is
        // in the file.
        progress.SetTotal(count);
        for (const EncodedWaypoint_t& record : records) {
            WriteWaypoint(out, table, record);
            progress.Advance(1);
        }
    });
}

// Collects all routes with full copies of their waypoints before writing, since one route table
// and one point table serve the whole file: the longest point name of any route sets the width of
// that field for every point.
void FileWriterImpl_t::WriteRoutes(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    std::vector<EncodedRoute_t> routes;
    DescriptorTable_t routeTable = GetDescriptorTable(TableKey_t::Routes);
    DescriptorTable_t pointTable = GetDescriptorTable(TableKey_t::RoutePoints);
    for (const auto& [key, route] : store_.GetRoutes()) {
        Route_t record;
        record.name = key.GetName().GetText();
        // Must come before the next line, which moves the name out of record.
        impl::EncodedTexts_t texts{record};
        EncodedRoute_t encoded{std::move(record), std::move(texts), {}};
        for (const zgb::RouteSegment_t& segment : route.GetSegments()) {
            const auto found = store_.GetWaypoints().find(segment.waypoint.key);
            // A point cannot be written without its waypoint's position, so a dangling key ends
            // the write, still before the file is touched.
            if (found == store_.GetWaypoints().end())
                throw zgb::KeyNotFound_t{segment.waypoint.key.Describe()};
            // Works on a copy because the store is const. The tail is overwritten with 0xFF, so
            // the detail bytes of a route point never carry the stored ones; the other detail
            // fields are kept.
            zgb::Waypoint_t copy = found->second;
            copy.subclassTail.assign(8, 0xFF);
            encoded.points.emplace_back(FromStore(segment.waypoint.key, copy));
        }
        encoded.record.pointCount = static_cast<std::uint32_t>(encoded.points.size());
        FitTexts(routeTable, encoded.texts);
        FitWaypoints(pointTable, encoded.points);
        routes.push_back(std::move(encoded));
    }
    WriteFile(file, FileKind_t::Routes, [&](ByteWriter_t& out) {
        const std::uint32_t start = out.GetPosition();
        const auto routeTableSize = DescriptorSize * static_cast<std::uint32_t>(routeTable.size());
        const auto pointTableSize = DescriptorSize * static_cast<std::uint32_t>(pointTable.size());
        out.U16(ListHeaderTag);
        out.U32(0);
        out.U32(start + ItemListHeaderSize);
        out.U32(static_cast<std::uint32_t>(routeTable.size()));
        out.U32(start + ItemListHeaderSize + routeTableSize);
        out.U32(static_cast<std::uint32_t>(pointTable.size()));
        out.U32(start + ItemListHeaderSize + routeTableSize + pointTableSize);
        out.U32(static_cast<std::uint32_t>(routes.size()));
        WriteDescriptors(out, routeTable);
        WriteDescriptors(out, pointTable);
        const std::uint32_t routeSize = GetRecordSize(routeTable);
        progress.SetTotal(static_cast<std::uint32_t>(routes.size()));
        for (EncodedRoute_t& route : routes) {
            // The points follow their route's record directly: a record of 30 bytes at position
            // 200 has its points at 230. The offset is a field of that record, so it has to be set
            // before the record is written.
            route.record.pointOffset = out.GetPosition() + routeSize;
            impl::WriteRecord(out, routeTable, route.record, route.texts);
            for (const EncodedWaypoint_t& point : route.points)
                WriteWaypoint(out, pointTable, point);
            progress.Advance(1);
        }
        // Fills in the size written as 0 behind the list's tag. It runs from the tag to the last
        // point and is measured afterwards because routes differ in their number of points.
        out.PatchU32(start + 2, out.GetPosition() - start);
    });
}

// Follows the same plan as WriteRoutes, but the points stay inside the track's record, and only
// the track table is fitted to texts.
void FileWriterImpl_t::WriteTracks(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    std::vector<EncodedTrack_t> tracks;
    DescriptorTable_t trackTable = GetDescriptorTable(TableKey_t::Tracks);
    const DescriptorTable_t pointTable = GetDescriptorTable(TableKey_t::TrackPoints);
    for (const auto& [key, stored] : store_.GetTracks()) {
        Track_t record;
        record.name = key.GetName().GetText();
        record.display = stored.display;
        record.color = ToColorByte(stored.color);
        zgb::Track_t track = stored;
        for (auto point = track.Begin(); point != track.End(); ++point)
            record.points.push_back(FromStore(*point));
        // A track without points is still written, with a count of 0; front() on its empty list
        // would be undefined.
        if (!record.points.empty())
            record.points.front().newSegment = true;
        // The count has 16 bits: 65535 points pass, 65536 raise. This happens while collecting, so
        // no part of the file has been written.
        record.pointCount = glo::NarrowCast<std::uint16_t>(record.points.size());
        impl::EncodedTexts_t texts{record};
        EncodedTrack_t encoded{std::move(record), std::move(texts)};
        FitTexts(trackTable, encoded.texts);
        tracks.push_back(std::move(encoded));
    }
    WriteFile(file, FileKind_t::Tracks, [&](ByteWriter_t& out) {
        const std::uint32_t start = out.GetPosition();
        const auto trackTableSize = DescriptorSize * static_cast<std::uint32_t>(trackTable.size());
        const auto pointTableSize = DescriptorSize * static_cast<std::uint32_t>(pointTable.size());
        out.U16(ListHeaderTag);
        out.U32(0);
        out.U32(start + ItemListHeaderSize);
        out.U32(static_cast<std::uint32_t>(trackTable.size()));
        out.U32(start + ItemListHeaderSize + trackTableSize);
        out.U32(static_cast<std::uint32_t>(pointTable.size()));
        out.U32(start + ItemListHeaderSize + trackTableSize + pointTableSize);
        out.U32(static_cast<std::uint32_t>(tracks.size()));
        WriteDescriptors(out, trackTable);
        WriteDescriptors(out, pointTable);
        const std::uint32_t trackSize = GetRecordSize(trackTable);
        progress.SetTotal(static_cast<std::uint32_t>(tracks.size()));
        for (EncodedTrack_t& track : tracks) {
            // The table's final size is needed here: taking trackSize before the last FitTexts
            // would shift every offset by the missing text bytes.
            track.record.pointOffset = out.GetPosition() + trackSize;
            impl::WriteRecord(out, trackTable, track.record, track.texts);
            for (const Trackpoint_t& point : track.record.points)
                WriteTrackpoint(out, pointTable, point);
            progress.Advance(1);
        }
        out.PatchU32(start + 2, out.GetPosition() - start);
    });
}

FileWriter_t::FileWriter_t(const zgb::Database_t& store) : impl_(std::make_unique<FileWriterImpl_t>(store)) {}

// Defined here and not in the header, because unique_ptr needs the complete FileWriterImpl_t to
// delete it.
FileWriter_t::~FileWriter_t() = default;

void FileWriter_t::WriteWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    impl_->WriteWaypointList(
        file, progress, FileKind_t::Waypoints, TableKey_t::Waypoints,
        [](const zgb::WaypointId_t& key, const zgb::Waypoint_t&) { return IsUserKind(key.GetType()); });
}

void FileWriter_t::WriteProximityWaypoints(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    // Selects by the presence of a distance alone, whatever its value and the waypoint's kind. The
    // lambda captures nothing, which lets it convert to the plain function pointer that `take` is.
    impl_->WriteWaypointList(file, progress, FileKind_t::ProximityWaypoints, TableKey_t::ProximityWaypoints,
                             [](const zgb::WaypointId_t&, const zgb::Waypoint_t& waypoint) {
                                 return static_cast<bool>(waypoint.proximity);
                             });
}

void FileWriter_t::WriteRoutes(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    impl_->WriteRoutes(file, progress);
}

void FileWriter_t::WriteTracks(fil::FileIntf_t& file, thr::Progress_t& progress)
{
    impl_->WriteTracks(file, progress);
}

} // namespace adm
