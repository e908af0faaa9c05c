// The sections filtered by the kept point types, copied whole, or built from the name prefixes that the other
// passes collect; and the two bit-packed tables whose records name their maps.

#include "mic/mdr/impl/Work.h"

#include "mdb/Readers.h"
#include "mic/utl/BitBuffer.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace mdr::impl {

namespace {

std::uint32_t Field(const std::uint8_t* p, std::uint32_t width)
{
    std::uint32_t value = 0;
    for (std::uint32_t b = 0; b < width; ++b)
        value |= std::uint32_t{p[b]} << (8 * b);
    return value;
}

/// Bits read from a bit-packed section of the input, least significant first, in any count.
class BitReader_t {
public:
    BitReader_t(MDB_file_type file, std::uint64_t bitOffset) : bit_(bitOffset)
    {
        if (MDB_bits_start_file(file, static_cast<std::uint32_t>(bitOffset / 8),
                                static_cast<std::uint32_t>(bitOffset % 8), &reader_) != MDB_ok)
            Fail();
    }

    /// Up to 64 bits.
    std::uint64_t Read(std::uint32_t count)
    {
        std::uint64_t value = 0;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t n = std::min<std::uint32_t>(32, count - done);
            std::uint32_t piece = 0;
            if (MDB_bits_read(&reader_, &piece, n) != MDB_ok)
                Fail();
            if (done < 64)
                value |= std::uint64_t{piece} << done;
            done += n;
            bit_ += n;
        }
        return value;
    }

    /// Reads `count` bits and puts them unchanged.
    void Copy(std::uint32_t count, UTL::bit_buffer& out)
    {
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t n = std::min<std::uint32_t>(32, count - done);
            out.Put(static_cast<std::uint32_t>(Read(n)), n);
            done += n;
        }
    }

private:
    [[noreturn]] void Fail(std::source_location where = std::source_location::current()) const
    {
        throw Exception_t{
            fmt::format("Cannot read the bits of the search index at offset {}, bit {}", bit_ / 8, bit_ % 8), where};
    }

    MDB_bit_reader_type reader_;
    std::uint64_t bit_; ///< of the next read, from the start of the file
};

void Put(UTL::bit_buffer& out, std::uint64_t value, std::uint32_t count)
{
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min<std::uint32_t>(32, count - done);
        out.Put(done < 64 ? static_cast<std::uint32_t>(value >> done) : 0, n);
        done += n;
    }
}

} // namespace

TypeKey_t Work_t::MakeTypeKey(std::uint32_t itemKind, std::uint32_t value, bool flag)
{
    const auto v = static_cast<std::uint8_t>(value);
    auto key = [](std::uint32_t kind, std::uint32_t type, std::uint8_t subtype) {
        return TypeKey_t{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(type), subtype};
    };
    if (!flag) {
        if (itemKind == 1 || itemKind == 9)
            return key(2, v, 0);
        if (itemKind >= 2 && itemKind <= 8)
            return key(2, itemKind + 40, v);
        if (itemKind == 10)
            return key(2, 89, v);
        if (itemKind >= 11 && itemKind <= 13)
            return key(2, itemKind + 89, v);
        if (itemKind == 14)
            return key(2, 18, v);
        if (itemKind == 15 || itemKind == 16)
            return key(2, itemKind + 34, v);
        if (itemKind >= 64 && itemKind <= 66)
            return key(4, v, 0);
    } else {
        if (itemKind == 1)
            return key(3, 20, v);
        if (itemKind >= 2 && itemKind <= 8)
            return key(3, itemKind + 9, v);
        if (itemKind == 10)
            return key(3, 16, v);
        if (itemKind == 64)
            return key(5, 10, v);
        if (itemKind == 65 || itemKind == 66)
            return key(5, 11, v);
    }
    return key(255, 0, 0);
}

std::uint16_t Work_t::MakePrefixDescriptor(std::uint32_t count, std::uint32_t prefix, std::uint32_t significant)
{
    // An empty list still gets values one byte wide, and a prefix has at least one byte: a width or a length of 0
    // would carry its minus one into the fields below it.
    const std::uint32_t w = std::max<std::uint32_t>(BytesFor(std::max<std::uint32_t>(count, 1)), 1);
    Assert(prefix >= 1 && prefix < 16);
    std::uint32_t word = 1 + (w - 1) * 2 + (w + prefix - 2) * 8 + (prefix - 1) * 256;
    if (significant != prefix) {
        Assert(significant >= 1 && significant <= 7);
        word += significant * 4096;
    }
    return static_cast<std::uint16_t>(word);
}

std::uint32_t Work_t::EncodeVarLength(std::uint32_t value, std::uint32_t* bytes)
{
    if (value < 128) {
        *bytes = 1;
        return value * 2 + 1;
    }
    if (value <= 0x3FFF) {
        *bytes = 2;
        return value * 4 + 2;
    }
    if (value <= 0x1FFFFF) {
        *bytes = 3;
        return value * 8 + 4;
    }
    *bytes = 4;
    return value * 8;
}

void Work_t::PatchBits(std::uint32_t byte, std::uint32_t bit, std::uint32_t value, std::uint32_t count)
{
    Assert(bit < 8 && count <= 8);
    Assert(byte < output_.size());
    const std::uint32_t mask = ((1u << count) - 1) << bit & 0xFF;
    output_[byte] = static_cast<std::uint8_t>((output_[byte] & ~mask) | (value << bit & mask));
}

void Work_t::PatchBitField(std::uint32_t byte, std::uint32_t bit, std::uint64_t value, std::uint32_t count)
{
    // The links of a bit stream are as wide as its record numbers need, which can pass two bytes: the field is
    // patched a byte at a time over as many bytes as it covers, rather than refused past the second.
    Assert(bit < 8);
    std::uint8_t bytes[sizeof value];
    for (std::size_t i = 0; i < sizeof value; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    // The value's bits are taken out piece by piece, least significant first; past its 64 bits the reader is at
    // its end and gives 0 bits, so that a wider field is filled with zeros.
    UTL::BitReader_t reader{bytes, sizeof bytes, 0};
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t from = (bit + done) % 8;
        const std::uint32_t n = std::min(8 - from, count - done);
        std::uint32_t taken = 0;
        PatchBits(byte + (bit + done) / 8, from, reader.Read(n, taken), n);
        done += n;
    }
}

std::uint32_t Work_t::CopyKeptTypeRecords(std::uint32_t offset, int kind)
{
    int section = 0;
    bool subtype = false;
    switch (kind) {
    case 0:
        section = 2;
        break;
    case 4:
        section = 3;
        break;
    case 2:
        section = 4;
        subtype = true;
        break;
    case 3:
        section = 32;
        subtype = true;
        break;
    case 5:
        section = 33;
        break;
    default:
        throw Assert_t{};
    }
    const std::uint32_t length = in_.Length(section);
    const std::uint32_t size = in_.RecordSize(section);
    // A record size of 0 would never use the length up: such a section holds no records to keep.
    if (length == 0 || size == 0)
        return 0;
    // A record longer than the 16 bytes that any of these sections holds is not one of them.
    if (size > 16)
        throw Exception_t{fmt::format("Section {} has records of {} bytes, expected at most 16", section, size)};
    CheckInInput(in_.Offset(section), length);
    std::uint8_t record[16];
    std::uint32_t written = 0;
    // A part record at the end of the length is not read: it would reach past the section into the next one.
    for (std::uint32_t at = 0; at + size <= length; at += size) {
        ReadInput(in_.Offset(section) + at, record, size);
        const TypeKey_t key{static_cast<std::uint8_t>(kind), record[0], subtype ? record[size - 1] : std::uint8_t{0}};
        if (keptTypes_.contains(key)) {
            WriteOutput(offset + written, record, size);
            written += size;
        }
    }
    return written;
}

std::uint32_t Work_t::CopyWithSecondPart(std::uint32_t offset, int section)
{
    const std::uint32_t size = in_.RecordSize(section);
    const std::uint32_t length = in_.Length(section);
    std::uint32_t written = 0;
    if (size != 0)
        written += CopyInputToOutput(in_.Offset(section), length / size * size, offset);
    // The section is copied whole, as its length says: the rest of a length that is not whole records goes with the
    // records, rather than being dropped and failing the check of the bytes copied against the length.
    written += CopyInputToOutput(in_.Offset(section) + written, length - written, offset + written);
    const std::uint32_t second = in_.U32(Header_t::Place(section) + 14);
    const std::uint32_t secondLength = in_.U32(Header_t::Place(section) + 18);
    written += CopyInputToOutput(second, secondLength, offset + written);
    return written;
}

std::uint32_t Work_t::WritePrefixIndex(std::uint32_t offset)
{
    std::uint32_t written = 0;
    for (auto& subsection : subsections_) {
        const std::uint32_t descriptor = subsection.descriptor;
        if (!(descriptor & 1)) {
            written += WritePrefixSubsection(offset + written, subsection);
            continue;
        }
        const std::uint32_t valueWidth = ((descriptor >> 1) & 3) + 1;
        const std::uint32_t recordLength = ((descriptor >> 3) & 0x1F) + 2;
        const std::uint32_t prefixLength = ((descriptor >> 8) & 0xF) + 1;
        const std::uint32_t significant = (descriptor >> 12) & 7;
        const std::uint32_t body = static_cast<std::uint32_t>(subsection.items.size()) * recordLength + 2;
        std::uint32_t codeBytes = 0;
        const std::uint32_t code = EncodeVarLength(body, &codeBytes);
        // The section's length covers each subsection's length code and descriptor word as well as its items, so
        // that a reader walking the subsections by their codes finds the last one inside the section.
        WriteNumber(offset + written, code, codeBytes);
        written += codeBytes;
        WriteNumber(offset + written, descriptor, 2);
        written += 2;
        for (auto& item : subsection.items) {
            std::string prefix = item.prefix;
            prefix.resize(prefixLength, '\0');
            if (significant != 0) {
                if (sortSwitch_ || significant > prefixLength)
                    throw Exception_t{fmt::format("A prefix subsection keeps {} significant characters of prefixes of "
                                                  "{}{}",
                                                  significant, prefixLength,
                                                  sortSwitch_ ? ", which the sort description does not allow" : "")};
                std::fill(prefix.begin() + significant, prefix.end(), '\0');
            }
            WriteOutput(offset + written, prefix.data(), prefixLength);
            WriteNumber(offset + written + prefixLength, item.value, valueWidth);
            written += prefixLength + valueWidth;
            ReportProgressOnChange(offset + written);
        }
    }
    return written;
}

std::uint32_t Work_t::TrimMapKeyedBitTable(std::uint32_t offset)
{
    const std::uint32_t e = in_.RecordSize(39);
    const std::uint32_t f = in_.Flags(39);
    const std::uint32_t count = in_.Count(39);
    auto setEmpty = [&] {
        for (const int k : {39, 40}) {
            out_.SetOffset(k, offset);
            out_.SetLength(k, 0);
            out_.SetRecordSize(k, 0);
            out_.SetFlags(k, 0);
        }
    };
    if (count == 0 && kept11_.empty())
        ReadMapReferenceList(kept11_, 0);
    if (count == 0 && kept11_.empty()) {
        setEmpty();
        return 0;
    }
    const std::uint32_t t = (f >> 5) & 0x3F;
    const std::uint32_t second = (f >> 11) & 0x1F;
    const std::uint32_t g = (f >> 24) & 0x3F;
    const std::uint32_t optional = ((f >> 17) & 0x1F) + 1;
    const std::uint32_t first = (f & 0x400000) ? optional : 0;
    const std::uint32_t other = (f & 0x800000) ? optional : 0;
    const std::uint32_t m = in_.U32(0x268) & 0x3F;
    const std::uint32_t fields = t + second + g + first + other + 2 * m;
    if (fields > e)
        throw Exception_t{fmt::format("The fields of section 39 take {} bits, more than its records of {}", fields, e)};
    const std::uint32_t b = BitsOf(static_cast<std::uint32_t>(blocks_.size()));
    // The whole table must lie in the file, where a read past its end would only end the walk: the file layer
    // reads zeros past 2 GiB instead of failing, and a damaged length would then walk billions of records.
    CheckInInput(in_.Offset(39), in_.Length(39));
    CheckInInput(in_.Offset(40), in_.Length(40));
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer out{bytes};
    std::vector<std::uint32_t> numbers;
    numbers.reserve(count + 1);
    std::uint32_t kept = 0;
    if (count != 0) {
        BitReader_t in{d_.file, std::uint64_t{in_.Offset(39)} * 8};
        for (std::uint32_t r = 0; r < count; ++r) {
            const std::uint64_t a = in.Read(t);
            const std::uint64_t s = in.Read(second);
            const auto map = static_cast<std::uint32_t>(in.Read(g));
            if (!IsMapKept(map)) {
                in.Read(e - t - second - g);
                numbers.push_back(0);
                continue;
            }
            Put(out, a, t);
            Put(out, s, second);
            Put(out, NewMapNumber(map), b);
            in.Copy(e - t - second - g, out);
            numbers.push_back(++kept);
        }
    }
    out.PadToByte(true);
    numbers.push_back(kept + 1);
    std::uint32_t v = kept + 1;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        if (*it != 0)
            v = *it;
        else if (v > 1)
            *it = v; // a dropped record names the next kept one; those before the first kept one stay 0
    }
    WriteOutput(offset, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const std::uint32_t written39 = static_cast<std::uint32_t>(bytes.size());
    out_.SetOffset(39, offset);
    out_.SetLength(39, written39);
    out_.SetRecordSize(39, e + b - g);
    out_.SetFlags(39, (f & ~(0x3Fu << 24)) | b << 24);
    ReportProgress(offset + written39);

    const std::uint32_t s40 = in_.RecordSize(40);
    const std::uint32_t length40 = in_.Length(40);
    const std::uint32_t at40 = offset + written39;
    if (length40 != 0) {
        if (s40 > 4)
            throw Exception_t{fmt::format("Section 40 has records of {} bytes, expected 0 to 4", s40)};
        std::vector<std::uint8_t> table(length40);
        ReadInput(in_.Offset(40), table.data(), length40);
        // Records of no width are no records: the bytes pass as they stand.
        for (std::uint32_t at = 0; s40 != 0 && at + s40 <= length40; at += s40) {
            const std::uint32_t x = Field(table.data() + at, s40);
            std::uint32_t y = 0;
            if (x != 0) {
                if (x > numbers.size())
                    throw Exception_t{
                        fmt::format("Section 40 names record {} of section 39, which holds {}", x, count)};
                y = numbers[x - 1];
            }
            for (std::uint32_t i = 0; i < s40; ++i)
                table[at + i] = static_cast<std::uint8_t>(y >> (8 * i));
        }
        WriteOutput(at40, table.data(), length40);
    }
    out_.SetOffset(40, at40);
    out_.SetLength(40, length40);
    out_.SetRecordSize(40, s40);
    out_.SetFlags(40, in_.Flags(40));
    ReportProgress(at40 + length40);
    return written39 + length40;
}

void Work_t::PatchStreamReferences(const StreamRecordMap_t& numbered, const WaitingLinks_t& waiting,
                                   std::uint32_t linkWidth)
{
    for (const auto& [target, places] : waiting) {
        const auto found = numbered.find(target);
        if (found == numbered.end())
            continue;
        for (const std::uint64_t place : places)
            PatchBitField(static_cast<std::uint32_t>(place / 8), place % 8, found->second, linkWidth);
    }
}

std::uint32_t Work_t::TrimLinkedStream(std::uint32_t offset, std::uint32_t stream, std::vector<std::uint8_t>& head,
                                       StreamRecordMap_t& numbered)
{
    const std::uint32_t o = offset;
    const std::uint32_t b = BitsOf(static_cast<std::uint32_t>(blocks_.size()));
    // The head is decoded from the bytes in hand, which the pass rewrites, rather than read again through the
    // engine: the widths and the record count are the same words that the engine's reader of stream heads gives.
    const std::uint32_t at = Field(head.data(), 4);
    const std::uint32_t length = Field(head.data() + 4, 4);
    const std::uint32_t bits = Field(head.data() + 8, 4);
    const std::uint32_t w = Field(head.data() + 12, 4);
    const std::uint32_t v = Field(head.data() + 16, 4);
    const std::uint32_t g = w & 0x3F, a = (w >> 6) & 0x3F, c = (w >> 12) & 0x3F, dl = (w >> 18) & 0x3F,
                        k = (w >> 24) & 0x3F;
    const bool secondRef = w & 0x40000000, firstRef = w & 0x80000000;
    const std::uint32_t nn = v & 0x3F, p = (v >> 11) & 0x3F, q = (v >> 17) & 0x3F;
    const std::uint32_t fields = g + (firstRef ? a : 0) + (secondRef ? a : 0) + dl + nn + k + 2 * c + p + q;
    const std::uint32_t records_ = bits ? static_cast<std::uint32_t>(std::uint64_t{length} * 8 / bits) : 0;
    // Records narrower than their fields have no rest to carry: each would be read in part from the next record.
    // Such a stream is refused before anything of it is read, as the map-keyed table's records are.
    if (records_ && fields > bits)
        throw Exception_t{fmt::format("The fields of stream {} of section 41 take {} bits, more than its records "
                                      "of {}",
                                      stream, fields, bits)};
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer out{bytes};
    WaitingLinks_t waiting;
    std::uint32_t newNumber = 0;
    std::uint32_t lastHead = 0;
    std::uint32_t lastKeptHead = 0;
    constexpr std::size_t Chunk = 4096;
    std::size_t reported = 0;
    if (records_) {
        BitReader_t in{d_.file, std::uint64_t{at} * 8};
        for (std::uint32_t rec = 1; rec <= records_; ++rec) {
            const auto map = static_cast<std::uint32_t>(in.Read(g));
            const std::uint64_t ref1 = firstRef ? in.Read(a) : 0;
            const std::uint64_t ref2 = secondRef ? in.Read(a) : 0;
            const auto link = static_cast<std::uint32_t>(in.Read(dl));
            const auto linkCount = static_cast<std::uint32_t>(in.Read(nn));
            auto flags = static_cast<std::uint32_t>(in.Read(k));
            const std::uint64_t c1 = in.Read(c);
            const std::uint64_t c2 = in.Read(c);
            const std::uint64_t pv = in.Read(p);
            const std::uint64_t qv = in.Read(q);
            const bool continuation = flags & 0x10;
            // A stream without map numbers belongs to no one map: no choice of maps can drop its records, so all
            // of them are kept.
            if (g != 0 && !IsMapKept(map)) {
                if (!continuation)
                    lastHead = rec;
                in.Read(bits - fields);
                continue;
            }
            if (g != 0)
                Put(out, NewMapNumber(map), b);
            if (firstRef)
                Put(out, ref1, a);
            if (secondRef)
                Put(out, ref2, a);
            const std::uint32_t t = flags & 7;
            std::uint32_t newLink = 0;
            if (link != 0 && (pv != 0 || qv != 0)) {
                const auto found = numbered.find({stream, link});
                if (found != numbered.end())
                    newLink = found->second;
                else
                    waiting[{stream, link}].push_back(std::uint64_t{o} * 8 + out.GetTotalBits());
            } else if (t != 0) {
                // Only numbered records count, so the range is walked through them, however long it says it is. It
                // ends where the link count written beside it ends, at (t, link + count - 1), so that the first
                // record found is one of those that the new count counts.
                // A range of no records, as a stream without counts gives, is the one record that the link
                // names, so that such a stream keeps its links.
                const auto found = numbered.lower_bound({t, link});
                if (found != numbered.end() && found->first.first == t &&
                    found->first.second - std::uint64_t{link} < std::max<std::uint32_t>(linkCount, 1))
                    newLink = found->second;
            }
            Put(out, newLink, dl);
            std::uint32_t newCount = 0;
            if (t != 0)
                for (auto it = numbered.lower_bound({t, link});
                     it != numbered.end() && it->first.first == t && it->first.second - std::uint64_t{link} < linkCount;
                     ++it)
                    ++newCount;
            Put(out, newCount, nn);
            if (continuation && lastHead != lastKeptHead)
                flags &= ~0x10u;
            Put(out, flags, k);
            Put(out, c1, c);
            Put(out, c2, c);
            Put(out, pv, p);
            Put(out, qv, q);
            in.Copy(bits - fields, out);
            numbered[{stream, rec}] = ++newNumber;
            if (!continuation) {
                lastHead = rec;
                lastKeptHead = rec;
            }
            // A long stream is reported on its way, every 4096 bytes, so that a stop is seen before its end.
            if (bytes.size() > reported + Chunk) {
                reported += Chunk;
                ReportProgress(o + static_cast<std::uint32_t>(reported));
            }
        }
    }
    out.PadToByte(true);
    WriteOutput(o, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    PatchStreamReferences(numbered, waiting, dl);
    const auto written = static_cast<std::uint32_t>(bytes.size());
    // A stream without map numbers keeps none: its head must not announce a field that no record holds.
    const std::uint32_t newG = g != 0 ? b : 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        head[i] = static_cast<std::uint8_t>(o >> (8 * i));
        head[4 + i] = static_cast<std::uint8_t>(written >> (8 * i));
        head[8 + i] = static_cast<std::uint8_t>((bits + newG - g) >> (8 * i));
    }
    const std::uint32_t newW = (w & ~0x3Fu) | newG;
    for (std::uint32_t i = 0; i < 4; ++i)
        head[12 + i] = static_cast<std::uint8_t>(newW >> (8 * i));
    return written;
}

std::uint32_t Work_t::TrimLinkedStreams(std::uint32_t offset)
{
    const std::uint32_t r = in_.RecordSize(41);
    const std::uint32_t count = in_.Count(41);
    auto setEmpty = [&](std::uint32_t at) {
        out_.SetOffset(41, at);
        out_.SetLength(41, 0);
        out_.SetRecordSize(41, 0);
        out_.SetFlags(41, 0);
    };
    if (r == 0 || count == 0) {
        setEmpty(offset);
        return 0;
    }
    // A head is 20 bytes; a shorter record would leave fields unread.
    if (r < 20)
        throw Exception_t{fmt::format("Section 41 has records of {} bytes, expected at least 20", r)};
    // A table of heads that cannot be read, as one that reaches beyond the file, is left out: the section is
    // written empty and the rest of the index is kept.
    std::vector<std::vector<std::uint8_t>> records;
    try {
        CheckInInput(in_.Offset(41), std::uint64_t{count} * r);
        records.assign(count, std::vector<std::uint8_t>(r));
        for (std::uint32_t n = 0; n < count; ++n)
            ReadInput(in_.Offset(41) + n * r, records[n].data(), r);
    } catch (const Assert_t&) {
        throw;
    } catch (const Exception_t&) {
        setEmpty(offset);
        return 0;
    }

    StreamRecordMap_t numbered;
    std::uint32_t o = offset;
    std::uint32_t streamBytes = 0;
    for (std::uint32_t n = count; n-- > 0;) {
        const std::uint32_t written = TrimLinkedStream(o, n + 1, records[n], numbered);
        o += written;
        streamBytes += written;
    }
    if (streamBytes == 0) {
        setEmpty(o);
        return 0;
    }
    out_.SetOffset(41, o);
    out_.SetLength(41, count * r);
    out_.SetRecordSize(41, r);
    for (const auto& record : records) {
        WriteOutput(o, record.data(), r);
        o += r;
    }
    return streamBytes + count * r;
}

} // namespace mdr::impl
