#include "mdb/Trf.h"

#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t HeaderBytes = 73;

} // namespace

void MDB_clear_trf(MDB_trf_type* handle)
{
    *handle = MDB_trf_type{};
}

void MDB_close_trf(MDB_trf_type* handle)
{
    void* table = handle->mapTableData;
    MDB_free(&table);
    handle->mapTableData = nullptr;
    mpl::MdbFileClose(&handle->file);
}

MDB_status_type MDB_read_trf_header(MDB_trf_type* t)
{
    MDB_file_type file = t->file;
    void* old = t->mapTableData;
    MDB_free(&old);
    MDB_clear_trf(t);
    t->file = file;
    if (!mpl::MdbFileIsOpen(file))
        return MDB_error;
    std::uint8_t h[HeaderBytes] = {};
    if (const auto status = ReadAt(file, 0, 0, h, 2))
        return status;
    const std::uint32_t length = std::min<std::uint32_t>(U16(h), HeaderBytes);
    if (length > 2)
        if (const auto status = ReadAt(file, 0, 0, h, length))
            return status;
    if (std::memcmp(h + 2, "VELMOR TRF", 10) != 0 || U16(h + 12) != 1)
        return MDB_error;
    t->coordinateBits = h[21];
    t->value22 = h[22];
    t->dataBase = U32(h + 23);
    t->dataEnd = U32(h + 27);
    t->value31 = U32(h + 31);
    t->value35 = U32(h + 35);
    t->value39 = static_cast<std::uint16_t>(U16(h + 39));
    t->value41 = U32(h + 41);
    t->largestTrailing = U32(h + 45);
    t->countryTable = U32(h + 49);
    t->countryRecordSize = static_cast<std::uint16_t>(U16(h + 53));
    t->countryCount = static_cast<std::uint16_t>(t->countryRecordSize ? U32(h + 55) / t->countryRecordSize : 0);
    t->mapTable = U32(h + 59);
    t->mapRecordSize = static_cast<std::uint16_t>(U16(h + 63));
    t->mapCount = static_cast<std::uint16_t>(t->mapRecordSize ? U32(h + 65) / t->mapRecordSize : 0);
    t->value69 = U32(h + 69);
    if (t->mapRecordSize == 0)
        return MDB_ok;
    const std::uint32_t bytes = std::uint32_t{t->mapCount} * t->mapRecordSize;
    // A map table cut short by the file's end is refused: a read running past the end would succeed and leave the
    // rest of the buffer uninitialised, and its bytes would then pass for map ids and info offsets.
    if (std::uint64_t{t->mapTable} + bytes > FileSize(file))
        return MDB_error;
    void* table = nullptr;
    MDB_alloc(bytes, &table);
    if (!table)
        return MDB_error;
    t->mapTableData = static_cast<std::uint8_t*>(table);
    return bytes ? ReadAt(file, 0, t->mapTable, table, bytes) : MDB_ok;
}

MDB_status_type MDB_open_trf(MDB_trf_type* t, const char* fileName, const MDB_user_hndl_type_struct* user)
{
    if (t->file)
        MDB_close_trf(t);
    MDB_clear_trf(t);
    // Without a name there is no file to open: the handle stays cleared.
    if (!fileName)
        return MDB_error;
    if (const auto status = mpl::MdbFileOpen(user, &t->file, fileName))
        return static_cast<MDB_status_type>(status);
    return MDB_read_trf_header(t);
}

MDB_status_type MDB_read_trf_map_record(const MDB_trf_type* t, MDB_trf_map_record_type* r)
{
    if (r->index >= t->countryCount)
        return MDB_not_found;
    // Bounding values are 1 to 32 bits wide: a wider one is a damaged header, which no bit read can serve.
    if (t->coordinateBits > 32)
        return MDB_error;
    const std::uint64_t start = t->countryTable + std::uint64_t{r->index} * t->countryRecordSize;
    // A record that lies past the file's end comes from a damaged header: there is nothing to read it from.
    if (start >= FileSize(t->file))
        return MDB_error;
    MDB_bit_reader_type reader;
    if (const auto status = MDB_bits_start_file(t->file, static_cast<std::uint32_t>(start), 0, &reader))
        return status;
    std::uint32_t v = 0;
    if (const auto status = MDB_bits_read(&reader, &v, 24))
        return status;
    r->valueA = static_cast<std::uint8_t>(v);
    r->valueB = static_cast<std::uint8_t>(v >> 8 & 0x3F);
    r->valueC = static_cast<std::uint8_t>(v >> 14 & 0xF);
    r->valueD = static_cast<std::uint8_t>((v >> 18 & 0x1F) + 1);
    const std::uint32_t bits = t->coordinateBits;
    for (auto& value : r->box) {
        std::uint32_t raw = 0;
        // A header without coordinate bits gives boxes of no bits, which read as 0 rather than shift by 32.
        if (bits > 0)
            if (const auto status = MDB_bits_read(&reader, &raw, bits))
                return status;
        value = bits == 0 ? 0 : static_cast<std::int32_t>(bits == 32 ? raw : raw << (32 - bits));
    }
    if (const std::uint32_t rest = reader.bits % 8)
        if (const auto status = MDB_bits_read(&reader, &v, rest))
            return status;
    for (auto& list : r->lists) {
        if (const auto status = MDB_bits_read_sized(&reader, t->dataEnd, &list.offset))
            return status;
        if (const auto status = MDB_bits_read(&reader, &v, 16))
            return status;
        list.recordSize = static_cast<std::uint16_t>(v);
    }
    if (const auto status = MDB_bits_read(&reader, &v, 8))
        return status;
    r->valueE = static_cast<std::uint8_t>(v);
    for (auto& value : r->trailing)
        if (const auto status = MDB_bits_read_sized(&reader, t->largestTrailing, &value))
            return status;
    // The 16-bit word after each table's offset is its record size, as the traffic tables of map images are written
    // and read by the trimmer; the count follows from where the next table begins. The counts found stay in the
    // record when a later read fails.
    for (auto& list : r->lists)
        list.count = 0;
    const auto count = [](MDB_trf_table_type& list, std::uint32_t end) {
        if (list.recordSize == 0)
            return MDB_ok;
        // A table that begins after the next one would give a count near 2^32, which readers of the table would
        // then walk through the rest of the file; such a record is refused.
        if (end < list.offset)
            return MDB_error;
        list.count = (end - list.offset) / list.recordSize;
        return MDB_ok;
    };
    for (int i = 0; i < 2; ++i)
        if (const auto status = count(r->lists[i], r->lists[i + 1].offset))
            return status;
    if (r->lists[2].recordSize != 0) {
        // The third table ends where the next country's first one begins, or at the end of the table area.
        std::uint32_t end = t->dataEnd;
        if (r->index + 1u < t->countryCount) {
            const std::uint64_t next = start + t->countryRecordSize + 3 + (4 * bits + 7) / 8;
            if (next >= FileSize(t->file))
                return MDB_error;
            MDB_bit_reader_type ahead;
            if (const auto status = MDB_bits_start_file(t->file, static_cast<std::uint32_t>(next), 0, &ahead))
                return status;
            if (const auto status = MDB_bits_read_sized(&ahead, t->dataEnd, &end))
                return status;
        }
        if (const auto status = count(r->lists[2], end))
            return status;
    }
    for (auto& list : r->lists)
        list.offset += t->dataBase;
    return MDB_ok;
}
