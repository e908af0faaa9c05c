#include "mdb/Labels.h"
#include "mdb/Attributes.h"
#include "mdb/Layout.h"
#include "mdb/Roads.h"
#include "mdb/Sort.h"

#include "mdb/Features.h"
#include "mdb/impl/Bytes.h"
#include "mpl/Callbacks.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t ScratchSize = 152;

/// The bytes of a label, a cache page at a time, straight from the file hooks.
class Chunks_t {
public:
    Chunks_t(MDB_file_type file, std::uint32_t offset, MDB_page_window_type* page)
        : file_(file), offset_(offset), page_(page)
    {
        // The page of the last label, when this one starts in it.
        if (page->file == file && page->bytes && offset >= page->offset && offset - page->offset < page->length) {
            window_ = page->bytes + (offset - page->offset);
            length_ = page->length - (offset - page->offset);
        }
    }

    /// False when the file ends or fails.
    bool Next(std::uint8_t& byte)
    {
        if (used_ == length_ && !Refill())
            return false;
        byte = window_[used_++];
        ++taken_;
        return true;
    }
    std::uint32_t Taken() const { return taken_; }

private:
    [[gnu::noinline]] bool Refill()
    {
        offset_ += length_;
        used_ = length_ = 0;
        if (offset_ > 0x7FFFFFFF || mpl::MdbFileSeek(file_, static_cast<std::int32_t>(offset_), 0) < 0)
            return false;
        length_ = mpl::MdbFileContents(file_, &window_, nullptr);
        if (length_ == 0 || !window_)
            return false;
        *page_ = {file_, offset_, window_, length_};
        return true;
    }

    MDB_file_type file_;
    std::uint32_t offset_;
    MDB_page_window_type* page_;
    const std::uint8_t* window_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint32_t used_ = 0;
    std::uint32_t taken_ = 0;
};

char Table0(std::uint32_t code)
{
    if (code == 0)
        return ' ';
    if (code <= 26)
        return static_cast<char>('A' + code - 1);
    if (code >= 29 && code <= 31)
        return static_cast<char>(0x1D + code - 29);
    if (code >= 32 && code <= 41)
        return static_cast<char>('0' + code - 32);
    if (code >= 42 && code <= 47)
        return static_cast<char>(1 + code - 42);
    return ' ';
}

char Table1(std::uint32_t code)
{
    if (code == 0)
        return '`';
    if (code <= 26)
        return static_cast<char>('a' + code - 1);
    switch (code) {
    case 27:
        return '{';
    case 28:
        return '|';
    case 29:
        return '}';
    case 30:
        return '~';
    case 43:
        return 0x1B;
    case 44:
        return 0x1C;
    default:
        return ' ';
    }
}

char Table2(std::uint32_t code)
{
    if (code == 0)
        return '@';
    if (code <= 15)
        return static_cast<char>('!' + code - 1);
    if (code >= 26 && code <= 31)
        return static_cast<char>(':' + code - 26);
    switch (code) {
    case 32:
        return static_cast<char>(0xB0);
    case 43:
        return '[';
    case 44:
        return '\\';
    case 45:
        return ']';
    case 46:
        return '^';
    case 47:
        return '_';
    default:
        return ' ';
    }
}

/// Six-bit codes, four in three bytes, most significant first. `end` becomes the offset just past them.
MDB_status_type MDB_decode_label6(Chunks_t& chunks, char* buffer, std::uint32_t size, std::uint32_t& bits)
{
    std::uint32_t written = 0;
    std::uint32_t accumulator = 0;
    std::uint32_t have = 0;
    std::uint32_t codes = 0;
    int table = 0;
    for (;;) {
        // The end shows as soon as the top two bits of the next code are known.
        if (have < 2) {
            std::uint8_t byte = 0;
            if (!chunks.Next(byte))
                return MDB_error;
            accumulator = (accumulator << 8 | byte) & 0xFFFF;
            have += 8;
        }
        if ((accumulator >> (have - 2) & 3) == 3) {
            // The label ends with those two bits: a terminator that begins a byte of its own (after a multiple of
            // four codes) takes that byte, and the next label stored after this one starts past it.
            bits = codes * 6 + 2;
            return MDB_ok;
        }
        if (have < 6) {
            std::uint8_t byte = 0;
            if (!chunks.Next(byte))
                return MDB_error;
            accumulator = (accumulator << 8 | byte) & 0xFFFF;
            have += 8;
        }
        const std::uint32_t code = accumulator >> (have - 6) & 63;
        have -= 6;
        ++codes;
        if (table == 0 && (code == 27 || code == 28)) {
            table = code == 27 ? 1 : 2;
            continue;
        }
        const char c = table == 1 ? Table1(code) : table == 2 ? Table2(code) : Table0(code);
        table = 0;
        if (written + 1 >= size) {
            bits = codes * 6;
            return MDB_ok;
        }
        buffer[written++] = c;
    }
}

bool IsLead(std::uint8_t byte, std::uint32_t codePage)
{
    return MDB_is_lead_byte(byte, codePage);
}

/// Seven- and eight-bit codings; `pairs` receives the sum of the embedded pairs' second values.
MDB_status_type MDB_read_label8(Chunks_t& chunks, std::uint8_t coding, std::uint32_t codePage, char* buffer,
                                std::uint32_t size, std::uint32_t& pairSum)
{
    std::uint32_t written = 0;
    std::uint32_t pairs = 0;
    const std::uint32_t mostPairs = coding == 11 || coding == 12 ? 4 : 2;
    bool trail = false;
    while (written + 1 < size) {
        std::uint8_t byte = 0;
        if (!chunks.Next(byte))
            return MDB_error;
        if (coding == 7) {
            const bool last = byte & 0x80;
            byte &= 0x7F;
            if ((byte >= 7 && byte <= 26) || byte == 127)
                byte = ' ';
            buffer[written++] = static_cast<char>(byte);
            if (last)
                break;
            continue;
        }
        if (trail) {
            buffer[written++] = static_cast<char>(byte);
            trail = false;
            continue;
        }
        if (byte == 0)
            break;
        if (coding == 10 && IsLead(byte, codePage)) {
            buffer[written++] = static_cast<char>(byte);
            trail = true;
            continue;
        }
        if (byte == 0x07) {
            if (++pairs > mostPairs)
                return MDB_no_room;
            std::uint8_t first = 0;
            if (!chunks.Next(first))
                return MDB_error;
            std::uint32_t second = first >> 6;
            if (second == 0) {
                std::uint8_t next = 0;
                if (!chunks.Next(next))
                    return MDB_error;
                second = next;
            }
            pairSum += second;
            continue;
        }
        if ((byte >= 8 && byte <= 26) || byte == 127)
            byte = ' ';
        buffer[written++] = static_cast<char>(byte);
    }
    return MDB_ok;
}

/// A code page that the platform cannot convert is read as the default one: the engine does not throw.
std::wstring Widen(std::string_view text, std::uint32_t codePage)
{
    try {
        return glo::ToWide(text, codePage);
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        return glo::ToWide(text, glo::DefaultCodePage);
    }
}

std::string Narrow(std::wstring_view text, std::uint32_t codePage)
{
    try {
        return glo::ToNarrow(text, codePage);
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        return glo::ToNarrow(text, glo::DefaultCodePage);
    }
}

std::string::size_type FindAny(const std::string& text, const char* markers)
{
    return text.find_first_of(markers);
}

} // namespace

MDB_status_type MDB_char6(std::uint32_t code, char* out)
{
    if (code > 63)
        return MDB_error;
    *out = Table0(code);
    return MDB_ok;
}

MDB_status_type MDB_read_label(MDB_work_area_tag_type* w, std::uint32_t reference, char* buffer, std::uint32_t size,
                               std::uint32_t flags, std::uint32_t* endOffset)
{
    // Without a byte for the terminator there is no room for even an empty text.
    if (!buffer || size == 0)
        return MDB_no_room;
    std::memset(buffer, 0, size);
    if (reference == 0)
        return MDB_ok;
    if (reference == MDB_none)
        return MDB_not_found;
    const auto& label = w->label;
    MDB_file_type file = nullptr;
    std::uint64_t offset = 0;
    if (reference & 0x80000000u) {
        file = w->region.file;
        offset = std::uint64_t{w->region.base} + (reference & 0x7FFFFFFF);
    } else {
        // A shift past 24 bits comes from a damaged header: every reference but 0 would lie beyond the section.
        if (label.shift > 24)
            return MDB_not_found;
        const std::uint64_t within = std::uint64_t{reference} << label.shift;
        if (within >= label.dataLength)
            return MDB_not_found;
        file = label.file;
        offset = std::uint64_t{label.base} + label.dataOffset + within;
    }
    if (!file || offset > 0x7FFFFFFF)
        return MDB_error;
    if (flags & MDB_label_extra)
        flags = MDB_label_extra | MDB_label_whole;
    Chunks_t chunks{file, static_cast<std::uint32_t>(offset), &w->label.page};
    std::uint32_t end = static_cast<std::uint32_t>(offset);
    std::uint32_t pairSum = 0;
    MDB_status_type status = MDB_ok;
    switch (label.coding) {
    case 6: {
        std::uint32_t bits = 0;
        status = MDB_decode_label6(chunks, buffer, size, bits);
        end += (bits + 7) / 8;
        break;
    }
    case 7:
    case 9:
    case 10:
        status = MDB_read_label8(chunks, label.coding, label.codePage, buffer, size, pairSum);
        end += chunks.Taken();
        break;
    case 11:
    case 12: {
        std::uint32_t taken = 0;
        status = MDB_read_coded_label(w, file, static_cast<std::uint32_t>(offset), FileSize(file), buffer, size, &taken,
                                      &pairSum);
        end += taken;
        break;
    }
    default:
        // A coding of no known kind reads as an empty text that takes no bytes; its end is where it starts.
        break;
    }
    end += pairSum;
    if (status != MDB_ok)
        return status;
    if (flags & MDB_label_extra) {
        // The extra part follows the label's bytes, when the map's extra section says that labels have one.
        std::memset(buffer, 0, size);
        if (label.later[mdb::layout::LabelExtraSection].flags & 1) {
            const MDB_label_extra_request_type request{w, buffer, size, flags};
            if (auto status = MDB_read_label_extra(&request, file, &end))
                return status;
        }
    }
    MDB_format_label_text(&w->sort, buffer, size, flags);
    if (endOffset)
        *endOffset = end;
    return MDB_ok;
}

MDB_status_type MDB_format_label_text(const MDB_sort_type*, char* buffer, std::uint32_t size, std::uint32_t flags)
{
    if (!buffer || size == 0)
        return MDB_ok;
    const std::size_t length = strnlen(buffer, size);
    // Without marker characters only the flags that empty a text have work to do. The part after the short form
    // is asked only when neither kept numbers nor the short form come first.
    if (std::none_of(buffer, buffer + length, [](char c) { return c >= 0x01 && c <= 0x1F; })) {
        const bool afterShort =
            (flags & MDB_label_after_short) && !(flags & (MDB_label_elevation | MDB_label_depth | MDB_label_short));
        if ((flags & MDB_label_only_alternate && !(flags & MDB_label_whole)) || afterShort)
            std::memset(buffer, 0, size);
        else if (length == size)
            buffer[size - 1] = 0;
        return MDB_ok;
    }
    std::string text(buffer, length);
    if (!(flags & MDB_label_whole)) {
        const auto split = text.find('\x1D');
        if (split != std::string::npos)
            text = (flags & (MDB_label_alternate | MDB_label_only_alternate)) ? text.substr(split + 1)
                                                                              : text.substr(0, split);
        else if (flags & MDB_label_only_alternate)
            text.clear();
    }
    const auto holdsStart = [&] { return text.find_first_of("\x1E\x1B") != std::string::npos; };
    if ((flags & MDB_label_shield) && !text.empty() && text[0] >= 1 && text[0] <= 6) {
        const std::string prefix = (flags & MDB_label_short) ? std::string(" ")
                                                             : mpl::GetShieldPrefix(static_cast<std::uint32_t>(text[0]),
                                                                                    !(flags & MDB_label_highway_text));
        if (!prefix.empty()) {
            const std::string rest = text.substr(1);
            text = prefix + rest;
            const bool fitted = prefix.size() <= size - 1;
            if (text.size() > size - 1)
                text.resize(size - 1);
            if (flags & MDB_label_mark_prefix) {
                if (!holdsStart() && !text.empty()) {
                    if (prefix.size() >= size - 1)
                        text[size - 2 < text.size() ? size - 2 : text.size() - 1] = 0x1B;
                    else if (!rest.empty())
                        text.insert(prefix.size(), 1, '\x1B');
                    else
                        text[prefix.size() - 1] = 0x1B;
                    if (text.size() > size - 1)
                        text.resize(size - 1);
                }
            } else if ((flags & MDB_label_short) && fitted && !holdsStart()) {
                text[prefix.size() - 1] = 0x1E;
            }
        }
    }
    if (flags & (MDB_label_elevation | MDB_label_depth)) {
        // Numbers stay as they are.
    } else if (flags & MDB_label_short) {
        const auto at = FindAny(text, "\x1E\x1F\x1B\x1C");
        if (at == std::string::npos || text[at] == 0x1F || text[at] == 0x1C) {
            if (at != std::string::npos)
                text.resize(at);
        } else {
            auto stop = text.find_first_of("\x1F\x1C", at + 1);
            const std::string part = text.substr(at + 1, stop == std::string::npos ? std::string::npos : stop - at - 1);
            const bool shield = !text.empty() && text[0] >= 1 && text[0] <= 6;
            text = shield ? text.substr(0, 1) + part : part;
        }
    } else if (flags & MDB_label_after_short) {
        const auto at = FindAny(text, "\x1F\x1C");
        if (at == std::string::npos)
            text.clear();
        else if (text[at] == 0x1F)
            text = ' ' + text.substr(at + 1);
        else
            text = text.substr(at + 1);
    } else if (flags & (MDB_label_number | MDB_label_number2)) {
        std::replace(text.begin(), text.end(), '\x1E', ' ');
    } else if (!(flags & (MDB_label_whole | MDB_label_mark_prefix))) {
        std::string clean;
        for (const char c : text)
            if (c == 0x1E || c == 0x1F)
                clean += ' ';
            else if (c != 0x1B && c != 0x1C)
                clean += c;
        text = clean;
    }
    if (text.size() > size - 1)
        text.resize(size - 1);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), text.size());
    return MDB_ok;
}

bool MDB_accept_road_label(std::uint8_t roadClass, const char* text, std::uint32_t index, std::uint32_t codePage,
                           const MDB_sort_type* sort)
{
    const std::uint32_t n = roadClass & 0xF;
    if (n == 6 || (n >= 1 && n <= 4 && index >= n - 1) || !text || !*text)
        return false;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first == 1 || (first == 4 && n != 0)) {
        const std::wstring rest = Widen(text + 1, codePage);
        // By the character's own class, not the process's locale: in the "C" locale the letters outside ASCII
        // would count as none.
        return std::all_of(rest.begin(), rest.end(), [](wchar_t c) { return glo::IsAlnum(c); });
    }
    if (first >= 1 && first <= 6)
        return false;
    if (codePage == 1252) {
        static constexpr const char* Prefixes[] = {"BIA-",        "BLM-", "CO HWY ", "CO RD ", "CR-", "FOREST RTE ",
                                                   "INDIAN RTE ", "NF-",  "SH ",     "SR-",    "TH "};
        for (const char* prefix : Prefixes)
            if (MDB_collate_compare(sort, text, prefix, static_cast<std::uint32_t>(std::strlen(prefix)), 0) == 0)
                return false;
    }
    return true;
}

// Label references kept in tables

MDB_status_type MDB_read_segment_road(MDB_work_area_tag_type* w, std::uint32_t segment, std::uint32_t* roadOffset)
{
    *roadOffset = MDB_none;
    const auto& network = w->network;
    // The record's place is a 32-bit offset: a shift of 32 bits or more leaves none.
    if (segment == MDB_none || !network.file || network.segmentShift >= 32)
        return MDB_not_found;
    const std::uint64_t at = std::uint64_t{segment} << network.segmentShift;
    if (at + 5 > network.segments.length)
        return MDB_not_found;
    std::uint8_t record[5] = {};
    if (auto status = ReadAt(network.file, network.base, network.segments.offset + at, record, 5))
        return status;
    *roadOffset = U24(record + 2) & 0x3FFFFF;
    return MDB_ok;
}

MDB_status_type MDB_read_zip_label_ref(MDB_work_area_tag_type* w, std::uint32_t index, std::uint32_t* reference)
{
    *reference = 0;
    if (index == 0)
        return MDB_ok;
    const auto& zips = w->label.zips;
    // A record size below the three bytes of a reference belongs to a damaged header: its entries would overlap.
    if (index > zips.count || zips.recordSize < 3) {
        *reference = MDB_none;
        return MDB_not_found;
    }
    std::uint8_t entry[3] = {};
    if (auto status =
            ReadAt(w->label.file, w->label.base, zips.offset + std::uint64_t{index - 1} * zips.recordSize, entry, 3))
        return status;
    *reference = U24(entry) & 0x3FFFFF;
    return MDB_ok;
}

MDB_status_type MDB_read_poi_label_ref(MDB_work_area_tag_type* w, std::uint32_t index, std::uint32_t* reference)
{
    *reference = MDB_none;
    const auto& properties = w->label.poiProperties;
    // As for the segments: the entry's place is a 32-bit offset.
    if (index == MDB_none || properties.shift >= 32)
        return MDB_not_found;
    const std::uint64_t at = std::uint64_t{index} << properties.shift;
    // An entry whose three bytes would run past the section is not read: they would belong to another section.
    if (at + 3 > properties.length)
        return MDB_not_found;
    std::uint8_t entry[3] = {};
    if (auto status = ReadAt(w->label.file, w->label.base, properties.offset + at, entry, 3))
        return status;
    *reference = U24(entry) & 0x3FFFFF;
    return MDB_ok;
}

// Feature labels

namespace {

void Fix(std::string& text, std::uint32_t mapId, std::uint32_t label)
{
    static constexpr std::uint32_t Labels[] = {0x58C, 0x121C, 0x1262, 0x12DB, 0x14C8};
    if (mapId != 0x200181 || std::find(std::begin(Labels), std::end(Labels), label) == std::end(Labels))
        return;
    for (std::size_t i = 1; i + 4 < text.size(); ++i)
        if (text[i] == 'C' && text[i + 4] == ':') {
            text.resize(i - 1);
            return;
        }
}

} // namespace

namespace {

/// The default code page, one unit a byte.
const std::array<char16_t, 256>& WesternUnits()
{
    static const auto units = [] {
        std::array<char16_t, 256> table{};
        for (int c = 1; c < 256; ++c) {
            const auto wide = glo::ToWide(std::string(1, static_cast<char>(c)), glo::DefaultCodePage);
            table[static_cast<std::size_t>(c)] = wide.size() == 1 ? static_cast<char16_t>(wide[0]) : u'?';
        }
        return table;
    }();
    return units;
}

} // namespace

namespace {

/// The common case straight into UTF-16: an eight-bit label of the default code page that lies in one cache page
/// and holds no marker, for flags that change nothing of such a text. False leaves the work to the general path.
bool FastLabel(MDB_work_area_tag_type* w, std::uint32_t reference, std::uint8_t kind, std::uint32_t type,
               std::uint32_t flags, void* buffer, std::uint32_t size)
{
    constexpr std::uint32_t Changing =
        MDB_label_short | MDB_label_shield | MDB_label_only_alternate | MDB_label_capitalize | MDB_label_mark_prefix |
        MDB_label_after_short | MDB_label_base_chars | MDB_label_extra | MDB_label_narrow | MDB_label_route_direction;
    auto& label = w->label;
    if ((flags & Changing) || label.coding != 9 || label.codePage != glo::DefaultCodePage || size < 4 ||
        reference == 0 || reference == MDB_none || (reference & 0x80000000u) || label.shift > 24 ||
        w->mapId == 0x200181 || (kind == MDB_point_label && type >= 0x20 && type <= 0x27))
        return false;
    const std::uint64_t within = std::uint64_t{reference} << label.shift;
    if (within >= label.dataLength)
        return false;
    const std::uint64_t offset = std::uint64_t{label.base} + label.dataOffset + within;
    auto& page = label.page;
    if (!(page.file == label.file && page.bytes && offset >= page.offset && offset - page.offset < page.length)) {
        if (offset > 0x7FFFFFFF || mpl::MdbFileSeek(label.file, static_cast<std::int32_t>(offset), 0) < 0)
            return false;
        const std::uint8_t* window = nullptr;
        const auto length = mpl::MdbFileContents(label.file, &window, nullptr);
        if (length == 0 || !window)
            return false;
        page = {label.file, static_cast<std::uint32_t>(offset), window, length};
    }
    const std::uint8_t* bytes = page.bytes + (offset - page.offset);
    const std::uint32_t available =
        std::min<std::uint32_t>(page.length - static_cast<std::uint32_t>(offset - page.offset), ScratchSize);
    // Converted as it is scanned; a marker, or a text without its end in the page, leaves the text to the general
    // path, which clears the buffer first.
    const auto& units = WesternUnits();
    const std::uint32_t room = size / 2 - 1;
    auto* out = static_cast<char16_t*>(buffer);
    std::uint32_t length = 0;
    // Eight bytes at a time while none of them is below a blank or DEL (the end of the text is 0, below a blank).
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    for (; length + 8 <= available && length + 8 <= room; length += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + length, 8);
        const std::uint64_t below = (word - 0x20 * Ones) & ~word & Highs;
        const std::uint64_t del = word ^ (0x7F * Ones);
        if (below | ((del - Ones) & ~del & Highs))
            break;
        for (std::uint32_t i = 0; i < 8; ++i)
            out[length + i] = units[bytes[length + i]];
    }
    for (; length < available; ++length) {
        const std::uint8_t c = bytes[length];
        if (c < 0x20 || c == 0x7F)
            break;
        if (length < room)
            out[length] = units[c];
    }
    if (length == 0 || length == available || bytes[length] != 0)
        return false;
    const std::uint32_t written = std::min(length, room);
    std::memset(out + written, 0, size - 2 * written);
    return true;
}

} // namespace

namespace {

/// How the label of a road is found: its chosen one, its first unless its labels carry direction codes (then the
/// choice with the shield shortcut), or its first.
enum class RoadLabel_t { Chosen, ByDirections, First };

MDB_status_type RoadLabel(MDB_work_area_tag_type* w, std::uint32_t roadOffset, RoadLabel_t how, std::uint32_t* label)
{
    std::uint32_t road = roadOffset, index = 0, classWord = 0;
    if (how == RoadLabel_t::Chosen)
        return MDB_select_road_label(w, &road, label, &index, true, false);
    if (auto status = MDB_read_road_labels(w, roadOffset, MDB_none, 0, label, &classWord))
        return status;
    if (how == RoadLabel_t::ByDirections && (classWord & 0x08))
        return MDB_select_road_label(w, &road, label, &index, false, true);
    return MDB_ok;
}

/// The label of an object with a list of labels in several languages, in the user's language where the list has
/// it; `label` unchanged otherwise.
MDB_status_type UserLanguageLabel(MDB_work_area_tag_type* w, std::uint32_t id, std::uint32_t list, std::uint32_t flags,
                                  std::uint32_t& label)
{
    if (!(id & 0x8000) || id == MDB_none || list == MDB_none || !(flags & MDB_label_user_language))
        return MDB_ok;
    std::uint32_t chosen = MDB_none;
    const auto status = MDB_find_label_for_language(w, list, label, &chosen, nullptr);
    if (status == MDB_not_found)
        return MDB_ok;
    if (status == MDB_ok && chosen != MDB_none)
        label = chosen;
    return status;
}

/// A blank and the direction letter of `label` on `road`, when the text leaves `room` bytes for them and the zero.
bool AppendDirectionLetter(MDB_work_area_tag_type* w, std::uint32_t roadId, std::uint32_t label, char* text,
                           std::uint32_t size, std::size_t room)
{
    static constexpr char Letters[12] = {'N', 'S', 'E', 'W', 'N', 'S', 'E', 'O', 'N', 'S', 'E', 'O'};
    if (!text || roadId == MDB_none || label == MDB_none)
        return false;
    const std::size_t length = std::strlen(text);
    if (length == 0 || length + room > size)
        return false;
    MDB_road_type road;
    road.id = roadId;
    if (MDB_read_net_road(w, &road, false, nullptr, 0) != MDB_ok)
        return false;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(road.labelCount, 4); ++i) {
        // A road's labels are 22-bit label offsets: the bits above them in the caller's reference are not part of
        // the label.
        if (road.labels[i] != (label & 0x3FFFFF))
            continue;
        const std::uint8_t code = road.labelValues[i];
        if (code < 1 || code > 12)
            return false;
        text[length] = ' ';
        text[length + 1] = Letters[code - 1];
        text[length + 2] = 0;
        return true;
    }
    return false;
}

} // namespace

bool MDB_append_direction_letter(MDB_work_area_tag_type* w, const MDB_road_label_ref_type* reference, char* text,
                                 std::uint32_t size)
{
    // The letters and the blank are the same byte in every code page that labels use; the fourth byte is spare.
    return reference && AppendDirectionLetter(w, reference->road, reference->label, text, size, 4);
}

bool MDB_append_route_direction(MDB_work_area_tag_type* w, const MDB_feature_type* line, char* text, std::uint32_t size,
                                std::uint32_t codePage)
{
    if (!line)
        return false;
    if (codePage != w->label.codePage) {
        const MDB_road_label_ref_type reference{line->roadOffset, line->label};
        return MDB_append_direction_letter(w, &reference, text, size);
    }
    return AppendDirectionLetter(w, line->roadOffset, line->label, text, size, 3);
}

MDB_status_type MDB_read_exit_label_ref(MDB_work_area_tag_type* w, std::uint32_t record, std::uint32_t* reference)
{
    *reference = MDB_none;
    const auto& exits = w->label.exits;
    if (record == 0 || record == MDB_none || record > exits.count || exits.recordSize < 3)
        return MDB_not_found;
    std::uint8_t bytes[3] = {};
    if (auto status =
            ReadAt(w->label.file, w->label.base, exits.offset + std::uint64_t{record - 1} * exits.recordSize, bytes, 3))
        return status;
    *reference = U24(bytes) & mdb::layout::ExitLabelMask;
    return MDB_ok;
}

MDB_status_type MDB_get_feature_label(MDB_work_area_tag_type* w, void* feature, std::uint8_t kind, void* buffer,
                                      std::uint32_t size, std::uint32_t flags)
{
    // A buffer without room for the terminator cannot hold even an empty text.
    if (!buffer || size == 0)
        return MDB_no_room;
    // The buffer is cleared on every way out but the quick one below, which writes all of it.
    if (!feature) {
        std::memset(buffer, 0, size);
        return MDB_error;
    }
    std::uint32_t codePage = w->label.codePage;
    std::uint32_t reference = MDB_none;
    std::uint32_t type = 0, subtype = 0;
    MDB_status_type status = MDB_ok;
    bool noText = false;
    switch (kind) {
    case MDB_area_label: {
        auto* area = static_cast<MDB_feature_type*>(feature);
        if (area->label == MDB_none)
            status = MDB_get_area(w, area, 0, nullptr);
        reference = area->label;
        if (status == MDB_ok)
            status = UserLanguageLabel(w, area->id, area->languageList, flags, reference);
        type = area->type;
        subtype = area->subtype;
        break;
    }
    case MDB_line_label:
    case MDB_road_label: {
        auto* line = static_cast<MDB_feature_type*>(feature);
        const bool known = line->label != MDB_none;
        // Objects are numbered from 1 in their subdivision: an id of 0 names none, as -1 does.
        const auto idKnown = [&] { return line->id != MDB_none && (line->id & 0xFFFF) != 0; };
        if (kind == MDB_line_label && !known && !idKnown() && line->roadOffset != MDB_none && !w->plainRoads) {
            // A road known by its offset alone: its first line says what it is.
            const std::uint32_t road = line->roadOffset;
            std::uint32_t first = MDB_none;
            status = MDB_read_road_first_line(w, road, &first);
            if (status == MDB_ok && first != MDB_none) {
                line->id = first;
                status = MDB_get_line(w, line, 0, nullptr);
                if (line->roadOffset == MDB_none)
                    line->roadOffset = road;
            }
        } else if (!known && idKnown() && kind == MDB_line_label) {
            status = MDB_get_line(w, line, 0, nullptr);
        }
        // A road's own labels are in its NET record; a contour known by neither has no text, whatever its label
        // field holds.
        noText = kind == MDB_line_label && !idKnown() && line->roadOffset == MDB_none && line->type >= 0x20 &&
                 line->type <= 0x22;
        if (status == MDB_ok && line->label == MDB_none && line->roadOffset != MDB_none) {
            RoadLabel_t how = RoadLabel_t::ByDirections;
            if (kind == MDB_line_label)
                how = (flags & MDB_label_road_choice)                                   ? RoadLabel_t::Chosen
                      : (flags & MDB_label_user_language) && mpl::MdbGetLanguage() != 0 ? RoadLabel_t::ByDirections
                                                                                        : RoadLabel_t::First;
            status = RoadLabel(w, line->roadOffset, how, &line->label);
        } else if (status == MDB_ok && known && kind == MDB_line_label) {
            std::uint32_t replaced = line->label;
            status = UserLanguageLabel(w, line->id, line->languageList, flags, replaced);
            line->label = replaced;
        }
        // A reader's 3 says that there is no label to find: the feature has no name, which gives an empty text and
        // 0, as a feature whose reference is -1 does, and not a failure.
        if (status == MDB_not_found)
            status = MDB_ok;
        reference = line->label;
        type = line->type;
        subtype = line->subtype;
        break;
    }
    case MDB_point_label: {
        auto* point = static_cast<MDB_point_type*>(feature);
        if (point->id != MDB_none && point->label == MDB_none && point->poiReference == MDB_none)
            status = MDB_get_point_by_id(w, point, nullptr);
        if (status == MDB_ok && point->label == MDB_none && !(point->id & 0x8000))
            status = MDB_read_poi_label_ref(w, point->poiReference, &point->label);
        // A point without a POI record has no name, as for lines above.
        if (status == MDB_not_found)
            status = MDB_ok;
        reference = point->label;
        if (status == MDB_ok)
            status = UserLanguageLabel(w, point->id, point->languageList, flags, reference);
        type = point->type;
        subtype = point->subtype;
        break;
    }
    case MDB_bare_label:
        reference = *static_cast<const std::uint32_t*>(feature);
        break;
    case MDB_postcode_label:
        status = MDB_read_zip_label_ref(w, *static_cast<const std::uint32_t*>(feature), &reference);
        break;
    case MDB_exit_label: {
        auto* exit = static_cast<MDB_exit_label_type*>(feature);
        if (exit->record != MDB_none)
            status = MDB_read_exit_label_ref(w, exit->record, &exit->label);
        if (status == MDB_not_found)
            status = MDB_ok;
        reference = exit->label;
        break;
    }
    case MDB_segment_label: {
        auto* segment = static_cast<MDB_segment_label_type*>(feature);
        if (segment->label == MDB_none && segment->roadOffset == MDB_none)
            status = MDB_read_segment_road(w, segment->segment, &segment->roadOffset);
        if (status == MDB_ok && segment->label == MDB_none && segment->roadOffset != MDB_none)
            status = MDB_read_road_labels(w, segment->roadOffset, MDB_none, 0, &segment->label, nullptr);
        if (status == MDB_not_found)
            status = MDB_ok;
        reference = segment->label;
        break;
    }
    default:
        std::memset(buffer, 0, size);
        return MDB_ok;
    }

    if (kind == MDB_point_label) {
        if (type == 0x63)
            flags |= MDB_label_elevation;
        else if (type == 0x62)
            flags |= MDB_label_depth;
        else if (type == 0x65)
            flags |= MDB_label_number2;
        else if (type == 0x64 || type == 0x66)
            flags |= MDB_label_number;
    } else if (kind == MDB_line_label || kind == MDB_road_label) {
        if ((type >= 0x20 && type <= 0x22) || (type == 0x49 && subtype <= 2))
            flags |= MDB_label_elevation;
        else if ((type >= 0x23 && type <= 0x25) || (type == 0x49 && subtype >= 3 && subtype <= 5))
            flags |= MDB_label_depth;
    }
    if (flags & MDB_label_extra)
        flags = (flags & 0xA00000) | MDB_label_whole;

    if (status == MDB_ok && !noText && FastLabel(w, reference, kind, type, flags, buffer, size))
        return MDB_ok;
    std::memset(buffer, 0, size);
    const std::uint32_t room = std::max(size, ScratchSize);
    std::string text;
    {
        char small[ScratchSize * 2];
        std::string large;
        char* work = small;
        if (room > sizeof small) {
            large.resize(room);
            work = large.data();
        }
        work[0] = 0;
        // Always read narrow, an extra part too: the text is finished in its code page and converted to UTF-16
        // once, at the end. A part read as UTF-16 would be converted a second time there.
        if (status == MDB_ok && !noText && reference != MDB_none)
            status = MDB_read_label(w, reference, work, room, flags | MDB_label_narrow, nullptr);
        // An extra part begins with its class byte, which may be 0.
        if ((flags & MDB_label_extra) && (work[0] != 0 || work[1] != 0))
            text = std::string(1, work[0]) + (work + 1);
        else
            text.assign(work);
    }

    if (text.empty() && (flags & (MDB_label_type_name | MDB_label_ramp_name))) {
        std::uint32_t featureClass = 0xFF;
        if (kind == MDB_area_label)
            featureClass = mpl::AreaClass;
        else if (kind == MDB_line_label || kind == MDB_road_label || kind == MDB_segment_label)
            featureClass = mpl::LineClass;
        else if (kind == MDB_point_label)
            featureClass = mpl::PointClass;
        if (kind == MDB_segment_label) {
            // A segment names the type of its road's first line.
            const auto* segment = static_cast<const MDB_segment_label_type*>(feature);
            std::uint32_t first = MDB_none;
            MDB_feature_type line;
            if (segment->roadOffset != MDB_none && MDB_read_road_first_line(w, segment->roadOffset, &first) == MDB_ok &&
                first != MDB_none) {
                line.id = first;
                if (MDB_get_line(w, &line, 0, nullptr) == MDB_ok) {
                    type = line.type;
                    subtype = line.subtype;
                }
            }
        }
        const bool ask = featureClass != 0xFF && ((flags & MDB_label_type_name) ||
                                                  (featureClass == mpl::LineClass && (type == 8 || type == 9)));
        if (ask) {
            if ((featureClass == mpl::AreaClass && type < 0x80) || (featureClass == mpl::LineClass && type < 0x40))
                subtype = 0;
            std::string name(room, '\0');
            codePage = mpl::GetTypeLabel(w, featureClass, type, subtype, name.data(), room);
            text.assign(name.c_str());
        }
    }
    if (kind == MDB_point_label && type >= 0x20 && type <= 0x27 && !(flags & (MDB_label_short | MDB_label_extra))) {
        // The host gives the prefix in the user's ANSI code page; it goes before a text of its own code page.
        auto prefix = mpl::GetShieldPrefix(32, false);
        if (codePage != win::GetUserAnsiCodePage() && codePage != MDB_unicode_code_page())
            prefix = Narrow(Widen(prefix, win::GetUserAnsiCodePage()), codePage);
        if (prefix.size() > 75)
            prefix.resize(75);
        if (prefix.size() < room) {
            text = prefix + text;
            if (text.size() > room - 1)
                text.resize(room - 1);
            if (codePage == w->label.codePage)
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
        }
    }
    Fix(text, w->mapId, reference);
    if (flags & MDB_label_capitalize) {
        text.push_back('\0');
        mpl::CapitalizeLabel(codePage, text.data());
        text.pop_back();
    }
    // The text is never UTF-16 here: labels are read narrow and the host gives type names in its ANSI code page,
    // so the letter may always be appended.
    if ((flags & MDB_label_route_direction) && kind == MDB_line_label) {
        auto* line = static_cast<const MDB_feature_type*>(feature);
        std::vector<char> room(text.begin(), text.end());
        room.resize(text.size() + 4, '\0');
        const auto fits = static_cast<std::uint32_t>(std::min<std::size_t>(room.size(), size));
        if (MDB_append_route_direction(w, line, room.data(), fits, codePage))
            text.assign(room.data());
    }
    if ((flags & MDB_label_base_chars) && status == MDB_ok && codePage == w->label.codePage &&
        MDB_srt_is_open(&w->sort) && MDB_srt_mode(&w->sort) == 0)
        for (auto& c : text)
            c = static_cast<char>(MDB_srt_base_char(&w->sort, static_cast<std::uint8_t>(c)));
    if (text.size() > size - 1)
        text.resize(size - 1);
    std::memcpy(buffer, text.data(), text.size());
    if (status == MDB_ok && !(flags & MDB_label_narrow)) {
        // The class byte of an extra part stays a byte; the text after it is converted.
        const bool extra = (flags & MDB_label_extra) && !text.empty();
        MDB_code_page_to_wide(static_cast<char*>(buffer) + (extra ? 1 : 0), size - (extra ? 1 : 0), codePage);
    }
    return status;
}

// Text helpers

namespace {

/// The text converted to UTF-16: a character beyond 16 bits becomes its two surrogate units.
std::u16string WideUnits(std::string_view text, std::uint32_t codePage)
{
    std::u16string units;
    for (const char32_t v : Widen(text, codePage)) {
        if (v > 0xFFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(v));
        }
    }
    return units;
}

} // namespace

std::uint32_t MDB_code_page_to_wide(void* buffer, std::uint32_t size, std::uint32_t codePage)
{
    if (!buffer)
        return 1;
    // A buffer of one byte holds no unit: it is only zero-filled.
    if (size < 2) {
        std::memset(buffer, 0, size);
        return 1;
    }
    auto* bytes = static_cast<char*>(buffer);
    if (codePage == glo::DefaultCodePage) {
        // In place from the end: unit i lies at bytes 2i and 2i + 1, beyond byte i.
        const auto& units = WesternUnits();
        const std::uint32_t count =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(strnlen(bytes, size)), size / 2 - 1);
        auto* out = static_cast<char16_t*>(buffer);
        for (std::uint32_t i = count; i-- > 0;) {
            const char16_t unit = units[static_cast<unsigned char>(bytes[i])];
            std::memcpy(out + i, &unit, sizeof unit);
        }
        std::memset(bytes + 2 * count, 0, size - 2 * count);
        return 1;
    }
    std::u16string units = WideUnits(std::string_view(bytes, strnlen(bytes, size)), codePage);
    const std::size_t most = size / 2 - 1;
    if (units.size() > most)
        units.resize(most);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, units.data(), units.size() * sizeof(char16_t));
    return 1;
}

bool MDB_wide_to_code_page(void* buffer, std::uint32_t size, std::uint32_t codePage)
{
    if (!buffer)
        return true;
    // A buffer of one byte keeps no byte of text, and holds no whole unit to read: it is only zero-filled.
    if (size < 2) {
        std::memset(buffer, 0, size);
        return true;
    }
    std::u16string units;
    const auto* in = static_cast<const char16_t*>(buffer);
    for (std::uint32_t i = 0; i < size / 2 && in[i]; ++i)
        units.push_back(in[i]);
    std::wstring wide;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size()) {
            wide.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else {
            wide.push_back(static_cast<wchar_t>(u));
        }
    }
    auto narrow = Narrow(wide, codePage);
    if (narrow.size() > size - 1)
        narrow.resize(size - 1);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, narrow.data(), narrow.size());
    return true;
}

bool MDB_is_lead_byte(std::uint8_t byte, std::uint32_t codePage)
{
    if (codePage == 932)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    if (codePage == 936 || codePage == 949 || codePage == 950)
        return byte >= 0x81 && byte <= 0xFE;
    return false;
}

char16_t MDB_code_page_char_at(const char* text, std::uint32_t index, std::uint32_t codePage)
{
    const std::u16string units = WideUnits(text, codePage);
    return index < units.size() ? units[index] : 0;
}

std::uint32_t MDB_string_length(const char* text)
{
    return text ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
}

void MDB_copy_text(char* destination, const char* source, std::uint32_t n)
{
    if (!destination || !source || n == 0)
        return;
    std::uint32_t i = 0;
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    if (i < n)
        destination[i] = 0;
    if (n > 1)
        destination[n - 1] = 0;
}

namespace {

/// The byte at which character `index` starts.
std::uint32_t ByteOf(const char* text, std::uint32_t index, std::uint32_t codePage)
{
    std::uint32_t at = 0;
    for (std::uint32_t c = 0; c < index && text[at]; ++c)
        at += IsLead(static_cast<std::uint8_t>(text[at]), codePage) && text[at + 1] ? 2 : 1;
    return at;
}

} // namespace

void MDB_delete_chars(const MDB_sort_type* sort, char* buffer, std::uint32_t to, std::uint32_t from,
                      std::uint32_t count, std::uint32_t codePage)
{
    if (!buffer || to >= from)
        return;
    // A collation context of code page 0 has no sort description loaded: its texts are counted in bytes.
    const bool characters = sort && sort->codePage == codePage && codePage != 0;
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(buffer));
    std::uint32_t target = to, source = from, bytes = count;
    if (characters) {
        target = ByteOf(buffer, to, codePage);
        source = ByteOf(buffer, from, codePage);
        bytes = ByteOf(buffer + source, count, codePage) + 1;
    }
    // Nothing is moved from beyond the text's terminator: those bytes are not the text's, and a count past its end
    // would read past the buffer.
    if (source > length)
        return;
    bytes = std::min(bytes, length - source + 1);
    std::memmove(buffer + target, buffer + source, bytes);
}

MDB_status_type MDB_split_unit_designator(MDB_work_area_tag_type* w, char* street, char* unit, std::uint32_t size)
{
    static constexpr const char* Designators[8] = {"# ", "APT ", "BLDG ", "DEPT ", "FL ", "RM ", "STE ", "UNIT "};
    if (!w || !street || !unit || size == 0)
        return MDB_error;
    unit[0] = 0;
    std::uint32_t out = 0;
    for (std::uint32_t in = 0; street[in]; ++in) {
        if (street[in] != '-') {
            street[out++] = street[in];
            continue;
        }
        if (street[in + 1] == '-') {
            street[out++] = '-';
            ++in;
            continue;
        }
        if (street[in + 1] == 0)
            break;
        const char digit = street[in + 1];
        const std::string rest = street + in + 2;
        street[out] = 0;
        if (digit >= '0' && digit <= '7') {
            const std::string text = std::string(Designators[digit - '0']) + rest;
            const std::wstring characters = Widen(text, w->label.codePage);
            if (characters.size() + 1 > size)
                return MDB_no_room;
            // The unit text is stored as bytes: in a code page of two-byte characters it can hold fewer
            // characters than its size, and a count of characters alone would let it run past the buffer.
            if (text.size() + 1 > size)
                return MDB_no_room;
            std::memcpy(unit, text.c_str(), text.size() + 1);
        }
        return MDB_ok;
    }
    street[out] = 0;
    return MDB_ok;
}

MDB_status_type MDB_read_varint(MDB_byte_reader_type* reader, std::uint32_t* value)
{
    std::uint8_t first = 0;
    if (auto status = MDB_byte_reader_read(reader, &first, 1))
        return status;
    if (first & 1) {
        *value = first >> 1;
        return MDB_ok;
    }
    const std::uint32_t further = (first & 2) ? 1 : (first & 4) ? 2 : 3;
    const std::uint32_t shift = (first & 2) ? 6 : 5;
    std::uint8_t bytes[3] = {};
    if (auto status = MDB_byte_reader_read(reader, bytes, static_cast<std::uint16_t>(further)))
        return status;
    std::uint32_t rest = 0;
    for (std::uint32_t i = 0; i < further; ++i)
        rest |= std::uint32_t{bytes[i]} << (8 * i);
    *value = (std::uint32_t{first} >> (8 - shift)) | rest << shift;
    return MDB_ok;
}
