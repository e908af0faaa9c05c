#include "mic/mdr/impl/Work.h"

#include "glo/bin/fstream.h"
#include "glo/win/SafeFile.h"
#include "mdb/Arith.h"
#include "mdb/Sort.h"
#include "mpl/MdbFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fmt/format.h>

namespace mdr::impl {

std::uint32_t BytesFor(std::uint32_t value)
{
    return value == 0 ? 0 : value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x1000000 ? 3 : 4;
}

std::uint32_t ByteWidth(std::uint32_t value)
{
    return value == 0 ? 1 : BytesFor(value);
}

std::uint32_t BitsOf(std::uint32_t value)
{
    std::uint32_t bits = 1;
    while (bits < 32 && (value >> bits) != 0)
        ++bits;
    return bits;
}

void ThrowUnreadable(int section, std::uint32_t record, std::source_location where)
{
    throw Exception_t{fmt::format("Record {} of section {} of the search index cannot be read", record, section),
                      where};
}

void ThrowNoSuchRecord(int section, std::uint32_t record, std::uint32_t count, std::source_location where)
{
    throw Exception_t{fmt::format("Record {} of section {} of the search index is named, but the section holds {}",
                                  record, section, count),
                      where};
}

void ThrowNameNotFound(const char* kind, std::uint32_t id, std::uint32_t mapNumber, std::source_location where)
{
    throw Exception_t{fmt::format("The search index holds no name of {} {} of map {}", kind, id, mapNumber), where};
}

std::uint32_t Header_t::U32(std::uint32_t at) const
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint32_t Header_t::U16(std::uint32_t at) const
{
    return bytes[at] | bytes[at + 1] << 8;
}

void Header_t::Put32(std::uint32_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Header_t::Put16(std::uint32_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t Header_t::Place(int k)
{
    if (k <= 9)
        return 0x1D + 14u * (k - 1);
    if (k == 10)
        return 0x9B;
    if (k <= 14)
        return 0xA7 + 14u * (k - 11);
    if (k == 15)
        return 0xDF;
    if (k == 16)
        return 0xE8;
    if (k == 17)
        return 0xF6;
    if (k <= 29)
        return 0x102 + 14u * (k - 18);
    if (k == 30)
        return 0x1AA;
    if (k == 31)
        return 0x1C0;
    if (k <= 38)
        return 0x1D6 + 14u * (k - 32);
    if (k <= 41)
        return 0x238 + 16u * (k - 39);
    if (k == 42)
        return 0x270;
    return 0x284;
}

namespace {

bool Wide(int k)
{
    return k >= 39;
}

bool NoRecordSize(int k)
{
    return k == 10 || k == 15 || k == 17;
}

} // namespace

std::uint32_t Header_t::RecordSize(int k) const
{
    if (NoRecordSize(k))
        return 0;
    return Wide(k) ? U32(Place(k) + 8) : U16(Place(k) + 8);
}

std::uint32_t Header_t::Flags(int k) const
{
    if (k == 15)
        return bytes[Place(k) + 8];
    if (NoRecordSize(k))
        return U32(Place(k) + 8);
    return Wide(k) ? U32(Place(k) + 12) : U32(Place(k) + 10);
}

std::uint32_t Header_t::Count(int k) const
{
    const std::uint32_t size = RecordSize(k);
    // A section without a record size (10, 15, 17) or a damaged one of size 0 counts no records, not a division
    // by 0.
    if (size == 0)
        return 0;
    if (k == 39)
        return static_cast<std::uint32_t>(std::uint64_t{Length(k)} * 8 / size);
    return Length(k) / size;
}

void Header_t::SetRecordSize(int k, std::uint32_t value)
{
    if (NoRecordSize(k))
        return;
    if (Wide(k))
        Put32(Place(k) + 8, value);
    else
        Put16(Place(k) + 8, value);
}

void Header_t::SetFlags(int k, std::uint32_t value)
{
    if (k == 15)
        bytes[Place(k) + 8] = static_cast<std::uint8_t>(value);
    else if (NoRecordSize(k))
        Put32(Place(k) + 8, value);
    else
        Put32(Place(k) + (Wide(k) ? 12 : 10), value);
}

void Header_t::Clear(int k, std::uint32_t count)
{
    std::fill_n(bytes.begin() + Place(k), count, std::uint8_t{0});
}

Work_t::Work_t(MDB_map_directory_type& directory) : d_(directory)
{
    Assert(mpl::MdbFileIsOpen(d_.file));
    switch21_ = d_.sections[21].flags & 0x800;
    switch22_ = d_.sections[22].flags & 0x800;
    version2_ = d_.sections[1].flags & 2;
    switch11_ = d_.sections[11].flags & 0x1000;
    sortSwitch_ = MDB_srt_is_open(&d_.sort) && (d_.sort.flags & 0x1C00);
}

void Work_t::ReadInputHeader()
{
    in_ = Header_t{};
    out_ = Header_t{};
    ReadInput(0, in_.bytes.data(), 2);
    const std::uint32_t length = in_.U16(0);
    // A stored length below 2 would read a negative count of bytes.
    if (length < 2)
        throw Exception_t{fmt::format("The search index header gives its length as {}, expected at least 2", length)};
    const std::uint32_t rest = length == 700 ? 570 : length > HeaderSize ? HeaderSize - 2 : length - 2;
    ReadInput(2, in_.bytes.data() + 2, rest);
    out_ = in_;
    out_.Put16(0, HeaderSize);
    strW_ = in_.Length(15) > 0xFFFFFF ? 4 : 3;
}

void Work_t::PrepareOutputHeader()
{
    auto clear = [&](int k, std::uint32_t mask) { out_.SetFlags(k, out_.Flags(k) & ~mask); };
    clear(5, 0xC);
    clear(6, 0x4);
    clear(7, 0x4001);
    clear(11, 0x2);
    clear(1, 0x1);
    clear(20, 0x1);
    out_.SetFlags(21, switch21_ ? 0 : out_.Flags(21) & ~1u);
    out_.SetFlags(22, switch22_ ? 0 : out_.Flags(22) & ~1u);
    out_.SetFlags(28, switch21_ ? 0 : out_.Flags(28) & ~1u);
    if (switch22_)
        out_.SetFlags(29, 0);
    else
        clear(29, switch21_ ? 0x9 : 0x1);
    for (const int k : {13, 14, 16, 25, 26, 27})
        out_.Clear(k, 14);
    out_.Clear(15, 9);
    for (const int k : {30, 32, 33, 34, 35, 36, 37, 38})
        out_.Clear(k, 8);
    // Fields that no pass carries over would keep places in the input file, and the value at 0x280 counts streets
    // in the input's numbering: kept as they stand they would point a reader at bytes of another file. The passes
    // that write these fields (those of the second layout) set them anew.
    out_.Put32(0x26C, 0);
    out_.Clear(42, 16);
    out_.Put32(0x280, 0);
    out_.Clear(43, 16);
    // The places of the block and of the three word filters go; the filters' parameter words stay, since a
    // filter pass replaces only their low five bits.
    std::uint32_t parameters[3] = {};
    for (std::uint32_t i = 0; i < 3; ++i)
        parameters[i] = out_.U32(0x2A4 + 12 * i);
    std::fill(out_.bytes.begin() + 0x294, out_.bytes.begin() + 0x2C4, std::uint8_t{0});
    for (std::uint32_t i = 0; i < 3; ++i)
        out_.Put32(0x2A4 + 12 * i, parameters[i]);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    Assert(localtime_r(&now, &local) != nullptr);
    out_.Put16(0x0E, static_cast<std::uint32_t>(local.tm_year + 1900));
    out_.bytes[0x10] = static_cast<std::uint8_t>(local.tm_mon + 1);
    out_.bytes[0x11] = static_cast<std::uint8_t>(local.tm_mday);
    out_.bytes[0x12] = static_cast<std::uint8_t>(local.tm_hour);
    out_.bytes[0x13] = static_cast<std::uint8_t>(local.tm_min);
    out_.bytes[0x14] = static_cast<std::uint8_t>(local.tm_sec);
}

void Work_t::ReadInput(std::uint32_t offset, void* buffer, std::uint32_t count)
{
    Assert(mpl::MdbFileIsOpen(d_.file));
    // Nothing to read (a header of stored length 2, an empty list) reads nothing, wherever the offset points.
    if (count == 0)
        return;
    // The file layer reads on from the end with zeros for an offset past 2 GiB, and a loop over what a damaged
    // header states would go on for billions of records: every read lies within the file.
    CheckInInput(offset, count);
    if (mpl::MdbFileRead(d_.file, static_cast<std::int32_t>(offset), buffer, count) != 0)
        throw Exception_t{fmt::format("Cannot read {} bytes of the search index at offset {}", count, offset)};
}

void Work_t::CheckInInput(std::uint32_t offset, std::uint64_t length) const
{
    const std::int32_t size = mpl::MdbFileSeek(d_.file, 0, 2);
    if (size < 0)
        throw Exception_t{"The size of the search index cannot be read"};
    if (offset + length > static_cast<std::uint64_t>(size))
        throw Exception_t{fmt::format("The search index holds {} bytes, but {} bytes from offset {} are needed", size,
                                      length, offset)};
}

std::uint32_t Work_t::ReadNumber(std::uint32_t offset, std::uint32_t width)
{
    Assert(width <= 4);
    std::uint8_t b[4] = {};
    ReadInput(offset, b, width);
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i)
        value |= std::uint32_t{b[i]} << (8 * i);
    return value;
}

void Work_t::WriteOutput(std::uint32_t offset, const void* buffer, std::uint32_t count)
{
    const std::uint64_t end = std::uint64_t{offset} + count;
    // The header holds 32-bit offsets and lengths: an index past 4 GiB could not say where its sections are.
    if (end > 0xFFFFFFFFu)
        throw Exception_t{
            fmt::format("The trimmed search index would pass 4 GiB: {} bytes at offset {}", count, offset)};
    if (end > output_.size())
        output_.resize(end);
    if (count)
        std::memcpy(output_.data() + offset, buffer, count);
    position_ = static_cast<std::uint32_t>(end);
}

void Work_t::WriteNumber(std::uint32_t offset, std::uint32_t value, std::uint32_t width)
{
    Assert(width <= 4);
    // A number cut to its field would name another record, or none: such an index cannot be written.
    if (width < 4 && value >> (8 * width) != 0)
        throw Exception_t{fmt::format("The value {} does not fit the {}-byte field at offset {} of the trimmed "
                                      "search index",
                                      value, width, offset)};
    std::uint8_t b[4];
    for (std::uint32_t i = 0; i < width; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    WriteOutput(offset, b, width);
}

std::uint32_t Work_t::CopyInputToOutput(std::uint32_t from, std::uint32_t count, std::uint32_t to)
{
    constexpr std::uint32_t Piece = 1024;
    // A read at the end of the file gives zeros, so a length that a damaged header states would be copied whole.
    CheckInInput(from, count);
    std::uint8_t piece[Piece];
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t n = std::min(Piece, count - done);
        ReadInput(from + done, piece, n);
        WriteOutput(to + done, piece, n);
        done += n;
        ReportProgressOnChange(to + done);
    }
    return done;
}

std::uint32_t Work_t::ProgressPercent(std::uint32_t bytes) const
{
    Assert(total_ != 0);
    const std::uint32_t tenths = total_ / 10;
    // A total below ten bytes leaves nothing to divide by: such a run is done as soon as it starts.
    if (tenths == 0)
        return 100;
    // The product is taken in 64 bits: in 32 it wraps past 429 MB written, and the last report, made with the
    // largest 32-bit value, would come out below 100 percent.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{bytes / 10} * 100 / tenths, 100));
}

void Work_t::ReportProgress(std::uint32_t bytes)
{
    if (!callback_)
        return;
    const std::uint32_t percent = ProgressPercent(bytes);
    lastPercent_ = percent;
    // Told every time, also when the percentage stands: the callback is where the caller asks to stop, and a stop
    // asked for at a section's end must end the run there.
    if (!callback_(static_cast<std::uint8_t>(percent), context_))
        throw Abort_t{};
}

void Work_t::ReportProgressOnChange(std::uint32_t bytes)
{
    if (!callback_)
        return;
    // Inside a copy or a pass a report comes with every record or piece; only a new percentage is worth a call.
    if (ProgressPercent(bytes) == lastPercent_)
        return;
    ReportProgress(bytes);
}

std::uint32_t Work_t::TrimMapList(std::uint32_t offset, bool counting)
{
    const std::uint32_t r = in_.RecordSize(1);
    const std::uint32_t n = in_.Count(1);
    // A record holds at least the map id and the offset of its block, 8 bytes: a shorter one would have them read
    // in part from the next record. And the records must lie within the file, or a count that a damaged header
    // states would be walked map by map through zeros.
    if (r < 8)
        throw Assert_t{fmt::format("Section 1 has records of {} bytes, expected at least 8", r)};
    CheckInInput(in_.Offset(1), std::uint64_t{n} * r);
    inputMaps_ = n;
    inW_ = BytesFor(n);
    Assert(inW_ <= 4);
    out_.SetFlags(1, out_.Flags(1) & ~1u);
    out_.SetRecordSize(1, 4);
    blocks_.clear();
    secondBlocks_.clear();
    blocks_.reserve(requested_.size());
    keptTable_.assign(n + 1, 0);
    // The entry widths are taken from the input header, which each pass over the map list reads anew; they are
    // computed again after it, with the same result for the same file.
    widthsDone_ = false;
    std::uint32_t written = 0;
    for (std::uint32_t i = 1; i <= n; ++i) {
        const std::uint32_t at = in_.Offset(1) + (i - 1) * r;
        std::uint8_t record[12] = {};
        ReadInput(at, record, r >= 12 ? 12 : 8);
        const std::uint32_t id = record[0] | record[1] << 8 | record[2] << 16 | std::uint32_t{record[3]} << 24;
        if (!requested_.contains(id))
            continue;
        keptTable_[i] = static_cast<std::uint32_t>(blocks_.size()) + 1;
        Block_t block;
        block.mapNumber = i;
        block.offset = record[4] | record[5] << 8 | record[6] << 16 | std::uint32_t{record[7]} << 24;
        // A block longer than the 70 bytes that the lists need is read up to them.
        const std::uint32_t length = std::min<std::uint32_t>(ReadNumber(block.offset, 2), 70);
        ReadInput(block.offset, block.bytes.data(), length);
        blocks_.push_back(block);
        SecondBlock_t second;
        if (r >= 12) {
            second.offset = record[8] | record[9] << 8 | record[10] << 16 | std::uint32_t{record[11]} << 24;
            const std::uint32_t secondLength = std::min<std::uint32_t>(ReadNumber(second.offset, 2), 10);
            ReadInput(second.offset, second.bytes.data(), secondLength);
        }
        secondBlocks_.push_back(second);
        if (!counting) {
            WriteOutput(written == 0 ? offset : position_, record, 4);
            written += 4;
        }
    }
    if (blocks_.size() != requestedCount_)
        throw Assert_t{
            fmt::format("The search index lists {} of the {} maps asked for", blocks_.size(), requestedCount_)};
    outW_ = BytesFor(requestedCount_);
    // An index without maps keeps none of them, and no ratio is divided by 0.
    ratio_ = n == 0 ? 0.0 : static_cast<double>(blocks_.size()) / n;
    return written;
}

namespace {

constexpr int CountSection[9] = {11, 11, 7, 5, 6, 20, 21, 22, 35};
constexpr std::uint32_t ListPlace[9] = {2, 10, 14, 22, 30, 38, 46, 54, 62};

std::uint32_t Get32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace

void Work_t::ComputeReferenceWidths()
{
    for (int k = 0; k < 9; ++k)
        widths_[k] = BytesFor(in_.Count(CountSection[k]));
    widthsDone_ = true;
}

void Work_t::ReadMapReferenceList(std::vector<std::uint32_t>& out, int kind, std::uint32_t map)
{
    if (!widthsDone_)
        ComputeReferenceWidths();
    Assert(map <= blocks_.size());
    Assert(kind >= 0 && kind <= 8);
    const std::uint32_t width = widths_[kind];
    const std::uint32_t countPlace = kind <= 1 ? 6 : ListPlace[kind] + 4;
    const std::uint32_t first = map == 0 ? 0 : map - 1;
    const std::uint32_t last = map == 0 ? static_cast<std::uint32_t>(blocks_.size()) : map;
    out.clear();
    if (width == 0)
        return;
    std::uint64_t sum = 0;
    for (std::uint32_t m = first; m < last; ++m) {
        sum += Get32(blocks_[m].bytes.data() + countPlace);
        if (kind == 7)
            sum += Get32(secondBlocks_[m].bytes.data() + 6);
    }
    if (sum == 0)
        return;
    // Counts are outside input: a list can hold no more entries than the file has bytes.
    const std::int32_t fileSize = mpl::MdbFileSeek(d_.file, 0, 2);
    if (fileSize < 0 || sum * width > static_cast<std::uint64_t>(fileSize))
        throw Exception_t{fmt::format("The maps' reference lists of kind {} count {} entries of {} bytes, more "
                                      "than the {} bytes of the search index",
                                      kind, sum, width, fileSize)};
    out.reserve(static_cast<std::size_t>(sum));
    std::vector<std::uint8_t> chunk;
    auto readList = [&](std::uint32_t at, std::uint32_t count) {
        const std::uint32_t perChunk = 4096 / width;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t n = std::min(perChunk, count - done);
            chunk.resize(n * width);
            ReadInput(at + done * width, chunk.data(), n * width);
            for (std::uint32_t e = 0; e < n; ++e) {
                std::uint32_t value = 0;
                for (std::uint32_t b = 0; b < width; ++b)
                    value |= std::uint32_t{chunk[e * width + b]} << (8 * b);
                out.push_back(value);
            }
            done += n;
        }
    };
    for (std::uint32_t m = first; m < last; ++m) {
        const auto& block = blocks_[m];
        const std::uint32_t count = Get32(block.bytes.data() + countPlace);
        if (count)
            readList(block.offset + Get32(block.bytes.data() + ListPlace[kind]), count);
        if (kind == 7) {
            const auto& second = secondBlocks_[m];
            const std::uint32_t secondCount = Get32(second.bytes.data() + 6);
            if (secondCount)
                readList(second.offset + Get32(second.bytes.data() + 2), secondCount);
        }
    }
    std::sort(out.begin(), out.end());
}

bool Work_t::IsMapKept(std::uint32_t mapNumber) const
{
    return mapNumber < keptTable_.size() && keptTable_[mapNumber] != 0;
}

std::uint32_t Work_t::NewMapNumber(std::uint32_t mapNumber) const
{
    if (!IsMapKept(mapNumber))
        throw Assert_t{fmt::format("A record of a kept map names map {}, which is not kept", mapNumber)};
    return keptTable_[mapNumber];
}

bool Work_t::FindSorted(const std::vector<std::uint32_t>& list, std::uint32_t value, std::uint32_t* position)
{
    Assert(!list.empty());
    // A list of record numbers holds each once; were one there twice, its first place is the one given.
    const auto found = std::lower_bound(list.begin(), list.end(), value);
    if (found == list.end() || *found != value)
        return false;
    *position = static_cast<std::uint32_t>(found - list.begin()) + 1;
    return true;
}

void Work_t::SumPerMapCounts()
{
    s5_ = s6_ = s7_ = s11_ = s20_ = s21_ = s22_ = s35_ = 0;
    for (const auto& block : blocks_) {
        const auto* b = block.bytes.data();
        s5_ += Get32(b + 26);
        s6_ += Get32(b + 34);
        s7_ += Get32(b + 18);
        s11_ += Get32(b + 6);
        s20_ += Get32(b + 42);
        s21_ += Get32(b + 50);
        s22_ += Get32(b + 58);
        s35_ += Get32(b + 66);
    }
    w20_ = BytesFor(s20_);
    w21_ = BytesFor(s21_);
    w22_ = BytesFor(s22_);
}

std::string Work_t::StreetText(const MDB_mdr_street_type& street, std::uint32_t flags)
{
    char buffer[151] = {};
    if (MDB_get_mdr_record_label(&d_, &street, 8, buffer, sizeof buffer, flags) != MDB_ok)
        throw Assert_t{fmt::format("The name of the street with label {} of map {} cannot be read", street.label,
                                   street.mapIndex)};
    return buffer;
}

std::string Work_t::StringText(std::uint32_t string, std::uint32_t flags)
{
    char buffer[151] = {};
    if (MDB_get_mdr_record_label(&d_, &string, 6, buffer, sizeof buffer, flags) != MDB_ok)
        throw Exception_t{fmt::format("The text at offset {} of the search index's strings cannot be read", string)};
    return buffer;
}

std::string Work_t::Prefix(const std::string& text, std::uint32_t chars) const
{
    if (MDB_srt_is_open(&d_.sort))
        return text.substr(0, MDB_srt_prefix_bytes(&d_.sort, text.c_str(), chars));
    return text.substr(0, chars);
}

int Work_t::Compare(const std::string& a, const std::string& b, std::uint32_t level) const
{
    if (!MDB_srt_is_open(&d_.sort))
        return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    return MDB_collate_compare(&d_.sort, a.c_str(), b.c_str(), 0xFFFFFFFF, level);
}

} // namespace mdr::impl
