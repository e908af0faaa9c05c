// The second layout of the address index: one name level (states or countries) whose kept names are described by
// name entries, the bit-packed city sections and city links, the street prefix tables of the names, the country
// pairs, and the sections that the layout copies whole.

#include "mic/mdr/impl/Work.h"

#include "mdb/Mdr.h"
#include "mic/utl/BitBuffer.h"

#include <algorithm>
#include <bit>
#include <fmt/format.h>
#include <map>

namespace mdr::impl {

namespace {

std::uint32_t Ceil8(std::uint64_t bits)
{
    return static_cast<std::uint32_t>((bits + 7) / 8);
}

/// The bits that hold the values 0 to count - 1; 1 for up to 2.
std::uint32_t Span(std::uint32_t count)
{
    return BitsOf(count == 0 ? 0 : count - 1);
}

/// A bit-packed input section read whole, its fields least significant bit first.
// It stands in for the engine's bit reader, opened again for every record: the fields come in the same order, but
// the section is read once. A field past the section's end, which the engine would read from the bytes of the next
// section, is refused as damage.
class BitSource_t {
public:
    BitSource_t(Work_t& work, int section) : section_(section)
    {
        const std::uint32_t offset = work.in_.Offset(section);
        bytes_ = Ceil8(work.in_.Length(section));
        work.CheckInInput(offset, bytes_);
        data_.resize(bytes_);
        work.ReadInput(offset, data_.data(), bytes_);
    }

    void Seek(std::uint64_t bit) { bit_ = bit; }

    /// Throws `Exception_t` past the section's end.
    std::uint32_t Read(std::uint32_t count)
    {
        if (bit_ + count > std::uint64_t{bytes_} * 8)
            throw Exception_t{fmt::format("A field of {} bits at bit {} passes the end of section {}, {} bytes long",
                                          count, bit_, section_, bytes_)};
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < count; ++i, ++bit_)
            if (data_[bit_ / 8] >> (bit_ % 8) & 1)
                value |= 1u << i;
        return value;
    }

    void Skip(std::uint64_t count) { bit_ += count; }

private:
    int section_;
    std::vector<std::uint8_t> data_;
    std::uint32_t bytes_ = 0;
    std::uint64_t bit_ = 0;
};

/// Writes the bits put so far, padded to a byte, and returns their count before the padding.
std::uint32_t Flush(Work_t& work, std::uint32_t offset, UTL::bit_buffer& bits, std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t count = bits.GetTotalBits();
    bits.PadToByte(true);
    work.WriteOutput(offset, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return count;
}

} // namespace

std::uint32_t Work_t::LengthTier(std::uint32_t length)
{
    return length < 70000 ? 2 : length < 125000 ? 3 : length < 2000000 ? 4 : 5;
}

std::uint32_t Work_t::BitsFor(std::uint32_t n)
{
    if (n == 0)
        return 0;
    return n == 1 ? 1 : BitsOf(n - 1);
}

void Work_t::RunVersion2(std::uint32_t& o)
{
    if (switch21_ == switch22_)
        throw Exception_t{fmt::format("A second-layout index must leave out the street list of its states or of its "
                                      "countries, but leaves out {}",
                                      switch21_ ? "both" : "neither")};
    countryMode_ = switch21_;
    const bool states = !countryMode_;
    auto place = [&](int k, std::uint32_t length) {
        out_.SetOffset(k, o);
        out_.SetLength(k, length);
        o += length;
        ReportProgress(o);
    };
    auto placeBits = [&](int k, std::uint32_t bits) {
        out_.SetOffset(k, o);
        out_.SetLength(k, bits);
        o += Ceil8(bits);
        ReportProgress(o);
    };
    streetStarts_.clear();
    secondStreetStarts_.clear();
    out_.SetOffset(26, o);
    out_.SetLength(26, 0);
    for (const int k :
         states ? std::initializer_list<int>{24, 29, 22, 25} : std::initializer_list<int>{23, 28, 21, 27}) {
        out_.SetOffset(k, o);
        out_.SetLength(k, 0);
    }
    out_.SetRecordSize(states ? 22 : 21, 0);
    if (const std::uint32_t status = states ? CollectKeptStates() : CollectKeptCountries(); status != 0)
        throw Exception_t{fmt::format("The {} of the search index cannot be read (status {})",
                                      states ? "states" : "countries", status)};
    ReadMapReferenceList(keptLevelStreets_, states ? 6 : 7);
    place(states ? 21 : 22, TrimStreets(o, states ? 6 : 7));

    // Each step of the city sections is told, also those that only make or let go of a list.
    placeBits(36, WriteCityBits(o));
    kept35_.clear();
    ReportProgress(o);
    placeBits(35, WriteCityAttributeBits(o));
    kept37_.clear();
    kept38_.clear();
    ReportProgress(o);
    placeBits(38, WriteCountryCityLinks(o));
    placeBits(37, WriteStateCityLinks(o));
    kept35_.clear();
    ReportProgress(o);
    if (states)
        LinkStateEntries();
    else
        LinkCountryEntries();
    prefixTotal_ = BuildNamePrefixTables();

    {
        std::uint32_t cities = 0;
        const std::uint32_t lists = WriteCitiesV2(o, &cities);
        out_.SetOffset(20, o);
        out_.SetLength(20, lists);
        out_.SetRecordSize(20, 0);
        out_.SetOffset(5, o + lists);
        out_.SetLength(5, cities);
        // The city word filter follows the cities.
        o = position_;
        ReportProgress(o);
    }
    {
        std::uint32_t names = 0;
        std::uint32_t index = 0;
        if (states)
            WriteStateIndexV2(o, &names, &index);
        else
            WriteCountryIndexV2(o, &names, &index);
        out_.SetOffset(states ? 23 : 24, o);
        out_.SetLength(states ? 23 : 24, names);
        out_.SetOffset(states ? 28 : 29, o + names);
        out_.SetLength(states ? 28 : 29, index);
        o = std::max(o + names + index, position_);
        ReportProgress(o);
    }
    if (states) {
        place(27, WriteCitiesByState(o));
        WritePointsV2(o);
    } else {
        place(25, WriteCitiesByCountry(o));
        const std::uint32_t size = out_.RecordSize(25);
        if (size != 0) {
            if (size != width25_)
                throw Assert_t{};
            // The engine's width of a count, 1 byte also for none.
            const std::uint32_t width = BytesFor(std::max(out_.Length(25) / size, s5_));
            if (std::max<std::uint32_t>(width, 1) != size)
                throw Exception_t{
                    fmt::format("The country list takes records of {} bytes, but its city numbers need {}", size,
                                std::max<std::uint32_t>(width, 1))};
        }
        WritePointsV2(o);
        const std::uint32_t pairs = WriteCountryPairs(o);
        out_.Put32(0x284, o);
        out_.Put32(0x288, pairs);
        o += pairs;
        ReportProgress(o);
    }
    keptLevelStreets_.clear();
    kept37_.clear();
    kept38_.clear();
    o += CopyHeaderText(o);
    ReportProgress(o);
    o += CopySection42(o);
    ReportProgress(o);
}

std::uint32_t Work_t::WriteCityBits(std::uint32_t offset)
{
    const std::uint32_t r = in_.RecordSize(36);
    const std::uint32_t g = in_.Flags(36);
    const std::uint32_t mapBits = BitsOf(inputMaps_);
    const std::uint32_t cityBits = (g & 0x1F) + 1;
    const std::uint32_t entryBits = BitsOf((g & 0x20) ? in_.Count(29) : in_.Count(28));
    const std::uint32_t count = in_.Count(36);
    // The count comes from the header: the records must lie in the file before it sizes anything.
    CheckInInput(in_.Offset(36), Ceil8(in_.Length(36)));
    cityBits_.assign(count, None);
    keptCityBits_ = 0;
    std::map<std::uint32_t, std::uint32_t> entryOf; // index record -> name entry, from 1
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        entryOf.emplace(entries_[i].record, i + 1);
    const std::uint32_t newMapBits = BitsOf(static_cast<std::uint32_t>(blocks_.size()));
    const std::uint32_t newEntryBits = BitsOf(static_cast<std::uint32_t>(entries_.size()));
    out_.SetRecordSize(36, newMapBits + cityBits + newEntryBits);
    out_.SetFlags(36, g);
    if (count == 0)
        return 0;
    if (r < mapBits + cityBits + entryBits)
        throw Exception_t{fmt::format("Section 36 has records of {} bits, fewer than the {} that its fields take", r,
                                      mapBits + cityBits + entryBits)};
    BitSource_t source{*this, 36};
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer bits{bytes};
    for (std::uint32_t i = 0; i < count; ++i) {
        source.Seek(std::uint64_t{i} * r);
        const std::uint32_t map = source.Read(mapBits);
        const std::uint32_t city = source.Read(cityBits);
        const std::uint32_t entry = source.Read(entryBits);
        if (!IsMapKept(map))
            continue;
        cityBits_[i] = keptCityBits_++;
        const auto found = entryOf.find(entry);
        bits.Put(NewMapNumber(map), newMapBits);
        bits.Put(city, cityBits);
        bits.Put(found == entryOf.end() ? 0 : found->second, newEntryBits);
    }
    return Flush(*this, offset, bits, bytes);
}

std::uint32_t Work_t::WriteCityAttributeBits(std::uint32_t offset)
{
    if (keptCityBits_ == 0)
        return 0;
    const std::uint32_t h = in_.Flags(35);
    const bool extra = h & 2;
    const std::uint32_t newBits = Span(keptCityBits_);
    out_.SetFlags(35, extra ? 2 : 0);
    out_.SetRecordSize(35, newBits + 8 + (extra ? 1 : 0));
    ReadMapReferenceList(kept35_, 8);
    const std::uint32_t r = in_.RecordSize(35);
    const std::uint32_t oldBits = Span(in_.Count(36));
    // As with the city records, a record shorter than its fields is refused: each of its fields would be read in
    // part from the next record, and the image would carry cities and values that the input never held.
    if (!kept35_.empty() && r < oldBits + 8 + (extra ? 1 : 0))
        throw Exception_t{fmt::format("Section 35 has records of {} bits, fewer than the {} that its fields take", r,
                                      oldBits + 8 + (extra ? 1 : 0))};
    BitSource_t source{*this, 35};
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer bits{bytes};
    for (const std::uint32_t n : kept35_) {
        if (n == 0)
            throw Exception_t{"A map's reference list names record 0 of section 35; records count from 1"};
        source.Seek(std::uint64_t{n - 1} * r);
        const std::uint32_t old = source.Read(oldBits);
        const std::uint32_t translated = old < cityBits_.size() && cityBits_[old] != None ? cityBits_[old] : 0;
        bits.Put(translated, newBits);
        bits.Put(source.Read(8), 8);
        if (extra)
            bits.Put(source.Read(1), 1);
    }
    return Flush(*this, offset, bits, bytes);
}

std::uint32_t Work_t::WriteCityLinks(std::uint32_t offset, bool states)
{
    const int section = states ? 37 : 38;
    auto& kept = states ? kept37_ : kept38_;
    kept.clear();
    if (states == countryMode_ || kept35_.empty())
        return 0;
    const std::uint32_t width = BitsOf(static_cast<std::uint32_t>(kept35_.size()));
    out_.SetRecordSize(section, width);
    const std::uint32_t r = in_.RecordSize(section);
    const std::uint32_t count = in_.Count(section);
    if (count == 0)
        return 0;
    // A link is read as one 32-bit number: records of no bits or of more than 32 come from a damaged header, and
    // their numbers could not be read, so they are refused before any is looked up.
    if (r == 0 || r > 32)
        throw Exception_t{fmt::format("Section {} has records of {} bits, expected 1 to 32", section, r)};
    // The links are held whole and written once: the same bytes as writing them out in pieces as they grow.
    BitSource_t source{*this, section};
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer bits{bytes};
    for (std::uint32_t j = 1; j <= count; ++j) {
        std::uint32_t position = 0;
        if (FindSorted(kept35_, source.Read(r), &position)) {
            kept.push_back(j);
            bits.Put(position, width);
        }
    }
    return Flush(*this, offset, bits, bytes);
}

void Work_t::LinkEntries(bool states)
{
    // Kept numbers of a sorted list below an end, counted from a cursor that never moves back. Kept numbers below
    // the range's start lie in no entry's range (a list whose ranges leave a gap in front): they are passed over, so
    // that the new range names only the entry's own streets and links.
    auto take = [](const std::vector<std::uint32_t>& kept, std::size_t& cursor, std::uint32_t start,
                   std::uint32_t count, std::uint32_t* first, std::uint32_t* taken) {
        while (cursor < kept.size() && kept[cursor] < start)
            ++cursor;
        const std::size_t from = cursor;
        const std::uint64_t end = std::uint64_t{start} + count;
        while (cursor < kept.size() && kept[cursor] < end)
            ++cursor;
        *taken = static_cast<std::uint32_t>(cursor - from);
        *first = *taken == 0 ? 0 : static_cast<std::uint32_t>(from) + 1;
    };
    const auto& links = states ? kept37_ : kept38_;
    std::size_t streetCursor = 0;
    std::size_t linkCursor = 0;
    if (!states) {
        std::uint32_t seconds = 0;
        for (auto& entry : entries_)
            if (entry.firstSecond != 0) {
                take(keptLevelStreets_, streetCursor, entry.firstSecond, entry.seconds, &entry.newSecond,
                     &entry.keptSeconds);
                seconds += entry.keptSeconds;
            }
        out_.Put32(0x280, seconds);
    }
    std::map<std::uint32_t, std::uint32_t> positions; // primary index record -> entry, from 1
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        auto& entry = entries_[i];
        if (entry.primary == 0)
            positions.emplace(entry.record, i + 1);
        if (entry.streets != 0) {
            take(keptLevelStreets_, streetCursor, entry.firstStreet, entry.streets, &entry.newStreet,
                 &entry.keptStreets);
            if (entry.keptStreets != 0)
                entry.streetBits = static_cast<std::uint8_t>(BitsFor(entry.keptStreets));
        }
        if (entry.links != 0)
            take(links, linkCursor, entry.firstLink, entry.links, &entry.newLink, &entry.keptLinks);
    }
    primaryEntries_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        auto& entry = entries_[i];
        if (entry.primary != 0) {
            const auto found = positions.find(entry.primary);
            entry.primaryPosition = found == positions.end() ? 0 : found->second;
        }
        if (entry.IsPrimary())
            primaryEntries_.emplace(std::make_pair(entry.stateName, entry.countryName), i);
    }
}

std::uint32_t Work_t::BuildNamePrefixTables()
{
    const int kind = countryMode_ ? 7 : 6;
    Subsection_t subsection;
    subsection.descriptor = 0x8000;
    subsection.second = 1;
    subsection.kind = static_cast<std::uint8_t>(kind);
    std::uint32_t total = 0;
    for (auto& entry : entries_) {
        entry.prefixOffset = total;
        std::uint32_t start = entry.newStreet;
        std::uint32_t count = entry.keptStreets;
        if (count == 0 && entry.keptSeconds != 0) {
            start = entry.newSecond;
            count = entry.keptSeconds;
        }
        if (count == 0 || sortSwitch_) {
            entry.prefixLength = 0;
            entry.prefixCount = 0;
            continue;
        }
        const std::uint32_t length = LengthTier(count);
        std::string last;
        std::uint32_t stored = 0;
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::uint32_t at = start + j - 1;
            Assert(at < keptLevelStreets_.size());
            MDB_mdr_street_type street;
            if (MDB_read_mdr_street_by_kind(&d_, &street, keptLevelStreets_[at], kind == 7 ? 3 : 2, false, nullptr) !=
                MDB_ok)
                ThrowUnreadable(kind == 7 ? 22 : 21, keptLevelStreets_[at]);
            const std::string prefix = Prefix(StreetText(street, 0x800006), length);
            if (j == 0 || Compare(prefix, last) != 0) {
                subsection.items.push_back({prefix, j});
                last = prefix;
                ++stored;
            }
        }
        entry.prefixLength = static_cast<std::uint8_t>(length);
        entry.prefixCount = stored;
        // At least one byte, also for a range of one street: the entry's prefix word holds this width less one and
        // cannot say 0.
        entry.valueWidth = static_cast<std::uint8_t>(ByteWidth(count - 1));
        total += stored * (entry.valueWidth + length);
    }
    if (!subsection.items.empty()) {
        subsections_.push_back(std::move(subsection));
        const auto position = static_cast<std::uint32_t>(subsections_.size());
        const int section = countryMode_ ? 22 : 21;
        out_.SetFlags(section, out_.Flags(section) | position << (countryMode_ ? 18 : 13));
    }
    return total;
}

std::uint32_t Work_t::FindNameEntry(std::uint32_t stateName, std::uint32_t countryName) const
{
    const auto found = primaryEntries_.find({countryMode_ ? None : stateName, countryName});
    if (found == primaryEntries_.end())
        throw Exception_t{fmt::format("No kept name entry has the state at {} and the country at {} of the search "
                                      "index's strings",
                                      stateName, countryName)};
    return found->second;
}

std::uint32_t Work_t::WriteCountryPairs(std::uint32_t offset)
{
    // One byte at least, so that the record size stays above 0 for a reader that divides by it.
    const std::uint32_t width = ByteWidth(static_cast<std::uint32_t>(entries_.size()));
    out_.Put32(0x28C, 2 * width);
    out_.Put32(0x290, 3);
    std::map<std::uint32_t, std::uint32_t> positions;
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        positions.emplace(entries_[i].record, i + 1);
    const std::uint32_t size = in_.U32(0x28C);
    const std::uint32_t count = size == 0 ? 0 : in_.U32(0x288) / size;
    CheckInInput(in_.U32(0x284), std::uint64_t{count} * size);
    std::uint32_t written = 0;
    for (std::uint32_t i = 1; i <= count; ++i) {
        std::uint32_t one = 0;
        std::uint32_t other = 0;
        ReadCountryPair(i, &one, &other);
        const auto first = positions.find(one);
        const auto second = positions.find(other);
        if (first == positions.end() || second == positions.end())
            continue;
        WriteNumber(offset + written, first->second, width);
        WriteNumber(offset + written + width, second->second, width);
        written += 2 * width;
    }
    return written;
}

void Work_t::ReadCountryPair(std::uint32_t record, std::uint32_t* first, std::uint32_t* second)
{
    const std::uint32_t flags = in_.U32(0x290);
    const std::uint32_t width = ByteWidth(in_.Count(29));
    std::uint32_t at = in_.U32(0x284) + (record - 1) * in_.U32(0x28C);
    *first = 0;
    *second = 0;
    if (flags & 1) {
        *first = ReadNumber(at, width);
        at += width;
    }
    if (flags & 2)
        *second = ReadNumber(at, width);
}

std::uint32_t Work_t::WritePrefixSubsection(std::uint32_t offset, const Subsection_t& subsection)
{
    if ((subsection.kind != 6 && subsection.kind != 7) || !(subsection.second & 1))
        throw Exception_t{fmt::format("A street prefix subsection of kind {} and second word {:#x} is not one of the "
                                      "name level",
                                      subsection.kind, subsection.second)};
    std::uint32_t codeBytes = 0;
    const std::uint32_t code = EncodeVarLength(prefixTotal_ + 4, &codeBytes);
    std::uint32_t written = 0;
    WriteNumber(offset, code, codeBytes);
    written += codeBytes;
    WriteNumber(offset + written, subsection.descriptor, 2);
    WriteNumber(offset + written + 2, subsection.second, 2);
    written += 4;
    std::size_t item = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& entry = entries_[i];
        const std::uint32_t a = entry.prefixLength;
        const std::uint32_t b = entry.valueWidth;
        if (a + b == 0)
            continue;
        const std::uint32_t next = i + 1 < entries_.size() ? entries_[i + 1].prefixOffset : prefixTotal_;
        if (next < entry.prefixOffset || (next - entry.prefixOffset) % (a + b) != 0)
            throw Exception_t{fmt::format("The street prefix table of name entry {} runs from {} to {}, not whole "
                                          "records of {} bytes",
                                          i + 1, entry.prefixOffset, next, a + b)};
        const std::uint32_t records = (next - entry.prefixOffset) / (a + b);
        if (subsection.items.size() - item < records)
            throw Exception_t{fmt::format("The street prefix table of name entry {} needs {} prefixes, but {} are left",
                                          i + 1, records, subsection.items.size() - item)};
        for (std::uint32_t r = 0; r < records; ++r, ++item) {
            std::string prefix = subsection.items[item].prefix;
            prefix.resize(a, '\0');
            WriteOutput(offset + written, prefix.data(), a);
            WriteNumber(offset + written + a, subsection.items[item].value, b);
            written += a + b;
            ReportProgressOnChange(offset + written);
        }
    }
    if (item != subsection.items.size() || written != prefixTotal_ + codeBytes + 4)
        throw Exception_t{fmt::format("The street prefix tables wrote {} of {} prefixes in {} bytes, expected {}", item,
                                      subsection.items.size(), written, prefixTotal_ + codeBytes + 4)};
    return written;
}

std::uint32_t Work_t::CopySection42(std::uint32_t offset)
{
    const std::uint32_t from = in_.U32(0x270);
    const std::uint32_t length = in_.U32(0x274);
    out_.Put32(0x270, offset);
    out_.Put32(0x274, length);
    out_.Put32(0x278, in_.U32(0x278));
    out_.Put32(0x27C, in_.U32(0x27C));
    if (length == 0)
        return 0;
    // The header above gives the whole length: a copy that stopped short at a failed read would leave the section
    // shorter than it says, so a failed read fails the trim instead.
    CheckInInput(from, length);
    constexpr std::uint32_t Piece = 4096;
    std::vector<std::uint8_t> piece(Piece);
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(Piece, length - done);
        ReadInput(from + done, piece.data(), n);
        WriteOutput(offset + done, piece.data(), n);
        done += n;
    }
    return length;
}

std::uint32_t Work_t::CopyHeaderText(std::uint32_t offset)
{
    const std::uint32_t from = in_.U32(0x26C);
    out_.Put32(0x26C, 0);
    if (from == 0)
        return 0;
    std::string text;
    for (std::uint32_t at = from;; ++at) {
        char c = 0;
        ReadInput(at, &c, 1);
        text += c;
        if (c == 0)
            break;
    }
    out_.Put32(0x26C, offset);
    WriteOutput(offset, text.data(), static_cast<std::uint32_t>(text.size()));
    return static_cast<std::uint32_t>(text.size());
}

void Work_t::WriteWordFilter(const bloom_filter_t& filter, std::uint32_t place, const char* maskError)
{
    const auto bits = static_cast<std::uint32_t>(std::popcount(filter.mask()));
    if (bits == 0 || bits > 32)
        throw Exception_t{maskError};
    out_.Put32(place + 8, (out_.U32(place + 8) & ~0x1Fu) | (bits - 1));
    const std::uint32_t at = position_;
    out_.Put32(place, at);
    WriteOutput(at, filter.cells(), filter.byte_count());
    out_.Put32(place + 4, filter.byte_count());
    if (out_.U32(0x2C0) != 0)
        return;
    const std::string_view delimiters = bloom_filter_t::Delimiters;
    if (delimiters.empty())
        throw Exception_t{"Invalid Bloom filter word delimiter string"};
    const std::uint32_t text = position_;
    out_.Put32(0x2C0, text);
    WriteOutput(text, delimiters.data(), static_cast<std::uint32_t>(delimiters.size()));
    const char end = 0;
    WriteOutput(position_, &end, 1);
}

} // namespace mdr::impl
