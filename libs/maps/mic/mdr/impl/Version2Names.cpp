// The second layout's names: the names and index of its name level with their word filter, and the cities with
// their street lists and word filter.

#include "mic/mdr/impl/Work.h"

#include "mdb/Mdr.h"
#include "mic/utl/BitBuffer.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace mdr::impl {

namespace {

constexpr std::uint32_t WholeText = 0x800000;  // the first text, markers removed
// A filter entry is made for this form as well as for WholeText, so a name whose sort characters
// differ from its plain ones is entered twice.
constexpr std::uint32_t SortedText = 0x900000; // the same in the sort table's characters
constexpr std::uint32_t SecondText = 0x800080; // the second text, empty without one
constexpr std::uint32_t SecondOrAll = 0x800010;

constexpr std::uint32_t StateFilterBits = 17;
constexpr std::uint32_t CityFilterBits = 23;
/// The most bits of street lists by city held before they are written.
constexpr std::uint32_t StreetListBlockBits = 8192;
constexpr std::uint32_t StateFilterPlace = 0x2A8;
constexpr std::uint32_t CountryFilterPlace = 0x2B4;
constexpr std::uint32_t CityFilterPlace = 0x29C;
constexpr std::uint32_t MaxIndexRecord = 29;

// An empty multimap gives 0, which the caller's ByteWidth turns into a field of 1 byte, not of
// none.
std::uint32_t LargestValue(const std::multimap<PlaceKey_t, std::uint32_t>& multimap)
{
    std::uint32_t largest = 0;
    for (const auto& [key, value] : multimap)
        largest = std::max(largest, value);
    return largest;
}

/// Fields of one record, little-endian, back to back.
class Record_t {
public:
    // Only the low `width` bytes go out, so 0x1234 with width 2 becomes 34 12, and higher bytes
    // are dropped without an error. A width of 0 adds nothing. The width must not exceed 4, as the
    // shift would reach the size of the value.
    void Put(std::uint32_t value, std::uint32_t width)
    {
        for (std::uint32_t i = 0; i < width; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace

// Writes the names at `offset` and the index records directly behind them, and hands back both
// lengths. WriteCitiesV2 has to have run before: it fills statePairs_ and countryCities_, whose
// counts give each record its range of cities. The name entries must be in place too. With no
// names both lengths stay 0 and neither index flags nor filter are written.
void Work_t::WriteIndexV2(std::uint32_t offset, bool states, std::uint32_t* namesBytes, std::uint32_t* indexBytes)
{
    *namesBytes = 0;
    *indexBytes = 0;
    const int namesSection = states ? 23 : 24;
    const int indexSection = states ? 28 : 29;
    const std::uint32_t names = states ? WriteStateNames(offset) : WriteCountryNames(offset);
    *namesBytes = names;
    ReportProgress(offset + names);
    if (names == 0)
        return;
    bloom_filter_t filter{StateFilterBits};
    const auto& keptNames = states ? keptStateNames_ : keptCountryNames_;
    const auto entryCount = static_cast<std::uint32_t>(entries_.size());
    // Widths follow the map engine's rule, 1 byte also for 0, as every width of the trimmer does: the start of a
    // state's cities is then exactly as wide as the records of its city list, which readers take it by, and an
    // entry whose street prefix table lies at offset 0 still has its byte, which its flags say.
    const std::uint32_t w1 = ByteWidth(static_cast<std::uint32_t>(keptNames.size()));
    // One width serves three kinds of value: the first street of a primary entry, the primary's
    // position for a secondary one, and the optional second street number. It is therefore sized
    // by the larger of the street count and the entry count.
    const std::uint32_t w2 = ByteWidth(std::max(static_cast<std::uint32_t>(keptLevelStreets_.size()), entryCount));
    const std::uint32_t size42 = in_.U32(0x278);
    // The quotient is the number of records in section 42, and the test for a size of 0 keeps the
    // division from running on an absent section.
    const std::uint32_t w8 = states && size42 != 0 ? ByteWidth(in_.U32(0x274) / size42) : 0;
    if (!states) {
        // Summed in 64 bits so that a total above 32 bits is noticed rather than wrapped. A city
        // filed under two countries counts once for each. width25_ can only grow here, because a
        // width set earlier must still hold its own values.
        std::uint64_t sum = 0;
        for (const auto& entry : entries_)
            if (entry.IsPrimary())
                sum += countryCities_.count({entry.countryName, 0});
        if (sum > 0xFFFFFFFFu)
            throw Exception_t{fmt::format("The kept countries list {} cities, more than 32 bits can count", sum)};
        width25_ = std::max(width25_, ByteWidth(static_cast<std::uint32_t>(sum)));
    }
    // The state side is sized by the largest city number, not by the number of pairs.
    // WriteCitiesV2 files each number at most once, so the largest is at least the count: cities
    // 1, 2 and 5 make three pairs, and a width that holds 5 also holds any start among them.
    const std::uint32_t w3 = states ? ByteWidth(LargestValue(statePairs_)) : width25_;
    // The last entry's offset stands for the largest one, so the entries must be ordered with
    // prefix offsets that do not fall. Put would cut the high bytes of a larger offset earlier on.
    const std::uint32_t w4 = entries_.empty() ? 1 : ByteWidth(entries_.back().prefixOffset);
    const auto& links = states ? kept37_ : kept38_;
    // Readers size the start of a place's city links by the count of the city attribute records, not by the
    // count of the links; a start that this width cannot hold could not be read back.
    const std::uint32_t attributes = out_.RecordSize(35) ? out_.Length(35) / out_.RecordSize(35) : 0;
    const std::uint32_t w5 = links.empty() ? 0 : std::max(ByteWidth(attributes), 1u);
    // The input's flags decide which optional fields the output has. The same decisions have to
    // reach the records and the flag word at the end, or a reader would split the records wrongly.
    const std::uint32_t inFlags = in_.Flags(indexSection);
    const bool withFlagByte = inFlags & (states ? 0x40 : 0x80);
    const bool with42 = states && (inFlags & 0x100);
    const bool withSecond = !states && !keptLevelStreets_.empty() && keptLevelStreets_.front() <= in_.U32(0x280);
    auto& keys = states ? stateKeys_ : countryKeys_;
    keys.clear();

    const std::uint32_t nameEnd = in_.Count(namesSection) + 1;
    // The cursor only moves forward across the whole loop, so the entries must come in the order
    // of their first name entry.
    std::size_t nameCursor = 0;
    // Starts are counted from 1, which leaves 0 free to say that a record has no cities of its
    // own.
    std::uint32_t running = 1;
    std::uint32_t at = offset + names;
    std::uint32_t recordSize = 0;
    for (const auto& entry : entries_) {
        MDB_mdr_place_type place;
        if ((states ? MDB_read_mdr_region(&d_, &place, entry.record)
                    : MDB_read_mdr_country(&d_, &place, entry.record)) != MDB_ok)
            ThrowUnreadable(indexSection, entry.record);
        // The names of a record run from its own first entry up to, not including, the next input
        // record's first entry. The last record's run ends behind the last name of the section.
        std::uint32_t rangeEnd = nameEnd;
        if (entry.record < in_.Count(indexSection)) {
            MDB_mdr_place_type next;
            if ((states ? MDB_read_mdr_region(&d_, &next, entry.record + 1)
                        : MDB_read_mdr_country(&d_, &next, entry.record + 1)) != MDB_ok)
                ThrowUnreadable(indexSection, entry.record + 1);
            rangeEnd = next.nameEntry;
        }
        // Finds the first kept name within the run. With a run from 10 up to 14 and kept names 3,
        // 9 and 12, the cursor stops at index 2, and the record stores 3, the new number counted
        // from 1.
        while (nameCursor < keptNames.size() && keptNames[nameCursor] < place.nameEntry)
            ++nameCursor;
        if (nameCursor == keptNames.size() || keptNames[nameCursor] >= rangeEnd)
            throw Exception_t{fmt::format("Record {} of section {} has no kept name from entry {} on, before entry {}",
                                          entry.record, indexSection, place.nameEntry, rangeEnd)};
        Record_t record;
        record.Put(static_cast<std::uint32_t>(nameCursor) + 1, w1);
        if (!entry.IsPrimary() && entry.primaryPosition < 1)
            throw Assert_t{
                fmt::format("Record {} of section {} is a secondary name whose primary record {} is not kept",
                            entry.record, indexSection, entry.primary)};
        // The field has two meanings: a primary record gives its first street, a secondary one the
        // position of its primary record.
        record.Put(entry.IsPrimary() ? entry.newStreet : entry.primaryPosition, w2);

        // The key must be built as WriteCitiesV2 builds it: country text and 0 for a country,
        // country text and state text for a state. Any other form would find no cities and write a
        // start of 0.
        PlaceKey_t key{place.string, 0};
        if (states) {
            MDB_mdr_name_entry_type name;
            std::uint32_t state = 0;
            std::uint32_t country = 0;
            if (MDB_read_mdr_sorted_region(&d_, &name, place.nameEntry) != MDB_ok)
                throw Assert_t{fmt::format("Record {} of section 23 cannot be read", place.nameEntry)};
            if (MDB_get_region_name(name.mapIndex, &d_, name.id, &state, &country) != MDB_ok)
                throw Assert_t{
                    fmt::format("The search index holds no name of state {} of map {}", name.id, name.mapIndex)};
            key = {country, place.string};
        }
        const auto cities = static_cast<std::uint32_t>((states ? statePairs_ : countryCities_).count(key));
        // If the first primary record has 3 cities and the second 4, they start at 1 and 4, and
        // the next start is 8. The keys are stored in the same order as the starts are given out,
        // so lists written in key order land where the records point.
        if (cities != 0 && entry.IsPrimary()) {
            record.Put(running, w3);
            running += cities;
            keys.push_back(key);
        } else {
            record.Put(0, w3);
            // countryKeys_ gets one element per entry, with a blank key where there is no list, so
            // its positions match those of entries_. stateKeys_ holds only the states that have a
            // list and does not line up with the entries.
            if (!states)
                keys.push_back({None, 0});
        }
        // The length less 1 has to fit in the upper part of the prefix word, and 15 also keeps the
        // combined length below from running into it.
        if (entry.prefixLength > 15)
            throw Assert_t{fmt::format("The street prefixes of record {} of section {} are {} bytes long, expected at "
                                       "most 15",
                                       entry.record, indexSection, entry.prefixLength)};
        record.Put(entry.prefixOffset, w4);
        std::uint32_t prefixWord = 0;
        // Bit 0 says that a table exists, bits 1 and 2 hold the value width less 1, the bits from
        // 3 the two widths together less 2, and those from 8 the prefix length less 1. A prefix
        // length of 4 with a value width of 2 gives 1 | 2 | 32 | 768 = 0x323. The value width must
        // be at least 1 here; without a prefix the word stays 0.
        if (entry.prefixLength != 0)
            prefixWord = 1 | (entry.valueWidth - 1u) << 1 | (entry.prefixLength + entry.valueWidth - 2u) << 3 |
                         (entry.prefixLength - 1u) << 8;
        record.Put(prefixWord, 2);
        if (withFlagByte)
            record.Put(entry.flags, 1);
        if (w5 > 0) {
            // Put would silently cut a link that is too wide, so it is checked first: 300 in a
            // field of 1 byte leaves 1 after the shift and is refused. A width of 4 holds every
            // 32-bit value and is left out, since a shift by 32 is undefined.
            if (w5 < 4 && entry.newLink >> (8 * w5) != 0)
                throw Exception_t{fmt::format("The city link {} of record {} of section {} does not fit its {} bytes",
                                              entry.newLink, entry.record, indexSection, w5)};
            record.Put(entry.newLink, w5);
        }
        if (with42)
            record.Put(entry.value42, w8);
        if (withSecond)
            record.Put(entry.newSecond, w2);
        const auto bytes = static_cast<std::uint32_t>(record.Bytes().size());
        if (bytes > MaxIndexRecord)
            throw Exception_t{fmt::format("Record {} of section {} would take {} bytes, more than the {} allowed",
                                          entry.record, indexSection, bytes, MaxIndexRecord)};
        // All widths are fixed before the loop, so each record has the same size as the first.
        // Without entries the size stays 0.
        if (recordSize == 0)
            recordSize = bytes;
        WriteOutput(at, record.Bytes().data(), bytes);
        at += bytes;

        // The filter knows the name as it is and in the sort table's characters, with its country as key.
        if (states) {
            const std::string sorted = StringText(place.string, SortedText);
            const std::string whole = StringText(place.string, WholeText);
            const std::string country = StringText(key.first, SecondText);
            filter.add(whole, country);
            if (sorted != whole)
                filter.add(sorted, country);
            // The entry's own state name is a further way to find the state, filed under the same
            // country and skipped when empty.
            const std::string other = StringText(entry.stateName, SecondOrAll);
            if (!other.empty())
                filter.add(other, country);
        } else {
            const std::string sorted = StringText(place.string, SortedText);
            const std::string whole = StringText(place.string, WholeText);
            const std::string second = StringText(place.string, SecondText);
            filter.add(whole, second);
            if (sorted != whole)
                filter.add(sorted, second);
            // The second text is entered under itself, so a search that gives it both as the word
            // and as the qualifier also hits.
            if (!second.empty())
                filter.add(second, second);
        }
    }
    *indexBytes = at - offset - names;
    ReportProgress(at);
    out_.SetRecordSize(indexSection, recordSize);
    // The optional fields have different bits in the two sections: the city link is 0x80 for
    // states but 0x100 for countries, and 0x100 for states means the section 42 field. The two
    // flag words cannot be merged into one expression.
    if (states)
        out_.SetFlags(indexSection,
                      0x26 | w4 << 3 | (with42 ? 0x100 : 0) | (withFlagByte ? 0x40 : 0) | (w5 > 0 ? 0x80 : 0));
    else
        out_.SetFlags(indexSection,
                      0x46 | w4 << 4 | (withFlagByte ? 0x80 : 0) | (w5 > 0 ? 0x100 : 0) | (withSecond ? 0x200 : 0));
    WriteWordFilter(filter, states ? StateFilterPlace : CountryFilterPlace,
                    states ? "Invalid state Bloom filter mask size" : "Invalid country Bloom filter mask size");
}

namespace {

/// What a city's name run is told apart by.
struct CityNames_t {
    // The comparison covers every field, so two records with equal texts still fall into separate
    // runs when their value or their primary mark differs.
    std::uint32_t city = None, state = None, country = None;
    std::uint8_t value = 0;
    bool primary = false;
    bool operator==(const CityNames_t&) const = default;
};

// One city between the two passes of WriteCitiesV2. The records cannot be written in the first
// pass, because their offset and the width of their list field depend on the total length of the
// street lists.
struct CityWork_t {
    std::uint32_t input = 0;     ///< its record number in the input
    std::uint32_t mapNumber = 0; ///< new
    std::uint32_t city = 0;      ///< within the map, with the top bit of a state's record
    std::uint32_t entry = 1;     ///< its name entry, from 1
    std::uint32_t label = 0;
    std::uint32_t lists = 0; ///< its street list's byte offset; a secondary city's primary input record
    std::uint8_t value = 0;
    bool primary = true;
    bool second = true;
    std::uint32_t value42 = 0;
};

} // namespace

// Writes the street lists at `offset` and the city records behind them, returning the length of
// the lists and giving that of the records through the pointer. A first pass over the kept cities
// writes the lists and gathers the records, a second writes the records, and a last step fills in
// the links of secondary cities. entries_ and keptLevelStreets_ must be ready, and the pair maps
// filled here are needed later by WriteIndexV2.
std::uint32_t Work_t::WriteCitiesV2(std::uint32_t offset, std::uint32_t* citiesBytes)
{
    *citiesBytes = 0;
    bloom_filter_t filter{CityFilterBits};
    const std::uint32_t prefixLength = LengthTier(s5_);
    std::vector<std::uint32_t> kept;
    ReadMapReferenceList(kept, 3);
    ReadMapReferenceList(kept20_, 5);
    const bool states = !countryMode_;
    const std::uint32_t f5 = in_.Flags(5);
    const std::uint32_t cityBytes = (f5 & 3) + 1;
    // The low two bits, which give the width of the city field, pass through unchanged. Input flag
    // 0x1000 stays set within 0x1C00 and goes with the flag byte of each record.
    std::uint32_t flags5 = (f5 & 3) | 0x10 | (f5 & 0x200) | ((f5 & 0x1000) ? 0x1C00 : 0xC00);
    out_.SetFlags(20, 0x60000);
    // The lists are packed bits whose width changes from one name entry to the next, so the
    // section has no record size.
    out_.SetRecordSize(20, 0);
    cityNumbers_.clear();
    // Read from the output flags of section 11, which therefore have to be set before this runs.
    const bool pointsByIndex = out_.Flags(11) & 0x10;
    const std::uint32_t size42 = in_.U32(0x278);
    const bool with42 = (f5 & 0x2000) && size42 != 0;
    const std::uint32_t w42 = with42 ? ByteWidth(in_.U32(0x274) / size42) : 0;
    if (with42)
        flags5 |= 0x2000;
    if (w42 > 4)
        throw Assert_t{fmt::format("The numbers of section 42 need {} bytes, expected at most 4", w42)};

    // The countries that a country pair files under another's name.
    std::multimap<std::uint32_t, std::uint32_t> alsoUnder;
    if (const std::uint32_t pairSize = in_.U32(0x28C); pairSize != 0) {
        const std::uint32_t pairs = in_.U32(0x288) / pairSize;
        // A count that a damaged header states is checked against the file once, before the pairs are walked one
        // by one: it could name billions of them.
        CheckInInput(in_.U32(0x284), std::uint64_t{pairs} * pairSize);
        for (std::uint32_t i = 1; i <= pairs; ++i) {
            std::uint32_t one = 0;
            std::uint32_t other = 0;
            ReadCountryPair(i, &one, &other);
            MDB_mdr_place_type first;
            MDB_mdr_place_type second;
            if (MDB_read_mdr_country(&d_, &first, one) != MDB_ok)
                ThrowUnreadable(29, one);
            if (MDB_read_mdr_country(&d_, &second, other) != MDB_ok)
                ThrowUnreadable(29, other);
            // The pair is stored from the second country to the first: a city of the second is
            // later listed under both, while a city of the first gains nothing from this pair.
            alsoUnder.emplace(second.string, first.string);
        }
    }

    // A marked record finds its names through its `extra` number, any other through its own record
    // number. `number` must therefore be the input record that `record` was read from.
    auto resolve = [&](const MDB_mdr_city_type& record, std::uint32_t number) {
        CityNames_t names;
        MDB_status_type status = MDB_ok;
        if (record.marked)
            status = MDB_get_place_names(&d_, record.mapIndex, record.extra, &names.city, &names.state, &names.country,
                                         false);
        else
            status =
                MDB_get_index_city_names(&d_, record.mapIndex, number, &names.city, &names.state, &names.country, true);
        if (status != MDB_ok)
            ThrowNameNotFound("city", number, record.mapIndex);
        names.value = record.value;
        names.primary = record.canonical;
        return names;
    };
    // Where each input city's street list ends: the start of the next record that begins a primary name run.
    const std::uint32_t cityCount = in_.Count(5);
    std::vector<std::uint32_t> listEnds;
    if (f5 & 0x100) {
        // Every city record is read through the engine, which reads zeros past the end of the file: the section
        // must lie within it.
        CheckInInput(in_.Offset(5), in_.Length(5));
        // Indexed by input record number from 1, so element 0 is unused. Lists with no later start
        // end behind the last record of section 20.
        listEnds.assign(cityCount + 1, in_.Count(20) + 1);
        std::uint32_t next = in_.Count(20) + 1;
        // Walking backward gives each city the nearest start after it. With 90 street records,
        // city 1 starting at 1, city 2 secondary and city 3 starting at 40, the ends are 91 for
        // city 3 and 40 for cities 2 and 1. The end is stored before `next` moves, or a city's
        // list would end at its own start.
        for (std::uint32_t n = cityCount; n >= 1; --n) {
            listEnds[n] = next;
            MDB_mdr_city_type record;
            if (MDB_read_mdr_city(&d_, &record, n) != MDB_ok)
                ThrowUnreadable(5, n);
            if ((record.label & 0x800000) && record.canonical && record.linkA != 0)
                next = record.linkA;
        }
    }
    const auto& levelStreets = keptLevelStreets_;

    std::vector<CityWork_t> work;
    work.reserve(kept.size());
    // The street lists go out in blocks: the buffer holds at most 8192 bits, and each block is told to the progress
    // as it is written. `written` counts the bytes already out; with the bytes still held it is the lists' length.
    std::vector<std::uint8_t> lists;
    UTL::bit_buffer bits{lists};
    std::uint32_t written = 0;
    // Only whole bytes go out. Up to 7 bits stay at the front of the buffer and are joined by the
    // next ones put, so a flush in the middle of a list does not break it.
    const auto flush = [&] {
        const std::uint32_t whole = bits.GetTotalBits() / 8;
        if (whole == 0)
            return;
        WriteOutput(offset + written, lists.data(), whole);
        written += whole;
        bits.DropFront(whole);
        ReportProgress(offset + written);
    };
    Subsection_t subsection;
    subsection.kind = 5;
    std::string lastPrefix;
    CityNames_t previous;
    CityWork_t previousWork;
    std::size_t listCursor = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::uint32_t n = kept[i];
        MDB_mdr_city_type record;
        if (MDB_read_mdr_city(&d_, &record, n) != MDB_ok)
            ThrowUnreadable(5, n);
        // The value shares its byte with the marks 0x80 and 0x40, which leaves it six bits.
        if (record.value > 63)
            throw Assert_t{fmt::format("City {} has the value {}, expected at most 63", n, record.value)};
        // Maps the input record to what other sections will point with: the new position from 1,
        // or the city's number within its map.
        cityNumbers_[n] = pointsByIndex ? static_cast<std::uint32_t>(i) + 1 : record.city;
        const CityNames_t names = resolve(record, n);
        const auto number = static_cast<std::uint32_t>(i) + 1;
        // The state is not compared, because the filter is keyed by city and country only:
        // neighbouring records of one name in two states of a country need a single entry.
        if (!record.marked && (i == 0 || names.city != previous.city || names.country != previous.country)) {
            const std::string sorted = StringText(names.city, SortedText);
            const std::string whole = StringText(names.city, WholeText);
            // A city of no country (no text, or none that the place resolves to) has no country label to read: its
            // names go into the filter with an empty qualifier.
            const bool noCountry = names.country == 0 || names.country == None;
            const std::string country = noCountry ? std::string{} : StringText(names.country, SecondText);
            filter.add(whole, country);
            if (sorted != whole)
                filter.add(sorted, country);
        }
        CityWork_t city;
        city.input = n;
        city.mapNumber = NewMapNumber(record.mapIndex);
        // The mark takes the top bit of the field, whatever its width: with 2 bytes it is 0x8000.
        city.city = record.city | (record.marked ? 1u << (8 * cityBytes - 1) : 0);
        city.label = record.label & 0x3FFFFF;
        city.value = record.value;
        city.primary = record.canonical;
        city.second = record.flagB;
        city.value42 = record.section42;
        // A further record of the same run shares the street list and name entry of the one
        // before. It adds no pair, no prefix and no run mark, so a name that lies on several maps
        // is listed once in its state or country. Copying `lists` works for both of its meanings,
        // since equal names include an equal primary mark.
        if (i > 0 && names == previous) {
            city.lists = previousWork.lists;
            city.entry = previousWork.entry;
            work.push_back(city);
            previousWork = city;
            continue;
        }
        // Marks the first record of a name run. The label itself was cut to 22 bits above, so this
        // bit comes only from the new grouping, not from the input.
        city.label |= 0x800000;
        if (!states) {
            countryCities_.emplace(PlaceKey_t{names.country, 0}, number);
            const auto range = alsoUnder.equal_range(names.country);
            for (auto it = range.first; it != range.second; ++it)
                countryCities_.emplace(PlaceKey_t{it->second, 0}, number);
        }
        if (!countryMode_)
            statePairs_.emplace(PlaceKey_t{names.country, names.state}, number);
        if (!sortSwitch_) {
            const std::string prefix = Prefix(StringText(names.city, WholeText), prefixLength);
            // An item is added only where the prefix changes, and it names the first city with
            // that prefix. This relies on the kept cities being in name order.
            if (subsection.items.empty() || Compare(prefix, lastPrefix) != 0) {
                subsection.items.push_back({prefix, number});
                lastPrefix = prefix;
            }
        }
        const bool known = states ? names.state != 0 : names.country != 0;
        const NameEntry_t* entry = nullptr;
        if (record.canonical && record.extra != 0 && known) {
            // The entry supplies the first street and the bit width for the list below. A city
            // that gets no entry keeps the default number 1.
            const std::uint32_t found = FindNameEntry(names.state, names.country);
            entry = &entries_[found];
            city.entry = found + 1;
        }
        const bool hasList = (f5 & 0x100) && record.linkA != 0;
        // Street numbers are stored relative to the entry's first street, so a list cannot be
        // encoded without an entry.
        if (record.canonical && hasList && entry == nullptr)
            throw Exception_t{fmt::format("City {} has a street list but no kept name entry of its {}", n,
                                          states ? "state" : "country")};
        // For a primary city this is the offset of the next list. It is exact because every list
        // ends padded and flushed, with no bits held back. A secondary city holds its primary's
        // input record until the links are resolved at the end.
        city.lists = record.canonical ? written : record.canonicalIndex;
        if (record.canonical && hasList) {
            const std::uint32_t end = listEnds[n];
            // Kept records before the city's own start belong to no kept list (the lists of the cities before it
            // end where it starts), so the walk begins at the start rather than wherever the last walk stopped.
            while (listCursor < kept20_.size() && kept20_[listCursor] < record.linkA)
                ++listCursor;
            bool any = false;
            std::uint32_t lastLabel = 0;
            std::uint8_t lastPrefixByte = 0;
            for (; listCursor < kept20_.size() && kept20_[listCursor] < end; ++listCursor) {
                MDB_mdr_street_type street;
                if (MDB_read_mdr_city_street(&d_, &street, kept20_[listCursor]) != MDB_ok)
                    ThrowUnreadable(20, kept20_[listCursor]);
                MDB_mdr_street_type key;
                if (MDB_read_mdr_street_by_kind(&d_, &key, kept20_[listCursor], 1, false, nullptr) != MDB_ok)
                    ThrowUnreadable(20, kept20_[listCursor]);
                // Neighbouring street records with the same label and prefix byte are one street
                // and are stored once. `any` is needed because a first street with label 0 and
                // prefix 0 would otherwise look like a repeat of the starting values.
                if (any && key.label == lastLabel && key.prefix == lastPrefixByte)
                    continue;
                any = true;
                lastLabel = key.label;
                lastPrefixByte = key.prefix;
                std::uint32_t position = 0;
                if (levelStreets.empty() || !FindSorted(levelStreets, street.street, &position))
                    throw Exception_t{fmt::format("Street {} of city {} is not among the kept streets of its {}",
                                                  street.street, n, states ? "state" : "country")};
                // The difference stored below is unsigned and has a fixed width, so a position
                // outside the entry's streets would come out as another street. With a first
                // street of 100 and 50 kept streets, position 120 is stored as 20 and position 150
                // is refused.
                if (position < entry->newStreet || position >= entry->newStreet + entry->keptStreets)
                    throw Exception_t{fmt::format("Street {} of city {} lies outside the streets of its {}",
                                                  street.street, n, states ? "state" : "country")};
                // Flushed before the put, so that the buffer does not pass the block limit with
                // the new number.
                if (bits.GetTotalBits() + entry->streetBits > StreetListBlockBits)
                    flush();
                bits.Put(position - entry->newStreet, entry->streetBits);
            }
            // The next list is addressed by a byte offset, so this one has to end on a byte
            // boundary and be written out before `written` is used again.
            bits.PadToByte(true);
            flush();
        }
        work.push_back(city);
        previous = names;
        previousWork = city;
    }
    const std::uint32_t listBytes = written;

    if (!subsection.items.empty()) {
        subsection.descriptor =
            MakePrefixDescriptor(static_cast<std::uint32_t>(kept.size()), prefixLength, prefixLength);
        subsections_.push_back(std::move(subsection));
        const auto position = static_cast<std::uint32_t>(subsections_.size());
        // The number, counted from 1, goes into three bits of the flags, from bit 5 on: the second
        // subsection gives 0x40. With no subsection the bits stay 0.
        if (position > 7)
            throw Exception_t{fmt::format("The trimmed index would have {} prefix subsections, more than the 7 that "
                                          "its flags can name",
                                          position)};
        flags5 |= position << 5;
    }
    out_.SetFlags(5, flags5);

    // Taken from the final length of all lists, which is known only now. The field is also used
    // for the record number of a secondary city's primary.
    const std::uint32_t w4 = ByteWidth(listBytes);
    const std::uint32_t w5 = ByteWidth(static_cast<std::uint32_t>(entries_.size()));
    if (outW_ > 4 || cityBytes > 4 || w4 > 4 || w5 > 4)
        throw Assert_t{fmt::format("The city fields need {}, {}, {} and {} bytes, expected at most 4 each", outW_,
                                   cityBytes, w4, w5)};
    // The sum has to match the fields written in the loop below, in number and width. With 1 byte
    // for the map, 2 for the city, 3 for the label, 2 for the list, 1 for the entry and a flag
    // byte it is 10, so the fourth city lies 30 bytes after `start`.
    const std::uint32_t recordSize = outW_ + cityBytes + 3 + w4 + w5 + ((f5 & 0x1000) ? 1 : 0) + w42;
    out_.SetRecordSize(5, recordSize);
    const std::uint32_t start = offset + listBytes;
    std::map<std::uint32_t, std::uint32_t> positions;           // primary input record -> output record, from 1
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links; // (field place, primary input record)
    for (std::uint32_t i = 0; i < work.size(); ++i) {
        const auto& city = work[i];
        const std::uint32_t at = start + i * recordSize;
        WriteNumber(at, city.mapNumber, outW_);
        WriteNumber(at + outW_, city.city, cityBytes);
        WriteNumber(at + outW_ + cityBytes, city.label, 3);
        const std::uint32_t field = at + outW_ + cityBytes + 3;
        if (city.primary) {
            positions.emplace(city.input, i + 1);
            WriteNumber(field, city.lists, w4);
        } else {
            // The primary may come later in the list, and its new number is not known yet. A 0
            // holds the place, and the field's address is kept for the step after the loop.
            links.emplace_back(field, city.lists);
            WriteNumber(field, 0, w4);
        }
        std::uint32_t next = field + w4;
        WriteNumber(next, city.entry, w5);
        next += w5;
        if (f5 & 0x1000) {
            // A primary city with value 5 and the second mark gives 0xC5.
            const std::uint32_t flagByte = city.value | (city.primary ? 0x80 : 0) | (city.second ? 0x40 : 0);
            WriteNumber(next, flagByte, 1);
            next += 1;
        }
        if (with42)
            WriteNumber(next, city.value42, w42);
    }
    *citiesBytes = static_cast<std::uint32_t>(work.size()) * recordSize;

    // A secondary city points at its primary one; a dropped primary is stood in for by the first kept primary city
    // after it that has its names.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keptPrimaries(positions.begin(), positions.end());
    // Runs after all records are written, when `positions` is complete. New numbers start at 1, so
    // a target of 0 means that nothing was found.
    for (const auto& [field, primary] : links) {
        std::uint32_t target = 0;
        if (const auto found = positions.find(primary); found != positions.end()) {
            target = found->second;
        } else {
            MDB_mdr_city_type dropped;
            if (MDB_read_mdr_city(&d_, &dropped, primary) != MDB_ok)
                ThrowUnreadable(5, primary);
            const CityNames_t wanted = resolve(dropped, primary);
            // The search begins at the first kept primary behind the dropped one, in input order.
            // If a city points at dropped record 12 and the kept primaries are 8, 15 and 20, then
            // 15 is tried first and 20 next, while 8 is not tried. The names must agree in full,
            // including the value, and without a match the trim stops with an error.
            auto it = std::lower_bound(keptPrimaries.begin(), keptPrimaries.end(), std::make_pair(primary, 0u));
            for (; it != keptPrimaries.end(); ++it) {
                MDB_mdr_city_type candidate;
                if (MDB_read_mdr_city(&d_, &candidate, it->first) != MDB_ok)
                    ThrowUnreadable(5, it->first);
                if (resolve(candidate, it->first) == wanted) {
                    target = it->second;
                    break;
                }
            }
            if (target == 0)
                throw Exception_t{fmt::format("No kept primary city after city {} has its names", primary)};
        }
        WriteNumber(field, target, w4);
    }
    position_ = start + *citiesBytes;
    WriteWordFilter(filter, CityFilterPlace, "Invalid city Bloom filter mask size");
    return listBytes;
}

} // namespace mdr::impl
