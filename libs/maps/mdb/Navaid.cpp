#include "mdb/Navaid.h"

#include "mdb/WorkArea.h"
#include "mdb/impl/FieldReader.h"

using namespace mdb::impl;

namespace {

constexpr std::uint16_t FullCircle = 3600;

/// The region subfile's fields from an offset. Each field is read through the read hook as it comes, not through
/// a read-ahead window of 12 bytes: files come to the hook through a page cache already, so a window would only
/// copy the bytes once more, and a field that the subfile cannot hold fails alike either way.
class Fields_t : public FieldReader_t {
public:
    Fields_t(MDB_work_area_tag_type* w, std::uint32_t offset) : FieldReader_t(w->region.file, w->region.base, offset) {}
};

} // namespace

MDB_status_type MDB_read_navaid(MDB_work_area_tag_type* w, std::uint32_t offset, MDB_navaid_type* out)
{
    *out = MDB_navaid_type{};
    if (offset == 0 || offset == MDB_navaid_none)
        return MDB_error;
    Fields_t f{w, offset};
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    MDB_status_type status = f.Prefixed(&length);
    if (status == MDB_ok)
        status = f.Read(4, &flags);
    std::uint32_t v = 0;
    // Reads the next field into v, keeping its status.
    const auto read = [&](std::uint32_t n) { return (status = f.Read(n, &v)) == MDB_ok; };
    if (status == MDB_ok && (flags & 1) && read(1))
        out->codeA = v & 0x7F;
    if (status == MDB_ok && (flags & 2) && read(1))
        out->codeB = v & 0x3F;
    if (status == MDB_ok && (flags & 4) && read(1))
        out->codeC = static_cast<std::uint8_t>(v);
    if (status == MDB_ok && (flags & 8) && read(3))
        out->valueA = static_cast<std::int32_t>(v);
    if (status == MDB_ok && (flags & 0x10) && read(3))
        out->valueB = static_cast<std::int32_t>(v);
    if (status == MDB_ok && (flags & 0x20) && read(3))
        out->valueC = static_cast<std::int32_t>(v);
    if (status == MDB_ok && (flags & 0x200)) {
        std::uint32_t n = 0;
        do {
            if (!read(1))
                break;
            if (n < 3)
                out->text[n++] = static_cast<char>(v & 0x7F);
        } while (v & 0x80);
    }
    if (status != MDB_ok)
        return status;
    out->navaidClass = static_cast<std::uint8_t>((flags >> 11) & 3);
    out->indicator = (flags >> 10) & 1;
    out->lightCount = static_cast<std::uint8_t>((flags >> 6) & 7);
    // The lights follow the navaid's fields, whether or not its byte count covers them.
    if (out->lightCount > 0)
        out->lights = f.Offset();
    return MDB_ok;
}

MDB_status_type MDB_read_navaid_light(MDB_work_area_tag_type* w, MDB_light_cursor_type* cursor,
                                      MDB_navaid_light_type* out)
{
    *out = MDB_navaid_light_type{};
    if (cursor->read >= cursor->count)
        return MDB_error;
    Fields_t f{w, cursor->next};
    std::uint32_t length = 0;
    if (const auto status = f.Prefixed(&length))
        return status;
    const std::uint64_t end = std::uint64_t{f.Offset()} + length;
    // A damaged count would wrap the cursor round the subfile or land it on the mark of no offset; the light is
    // refused rather than read from there.
    if (end > 0xFFFFFFFE)
        return MDB_error;
    cursor->next = static_cast<std::uint32_t>(end);
    ++cursor->read;
    std::uint32_t flags = 0;
    std::uint32_t v = 0;
    MDB_status_type status = f.Read(4, &flags);
    const auto read = [&](std::uint32_t n) { return (status = f.Read(n, &v)) == MDB_ok; };
    if (status == MDB_ok && ((flags >> 17) & 3) && read((flags >> 17) & 3))
        out->valueD = static_cast<std::int32_t>(v);
    if (status == MDB_ok && (flags & 0x2000)) {
        if (read(1))
            out->valueE = static_cast<std::int16_t>(v + (flags & 0x1000 ? 256 : 0));
    } else if (status == MDB_ok && (flags & 0x1000)) {
        if (read(2))
            out->valueE = static_cast<std::int16_t>(v);
    }
    if (status == MDB_ok && (flags & 0x100000) && read(1)) {
        out->codeF = v & 0xF;
        out->codeG = (v >> 4) & 7;
        if ((v & 0x80) && read(1))
            out->codeH = v & 7;
    }
    if (status != MDB_ok)
        return status;
    out->code = static_cast<std::uint8_t>((flags >> 5) & 0x3F);
    out->indicator = (flags >> 11) & 1;
    out->sectorExtra = (flags >> 19) & 1;
    out->sectorCount = flags & 0x1F;
    // The sectors follow the light's fields; its byte count covers them.
    if (out->sectorCount > 0)
        out->sectors = f.Offset();
    return MDB_ok;
}

namespace {

/// Reads a sector's head and value, and its start angle unless it is a light's only sector.
MDB_status_type SectorHead(Fields_t& f, bool angled, MDB_navaid_sector_type* out)
{
    std::uint32_t head = 0;
    std::uint32_t v = 0;
    if (const auto status = f.Read(1, &head))
        return status;
    out->code = head & 0x3F;
    if (const auto status = f.Read(head >> 6, &v))
        return status;
    out->value = static_cast<std::int16_t>(v & 0xFFFF);
    if (angled) {
        if (const auto status = f.Read(2, &v))
            return status;
        out->start = v & 0xFFF;
    }
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_peek_sector_start(std::uint32_t offset, MDB_work_area_tag_type* w, std::uint16_t* angle)
{
    Fields_t f{w, offset};
    MDB_navaid_sector_type sector;
    const auto status = SectorHead(f, true, &sector);
    *angle = sector.start;
    return status;
}

MDB_status_type MDB_read_light_sector(MDB_work_area_tag_type* w, MDB_sector_cursor_type* cursor,
                                      MDB_navaid_sector_type* out)
{
    *out = MDB_navaid_sector_type{};
    if (cursor->read >= cursor->count)
        return MDB_error;
    Fields_t f{w, cursor->next};
    const bool single = cursor->count == 1;
    if (const auto status = SectorHead(f, !single, out))
        return status;
    if (!single && cursor->extra) {
        std::uint32_t extra = 0;
        std::uint32_t v = 0;
        if (const auto status = f.Read(1, &extra))
            return status;
        out->extraCode = extra & 0x3F;
        if (extra & 0x80) {
            if (const auto status = f.Read(1, &v))
                return status;
            out->extraValue = static_cast<std::uint16_t>(v | (extra & 0x40 ? 0x100 : 0));
        } else if (extra & 0x40) {
            if (const auto status = f.Read(2, &v))
                return status;
            out->extraValue = static_cast<std::uint16_t>(v);
        }
    }
    if (single) {
        out->start = 0;
        out->end = FullCircle;
    } else {
        if (cursor->read == 0)
            cursor->firstStart = static_cast<std::int16_t>(out->start);
        if (cursor->read + 1u < cursor->count) {
            if (const auto status = MDB_peek_sector_start(f.Offset(), w, &out->end))
                return status;
        } else {
            out->end = cursor->firstStart == 0 ? FullCircle : static_cast<std::uint16_t>(cursor->firstStart);
        }
    }
    cursor->next = f.Offset();
    ++cursor->read;
    return MDB_ok;
}
