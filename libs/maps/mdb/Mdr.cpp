/*
 * Opens a map index with its optional sort table, and reads the records of its numbered sections.
 * Opening parses the header into a table of section descriptors and derives from it the field
 * widths, so no record can be read before that has succeeded. A record reader turns a number
 * counted from 1 into a file position, then takes the fields one after the other, with the
 * section's flags telling which are there. The upper functions join such records into names,
 * street lists and labels, from the index's own string table or from a map that the useMap hook
 * makes current. All of this state sits in the directory structure, so a call that switches maps
 * changes currentMap for later calls too.
 */
#include "mdb/Mdr.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/IndexLookups.h"
#include "mdb/Labels.h"
#include "mdb/Places.h"
#include "mdb/WorkArea.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace mdb::impl;

namespace {

// The last header field used is the word at 704, which ends at 708; what a longer header holds
// after that is not read.
constexpr std::uint32_t LongestHeader = 708;
// A header of exactly this length is used only up to byte 620, see `cut` in MDB_open_mdr.
constexpr std::uint32_t ShortHeaderEnd = 700;

// Layouts of a section descriptor in the header. All start with a 32-bit offset and a 32-bit size;
// they differ in what follows and in which values Parse keeps. A and B take the same 14 bytes but
// B's flags are not read, C and Cs differ in keeping the size, and Fbits counts a record's size in
// bits where F counts bytes.
enum class Form_t { A, B, C, Cs, D, E, F, Fbits };

// One descriptor to parse: its position from the start of the header, the index in `sections` that
// it fills, and its layout.
struct Part_t {
    std::uint32_t at;
    int section;
    Form_t form;
};

// The bytes that a descriptor takes in the header. MDB_open_mdr parses a descriptor only if the
// header holds them all, so a value here must cover the last byte that Parse reads for that form:
// for E the word at 18, hence 22.
std::uint32_t FormBytes(Form_t form)
{
    switch (form) {
    case Form_t::A:
    case Form_t::B:
        return 14;
    case Form_t::C:
    case Form_t::Cs:
        return 12;
    case Form_t::D:
        return 9;
    case Form_t::E:
        return 22;
    default:
        return 16;
    }
}

// Fills one descriptor from its header bytes. The target is cleared first, so a value that the
// form lacks reads as 0. For forms A and E the size is kept on request only, and B and C drop it:
// code that needs a section's size in bytes must check that its form stores it.
void Parse(const std::uint8_t* p, Form_t form, MDB_mdr_section_type* s, bool keepSize)
{
    *s = MDB_mdr_section_type{};
    s->offset = U32(p);
    const std::uint32_t size = U32(p + 4);
    switch (form) {
    case Form_t::A:
    case Form_t::E:
        s->recordSize = U16(p + 8);
        s->flags = U32(p + 10);
        // A record size of 0 gives no records instead of a division by zero, and Start then
        // refuses each index. A rest too short for a record is not counted: 100 bytes of 8-byte
        // records give 12.
        s->count = s->recordSize ? size / s->recordSize : 0;
        if (form == Form_t::E) {
            s->extra[0] = U32(p + 14);
            s->extra[1] = U32(p + 18);
        }
        if (keepSize)
            s->size = size;
        break;
    case Form_t::B:
        s->recordSize = U16(p + 8);
        // The count of this form is kept to its low 16 bits.
        s->count = s->recordSize ? (size / s->recordSize) & 0xFFFF : 0;
        break;
    case Form_t::C:
        s->flags = U32(p + 8);
        break;
    case Form_t::Cs:
        s->size = size;
        s->flags = U32(p + 8);
        break;
    case Form_t::D:
        s->size = size;
        s->kind = p[8];
        break;
    case Form_t::F:
    case Form_t::Fbits:
        s->recordSize = U32(p + 8);
        s->flags = U32(p + 12);
        s->size = size;
        // For Fbits the record size is in bits: 10 bytes of 12-bit records give 80 / 12 = 6
        // records. The product is made in 64 bits, since 8 * size would overflow 32 bits from 512
        // MiB on.
        if (s->recordSize)
            s->count =
                form == Form_t::Fbits ? static_cast<std::uint32_t>(8ull * size / s->recordSize) : size / s->recordSize;
        break;
    }
}

// Record numbers are stored in as many bytes as the count of the section they point into calls
// for. A field's width in one section therefore depends on the descriptor of another, and a wrong
// width shifts each field after it.
std::uint32_t Width(std::uint32_t n)
{
    std::uint8_t w = 1;
    MDB_byte_width(n, &w);
    return w;
}

/// Fields of a record read one after the other through the read hook.
class Fields_t {
public:
    // The file's size is taken once here and bounds each later Read.
    Fields_t(const MDB_map_directory_type* d, std::uint64_t at) : file_(d->file), at_(at), size_(FileSize(d->file)) {}

    // Takes the next n bytes as a little-endian number, so 34 12 with n = 2 gives 0x1234. The
    // position moves on only after a successful read, and the output is 0 on failure.
    MDB_status_type Read(std::uint32_t n, std::uint32_t* out)
    {
        *out = 0;
        // Callers pass widths computed from flags, where 0 means that the record has no such
        // field: that gives 0 without touching the file.
        if (n == 0)
            return MDB_ok;
        // A field cut by the file's end gives 1: the read hook would hand out zeros for its missing bytes, a value
        // that the index never held.
        if (n > 4 || at_ + n > size_)
            return MDB_error;
        std::uint8_t b[4] = {};
        if (const auto status = ReadAt(file_, 0, at_, b, n))
            return status;
        at_ += n;
        for (std::uint32_t i = 0; i < n; ++i)
            *out |= std::uint32_t{b[i]} << (8 * i);
        return MDB_ok;
    }

private:
    MDB_file_type file_;
    std::uint64_t at_;
    std::uint32_t size_;
};

// Section numbers index the table directly: section 5 is sections[5].
const MDB_mdr_section_type& S(const MDB_map_directory_type* d, int k)
{
    return d->sections[k];
}

/// The start of record `index` (from 1) of section k; false when out of range.
bool Start(const MDB_map_directory_type* d, int k, std::uint32_t index, std::uint64_t* at)
{
    const auto& s = S(d, k);
    // Index 0 is refused before index - 1 could wrap round. With an offset of 1000 and records of
    // 12 bytes, index 3 starts at 1024; the product is made in 64 bits so that a large section
    // does not overflow.
    if (index == 0 || index > s.count || !d->file)
        return false;
    *at = s.offset + std::uint64_t{index - 1} * s.recordSize;
    return true;
}

// Reads the next field through a Fields_t that must be called `f` in the calling scope, and
// returns from the calling function on failure. The value goes through a 32-bit local, so the
// target may be a narrower member. The do-while makes it one statement, which lets it stand under
// an `if` without braces.
#define MDR_READ(n, target)                                                                                            \
    do {                                                                                                               \
        std::uint32_t value_ = 0;                                                                                      \
        if (const auto status_ = f.Read((n), &value_))                                                                 \
            return status_;                                                                                            \
        (target) = value_;                                                                                             \
    } while (false)

// Splits the information byte of city and place records: 0xC5 gives canonical, flagB and the value
// 5.
void Info(std::uint32_t byte, bool* canonical, bool* flagB, std::uint8_t* value)
{
    *canonical = byte & 0x80;
    *flagB = byte & 0x40;
    *value = static_cast<std::uint8_t>(byte & 0x3F);
}

// Reads an entry of section 13, 14, 23 or 24, which share a layout apart from the parent and the
// width of the text. The fields must be read in their stored order, since each starts where the
// one before ended.
MDB_status_type ReadNameEntry(MDB_map_directory_type* d, int k, MDB_mdr_name_entry_type* out, std::uint32_t index)
{
    *out = MDB_mdr_name_entry_type{};
    std::uint64_t at = 0;
    if (!Start(d, k, index, &at))
        return MDB_error;
    Fields_t f{d, at};
    MDR_READ(d->mapIndexWidth, out->mapIndex);
    MDR_READ(2, out->id);
    // Region entries carry the number of their country; country entries have no such field.
    if (k == 13 || k == 23)
        MDR_READ(2, out->parent);
    // In sections 13 and 14 the text is an offset in the string table of section 15, in 23 and 24
    // a 3-byte label of the entry's map. MDB_get_mdr_record_label resolves the latter through
    // MapLabel.
    MDR_READ(k == 13 || k == 14 ? d->stringWidth : 3, out->text);
    return MDB_ok;
}

// Reads the optional end of a street record, which section 7 and the street sections of places
// share. The callers pass the flag and widths because each section keeps them at other bit
// positions.
MDB_status_type ReadStreetTail(Fields_t& f, std::uint32_t flags, std::uint32_t prefixFlag, std::uint32_t valueBytes,
                               std::uint32_t indexBits, MDB_mdr_street_type* out)
{
    if (flags & prefixFlag)
        MDR_READ(1, out->prefix);
    // The packed value has `repeat` in bit 0, then indexBits bits of index, then the partial
    // index. For 0x2D with indexBits = 3: repeat is 1, the rest is 22 or binary 10110, so the
    // index part is 6 and the partial index 2.
    if (valueBytes) {
        std::uint32_t v = 0;
        MDR_READ(valueBytes, v);
        out->repeat = v & 1;
        v >>= 1;
        // A shift by 32 is undefined, so such a width takes the whole value as the index part.
        // Both callers mask the width to five bits and so pass at most 31.
        out->indexBits = indexBits >= 32 ? v : v & ((1u << indexBits) - 1);
        out->partialIndex = indexBits >= 32 ? 0 : v >> indexBits;
    }
    return MDB_ok;
}

// Reads a street record of a city (section 20), region (21) or country (22). The record has one of
// two shapes, chosen by the section's flags: a single number that refers to another street record,
// with indexForm set, or a street with its own map index and label.
MDB_status_type ReadPlaceStreet(MDB_map_directory_type* d, int k, MDB_mdr_street_type* out, std::uint32_t index)
{
    *out = MDB_mdr_street_type{};
    std::uint64_t at = 0;
    if (!Start(d, k, index, &at))
        return MDB_error;
    const std::uint32_t g = S(d, k).flags;
    const bool city = k == 20;
    // Flag positions differ between the sections: 0x10000 announces the second marker in section
    // 20 but the first one in sections 21 and 22. Hence these three masks, not fixed constants.
    const std::uint32_t indexBit = city ? 0x800 : 0x1000;
    const std::uint32_t markerA = city ? 0x8000 : 0x10000;
    const std::uint32_t markerB = city ? 0x10000 : 0x20000;
    Fields_t f{d, at};
    if ((g & indexBit) || (city && (g & 0x20000))) {
        // With both flags the section holds bit-packed lists without whole records;
        // MDB_read_mdr_packed_entry reads those.
        if (city && (g & 0x20000) && (g & 0x40000))
            return MDB_error;
        std::uint32_t v = 0;
        MDR_READ(S(d, k).recordSize, v);
        std::uint32_t shift = 0;
        // Each marker that the flags announce takes one low bit of the number, and the street's
        // number starts above them: with both announced, 0x14 gives street 5.
        if (g & markerA) {
            out->markers = v & 1;
            shift = 1;
        }
        if (g & markerB) {
            out->markers = static_cast<std::uint8_t>(out->markers | ((v & (1u << shift)) << 1));
            ++shift;
        }
        out->indexForm = true;
        out->street = v >> shift;
        return MDB_ok;
    }
    MDR_READ(d->mapIndexWidth, out->mapIndex);
    MDR_READ(3, out->label);
    if (g & 1)
        MDR_READ(d->stringWidth, out->string);
    // Bits 3 to 5 of the flags give the bytes of the packed value, bits 6 to 10 the bits of its
    // index part.
    return ReadStreetTail(f, g, 4, (g >> 3) & 7, (g >> 6) & 0x1F, out);
}

// Reads a region record (section 28) or a country record (section 29). Both hold much the same
// fields, but their flag bits differ and some fields belong to one kind only, so the order of the
// reads below is the file format itself.
MDB_status_type ReadPlace(MDB_map_directory_type* d, bool region, MDB_mdr_place_type* out, std::uint32_t index)
{
    *out = MDB_mdr_place_type{};
    const int k = region ? 28 : 29;
    std::uint64_t at = 0;
    if (!Start(d, k, index, &at))
        return MDB_error;
    const std::uint32_t fl = S(d, k).flags;
    Fields_t f{d, at};
    MDR_READ(Width(S(d, region ? 23 : 24).count), out->nameEntry);
    if (fl & 1)
        MDR_READ(d->stringWidth, out->string);
    const std::uint32_t infoFlag = region ? 0x40 : 0x80;
    // The field holds either the place's first street in section 21 or 22, or the number of
    // another record of this section if the place is not canonical. Its width must fit the larger
    // count: with 200 streets and 300 places, 300 decides.
    if (fl & 2) {
        std::uint32_t n = S(d, region ? 21 : 22).count;
        if ((fl & infoFlag) && S(d, k).count > n)
            n = S(d, k).count;
        MDR_READ(Width(n), out->streets);
    }
    if (fl & 4)
        MDR_READ(S(d, region ? 27 : 25).recordSize, out->valueX);
    // A country's start in section 26 comes before the value of (flags >> 4) & 3 bytes: that is the order in which
    // the index trimmer writes country records and in which other readers of the index take them.
    if (!region && (fl & 8))
        MDR_READ(S(d, 26).recordSize, out->valueZ);
    // Two flag bits give this field's length in bytes, 0 to 3; 0 means that it is absent.
    MDR_READ(region ? (fl >> 3) & 3 : (fl >> 4) & 3, out->valueY);
    if (fl & (region ? 0x20 : 0x40))
        MDR_READ(2, out->value16);
    // Only now is it known what the number read as `streets` means. Without the canonical bit it
    // is the record that stands for this one, so it moves to canonicalIndex and `streets` becomes
    // 0.
    if (fl & infoFlag) {
        std::uint32_t info = 0;
        MDR_READ(1, info);
        Info(info, &out->canonical, &out->flagB, &out->value);
        if (!out->canonical) {
            out->canonicalIndex = out->streets;
            out->streets = 0;
        }
    }
    if (fl & (region ? 0x80 : 0x100))
        MDR_READ(Width(S(d, 35).count), out->section35);
    if (region && (fl & 0x100)) {
        // With a single record in section 42 the number is not stored, since it can only be 1; it
        // is filled in below.
        MDR_READ(S(d, 42).count > 1 ? Width(S(d, 42).count) : 0, out->section42);
        if (S(d, 42).count == 1)
            out->section42 = 1;
    }
    if (!region && (fl & 0x200))
        MDR_READ(Width(S(d, 22).count), out->section22);
    // A canonical record names itself, so canonicalIndex leads to the canonical record in both
    // cases.
    if (out->canonical)
        out->canonicalIndex = index;
    return MDB_ok;
}

/// Makes the record's map current.
MDB_status_type UseMap(MDB_map_directory_type* d, std::uint32_t mapIndex)
{
    if (!d->useMap)
        return MDB_error;
    if (const auto status = d->useMap(d, mapIndex))
        return status;
    // Callers dereference currentMap right after an MDB_ok, so a hook that succeeds without a
    // current map counts as a failure.
    return d->currentMap ? MDB_ok : MDB_error;
}

/// A label stored next to its feature (bit 31) through the label reader, which leaves it in the map's code page;
/// it is converted as the other texts of a record are, so that one request gives one form of text.
MDB_status_type StoredLabel(MDB_work_area_tag_type* w, std::uint32_t label, void* buffer, std::uint32_t size,
                            std::uint32_t flags)
{
    const auto status = MDB_read_label(w, label, static_cast<char*>(buffer), size, flags, nullptr);
    // Widening happens in the caller's buffer, and only for callers that did not ask for narrow
    // text.
    if (status == MDB_ok && !(flags & MDB_label_narrow))
        MDB_code_page_to_wide(buffer, size, w->label.codePage);
    return status;
}

/// The label of a city, street, region or country in its map: as features' labels are, unless it is stored next
/// to its feature.
MDB_status_type MapLabel(MDB_map_directory_type* d, std::uint32_t mapIndex, std::uint32_t label, void* buffer,
                         std::uint32_t size, std::uint32_t flags)
{
    if (const auto status = UseMap(d, mapIndex))
        return status;
    if (label & 0x80000000)
        return StoredLabel(d->currentMap, label, buffer, size, flags);
    // The low 22 bits are the label's reference within the map; the bits above are flags and must
    // not reach the lookup.
    std::uint32_t reference = label & 0x3FFFFF;
    return MDB_get_feature_label(d->currentMap, &reference, MDB_bare_label, buffer, size, flags);
}

} // namespace

// Resets the structure and nothing more: no file is closed and indexName is not freed. An open
// directory must go through MDB_close_map_directory first, or its handles and its name are lost.
// The useMap hook is dropped too.
void MDB_clear_map_directory(MDB_map_directory_type* d)
{
    *d = MDB_map_directory_type{};
}

// Releases the two files and the index name. The section table and the derived widths keep their
// old values, which is why MDB_open_map_directory clears the structure after closing it.
void MDB_close_map_directory(MDB_map_directory_type* d)
{
    mpl::MdbFileClose(&d->file);
    MDB_close_srt(&d->sort);
    // MDB_free works on this local pointer, so the member has to be reset separately.
    void* name = d->indexName;
    MDB_free(&name);
    d->indexName = nullptr;
    std::memset(d->triples, 0, sizeof d->triples);
}

// Opens the index file and builds the section table from its header. The start is checked first,
// then as much of the header as it declares is read, and each descriptor that lies wholly inside
// is parsed. On failure the file and the name may remain open in the directory: the caller has to
// close it, as MDB_open_map_directory does.
MDB_status_type MDB_open_mdr(MDB_map_directory_type* d)
{
    if (const auto status = mpl::MdbFileOpenInImage(d->image, &d->file, std::string(d->baseName) + ".MDR"))
        return static_cast<MDB_status_type>(status);
    std::uint8_t h[LongestHeader] = {};
    if (ReadAt(d->file, 0, 0, h, 14) != MDB_ok)
        return MDB_error;
    if (std::memcmp(h + 2, "VELMOR MDR", 10) != 0 || U16(h + 12) != 1)
        return MDB_error;
    // The length is a signed 16-bit number. A negative one gives nothing more to read, and
    // `reaches` is then false for each field.
    const std::int32_t length = S16(h);
    const std::uint32_t have =
        length > 0 ? std::min<std::uint32_t>(static_cast<std::uint32_t>(length), LongestHeader) : 0;
    // Reads again from byte 0, so that positions in `h` stay positions in the file. Bytes beyond
    // the declared length remain 0.
    if (have > 14)
        if (const auto status = ReadAt(d->file, 0, 0, h, have))
            return status;
    // Tells whether the header includes the bytes before `end`. Shorter headers are accepted:
    // fields that they lack keep the cleared value, and a section without a descriptor has no
    // records.
    auto reaches = [&](std::uint32_t end) { return length >= static_cast<std::int32_t>(end); };
    if (reaches(29)) {
        d->codePage = static_cast<std::uint16_t>(U16(h + 21));
        d->sortCodePage = static_cast<std::uint16_t>(U16(h + 23));
        d->sortId = static_cast<std::uint16_t>(U16(h + 25) & 0x7FFF);
    }
    // Position, section and layout of the descriptors that stand alone; runs of neighbouring
    // 14-byte ones are added by the loops below.
    std::vector<Part_t> parts = {{29, 1, Form_t::A},   {43, 2, Form_t::B},       {57, 3, Form_t::B},
                                 {71, 4, Form_t::B},   {155, 10, Form_t::C},     {167, 11, Form_t::A},
                                 {223, 15, Form_t::D}, {232, 16, Form_t::A},     {246, 17, Form_t::Cs},
                                 {426, 30, Form_t::E}, {448, 31, Form_t::E},     {470, 32, Form_t::B},
                                 {484, 33, Form_t::B}, {568, 39, Form_t::Fbits}, {584, 40, Form_t::F},
                                 {600, 41, Form_t::F}, {624, 42, Form_t::F},     {644, 43, Form_t::F}};
    // Sections 5 to 9 follow each other at steps of 14 bytes: section 9 starts at 85 + 56 = 141
    // and ends at 155, where section 10's descriptor begins.
    for (int k = 5; k <= 9; ++k)
        parts.push_back({85 + 14u * (k - 5), k, Form_t::A});
    for (int k = 12; k <= 14; ++k)
        parts.push_back({181 + 14u * (k - 12), k, Form_t::A});
    for (int k = 18; k <= 29; ++k)
        parts.push_back({258 + 14u * (k - 18), k, Form_t::A});
    for (int k = 34; k <= 38; ++k)
        parts.push_back({498 + 14u * (k - 34), k, Form_t::A});
    // Such a header leaves out the descriptors of sections 42 and 43, at 624 and 644, and the
    // later values, even though its length would include them. Other lengths are judged by
    // `reaches` alone.
    const bool cut = length == static_cast<std::int32_t>(ShortHeaderEnd);
    for (const auto& part : parts) {
        if (cut && part.at >= 620)
            continue;
        // Section 20 is the one section of form A whose size in bytes is kept: it ends the last
        // city's packed street list and sets the width of linkB in city records.
        if (reaches(part.at + FormBytes(part.form)))
            Parse(h + part.at, part.form, &d->sections[part.section], part.section == 20);
    }
    if (reaches(620))
        d->values[0] = U32(h + 616);
    if (!cut) {
        if (reaches(624))
            d->values[1] = U32(h + 620);
        if (reaches(644))
            d->values[2] = U32(h + 640);
        // An extension block elsewhere in the file, at the offset in 660. It opens with a 16-bit
        // length that includes its own two bytes, so the length is read first and then at most 80
        // bytes after it, which is what `block` has room for.
        if (reaches(668) && U32(h + 664) != 0) {
            std::uint8_t block[82] = {};
            if (const auto status = ReadAt(d->file, 0, U32(h + 660), block, 2))
                return status;
            // A block shorter than its own length field holds no descriptors.
            const std::uint32_t n = std::min<std::uint32_t>(U16(block) > 2 ? U16(block) - 2 : 0, 80);
            if (n)
                if (const auto status = ReadAt(d->file, 0, U32(h + 660) + 2ull, block + 2, n))
                    return status;
            // Five descriptors of 14 bytes lie from byte 2 to byte 72 of the block. Those that a
            // shorter block does not hold come out as zeros.
            for (int i = 0; i < 5; ++i) {
                const std::uint8_t* p = block + 2 + 14 * i;
                d->extension[i] = {U32(p), U32(p + 4), static_cast<std::uint16_t>(U16(p + 8)), U32(p + 10)};
            }
        }
        // Three groups of three words, at 668, 680 and 692. A group is taken only if the header
        // holds it whole: the second needs a length of at least 692.
        for (int t = 0; t < 3; ++t)
            if (reaches(680 + 12u * t))
                for (int i = 0; i < 3; ++i)
                    d->triples[t][i] = U32(h + 668 + 12 * t + 4 * i);
        // The word at 704 is the offset of the index's name, a text ended by a zero. Its length is
        // stored nowhere, so it is found by reading byte by byte, and the text is then read in one
        // piece.
        if (reaches(708)) {
            const std::uint32_t at = U32(h + 704);
            const std::uint32_t size = FileSize(d->file);
            std::uint32_t n = 0;
            // The count includes the ending zero, since ++n also runs for it: a name of two
            // letters gives 3, which is the size to allocate.
            for (std::uint8_t c = 1; c != 0; ++n) {
                // A read at the file's end copies nothing and succeeds: a name without its 0 would be read for ever.
                if (std::uint64_t{at} + n >= size)
                    return MDB_error;
                if (const auto status = ReadAt(d->file, 0, std::uint64_t{at} + n, &c, 1))
                    return status;
            }
            void* text = nullptr;
            MDB_alloc(n, &text);
            if (!text)
                return MDB_no_room;
            // The directory takes ownership before the text is read, so that closing it frees the
            // memory even if that read fails.
            d->indexName = static_cast<char*>(text);
            if (const auto status = ReadAt(d->file, 0, at, text, n))
                return status;
        }
    }
    // The mask 0x38 covers the bits that give the size of the packed value in the street records
    // of places. If one of these sections has such values, flag 0x4000 of section 7 is dropped.
    auto& streets = d->sections[7];
    if ((streets.flags & 0x4000) && ((S(d, 20).flags | S(d, 21).flags | S(d, 22).flags) & 0x38))
        streets.flags &= ~0x4000u;
    // The derived widths need the complete section table, so they come after all parsing. Nearly
    // every record starts with a map index of this width.
    d->mapIndexWidth = static_cast<std::uint8_t>(Width(S(d, 1).count));
    // A string offset needs a fourth byte once the table is larger than 0xFFFFFF bytes.
    d->stringWidth = S(d, 15).size > 0xFFFFFF ? 4 : 3;
    // An entry of section 10 is one byte followed by a number whose width is taken from twice the
    // count of section 11; FirstAndRest reads the two parts.
    d->section10Width = static_cast<std::uint16_t>(Width(2 * S(d, 11).count) + 1);
    // Section 10 holds an entry of that width for each record of section 11: so kept, its entries are bounded
    // as those of every other section are.
    d->sections[10].count = S(d, 11).count;
    d->sections[10].recordSize = d->section10Width;
    return MDB_ok;
}

// Opens the index and, if a sort name is given, its sort table. The directory must be initialised
// beforehand, since its file and hook are looked at before it is cleared. On failure it ends up
// closed and cleared, with the hook kept, so it can be opened again.
MDB_status_type MDB_open_map_directory(MDB_map_directory_type* d, const char* baseName, const char* sortName,
                                       mpl::MapsDatabaseIntf_t* image)
{
    // An index still open is closed first; clearing alone would lose its files and its name.
    if (d->file)
        MDB_close_map_directory(d);
    // The map layer's hook that makes an index's map current belongs to the object that holds the directory,
    // not to the index that it opens.
    const auto useMap = d->useMap;
    MDB_clear_map_directory(d);
    d->useMap = useMap;
    d->currentSlot = 0;
    // Without a name or an image there is no index file to open: the directory stays closed and cleared.
    if (!baseName || !image)
        return MDB_error;
    // At most ten characters of each name are used.
    std::strncpy(d->baseName, baseName, 10);
    if (sortName)
        std::strncpy(d->sortName, sortName, 10);
    d->image = image;
    // The index has to be opened before the sort table, because its header gives the code page and
    // the sort number that MDB_open_srt is called with.
    MDB_status_type status = MDB_open_mdr(d);
    if (status == MDB_ok && d->sortName[0]) {
        status = static_cast<MDB_status_type>(
            mpl::MdbFileOpenInImage(image, &d->sort.file, std::string(d->sortName) + ".SRT"));
        if (status == MDB_ok)
            status = MDB_open_srt(&d->sort, d->sortCodePage, d->sortId);
    }
    // Closing comes before clearing, which would otherwise wipe the handles to be closed. Clearing
    // also drops the hook, hence its second restoring.
    if (status != MDB_ok) {
        MDB_close_map_directory(d);
        MDB_clear_map_directory(d);
        d->useMap = useMap;
    }
    return status;
}

// Loads section 16, the code table for compressed strings, into the buffer that the caller has put
// in `section16`. That buffer must hold count * recordSize bytes. If section 15 is compressed,
// this has to happen before the first MDB_read_mdr_string. An index without the section succeeds
// and leaves the buffer alone.
MDB_status_type MDB_read_directory_block(MDB_map_directory_type* d)
{
    const auto& s = S(d, 16);
    if (s.count == 0)
        return MDB_ok;
    // No buffer, or a section that lies past the file's end: nothing to fill, or nothing to fill it with.
    if (!d->section16)
        return MDB_error;
    // Made in 64 bits, so that the checks below see the true size; the cast to 32 bits is valid
    // only after them.
    const std::uint64_t bytes = std::uint64_t{s.count} * s.recordSize;
    if (s.offset + bytes > FileSize(d->file) || bytes > 0x7FFFFFFF)
        return MDB_error;
    return ReadAt(d->file, 0, s.offset, d->section16, static_cast<std::uint32_t>(bytes));
}

// Reads a city record of section 5. Its flags decide which fields follow the label, and the widths
// of the links come from the counts of the sections they point into.
MDB_status_type MDB_read_mdr_city(MDB_map_directory_type* d, MDB_mdr_city_type* out, std::uint32_t index)
{
    *out = MDB_mdr_city_type{};
    std::uint64_t at = 0;
    if (!Start(d, 5, index, &at))
        return MDB_error;
    const std::uint32_t fl = S(d, 5).flags;
    Fields_t f{d, at};
    MDR_READ(d->mapIndexWidth, out->mapIndex);
    // Two flag bits hold the length of the city number less one, so it takes 1 to 4 bytes.
    const std::uint32_t cityBytes = (fl & 3) + 1;
    MDR_READ(cityBytes, out->city);
    // With this flag the top bit of the stored city number is a mark and not part of the number:
    // in two bytes, 0x8005 is city 5, marked.
    if (fl & 0x200) {
        const std::uint32_t top = 1u << (8 * cityBytes - 1);
        out->marked = out->city & top;
        out->city &= ~top;
    }
    MDR_READ(3, out->label);
    if (fl & 4)
        MDR_READ(2, out->extra);
    if (fl & 8)
        MDR_READ(d->stringWidth, out->string);
    // linkA may be the number of another city record as well as a record of section 20, so the
    // larger count gives its width. linkB is a byte offset into section 20, so that section's size
    // gives it. A record has at most one of the two.
    if (fl & 0x100)
        MDR_READ(Width(std::max(S(d, 20).count, S(d, 5).count)), out->linkA);
    else if (fl & 0x800)
        MDR_READ(Width(S(d, 20).size), out->linkB);
    // The place is a region record if the index has regions in section 28, and a country record of
    // section 29 otherwise. MDB_get_city_street_range makes the same choice.
    if (fl & 0x400)
        MDR_READ(Width(S(d, 28).count ? S(d, 28).count : S(d, 29).count), out->place);
    if (fl & 0x1000) {
        std::uint32_t info = 0;
        MDR_READ(1, info);
        Info(info, &out->canonical, &out->flagB, &out->value);
    }
    if (fl & 0x2000)
        MDR_READ(S(d, 42).count > 1 ? Width(S(d, 42).count) : 0, out->section42);
    if ((fl & 0x2000) && S(d, 42).count == 1)
        out->section42 = 1;
    // For a city that is not canonical, the link read above is the number of its canonical record.
    // linkA is cleared after that number is taken from it; linkB keeps its value.
    if (out->canonical) {
        out->canonicalIndex = index;
    } else if (fl & 0x100) {
        out->canonicalIndex = out->linkA;
        out->linkA = 0;
    } else {
        out->canonicalIndex = out->linkB;
    }
    return MDB_ok;
}

// The entries of sections 13 and 14, read here and below, give string offsets; FindEntry searches
// the same sections by map index and id.
MDB_status_type MDB_read_mdr_region_entry(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out, std::uint32_t i)
{
    return ReadNameEntry(d, 13, out, i);
}
MDB_status_type MDB_read_mdr_country_entry(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out, std::uint32_t i)
{
    return ReadNameEntry(d, 14, out, i);
}
// Sections 23 and 24 give labels of the entry's map instead, and the nameEntry of a place record
// counts into them.
MDB_status_type MDB_read_mdr_sorted_region(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out, std::uint32_t i)
{
    return ReadNameEntry(d, 23, out, i);
}
MDB_status_type MDB_read_mdr_sorted_country(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out, std::uint32_t i)
{
    return ReadNameEntry(d, 24, out, i);
}
// Regions and countries share one reader; its `region` argument switches sections, flag masks and
// the fields that one kind alone has.
MDB_status_type MDB_read_mdr_region(MDB_map_directory_type* d, MDB_mdr_place_type* out, std::uint32_t i)
{
    return ReadPlace(d, true, out, i);
}
MDB_status_type MDB_read_mdr_country(MDB_map_directory_type* d, MDB_mdr_place_type* out, std::uint32_t i)
{
    return ReadPlace(d, false, out, i);
}
// The streets of cities, regions and countries lie in sections 20, 21 and 22. The result may be
// just a reference, so check indexForm before using the map index or label;
// MDB_read_mdr_street_by_kind follows such references.
MDB_status_type MDB_read_mdr_city_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t i)
{
    return ReadPlaceStreet(d, 20, out, i);
}
MDB_status_type MDB_read_mdr_region_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t i)
{
    return ReadPlaceStreet(d, 21, out, i);
}
MDB_status_type MDB_read_mdr_country_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t i)
{
    return ReadPlaceStreet(d, 22, out, i);
}

// Reads a record of section 7, where the references in the street sections of places end. It
// clears the output first, so what an earlier record left there, markers included, is gone.
MDB_status_type MDB_read_mdr_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index)
{
    *out = MDB_mdr_street_type{};
    std::uint64_t at = 0;
    if (!Start(d, 7, index, &at))
        return MDB_error;
    const std::uint32_t t = S(d, 7).flags;
    Fields_t f{d, at};
    MDR_READ(d->mapIndexWidth, out->mapIndex);
    MDR_READ(3, out->label);
    if (t & 1)
        MDR_READ(d->stringWidth, out->string);
    // Here bits 6 to 8 of the flags give the bytes of the packed value and bits 9 to 13 the bits
    // of its index part, unlike in sections 20 to 22.
    return ReadStreetTail(f, t, 0x20, (t & 0x1C0) ? (t >> 6) & 7 : 0, (t >> 9) & 0x1F, out);
}

// Reads one number of a bit-packed street list in section 20. `base` is the list's byte offset
// within the section and `entry` counts from 0, unlike record numbers. Both flags must be set, as
// they mark the section as packed.
MDB_status_type MDB_read_mdr_packed_entry(MDB_map_directory_type* d, std::uint32_t* out, std::uint32_t base,
                                          std::uint32_t width, std::uint32_t entry)
{
    *out = 0;
    const std::uint32_t fl = S(d, 20).flags;
    if (!(fl & 0x40000) || !(fl & 0x20000) || width > 32)
        return MDB_error;
    // Entries without bits are all 0, and there is nothing to read.
    if (width == 0)
        return MDB_ok;
    // For width 5 and entry 3 the first bit is 15: byte 1, bit 7. The entry then reaches over (7 +
    // 5 + 7) / 8 = 2 bytes.
    const std::uint64_t first = std::uint64_t{entry} * width;
    const std::uint64_t at = S(d, 20).offset + std::uint64_t{base} + first / 8;
    const std::uint32_t bytes = static_cast<std::uint32_t>((first % 8 + width + 7) / 8);
    // The worst case is an entry of 32 bits that starts at bit 7: 39 bits, which touch five bytes.
    std::uint8_t b[5] = {};
    // As for every field of the index, an entry that the file's end cuts is damaged rather than padded with zeros.
    if (at + bytes > FileSize(d->file))
        return MDB_error;
    if (const auto status = ReadAt(d->file, 0, at, b, bytes))
        return status;
    // 64 bits hold those 39 bits, and allow the mask for a width of 32 to be made without an
    // undefined shift.
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
        v |= std::uint64_t{b[i]} << (8 * i);
    *out = static_cast<std::uint32_t>((v >> (first % 8)) & ((std::uint64_t{1} << width) - 1));
    return MDB_ok;
}

// Reads a record of section 11. Depending on its label it either goes on with its own fields or
// takes label and information from section 34. In the second case `next` is 0 and the trailing
// value is not read.
MDB_status_type MDB_read_mdr_poi(MDB_map_directory_type* d, MDB_mdr_poi_type* out, std::uint32_t index)
{
    *out = MDB_mdr_poi_type{};
    std::uint64_t at = 0;
    if (!Start(d, 11, index, &at))
        return MDB_error;
    const std::uint32_t p = S(d, 11).flags;
    Fields_t f{d, at};
    MDR_READ(d->mapIndexWidth, out->mapIndex);
    std::uint32_t point = 0;
    // Both stored forms are brought to one: a 16-bit number in the upper half and the rest below.
    // Four bytes 0x80012003 give 0x00128003, with bit 31 moved to bit 15; three bytes 0x012345
    // give 0x01230045.
    if (p & 0x100) {
        MDR_READ(4, point);
        out->point = ((point >> 12) & 0xFFFF) << 16 | (point >> 31) << 15 | (point & 0xFFF);
    } else {
        MDR_READ(3, point);
        out->point = ((point >> 8) & 0xFFFF) << 16 | (point & 0xFF);
    }
    std::uint32_t label = 0;
    const bool wide = p & 0x200;
    MDR_READ(wide ? 4 : 3, label);
    // In three bytes the mark for a label stored next to its feature is bit 23. It moves to bit
    // 31, so that later code tests one bit for both widths: 0x800010 becomes 0x80000010.
    if (!wide && (label & 0x800000))
        label = (label & 0x7FFFFF) | 0x80000000;
    out->label = label;
    // The place reference takes two bytes more than the two flag bits say. MDB_get_place_names
    // computes its city bit from the same two bits.
    if (p & 1)
        MDR_READ(((p >> 2) & 3) + 2, out->place);
    if (p & 2)
        MDR_READ(d->stringWidth, out->string);
    if (p & 0x400) {
        std::uint32_t info = 0;
        MDR_READ(1, info);
        out->flagC = info & 0x80;
        out->flagD = info & 0x40;
        out->kind = static_cast<std::uint8_t>(info & 0x3F);
    }
    // The bit below the mark says that the label is the number of a record in section 34. Its
    // position depends on the stored width, so it is tested in the value as widened above.
    const std::uint32_t second = wide ? 0x40000000 : 0x400000;
    if ((p & 0x800) && (label & second)) {
        // The top bit marks a label stored next to its feature and is no part of the record number: kept, the number
        // would lie beyond any section. The index trimmer takes the number the same way.
        out->section34 = label & ~second & ~0x80000000u;
        return MDB_read_mdr_section34(d, out, out->section34);
    }
    // The link to the next record of the chain; a width of 0 gives 0, which ends the chain.
    MDR_READ((p >> 14) & 7, out->next);
    MDR_READ((p >> 17) & 7, out->trailing);
    return MDB_ok;
}

// Replaces label, flags, kind and link in `out` and leaves the rest, since MDB_read_mdr_poi has
// already filled in the map index and point there. The width of the label comes from the flags of
// section 11, not of section 34.
MDB_status_type MDB_read_mdr_section34(MDB_map_directory_type* d, MDB_mdr_poi_type* out, std::uint32_t index)
{
    std::uint64_t at = 0;
    if (!Start(d, 34, index, &at))
        return MDB_error;
    const bool wide = S(d, 11).flags & 0x200;
    Fields_t f{d, at};
    std::uint32_t label = 0;
    MDR_READ(wide ? 4 : 3, label);
    if (!wide && (label & 0x800000))
        label = (label & 0x7FFFFF) | 0x80000000;
    out->label = label;
    std::uint32_t info = 0;
    MDR_READ(1, info);
    out->flagC = info & 0x80;
    out->flagD = info & 0x40;
    out->kind = static_cast<std::uint8_t>(info & 0x3F);
    out->next = 0;
    return MDB_ok;
}

// Reads a record and, with `follow`, goes on along its links until one has no successor. `out`
// holds the last record read, not the first.
MDB_status_type MDB_read_mdr_poi_chain(MDB_map_directory_type* d, MDB_mdr_poi_type* out, std::uint32_t index,
                                       bool follow)
{
    MDB_status_type status = MDB_read_mdr_poi(d, out, index);
    // Links that form a cycle end at the section's count.
    for (std::uint32_t steps = 0; status == MDB_ok && follow && out->next != 0 && steps < S(d, 11).count; ++steps)
        status = MDB_read_mdr_poi(d, out, out->next);
    return status;
}

namespace {

// Splits a record into its first byte and a number made of the others. A record of one byte gives
// 0 for the rest; one of more than five bytes fails, as Read takes at most four at once.
MDB_status_type FirstAndRest(MDB_map_directory_type* d, int k, std::uint8_t* first, std::uint32_t* rest,
                             std::uint32_t index)
{
    std::uint64_t at = 0;
    if (!Start(d, k, index, &at))
        return MDB_error;
    Fields_t f{d, at};
    std::uint32_t v = 0;
    MDR_READ(1, v);
    *first = static_cast<std::uint8_t>(v);
    const std::uint32_t size = S(d, k).recordSize;
    MDR_READ(size > 1 ? size - 1 : 0, *rest);
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_read_mdr_section9(MDB_map_directory_type* d, std::uint8_t* first, std::uint32_t* rest,
                                      std::uint32_t index)
{
    return FirstAndRest(d, 9, first, rest, index);
}

// Count and record size of section 10 are not in the header; MDB_open_mdr derives them from
// section 11.
MDB_status_type MDB_read_mdr_section10(MDB_map_directory_type* d, std::uint8_t* first, std::uint32_t* rest,
                                       std::uint32_t index)
{
    return FirstAndRest(d, 10, first, rest, index);
}

// Reads up to two numbers, each as wide as the count of section 29 calls for. They are stored in
// reverse order, so with one-byte numbers and both flags set the bytes 07 02 give the pair 2, 7. A
// number whose flag is missing stays 0. An index out of range gives MDB_not_found here, where the
// other readers give MDB_error.
MDB_status_type MDB_read_mdr_section43(MDB_map_directory_type* d, std::uint32_t index, std::uint32_t pair[2])
{
    pair[0] = pair[1] = 0;
    const auto& s = S(d, 43);
    // Index 0 names no record either: the record before the first would be read.
    if (index == 0 || index > s.count)
        return MDB_not_found;
    const std::uint32_t w = Width(S(d, 29).count);
    Fields_t f{d, s.offset + std::uint64_t{index - 1} * s.recordSize};
    if (s.flags & 1)
        MDR_READ(w, pair[1]);
    if (s.flags & 2)
        MDR_READ(w, pair[0]);
    return MDB_ok;
}

// Unpacks the first six records of section 41 at most; further ones are ignored. An index without
// the section gives MDB_not_found, with the directory already set in the result.
MDB_status_type MDB_read_mdr_section41(MDB_map_directory_type* d, MDB_mdr_section41_type* out)
{
    if (!d || !out)
        return MDB_error;
    *out = MDB_mdr_section41_type{};
    out->directory = d;
    const auto& s = S(d, 41);
    if (s.count == 0)
        return MDB_not_found;
    MDB_status_type status = MDB_ok;
    for (std::uint32_t i = 0; i < s.count && i < 6; ++i) {
        // At most the first 20 bytes of a record; the words of a shorter one that it does not hold stay 0.
        std::uint8_t r[20] = {};
        const std::uint32_t n = std::min<std::uint32_t>(s.recordSize, sizeof r);
        const std::uint64_t at = s.offset + std::uint64_t{i} * s.recordSize;
        // As with every record of the index, one cut by the file's end is damaged rather than ended by zeros.
        if (at + n > FileSize(d->file))
            return MDB_error;
        status = ReadAt(d->file, 0, at, r, n);
        if (status != MDB_ok)
            return status;
        auto& e = out->entries[i];
        const std::uint32_t w12 = U32(r + 12);
        const std::uint32_t w16 = U32(r + 16);
        e.bitsPerRecord = U32(r + 8);
        // Counts records whose size is in bits, as Parse does for Fbits; a size of 0 bits gives
        // none.
        e.bitRecords = e.bitsPerRecord ? static_cast<std::uint32_t>(8ull * U32(r + 4) / e.bitsPerRecord) : 0;
        e.offset = U32(r);
        e.size = U32(r + 4);
        // The word at 12 is filled completely: five fields of 6 bits and two high bits. The first
        // two values are not in the order of their bits: values[0] comes from bit 18, values[1]
        // from bit 24.
        const int shifts[5] = {18, 24, 12, 6, 0};
        for (int k = 0; k < 5; ++k)
            e.values[k] = static_cast<std::uint8_t>((w12 >> shifts[k]) & 0x3F);
        e.values[5] = static_cast<std::uint8_t>(w16 & 0x3F);
        e.values[6] = static_cast<std::uint8_t>((w16 >> 11) & 0x3F);
        e.values[7] = static_cast<std::uint8_t>((w16 >> 17) & 0x3F);
        e.highBits = static_cast<std::uint8_t>(w12 >> 30);
        // Counted last, so that after a failure `count` still covers complete entries only.
        ++out->count;
    }
    return status;
}

// Reads the text at an offset of section 15 into a buffer of `size` bytes. The stored bytes are
// copied or decoded, cleaned up and formatted in the index's code page, and widened at the end.
// MDB_mdr_no_string gives MDB_not_found and leaves the buffer as it was.
MDB_status_type MDB_read_mdr_string(std::uint16_t size, MDB_map_directory_type* d, std::uint32_t string, void* buffer,
                                    std::uint32_t flags)
{
    if (string == MDB_mdr_no_string)
        return MDB_not_found;
    // A buffer of no bytes has no room even for the zero that ends a text.
    if (!buffer || size == 0)
        return MDB_error;
    auto* text = static_cast<char*>(buffer);
    std::memset(text, 0, size);
    const auto& s = S(d, 15);
    // An offset past the table is a broken reference in either form: a compressed text there gives 1 as a plain
    // one does, not an empty text as though it had been read.
    if (string >= s.size || s.kind > 1)
        return MDB_error;
    // Kind 0 is plain text, kind 1 compressed. Neither stores a length, so as many bytes are read
    // as the buffer and the table allow.
    if (s.kind == 0) {
        // A text cut by the end of the table keeps its last byte: the zero goes after it, not over it, so that a
        // last string stored without its zero loses no letter.
        const std::uint32_t n = std::min<std::uint32_t>(size - 1u, s.size - string);
        if (const auto status = ReadAt(d->file, 0, std::uint64_t{s.offset} + string, text, n))
            return status;
    } else {
        // Prefix-coded with the table of section 16, which the caller has read.
        const auto& codes = S(d, 16);
        MDB_code_table_type table;
        if (!d->section16 || codes.count == 0 ||
            MDB_parse_code_table(d->section16, codes.count * codes.recordSize, &table) != MDB_ok)
            return MDB_error;
        std::uint8_t input[151] = {};
        const std::uint32_t n = std::min<std::uint32_t>({size, 151u, s.size - string});
        if (const auto status = ReadAt(d->file, 0, std::uint64_t{s.offset} + string, input, n))
            return status;
        MDB_decode_code_text(reinterpret_cast<std::uint8_t*>(text), -static_cast<std::int32_t>(size), &table, input, n,
                             nullptr, nullptr, nullptr);
    }
    text[size - 1] = 0;
    const std::uint32_t bytes = MDB_srt_prefix_bytes(&d->sort, text, size);
    // Control characters 8 to 26 and 127 become blanks. 27 to 31 stay, because 0x1B and 0x1E are
    // markers that MDB_get_mdr_record_label still looks for in street names.
    for (std::uint32_t i = 0; i < bytes; ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if ((c >= 8 && c <= 26) || c == 127)
            text[i] = ' ';
    }
    // On request each character is replaced by its base character, if a sort table of mode 0 is
    // open; without one the text stays as it is.
    if ((flags & 0x100000) && MDB_srt_is_open(&d->sort) && MDB_srt_mode(&d->sort) == 0)
        for (std::uint32_t i = 0; i < bytes; ++i)
            text[i] = static_cast<char>(MDB_srt_base_char(&d->sort, static_cast<std::uint8_t>(text[i])));
    MDB_format_label_text(&d->sort, text, size, flags);
    // Widening comes last, because the steps above treat the text as single bytes of the code
    // page.
    if (!(flags & MDB_label_narrow))
        MDB_code_page_to_wide(text, size, d->codePage);
    return MDB_ok;
}

namespace {

/// Record `number` of a label section, counted from 1: its first bytes, as many as `bytes` holds, which stay zero
/// for number 0. MDB_not_found beyond the section's records.
template <std::size_t Size>
MDB_status_type ReadLabelRecord(MDB_work_area_tag_type* w, const MDB_section_type& section, std::uint32_t number,
                                std::array<std::uint8_t, Size>& bytes)
{
    // Numbers count from 1, so the section's count itself is still a valid number.
    if (number > section.count)
        return MDB_not_found;
    // Number 0 means that there is no such record: a success with zero bytes, which the callers
    // turn into label 0.
    if (number == 0)
        return MDB_ok;
    const std::uint64_t at = section.offset + std::uint64_t{number - 1} * section.recordSize;
    return ReadAt(w->label.file, w->label.base, at, bytes.data(), Size);
}

} // namespace

// The output tells three cases apart: 0xFFFFFFFF for a number beyond the section, 0 for number 0
// or a failed read, and otherwise the 22-bit label.
MDB_status_type MDB_read_lbl_country_label(MDB_work_area_tag_type* w, std::uint32_t country, std::uint32_t* out)
{
    std::array<std::uint8_t, 3> b{};
    const auto status = ReadLabelRecord(w, w->label.countries, country, b);
    *out = status == MDB_not_found ? 0xFFFFFFFF : status == MDB_ok ? U24(b.data()) & 0x3FFFFF : 0;
    return status;
}

// The record starts with a 16-bit field whose low 14 bits are the country, followed by a 3-byte
// label: 02 00 10 00 00 is country 2 with label 0x10.
MDB_status_type MDB_read_lbl_region(MDB_work_area_tag_type* w, std::uint32_t region, std::uint32_t* country,
                                    std::uint32_t* label)
{
    std::array<std::uint8_t, 5> b{};
    const auto status = ReadLabelRecord(w, w->label.regions, region, b);
    *country = status == MDB_ok ? U16(b.data()) & 0x3FFF : 0;
    *label = status == MDB_not_found ? 0xFFFFFFFF : status == MDB_ok ? U24(b.data() + 2) & 0x3FFFFF : 0;
    return status;
}

// Resolves a place reference against the map's own label sections. The low 14 bits are a number
// and 0x4000 says that it is a country's; otherwise it is a region, whose record leads on to its
// country. Number 0 names no place and succeeds with both labels 0.
MDB_status_type MDB_resolve_lbl_place(MDB_work_area_tag_type* w, std::uint32_t reference, std::uint32_t* country,
                                      std::uint32_t* region)
{
    *country = *region = 0;
    const std::uint32_t number = reference & 0x3FFF;
    if (number == 0)
        return MDB_ok;
    if (reference & 0x4000)
        return MDB_read_lbl_country_label(w, number, country);
    std::uint32_t countryNumber = 0;
    if (const auto status = MDB_read_lbl_region(w, number, &countryNumber, region))
        return status;
    // A region without a country is valid and leaves the country's label at 0.
    return countryNumber ? MDB_read_lbl_country_label(w, countryNumber, country) : MDB_ok;
}

namespace {

// What CompareEntry needs while MDB_search_range runs: the section to search and the pair to find.
// It also carries a read failure out, which the comparison's result alone cannot describe.
struct Key_t {
    MDB_map_directory_type* d;
    int section;
    std::uint32_t mapIndex;
    std::uint32_t id;
    MDB_status_type error = MDB_ok; ///< a read failure that stopped the search
};

// Compares the key with one entry: 0 for a match, 1 if the key comes before the entry, 2 if after
// it, 3 if the entry could not be read. The map index is compared first, then the id, so a
// searched section must be sorted in that order.
std::uint32_t CompareEntry(void* context, std::int32_t index)
{
    auto* key = static_cast<Key_t*>(context);
    MDB_mdr_name_entry_type entry;
    if (const auto status = ReadNameEntry(key->d, key->section, &entry, static_cast<std::uint32_t>(index))) {
        key->error = status;
        return 3;
    }
    if (key->mapIndex != entry.mapIndex)
        return key->mapIndex < entry.mapIndex ? 1 : 2;
    if (key->id != entry.id)
        return key->id < entry.id ? 1 : 2;
    return 0;
}

// Finds the entry of a map index and id by a search over records 1 to count.
MDB_status_type FindEntry(MDB_map_directory_type* d, int section, std::uint32_t mapIndex, std::uint32_t id,
                          MDB_mdr_name_entry_type* out)
{
    Key_t key{d, section, mapIndex, id};
    std::int32_t first = 0;
    const auto matches =
        MDB_search_range(CompareEntry, &key, 1, static_cast<std::int32_t>(S(d, section).count), &first);
    // An entry that could not be read is a failure of the lookup, not a name that the index lacks.
    if (key.error)
        return key.error;
    if (matches == 0)
        return MDB_not_found;
    // The comparison keeps no entry, so the one found is read once more.
    return ReadNameEntry(d, section, out, static_cast<std::uint32_t>(first));
}

} // namespace

// Gives an offset in the index's string table if the index has strings and country entries, and a
// label of the map otherwise. The output does not tell which, so callers have to test the same
// sections. The second way makes the map current.
MDB_status_type MDB_get_country_name(std::uint32_t country, std::uint32_t mapIndex, MDB_map_directory_type* d,
                                     std::uint32_t* out)
{
    *out = MDB_mdr_no_string;
    if (S(d, 15).size != 0 && S(d, 14).count != 0) {
        MDB_mdr_name_entry_type entry;
        if (const auto status = FindEntry(d, 14, mapIndex, country, &entry))
            return status;
        *out = entry.text;
        return MDB_ok;
    }
    if (const auto status = UseMap(d, mapIndex))
        return status;
    std::uint32_t region = 0;
    // The flag 0x4000 makes the resolver take the number as a country's; the region stays 0.
    return MDB_resolve_lbl_place(d->currentMap, country | 0x4000, out, &region);
}

// Works like MDB_get_country_name, with the same two sources of text, and adds the region's
// country: the parent of the index entry, or the country that the map's region record names.
MDB_status_type MDB_get_region_name(std::uint32_t mapIndex, MDB_map_directory_type* d, std::uint32_t region,
                                    std::uint32_t* outRegion, std::uint32_t* outCountry)
{
    *outRegion = *outCountry = MDB_mdr_no_string;
    if (S(d, 15).size != 0 && S(d, 13).count != 0) {
        MDB_mdr_name_entry_type entry;
        if (const auto status = FindEntry(d, 13, mapIndex, region, &entry))
            return status;
        *outRegion = entry.text;
        return entry.parent ? MDB_get_country_name(entry.parent, mapIndex, d, outCountry) : MDB_ok;
    }
    if (const auto status = UseMap(d, mapIndex))
        return status;
    // The mask removes 0x4000, so the resolver takes the number as a region's.
    return MDB_resolve_lbl_place(d->currentMap, region & 0x3FFF, outCountry, outRegion);
}

// Finds where a city's bit-packed street list lies in section 20, how wide its entries are and how
// many it has. The entries count from the first street of the city's region or country, so the
// place's streets must be known as well. The result is what MDB_read_mdr_street_by_kind takes as
// its range.
MDB_status_type MDB_get_city_street_range(MDB_map_directory_type* d, std::uint32_t cityIndex,
                                          MDB_street_range_type* out)
{
    *out = MDB_street_range_type{};
    const std::uint32_t f20 = S(d, 20).flags;
    const std::uint32_t f5 = S(d, 5).flags;
    if (!(f20 & 0x40000) || !(f20 & 0x20000) || !(f5 & 0x800) || !(f5 & 0x10) || !(f5 & 0x400) || cityIndex == 0 ||
        cityIndex > S(d, 5).count)
        return MDB_error;
    MDB_mdr_city_type city;
    if (const auto status = MDB_read_mdr_city(d, &city, cityIndex))
        return status;
    // Only the canonical record holds the list's offset. Its number is passed by value, so reading
    // over `city` does no harm.
    if (!city.canonical)
        if (const auto status = MDB_read_mdr_city(d, &city, city.canonicalIndex))
            return status;
    out->start = city.linkB;
    out->place = city.place;
    // No length is stored: the list ends where the next one begins, at the linkB of the next
    // canonical city whose label has bit 23 set, or at the end of section 20 if none follows.
    std::uint32_t end = S(d, 20).size;
    for (std::uint32_t i = cityIndex + 1; i <= S(d, 5).count; ++i) {
        MDB_mdr_city_type next;
        if (const auto status = MDB_read_mdr_city(d, &next, i))
            return status;
        if ((next.label & 0x800000) && next.canonical) {
            end = next.linkB;
            break;
        }
    }
    // A damaged index can place the next list before this one: such a list has no bytes rather than nearly 4 GiB.
    out->length = end > out->start ? end - out->start : 0;
    const bool region = S(d, 28).count != 0;
    if (!region && S(d, 29).count == 0)
        return MDB_error;
    std::uint32_t streets = 0;
    MDB_mdr_place_type place;
    if (const auto status = ReadPlace(d, region, &place, out->place))
        return status;
    // The place's streets run up to the first street of the next canonical place that has any:
    // from 10 to a next start of 25 makes 15 streets. For the last place the end is one past the
    // section's last record.
    if (place.streets != 0 && place.canonical) {
        out->firstStreet = place.streets;
        std::uint32_t next = S(d, region ? 21 : 22).count + 1;
        for (std::uint32_t i = out->place + 1; i <= S(d, region ? 28 : 29).count; ++i) {
            MDB_mdr_place_type other;
            if (const auto status = ReadPlace(d, region, &other, i))
                return status;
            if (other.canonical && other.streets != 0) {
                next = other.streets;
                break;
            }
        }
        // Likewise a next place whose streets come first leaves this one without streets, not with a wrapped count.
        streets = next > out->firstStreet ? next - out->firstStreet : 0;
    }
    // The width follows from the number of streets in the place, not from the list itself.
    const std::uint32_t w = MDB_bit_width(streets);
    out->width = static_cast<std::uint8_t>(w);
    // As many entries as fit into the list's bits: 3 bytes at width 5 give 24 / 5 = 4.
    out->count = w > 0 && out->length != 0 ? static_cast<std::uint32_t>(8ull * out->length / w) : 0;
    // Padding in the last byte can look like further entries if an entry has 7 bits or fewer.
    // Three entries of 3 bits fill 9 of 16 bits, yet 16 / 3 gives 5. Entries of 0 at the end are
    // therefore taken off, but the first entry stays.
    while (w <= 7 && out->count >= 2) {
        std::uint32_t last = 0;
        if (const auto status = MDB_read_mdr_packed_entry(d, &last, out->start, w, out->count - 1))
            return status;
        if (last != 0)
            break;
        --out->count;
    }
    return MDB_ok;
}

// Reads a street by its number in one of four lists: 0 is section 7 itself, 1 a city's streets, 2
// a region's and 3 a country's. References are followed, so that `out` ends with a street that has
// a map index and a label where the index leads to one.
MDB_status_type MDB_read_mdr_street_by_kind(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index,
                                            std::uint32_t kind, bool useRange, const MDB_street_range_type* range)
{
    // Reads a place's street and, if it is just a reference, the record of section 7 that it names
    // in its stead.
    auto follow = [&](int section, std::uint32_t record) -> MDB_status_type {
        if (const auto status = ReadPlaceStreet(d, section, out, record))
            return status;
        return out->indexForm ? MDB_read_mdr_street(d, out, out->street) : MDB_ok;
    };
    const int placeSection = S(d, 21).count != 0 ? 21 : 22;
    switch (kind) {
    case 0:
        return MDB_read_mdr_street(d, out, index);
    case 2:
        return follow(21, index);
    case 3:
        return follow(22, index);
    case 1:
        if (useRange && range) {
            // Entries are counted from 1: a street 0 has no entry, where index - 1 would read far past the list.
            if (!(S(d, 20).flags & 0x20000) || index == 0)
                return MDB_error;
            std::uint32_t e = 0;
            if (const auto status = MDB_read_mdr_packed_entry(d, &e, range->start, range->width, index - 1))
                return status;
            // An entry is a distance from the place's first street: with firstStreet 10 an entry
            // of 3 means record 13.
            return follow(placeSection, range->firstStreet + e);
        }
        if (const auto status = ReadPlaceStreet(d, 20, out, index))
            return status;
        // With this flag the city's record refers to a street of its region or country, which may
        // itself refer to section 7. With 0x800 alone it refers to section 7 directly.
        if (S(d, 20).flags & 0x20000) {
            if (S(d, placeSection).count == 0)
                return MDB_error;
            return follow(placeSection, out->street);
        }
        if (S(d, 20).flags & 0x800)
            return MDB_read_mdr_street(d, out, out->street);
        return MDB_ok;
    default:
        return MDB_error;
    }
}

// Writes the name of any index record into `buffer`. `kind` tells which type `record` points at,
// so the two must agree: the pointer is cast without a check. For most kinds a section flag
// decides whether the text comes from the index's strings or from the record's map, which then
// becomes the current one.
MDB_status_type MDB_get_mdr_record_label(MDB_map_directory_type* d, const void* record, std::uint32_t kind,
                                         void* buffer, std::uint32_t size, std::uint32_t flags)
{
    // Without a record there is nothing to name, and a buffer of no bytes has no room for the zero that ends a text.
    if (!d || !record || !buffer || size == 0)
        return MDB_error;
    auto* text = static_cast<char*>(buffer);
    text[0] = 0;
    // MDB_read_mdr_string takes a 16-bit size, so a larger buffer is used up to 0xFFFF bytes; a
    // plain cast would turn 0x10000 into 0.
    const auto string = [&](std::uint32_t offset) {
        return MDB_read_mdr_string(static_cast<std::uint16_t>(std::min<std::uint32_t>(size, 0xFFFF)), d, offset, buffer,
                                   flags);
    };
    switch (kind) {
    case 0: {
        // A record that links on names its point through the last record of its chain.
        auto poi = *static_cast<const MDB_mdr_poi_type*>(record);
        // The chain is followed in a copy, so the caller's record stays as it was.
        if (poi.next != 0)
            if (auto status = MDB_read_mdr_poi_chain(d, &poi, poi.next, true))
                return status;
        if (S(d, 11).flags & 2)
            return string(poi.string);
        if (const auto status = UseMap(d, poi.mapIndex))
            return status;
        return StoredLabel(d->currentMap, poi.label & 0x80000000 ? poi.label : poi.label & 0x3FFFFF, buffer, size,
                           flags);
    }
    case 1: {
        const auto& city = *static_cast<const MDB_mdr_city_type*>(record);
        if (S(d, 5).flags & 8)
            return string(city.string);
        // The mask drops bit 23, which MDB_get_city_street_range reads as a mark and which is no
        // part of the label.
        return MapLabel(d, city.mapIndex, city.label & 0x3FFFFF, buffer, size, flags);
    }
    case 2:
    case 8: {
        // The text is cut in the code page of the index or the map, and converted after that.
        const auto& street = *static_cast<const MDB_mdr_street_type*>(record);
        const bool indexed = S(d, 7).flags & 1;
        const std::uint32_t narrow = flags | MDB_label_narrow;
        MDB_status_type status =
            indexed ? MDB_read_mdr_string(static_cast<std::uint16_t>(std::min<std::uint32_t>(size, 0xFFFF)), d,
                                          street.string, buffer, narrow)
                    : MapLabel(d, street.mapIndex, street.label, buffer, size, narrow);
        if (status != MDB_ok)
            return status;
        // The text's code page depends on its source. In the second case MapLabel has succeeded,
        // so currentMap is set and is the map of this street.
        const std::uint32_t codePage = indexed ? d->codePage : d->currentMap->label.codePage;
        const std::uint32_t p = street.prefix;
        const bool prefixForm = kind == 8 && (S(d, 7).flags & 2) && p > 0;
        const std::size_t length = std::strlen(text);
        // Kind 8 drops the prefix: with a prefix of 4, the 7 letters of "The Oak" become "Oak",
        // moved together with the ending zero.
        if (prefixForm) {
            if (size < p)
                return MDB_error;
            // A text shorter than its prefix loses all of it, rather than have bytes past its zero moved in.
            std::memmove(text, text + std::min<std::size_t>(p, length), length - std::min<std::size_t>(p, length) + 1);
        }
        if (S(d, 7).flags & 0x20000) {
            // The text ends at its first marker: 0x1E becomes a blank that ends it, 0x1B goes.
            if (size < p)
                return MDB_error;
            char* marker = std::strpbrk(text, "\x1E\x1B");
            std::size_t cut = marker ? static_cast<std::size_t>(marker - text) : 0;
            if (marker && *marker == '\x1E')
                text[cut++] = ' ';
            if (prefixForm)
                cut += p;
            if (cut > std::strlen(text))
                return MDB_error;
            text[cut] = 0;
        }
        // The caller's own flags decide here, not `narrow`, which only kept the text in single
        // bytes for the cutting.
        if (!(flags & MDB_label_narrow))
            MDB_code_page_to_wide(text, size, codePage);
        return MDB_ok;
    }
    case 3: {
        const auto& zip = *static_cast<const MDB_zip_entry_type*>(record);
        if (S(d, 6).flags & 4)
            return string(zip.string);
        if (const auto status = UseMap(d, zip.mapIndex))
            return status;
        std::uint32_t local = zip.localIndex;
        return MDB_get_feature_label(d->currentMap, &local, MDB_postcode_label, buffer, size, flags);
    }
    case 4:
    case 5:
    case 6: {
        // Kind 6 passes a bare string offset, kinds 4 and 5 a name entry whose text is used as
        // one. Entries of sections 23 and 24 hold map labels and belong to kind 7, 9 or 10
        // instead.
        const std::uint32_t offset = kind == 6 ? *static_cast<const std::uint32_t*>(record)
                                               : static_cast<const MDB_mdr_name_entry_type*>(record)->text;
        if (kind != 6 && S(d, 15).size == 0)
            return MDB_error;
        return string(offset);
    }
    case 7: {
        const auto& label = *static_cast<const MDB_mdr_map_label_type*>(record);
        return MapLabel(d, label.mapIndex, label.label, buffer, size, flags);
    }
    case 9:
    case 10: {
        const auto& place = *static_cast<const MDB_mdr_place_type*>(record);
        if (S(d, kind == 9 ? 28 : 29).flags & 1)
            return string(place.string);
        // Without strings a place has no name of its own: its nameEntry leads to section 23 or 24,
        // and that entry to a map label.
        MDB_mdr_name_entry_type entry;
        if (const auto status = ReadNameEntry(d, kind == 9 ? 23 : 24, &entry, place.nameEntry))
            return status;
        return MapLabel(d, entry.mapIndex, entry.text, buffer, size, flags);
    }
    case 16: {
        const auto& postcode = *static_cast<const MDB_mdr_postcode_type*>(record);
        if (S(d, 35).flags & 1)
            return string(postcode.string);
        if (const auto status = UseMap(d, postcode.mapIndex))
            return status;
        std::uint32_t postalCode = 0;
        std::uint8_t flag = 0;
        return MDB_decode_postcode_record(d->currentMap, postcode.record, postcode.entry, nullptr, &postalCode, &flag,
                                          buffer, size, flags, nullptr);
    }
    default:
        return MDB_error;
    }
}

// Splits a place reference as stored in records of section 11 and passes it on: the top bit marks
// a city, 0x4000 a country, and the remaining references are regions. Outputs are string offsets
// or map labels, depending on what the index holds.
MDB_status_type MDB_get_place_names(MDB_map_directory_type* d, std::uint32_t mapIndex, std::uint32_t reference,
                                    std::uint32_t* city, std::uint32_t* region, std::uint32_t* country, bool forceCity)
{
    *city = *region = *country = 0;
    // The top bit of a place reference of five bytes lies beyond the 32 bits that a reference is kept in: such a
    // reference never names a city.
    const std::uint32_t cityBit = 8 * ((S(d, 11).flags >> 2) & 3) + 15;
    // With 1 in the two flag bits a reference has 3 bytes and its city bit is 8 + 15 = 23, so
    // 0x800005 is city 5. The bit is removed before the number is used.
    if (forceCity || (cityBit < 32 && (reference >> cityBit & 1)))
        return MDB_get_index_city_names(d, mapIndex, cityBit < 32 ? reference & ~(1u << cityBit) : reference, city,
                                        region, country, forceCity);
    // A country flag with no country number names no place, as a reference of 0 does: there is no country 0 to
    // look up.
    if (reference == 0 || ((reference & 0x4000) && (reference & 0x3FFF) == 0))
        return MDB_ok;
    if (reference & 0x4000)
        return MDB_get_country_name(reference & 0x3FFF, mapIndex, d, country);
    return MDB_get_region_name(mapIndex, d, reference, region, country);
}

// Finds the names of a city with its region and country. Three ways exist: strings of the index
// alone, the city's record in its map, and for a marked city the place sections of the index.
MDB_status_type MDB_get_index_city_names(MDB_map_directory_type* d, std::uint32_t mapIndex, std::uint32_t number,
                                         std::uint32_t* city, std::uint32_t* region, std::uint32_t* country, bool force)
{
    *city = *region = *country = 0;
    std::uint32_t own = number;
    MDB_mdr_city_type record;
    bool marked = false;
    const std::uint32_t f5 = S(d, 5).flags;
    // Under this flag, or when forced, the number is a record of section 5. Otherwise it is
    // already the city's number within the given map, and no record is read.
    if ((S(d, 11).flags & 0x10) || force) {
        if (const auto status = MDB_read_mdr_city(d, &record, number))
            return status;
        // The index holds both the name and a place reference, so no map is needed. The reference
        // follows the usual rule: 0 for none, 0x4000 for a country, else a region.
        if ((f5 & 8) && (f5 & 4)) {
            *city = record.string;
            if (record.extra == 0)
                return MDB_ok;
            if (record.extra & 0x4000)
                return MDB_get_country_name(record.extra & 0x3FFF, record.mapIndex, d, country);
            return MDB_get_region_name(record.mapIndex, d, record.extra, region, country);
        }
        // The map lookup below goes by the record's own map and city number, which replace the
        // caller's.
        own = record.city;
        marked = record.marked;
        mapIndex = record.mapIndex;
    }
    if (const auto status = UseMap(d, mapIndex))
        return status;
    // An unmarked city is looked up in its map, which gives all three labels. `marked` can be true
    // only after a record was read, so the code below may rely on `record`.
    if (!marked) {
        MDB_city_names_type names;
        names.index = own;
        if (const auto status = MDB_get_city_names(d->currentMap, &names, false))
            return status;
        *city = names.label;
        *region = names.regionLabel;
        *country = names.countryLabel;
        return MDB_ok;
    }
    *city = record.label & 0x3FFFFF;
    // The region or country of a marked city is found through the index's place sections.
    if (!(f5 & 0x400) || record.place == 0)
        return MDB_error;
    // With regions in the index, the entries that belong to the city's place are searched for the
    // one of the city's map, and its id gives the region and country names.
    if (S(d, 28).count != 0) {
        std::uint32_t first = 0, count = 0, id = 0, entry = 0, run = 0;
        std::uint8_t found = 0;
        if (const auto status = MDB_get_section28_range(d, record.place, &first, &count))
            return status;
        if (const auto status =
                MDB_search_index_section(d, record.mapIndex, first, count, &id, 9, &found, &entry, &run))
            return status;
        // A place with no entry for this map is no failure: the city's label is returned without
        // region and country.
        return found ? MDB_get_region_name(record.mapIndex, d, id, region, country) : MDB_ok;
    }
    std::vector<MDB_index_item_type> items;
    if (const auto status = MDB_get_section29_items(d, record.place, &items))
        return status;
    std::uint32_t first = 0, last = 0;
    // Likewise, a country with no item for this map leaves the city's label as the sole result.
    if (MDB_find_equal_run(d, record.mapIndex, items.data(), static_cast<std::uint32_t>(items.size()), &first, &last) !=
        MDB_ok)
        return MDB_ok;
    // The first item for the map is enough; the low 16 bits of its first value are the country's
    // number.
    return MDB_get_country_name(items[first].values[0] & 0xFFFF, record.mapIndex, d, country);
}
