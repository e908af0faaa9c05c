#include "adm/testing/RecordFile.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace adm::testing {
namespace {

constexpr std::uint32_t HeaderSize = 15;
constexpr std::uint32_t FooterSize = 10;
constexpr std::uint32_t WaypointListHeaderSize = 22;
constexpr std::uint32_t ItemListHeaderSize = 30;
constexpr std::uint32_t DescriptorSize = 4;

void Put(Bytes_t& bytes, std::size_t at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

void Append(Bytes_t& bytes, std::uint64_t value, std::size_t width)
{
    bytes.resize(bytes.size() + width);
    Put(bytes, bytes.size() - width, value, width);
}

Field_t Number(std::uint16_t id, std::uint64_t value, std::size_t width)
{
    Field_t field{id, {}, false};
    Append(field.bytes, value, width);
    return field;
}

const Field_t* Find(const Record_t& record, std::uint16_t id)
{
    const auto found = std::ranges::find(record, id, &Field_t::id);
    return found == record.end() ? nullptr : &*found;
}

/// The table of the first record, its text columns as wide as the longest text of any record.
Table_t TableOf(const std::vector<Record_t>& records, const Record_t& empty)
{
    const Record_t& first = records.empty() ? empty : records.front();
    Table_t table;
    for (const Field_t& field : first) {
        std::size_t size = field.bytes.size();
        if (field.text)
            for (const Record_t& record : records)
                if (const Field_t* same = Find(record, field.id))
                    size = std::max(size, same->bytes.size());
        if (size > 0xFFFF)
            throw std::invalid_argument{"record file fixture: a field of more than 65535 bytes"};
        table.emplace_back(field.id, static_cast<std::uint16_t>(size));
    }
    return table;
}

/// The record by the table: each field in the table's size, and 0xAB bytes for a field that it lacks.
void AppendRecord(Bytes_t& out, const Table_t& table, const Record_t& record)
{
    for (const auto& [id, size] : table) {
        const Field_t* field = Find(record, id);
        Bytes_t bytes = field ? field->bytes : Bytes_t(size, 0xAB);
        bytes.resize(size, 0);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

void AppendTable(Bytes_t& out, const Table_t& table)
{
    for (const auto& [id, size] : table) {
        Append(out, id, 2);
        Append(out, size, 2);
    }
}

std::uint32_t SizeOf(const Table_t& table)
{
    std::uint32_t size = 0;
    for (const auto& column : table)
        size += column.second;
    return size;
}

std::uint32_t At(const Bytes_t& list)
{
    return HeaderSize + static_cast<std::uint32_t>(list.size());
}

/// Writes a value into the record's bytes where the table puts the field, in the field's size.
void PutField(Bytes_t& out, std::size_t recordAt, const Table_t& table, std::uint16_t id, std::uint32_t value)
{
    std::size_t at = recordAt;
    for (const auto& [column, size] : table) {
        if (column == id) {
            Put(out, at, value, std::min<std::size_t>(size, 4));
            return;
        }
        at += size;
    }
}

} // namespace

Field_t U8(std::uint16_t id, std::uint8_t value)
{
    return Number(id, value, 1);
}

Field_t U16(std::uint16_t id, std::uint16_t value)
{
    return Number(id, value, 2);
}

Field_t U32(std::uint16_t id, std::uint32_t value)
{
    return Number(id, value, 4);
}

Field_t S32(std::uint16_t id, std::int32_t value)
{
    return Number(id, static_cast<std::uint32_t>(value), 4);
}

Field_t F32(std::uint16_t id, float value)
{
    return Number(id, std::bit_cast<std::uint32_t>(value), 4);
}

Field_t Text(std::uint16_t id, const std::string& text)
{
    return {id, Bytes_t(text.begin(), text.end()), true};
}

Field_t Raw(std::uint16_t id, Bytes_t bytes)
{
    return {id, std::move(bytes), false};
}

Record_t WaypointRecord(const Waypoint_t& w)
{
    return {U8(0, w.dataKind), S32(1, w.latitude), S32(2, w.longitude), Text(20, w.name),       Text(21, w.comment),
            U16(22, w.symbol), U8(23, w.display),  F32(24, w.depth),    F32(25, w.temperature), U32(26, w.time)};
}

Record_t RoutePointRecord(const Waypoint_t& w)
{
    return {U8(0, w.dataKind),       S32(1, w.latitude),
            S32(2, w.longitude),     Text(20, w.name),
            Text(21, w.comment),     U16(22, w.symbol),
            U8(23, w.display),       F32(24, w.depth),
            Text(40, w.identifier),  Text(41, w.streetAddress),
            Text(42, w.city),        U16(43, w.detailCode),
            U8(44, w.detailByte),    U32(60, w.detailWord1),
            U32(61, w.detailWord2),  Raw(62, Bytes_t(w.detailBytes.begin(), w.detailBytes.end())),
            U8(63, w.waypointClass), F32(25, w.temperature),
            U32(26, w.time)};
}

Record_t ProximityRecord(const Waypoint_t& w)
{
    Record_t record = RoutePointRecord(w);
    // The proximity distance lies between the class and the temperature.
    record.insert(record.end() - 2, F32(100, w.proximity));
    return record;
}

Record_t TrackpointRecord(const Trackpoint_t& p)
{
    return {S32(500, p.latitude), S32(501, p.longitude), U32(502, p.time),
            F32(503, p.first),    U8(504, p.newSegment), F32(505, p.second)};
}

Record_t RouteRecord(const std::string& name)
{
    return {Text(200, name), U32(201, 0), U32(202, 0)};
}

Record_t TrackRecord(const std::string& name, bool display, std::uint8_t color)
{
    return {Text(300, name), U16(301, 0), U8(302, display), U8(303, color), U32(304, 0)};
}

Bytes_t MakeList(Kind_t kind, const WaypointList_t& list)
{
    const Record_t empty = kind == Kind_t::Proximity ? ProximityRecord({}) : WaypointRecord({});
    const Table_t table = list.table.value_or(TableOf(list.records, empty));
    const auto count = list.count.value_or(static_cast<std::uint32_t>(list.records.size()));
    const std::uint32_t tableAt = HeaderSize + WaypointListHeaderSize;
    const std::uint32_t first = tableAt + DescriptorSize * static_cast<std::uint32_t>(table.size());
    Bytes_t out;
    Append(out, 2, 2);
    Append(out, first - HeaderSize + std::uint64_t{count} * SizeOf(table), 4);
    Append(out, tableAt, 4);
    Append(out, table.size(), 4);
    Append(out, first, 4);
    Append(out, count, 4);
    AppendTable(out, table);
    for (const Record_t& record : list.records)
        AppendRecord(out, table, record);
    return out;
}

Bytes_t MakeList(Kind_t kind, const ItemList_t& list)
{
    const bool routes = kind == Kind_t::Routes;
    std::vector<Record_t> records;
    std::vector<Record_t> points;
    for (const Item_t& item : list.items) {
        records.push_back(item.record);
        points.insert(points.end(), item.points.begin(), item.points.end());
    }
    const Table_t table = list.table.value_or(TableOf(records, routes ? RouteRecord("") : TrackRecord("")));
    const Table_t pointTable =
        list.pointTable.value_or(TableOf(points, routes ? RoutePointRecord({}) : TrackpointRecord({})));
    const std::uint16_t countId = routes ? 201 : 301;
    const std::uint16_t offsetId = routes ? 202 : 304;

    const std::uint32_t tableAt = HeaderSize + ItemListHeaderSize;
    const std::uint32_t pointTableAt = tableAt + DescriptorSize * static_cast<std::uint32_t>(table.size());
    const std::uint32_t first = pointTableAt + DescriptorSize * static_cast<std::uint32_t>(pointTable.size());
    Bytes_t out;
    Append(out, 2, 2);
    Append(out, 0, 4);
    Append(out, tableAt, 4);
    Append(out, table.size(), 4);
    Append(out, pointTableAt, 4);
    Append(out, pointTable.size(), 4);
    Append(out, first, 4);
    Append(out, list.items.size(), 4);
    AppendTable(out, table);
    AppendTable(out, pointTable);
    for (const Item_t& item : list.items) {
        const std::size_t recordAt = out.size();
        AppendRecord(out, table, item.record);
        PutField(out, recordAt, table, countId, static_cast<std::uint32_t>(item.points.size()));
        PutField(out, recordAt, table, offsetId, At(out));
        for (const Record_t& point : item.points)
            AppendRecord(out, pointTable, point);
    }
    Put(out, 2, out.size(), 4);
    return out;
}

Bytes_t MakeFile(Kind_t kind, const Bytes_t& list, std::uint32_t version)
{
    Bytes_t out;
    Append(out, 0, 2);
    Append(out, At(list), 4);
    Append(out, static_cast<std::uint8_t>(kind), 1);
    Append(out, HeaderSize, 4);
    Append(out, version, 4);
    out.insert(out.end(), list.begin(), list.end());
    const std::uint32_t sum = Sum(out, out.size());
    Append(out, 1, 2);
    Append(out, FooterSize, 4);
    Append(out, sum, 4);
    return out;
}

Bytes_t MakeFile(Kind_t kind, const WaypointList_t& list)
{
    return MakeFile(kind, MakeList(kind, list));
}

Bytes_t MakeFile(Kind_t kind, const ItemList_t& list)
{
    return MakeFile(kind, MakeList(kind, list));
}

std::uint32_t Sum(const Bytes_t& bytes, std::size_t count)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes.at(i);
    return sum;
}

} // namespace adm::testing
