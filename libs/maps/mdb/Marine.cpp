#include "mdb/Marine.h"

#include "mdb/WorkArea.h"
#include "mdb/impl/Bytes.h"

#include <cstring>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t HeaderBytes = 37;
constexpr std::uint32_t RecordBytes = 92;

MDB_mar_section_type Section(const std::uint8_t* r, bool sized)
{
    MDB_mar_section_type s;
    s.offset = U32(r);
    if (sized) {
        s.recordSize = U32(r + 4);
        s.size = U32(r + 8);
        s.count = s.recordSize ? s.size / s.recordSize : 0;
    } else {
        s.size = U32(r + 4);
    }
    return s;
}

} // namespace

MDB_status_type MDB_read_mar_record(MDB_mar_handle_type* h, std::uint32_t index, MDB_mar_record_type* out)
{
    if (!h || !out || index >= h->recordCount || !mpl::MdbFileIsOpen(h->file))
        return MDB_error;
    const std::uint64_t at = std::uint64_t{h->base} + h->tableOffset + std::uint64_t{index} * h->recordSize;
    // A read that the end of the file cuts short succeeds with what it got; a record cut so is refused instead:
    // its missing sections would read as zeros, and the handle only stands for a subfile that is whole.
    if (at + RecordBytes > FileSize(h->file))
        return MDB_error;
    std::uint8_t r[RecordBytes] = {};
    if (const auto status = ReadAt(h->file, 0, at, r, RecordBytes))
        return status;
    *out = MDB_mar_record_type{};
    out->value = U32(r);
    out->code = r[4] & 3;
    constexpr std::uint32_t Starts[MDB_mar_sections] = {8, 20, 32, 44, 56, 68, 76};
    for (int i = 0; i < MDB_mar_sections; ++i)
        out->sections[i] = Section(r + Starts[i], i != 5);
    std::memcpy(out->bytes, r + 88, 4);
    out->index = static_cast<std::uint8_t>(index);
    return MDB_ok;
}

MDB_status_type MDB_open_mar(MDB_mar_handle_type* h, MDB_work_area_tag_type* w, mpl::MapsDatabaseIntf_t* database,
                             std::uint32_t mapId)
{
    if (!h || !w)
        return MDB_error;
    // A handle opened before is cleared with its file, so that a table without records leaves no record of the
    // map that the handle described before.
    if (h->file)
        MDB_close_mar(h);
    if (!database || !database->KeepsContainers())
        return MDB_not_found;
    std::uint32_t base = 0;
    if (const auto status = MDB_open_gmp(&h->file, w->mapName, ".MAR", database, &base))
        return status == MDB_error && base == 0 ? MDB_not_found : status;
    h->base = base;
    std::uint8_t head[HeaderBytes] = {};
    if (const auto status = ReadAt(h->file, base, 0, head, HeaderBytes))
        return status;
    if (std::memcmp(head + 2, "VELMOR MAR", 10) != 0 || U16(head + 12) != 1)
        return MDB_error;
    h->tableOffset = U32(head + 21);
    h->recordSize = U32(head + 25);
    h->tableSize = U32(head + 29);
    h->recordCount = h->recordSize ? h->tableSize / h->recordSize : 0;
    h->mapId = mapId;
    return h->recordCount > 0 ? MDB_read_mar_record(h, 0, &h->current) : MDB_ok;
}

void MDB_close_mar(MDB_mar_handle_type* h)
{
    mpl::MdbFileClose(&h->file);
    *h = MDB_mar_handle_type{};
}
