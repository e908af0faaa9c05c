// The state and country levels of the address index: their names in name order, their name indexes, and the lists
// of cities and state-index entries under each of them.

#include "mic/mdr/impl/Work.h"

#include "mdb/Mdr.h"

#include <algorithm>
#include <fmt/format.h>

namespace mdr::impl {

namespace {

std::uint32_t LargestValue(const auto& multimap)
{
    std::uint32_t largest = 0;
    for (const auto& [key, value] : multimap)
        largest = std::max(largest, value);
    return largest;
}

} // namespace

std::uint32_t Work_t::CollectKeptStates()
{
    // Each level starts the street-start list afresh rather than appending to what the other level left: the
    // states' list holds numbers of the streets by state, the countries' those of the streets by country, and the
    // street pass of each level reads only its own.
    keptStateNames_.clear();
    keptStateIndex_.clear();
    streetStarts_.clear();
    const std::uint32_t names = in_.Count(23);
    for (std::uint32_t i = 1; i <= names; ++i) {
        MDB_mdr_name_entry_type entry;
        if (const auto status = MDB_read_mdr_sorted_region(&d_, &entry, i))
            return status;
        if (IsMapKept(entry.mapIndex))
            keptStateNames_.push_back(i);
    }
    return CollectKeptLevel(true);
}

std::uint32_t Work_t::CollectKeptCountries()
{
    keptCountryNames_.clear();
    keptCountryIndex_.clear();
    streetStarts_.clear();
    const std::uint32_t names = in_.Count(24);
    for (std::uint32_t i = 1; i <= names; ++i) {
        MDB_mdr_name_entry_type entry;
        if (const auto status = MDB_read_mdr_sorted_country(&d_, &entry, i))
            return status;
        if (IsMapKept(entry.mapIndex))
            keptCountryNames_.push_back(i);
    }
    return CollectKeptLevel(false);
}

std::uint32_t Work_t::CollectKeptLevel(bool states)
{
    const int section = states ? 28 : 29;
    const auto& names = states ? keptStateNames_ : keptCountryNames_;
    auto& index = states ? keptStateIndex_ : keptCountryIndex_;
    const std::uint32_t count = in_.Count(section);
    const std::uint32_t end = in_.Count(states ? 23 : 24) + 1;
    std::size_t cursor = 0;
    // The second layout describes every kept record by a name entry, whose ranges end where the next record's
    // begin: all records are read first.
    std::vector<MDB_mdr_place_type> records;
    if (version2_) {
        CheckInInput(in_.Offset(section), in_.Length(section));
        records.resize(count);
        for (std::uint32_t k = 1; k <= count; ++k)
            if (const auto status = states ? MDB_read_mdr_region(&d_, &records[k - 1], k)
                                           : MDB_read_mdr_country(&d_, &records[k - 1], k))
                return status;
        entries_.clear();
        secondStreetStarts_.clear();
    }
    // The end of each record's range of a field: the next record's non-zero start, else `last`.
    auto ends = [&](auto field, std::uint32_t last) {
        std::vector<std::uint32_t> result(count);
        std::uint32_t next = last;
        for (std::uint32_t k = count; k-- > 0;) {
            result[k] = next;
            if (const std::uint32_t start = field(records[k]); start != 0)
                next = start;
        }
        return result;
    };
    const std::uint32_t linkFlag = states ? 0x80 : 0x100;
    const std::uint32_t flags = in_.Flags(section);
    std::vector<std::uint32_t> streetEnds, secondEnds, linkEnds;
    if (version2_) {
        streetEnds = ends([](const auto& r) { return r.streets; }, in_.Count(states ? 21 : 22) + 1);
        secondEnds = ends([](const auto& r) { return r.section22; }, in_.U32(0x280) + 1);
        linkEnds = ends([](const auto& r) { return r.section35; }, in_.Count(states ? 37 : 38) + 1);
    }
    MDB_mdr_place_type place;
    if (count != 0)
        if (const auto status = states ? MDB_read_mdr_region(&d_, &place, 1) : MDB_read_mdr_country(&d_, &place, 1))
            return status;
    for (std::uint32_t k = 1; k <= count; ++k) {
        MDB_mdr_place_type next;
        std::uint32_t rangeEnd = end;
        if (k < count) {
            if (const auto status =
                    states ? MDB_read_mdr_region(&d_, &next, k + 1) : MDB_read_mdr_country(&d_, &next, k + 1))
                return status;
            rangeEnd = next.nameEntry;
        }
        while (cursor < names.size() && names[cursor] < place.nameEntry)
            ++cursor;
        if (cursor < names.size() && names[cursor] < rangeEnd) {
            index.push_back(k);
            streetStarts_.push_back(place.streets);
            if (version2_) {
                NameEntry_t entry;
                entry.record = k;
                entry.countryName = place.string;
                if (states) {
                    MDB_mdr_name_entry_type name;
                    std::uint32_t state = 0;
                    if (const auto status = MDB_read_mdr_sorted_region(&d_, &name, names[cursor]))
                        return status;
                    if (const auto status =
                            MDB_get_region_name(name.mapIndex, &d_, name.id, &state, &entry.countryName))
                        return status;
                    if (state != place.string)
                        throw Exception_t{fmt::format("State record {} names the text at {}, but its first sorted "
                                                      "name {} names the text at {}",
                                                      k, place.string, names[cursor], state)};
                    entry.stateName = place.string;
                }
                if (place.streets != 0) {
                    entry.firstStreet = place.streets;
                    entry.streets = streetEnds[k - 1] - std::min(place.streets, streetEnds[k - 1]);
                }
                if (!states && (flags & 0x200)) {
                    secondStreetStarts_.push_back(place.section22);
                    if (place.section22 != 0) {
                        entry.firstSecond = place.section22;
                        entry.seconds = secondEnds[k - 1] - std::min(place.section22, secondEnds[k - 1]);
                    }
                } else if (!states) {
                    secondStreetStarts_.push_back(0);
                }
                if ((flags & linkFlag) && place.section35 != 0) {
                    entry.firstLink = place.section35;
                    entry.links = linkEnds[k - 1] - std::min(place.section35, linkEnds[k - 1]);
                }
                entry.flags = static_cast<std::uint8_t>((place.value & 0x3F) | (place.canonical ? 0x80 : 0) |
                                                        (place.flagB ? 0x40 : 0));
                entry.primary = place.canonical ? 0 : place.canonicalIndex;
                if (states && (flags & 0x100))
                    entry.value42 = place.section42;
                entries_.push_back(entry);
            }
        }
        place = next;
    }
    return 0;
}

std::uint32_t Work_t::WritePlaceNames(std::uint32_t offset, bool states)
{
    const int section = states ? 23 : 24;
    const auto& kept = states ? keptStateNames_ : keptCountryNames_;
    const std::uint32_t size = in_.RecordSize(section);
    const std::uint32_t fields = states ? 4 : 2;
    // A record shorter than its map number, place numbers and text offset would have them read in part from the
    // next record, and the new file would name places that the input never held.
    if (size < inW_ + fields + 3 && !kept.empty())
        throw Assert_t{fmt::format("Section {} has records of {} bytes, fewer than the {} that its fields take",
                                   section, size, inW_ + fields + 3)};
    const std::uint32_t outSize = size - inW_ + outW_;
    out_.SetRecordSize(section, outSize);
    std::vector<std::uint8_t> record(size);
    std::uint32_t previousName = 0;
    std::uint32_t previousCountry = 0;
    std::uint32_t written = 0;
    for (const std::uint32_t n : kept) {
        ReadInput(in_.Offset(section) + (n - 1) * size, record.data(), size);
        MDB_mdr_name_entry_type entry;
        if ((states ? MDB_read_mdr_sorted_region(&d_, &entry, n) : MDB_read_mdr_sorted_country(&d_, &entry, n)) !=
            MDB_ok)
            ThrowUnreadable(section, n);
        std::uint32_t name = 0;
        std::uint32_t country = 0;
        if (states) {
            if (MDB_get_region_name(entry.mapIndex, &d_, entry.id, &name, &country) != MDB_ok)
                ThrowNameNotFound("state", entry.id, entry.mapIndex);
        } else if (MDB_get_country_name(entry.id, entry.mapIndex, &d_, &name) != MDB_ok) {
            ThrowNameNotFound("country", entry.id, entry.mapIndex);
        }
        std::uint32_t text = entry.text & 0x3FFFFF;
        if (name != previousName || country != previousCountry)
            text |= 0x800000;
        previousName = name;
        previousCountry = country;
        WriteNumber(offset + written, NewMapNumber(entry.mapIndex), outW_);
        WriteOutput(offset + written + outW_, record.data() + inW_, fields);
        WriteNumber(offset + written + outW_ + fields, text, 3);
        // The record keeps its size, changed only by the width of its map number: bytes past the four fields are
        // carried over as they stand rather than left unwritten.
        if (outSize > outW_ + fields + 3)
            WriteOutput(offset + written + outW_ + fields + 3, record.data() + inW_ + fields + 3,
                        outSize - outW_ - fields - 3);
        written += outSize;
    }
    if (states)
        width27_ = ByteWidth(LargestValue(statePairs_));
    else
        width25_ = ByteWidth(LargestValue(countryCities_));
    return written;
}

namespace {

struct PlaceRecord_t {
    std::uint32_t names = 0;   ///< new first name record
    std::uint32_t streets = 0; ///< new first street record
    std::uint32_t cities = 0;  ///< start in the list of cities
    std::uint32_t states = 0;  ///< start in the list of state-index entries
};

} // namespace

void Work_t::WritePlaceSections(std::uint32_t offset, bool states, std::uint32_t* namesBytes, std::uint32_t* indexBytes)
{
    *namesBytes = 0;
    *indexBytes = 0;
    const int namesSection = states ? 23 : 24;
    const int indexSection = states ? 28 : 29;
    // The state level goes by its names and the country level by its index: state names without index records
    // are still written, and a country index without names writes records for none of them.
    if ((states ? switch21_ : switch22_) || in_.Length(states ? namesSection : indexSection) == 0)
        return;
    const std::uint32_t written = states ? WriteStateNames(offset) : WriteCountryNames(offset);
    *namesBytes = written;
    const auto& keptNames = states ? keptStateNames_ : keptCountryNames_;
    const auto& keptIndex = states ? keptStateIndex_ : keptCountryIndex_;
    std::vector<std::uint32_t> keptStreets;
    ReadMapReferenceList(keptStreets, states ? 6 : 7);
    const std::uint32_t a = ByteWidth(static_cast<std::uint32_t>(keptNames.size()));
    const std::uint32_t b = ByteWidth(static_cast<std::uint32_t>(keptStreets.size()));
    const std::vector<std::uint32_t>& counts = states ? stateCounts_ : countryCounts_;
    std::uint32_t p = 0;
    if (!counts.empty()) {
        std::uint32_t largest = 1;
        for (std::size_t i = 0; i + 1 < counts.size(); ++i)
            largest += counts[i];
        p = ByteWidth(largest);
    }
    const bool withStates = !states && !switch21_;
    if (withStates)
        width26_ = ByteWidth(LargestValue(countryStates_));
    const std::uint32_t listWidth = states ? width27_ : width25_;
    const std::uint32_t size = a + b + listWidth + (withStates ? width26_ : 0) + p;
    out_.SetRecordSize(indexSection, size);
    // The flags state the fields that these records hold, and no more: the input's own bits for a flag byte, a
    // further value or a link start would make a reader look for fields that are not written here, and bit 1 is
    // set since every record carries its street number.
    out_.SetFlags(indexSection, 0x2 | (states ? p << 3 : p << 4));
    const std::uint32_t end = in_.Count(namesSection) + 1;
    std::size_t nameCursor = 0;
    std::size_t streetCursor = 0;
    std::uint32_t running = 1;
    std::uint32_t runningStates = states ? 0 : 1;
    std::uint32_t withStreets = 0;
    std::uint32_t at = offset + written;
    (states ? stateKeys_ : countryKeys_).clear();
    // The prefix start is taken when a record is written, not when it is built: only then is it known whether the
    // record before it kept its street number, and so how many groups of the street list lie before this one.
    auto write = [&](const PlaceRecord_t& r) {
        std::uint32_t prefixStart = 0;
        if (r.streets != 0 && !sortSwitch_) {
            prefixStart = 1;
            for (std::uint32_t i = 0; i < withStreets && i < counts.size(); ++i)
                prefixStart += counts[i];
        }
        if (r.streets != 0)
            ++withStreets;
        WriteNumber(at, r.names, a);
        WriteNumber(at + a, r.streets, b);
        WriteNumber(at + a + b, r.cities, listWidth);
        std::uint32_t field = a + b + listWidth;
        if (withStates) {
            WriteNumber(at + field, r.states, width26_);
            field += width26_;
        }
        WriteNumber(at + field, prefixStart, p);
        at += size;
    };
    bool holding = false;
    PlaceRecord_t held;
    for (const std::uint32_t k : keptIndex) {
        MDB_mdr_place_type place;
        if ((states ? MDB_read_mdr_region(&d_, &place, k) : MDB_read_mdr_country(&d_, &place, k)) != MDB_ok)
            ThrowUnreadable(indexSection, k);
        std::uint32_t rangeEnd = end;
        if (k < in_.Count(indexSection)) {
            MDB_mdr_place_type next;
            if ((states ? MDB_read_mdr_region(&d_, &next, k + 1) : MDB_read_mdr_country(&d_, &next, k + 1)) != MDB_ok)
                ThrowUnreadable(indexSection, k + 1);
            rangeEnd = next.nameEntry;
        }
        PlaceRecord_t r;
        while (nameCursor < keptNames.size() && keptNames[nameCursor] < place.nameEntry)
            ++nameCursor;
        if (nameCursor == keptNames.size() || keptNames[nameCursor] >= rangeEnd)
            throw Exception_t{fmt::format("Record {} of section {} has no kept name from entry {} on, before entry {}",
                                          k, indexSection, place.nameEntry, rangeEnd)};
        r.names = static_cast<std::uint32_t>(nameCursor) + 1;
        if ((in_.Flags(indexSection) & 2) && place.streets != 0) {
            while (streetCursor < keptStreets.size() && keptStreets[streetCursor] < place.streets)
                ++streetCursor;
            r.streets = streetCursor < keptStreets.size() ? static_cast<std::uint32_t>(streetCursor) + 1 : 0;
        }
        std::uint32_t country = place.string;
        std::uint32_t state = 0;
        if (states) {
            // The state's country comes from its first kept name, where the new record starts, not from its first
            // name in the input: that one may lie on a dropped map and in another country of the same state name,
            // whose cities the new file does not list.
            MDB_mdr_name_entry_type entry;
            if (MDB_read_mdr_sorted_region(&d_, &entry, keptNames[nameCursor]) != MDB_ok)
                ThrowUnreadable(23, keptNames[nameCursor]);
            if (MDB_get_region_name(entry.mapIndex, &d_, entry.id, &state, &country) != MDB_ok)
                ThrowNameNotFound("state", entry.id, entry.mapIndex);
            if (state != place.string)
                throw Exception_t{fmt::format("State record {} names the text at {}, but its first kept name {} "
                                              "names the text at {}",
                                              k, place.string, keptNames[nameCursor], state)};
            const auto range = statePairs_.equal_range({country, state});
            const auto found = static_cast<std::uint32_t>(std::distance(range.first, range.second));
            if (found != 0 && place.canonical) {
                r.cities = running;
                running += found;
                stateKeys_.push_back({country, state});
            }
            if (!switch22_)
                countryStates_.emplace(PlaceKey_t{country, 0}, ++runningStates);
        } else {
            // The lists hold the entries of every key in the key list, so each start counts all that go before.
            const auto found = static_cast<std::uint32_t>(countryCities_.count({country, 0}));
            if (found != 0 && place.canonical)
                r.cities = running;
            running += found;
            countryKeys_.push_back({country, 0});
            if (withStates) {
                const auto entries = static_cast<std::uint32_t>(countryStates_.count({country, 0}));
                if (entries != 0)
                    r.states = runningStates;
                runningStates += entries;
            }
        }
        if (holding) {
            if (held.streets == r.streets)
                held.streets = 0;
            write(held);
        }
        held = r;
        holding = true;
    }
    if (holding)
        write(held);
    *indexBytes = at - offset - written;
}

std::uint32_t Work_t::WritePlaceList(std::uint32_t offset, int section)
{
    const bool cities25 = section == 25;
    const bool states26 = section == 26;
    if ((cities25 && switch22_) || (states26 && (switch21_ || switch22_)) || (section == 27 && switch21_))
        return 0;
    const int index = section == 27 ? 28 : 29;
    // A list is read through the index records that start in it: without them it is written empty, and the flags
    // and record size of an index section that was not written stay unset.
    if (out_.Length(index) == 0)
        return 0;
    const auto& multimap = cities25 ? countryCities_ : states26 ? countryStates_ : statePairs_;
    const auto& keys = section == 27 ? stateKeys_ : countryKeys_;
    const std::uint32_t width = cities25 ? width25_ : states26 ? width26_ : width27_;
    out_.SetRecordSize(section, width);
    out_.SetFlags(index, out_.Flags(index) | (states26 ? 8 : 4));
    std::uint32_t written = 0;
    for (const auto& key : keys) {
        const auto range = multimap.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            WriteNumber(offset + written, it->second, width);
            written += width;
        }
    }
    return written;
}

} // namespace mdr::impl
