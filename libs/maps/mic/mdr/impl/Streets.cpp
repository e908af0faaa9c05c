// The address sections: the map-local numbers, the streets in name order, the cities, and the streets of each city.

#include "mic/mdr/impl/Work.h"

#include "mdb/Mdr.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace mdr::impl {

namespace {

constexpr std::uint32_t Base = 0x800006;   // between the prefix and the suffix markers, without a shield code
constexpr std::uint32_t Suffix = 0x840004; // from the suffix marker on
constexpr std::uint32_t Whole = 0x820004;  // with its markers, a shield code spelled out

using Street_t = StreetRecord_t;

MDB_status_type ReadIndexedRecord(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t n, int kind)
{
    switch (kind) {
    case 2:
        return MDB_read_mdr_street(d, out, n);
    case 5:
        return MDB_read_mdr_city_street(d, out, n);
    case 6:
        return MDB_read_mdr_region_street(d, out, n);
    case 7:
        return MDB_read_mdr_country_street(d, out, n);
    default:
        return MDB_error;
    }
}

/// The place of each distinct text among the group's texts, in byte order.
std::map<std::string, std::uint32_t> Numbered(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::map<std::string, std::uint32_t> numbers;
    for (std::uint32_t i = 0; i < texts.size(); ++i)
        numbers.emplace(texts[i], i);
    return numbers;
}

std::uint32_t BitLength(std::uint32_t value)
{
    std::uint32_t bits = 0;
    while (bits < 32 && (value >> bits) != 0)
        ++bits;
    return bits;
}

} // namespace

std::uint32_t Work_t::TrimSection6(std::uint32_t offset)
{
    std::vector<std::uint32_t> kept;
    ReadMapReferenceList(kept, 4);
    const std::uint32_t local = (in_.Flags(6) & 3) + 1;
    out_.SetRecordSize(6, outW_ + local);
    const std::uint32_t size = in_.RecordSize(6);
    if (size < inW_ + local && !kept.empty())
        throw Assert_t{fmt::format("Section 6 has records of {} bytes, fewer than the {} that its fields take", size,
                                   inW_ + local)};
    std::uint32_t written = 0;
    std::vector<std::uint8_t> record(size);
    // A record too short for its fields, or a number past the section, comes from a damaged index: its bytes would
    // be those of the next record or section, written under a kept map.
    for (const std::uint32_t n : kept) {
        if (n < 1 || n > in_.Count(6))
            throw Assert_t{
                fmt::format("A map's reference list names record {} of section 6, which holds {}", n, in_.Count(6))};
        ReadInput(in_.Offset(6) + (n - 1) * size, record.data(), size);
        std::uint32_t map = 0;
        for (std::uint32_t b = 0; b < inW_; ++b)
            map |= std::uint32_t{record[b]} << (8 * b);
        WriteNumber(offset + written, NewMapNumber(map), outW_);
        WriteOutput(offset + written + outW_, record.data() + inW_, local);
        written += outW_ + local;
    }
    return written;
}

std::uint32_t Work_t::TrimStreets(std::uint32_t offset, int kind)
{
    if (kind == 6 && switch21_)
        return 0;
    if (kind == 7 && switch22_)
        return 0;
    if (kind != 2 && kind != 5 && kind != 6 && kind != 7)
        throw Exception_t{fmt::format("Street list kind {} is not one of 2, 5, 6 and 7", kind)};
    // The second layout keeps its streets in the street list of its name level alone.
    if (kind == 2 && version2_)
        return 0;
    const int section = kind == 2 ? 7 : kind == 5 ? 20 : kind == 6 ? 21 : 22;
    const std::uint32_t inFlags = in_.Flags(section);
    const std::uint32_t f7 = in_.Flags(7);
    const bool prefixBytes = f7 & 0x20;
    std::uint32_t flags = out_.Flags(section) | 2;
    std::uint32_t u = 0;
    std::uint32_t l = 0;
    // The copy of streets whose partial names the input already has runs in the loop below with the rebuild: the
    // reading, the labels, the prefixes and the boundaries are the same, and `copy` marks the steps that differ.
    bool copy = false;
    std::vector<std::uint32_t> kept;
    // Where the widths pass has moved the progress to, as it reads the streets before any is written.
    std::uint32_t progress = offset;
    if (kind == 2) {
        copy = f7 & 0x1C0;
        kept = kept7_;
        if (copy) {
            u = (f7 >> 6) & 7;
            l = (f7 >> 9) & 0x1F;
        } else {
            if (kept.empty()) {
                u = 1;
            } else {
                if (MeasurePartialNames(kept, &u, &l, &progress) != 0)
                    throw Assert_t{
                        fmt::format("The partial names of the {} kept streets need more than 32 bits", kept.size())};
                if (u < 1 || u > 4)
                    throw Assert_t{fmt::format("The partial names of the {} kept streets need {} bytes, expected 1 "
                                               "to 4",
                                               kept.size(), u)};
            }
            flags = (flags & ~0x3FC0u) | u << 6 | l << 9;
        }
        const std::uint32_t s = in_.RecordSize(7);
        if (s != 0) {
            // The output drops the records' string offsets, so only an input that has them (flags bit 0) loses
            // their width.
            const std::uint32_t stringBytes = (f7 & 1) ? strW_ : 0;
            const std::uint32_t size = s + outW_ >= inW_ ? s - inW_ + outW_ + (copy ? 0 : u) : 0;
            if (s + outW_ < inW_ || size < stringBytes)
                throw Assert_t{fmt::format("Section 7 has records of {} bytes, too few for a map number of {} bytes "
                                           "and a text of {}",
                                           s, inW_, stringBytes)};
            out_.SetRecordSize(7, size - stringBytes);
        }
        out_.SetFlags(7, flags);
    } else {
        const bool compact = kind == 5 ? (inFlags & 0x800) : (inFlags & 0x1000);
        const bool own = inFlags & 0x38;
        copy = own || compact;
        if (kind == 5) {
            if (kept20_.empty())
                ReadMapReferenceList(kept20_, 5);
            kept = kept20_;
        } else {
            ReadMapReferenceList(kept, kind);
        }
        if (compact)
            flags = (kind == 5 ? 0 : inFlags & 0x800) | 2;
        const std::uint32_t f7out = out_.Flags(7);
        if (!own)
            flags = (flags & ~0x7F8u) | ((f7out >> 6) & 0xFF) << 3;
        if (prefixBytes)
            flags |= 4;
        if (compact) {
            // A compact record names a street, whose partial-name field it copies: its widths are the input's.
            u = (f7 >> 6) & 7;
            l = (f7 >> 9) & 0x1F;
        } else if (own) {
            u = (inFlags >> 3) & 7;
            l = (inFlags >> 6) & 0x1F;
        } else {
            u = (f7out >> 6) & 7;
            l = (f7out >> 9) & 0x1F;
        }
        if (compact && u == 0)
            throw Exception_t{fmt::format("Section {} has compact street records but no width of their partial "
                                          "names (flags {:#x})",
                                          section, inFlags)};
        if (compact && version2_) {
            // The streets that compact records name are not carried over: the records are written whole.
            if (kind == 5)
                throw Exception_t{"Section 20 of a second-layout index has compact street records, which are not "
                                  "trimmed"};
            out_.SetRecordSize(7, (prefixBytes ? 1 : 0) + outW_ + u + 3);
        }
        out_.SetFlags(section, flags);
        out_.SetRecordSize(section, out_.RecordSize(7));
        if (kept.empty())
            return 0;
        Assert(!streetStarts_.empty());
    }
    // The field is a number of at most 4 bytes, whatever width the input's flags give it.
    if (u > 4)
        throw Assert_t{
            fmt::format("The flags of section {} give street numbers of {} bytes, expected at most 4", section, u)};
    if (kept.empty())
        return 0;

    // Where the street lists of the next place begin: each begins a group of its own.
    // The countries' second street ranges begin groups too: the first boundary is the nearer of the two lists',
    // and the copy path keeps taking the second list's where they come first.
    const bool seconds = kind == 7 && !secondStreetStarts_.empty();
    if (kind == 7)
        Assert(secondStreetStarts_.empty() || secondStreetStarts_.size() == streetStarts_.size());
    auto nextNonZero = [](const std::vector<std::uint32_t>& list, std::size_t from, std::size_t* at) {
        for (std::size_t i = from; i < list.size(); ++i)
            if (list[i] != 0) {
                *at = i;
                return list[i];
            }
        *at = list.size();
        return None;
    };
    std::uint32_t boundary = None;
    std::size_t boundaryAt = 0;
    std::size_t secondAt = 0;
    if (kind != 2) {
        boundary = nextNonZero(streetStarts_, 1, &boundaryAt);
        if (seconds)
            boundary = std::min(boundary, nextNonZero(secondStreetStarts_, 1, &secondAt));
    }
    auto advance = [&](std::uint32_t n) {
        boundary = None;
        // The search starts at the first list's entry that gave the boundary, or that still waits when the second
        // list's came first: the entries that lie behind n are passed over by their value.
        std::size_t i = boundaryAt;
        for (; i < streetStarts_.size(); ++i)
            if (streetStarts_[i] > n) {
                boundary = streetStarts_[i];
                break;
            }
        boundaryAt = i;
        if (seconds && copy) {
            std::size_t at = 0;
            const std::uint32_t second = nextNonZero(secondStreetStarts_, secondAt + 1, &at);
            // A second-list start at or before this record is one already passed: taken as the boundary, it would
            // end the group again at the very next record.
            if (second < boundary && second > n) {
                boundary = second;
                secondAt = at;
            }
        }
    };

    const bool prefixes = (kind == 2 || kind == 6 || kind == 7) && !sortSwitch_ && !version2_;
    Subsection_t subsection;
    subsection.kind = static_cast<std::uint8_t>(kind);
    std::uint32_t running = 0;
    std::vector<std::uint32_t> prefixCounts;
    std::vector<Street_t> group;
    std::uint32_t written = 0;
    std::uint32_t previousString = None;
    std::uint32_t previousPrefix = None;
    std::string previousBase;
    auto writeGroup = [&] {
        if (group.empty())
            return;
        if (copy) {
            for (std::size_t i = 0; i < group.size(); ++i) {
                auto& street = group[i];
                street.value = (street.value & ~1u) | (i == 0 ? 1u : 0u);
                if (i == 0)
                    street.label |= 0x800000;
            }
        } else {
            std::vector<std::string> bases;
            bases.reserve(group.size());
            for (const auto& street : group)
                bases.push_back(street.base);
            const auto baseNumbers = Numbered(bases);
            std::map<std::string, std::vector<std::string>> prefixForms;
            std::map<std::string, std::vector<std::string>> suffixForms;
            for (const auto& street : group) {
                prefixForms[street.base].push_back(street.prefix);
                suffixForms[street.base].push_back(street.suffix);
            }
            std::map<std::string, std::map<std::string, std::uint32_t>> prefixNumbers;
            std::map<std::string, std::map<std::string, std::uint32_t>> suffixNumbers;
            for (const auto& [base, forms] : prefixForms)
                prefixNumbers[base] = Numbered(forms);
            for (const auto& [base, forms] : suffixForms)
                suffixNumbers[base] = Numbered(forms);
            std::vector<std::pair<std::uint32_t, Street_t>> numbered;
            for (auto& street : group) {
                const std::uint32_t p = prefixNumbers[street.base][street.prefix];
                const std::uint32_t s = suffixNumbers[street.base][street.suffix];
                Assert(l > 0 || p == 0);
                street.value = (p + (l >= 32 ? 0 : s << l)) << 1;
                numbered.emplace_back(baseNumbers.at(street.base), street);
            }
            std::stable_sort(numbered.begin(), numbered.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            group.clear();
            for (std::size_t i = 0; i < numbered.size(); ++i) {
                if (i == 0 || numbered[i].first != numbered[i - 1].first)
                    numbered[i].second.value |= 1;
                group.push_back(numbered[i].second);
            }
        }
        written += WriteStreetRecords(group, offset + written, u);
        group.clear();
    };

    for (std::size_t i = 0; i <= kept.size(); ++i) {
        const bool last = i == kept.size();
        Street_t street;
        bool atBoundary = false;
        std::uint32_t n = 0;
        if (!last) {
            n = kept[i];
            MDB_mdr_street_type record;
            if (ReadIndexedRecord(&d_, &record, n, kind) != MDB_ok)
                ThrowUnreadable(section, n);
            if (record.indexForm) {
                const std::uint32_t named = record.street;
                if (MDB_read_mdr_street(&d_, &record, named) != MDB_ok)
                    ThrowUnreadable(7, named);
            }
            street.mapNumber = NewMapNumber(record.mapIndex);
            street.prefixByte = record.prefix;
            atBoundary = boundary != None && n >= boundary;
            const std::uint32_t comparedPrefix = prefixBytes ? record.prefix : 0;
            street.label = record.label & 0x3FFFFF;
            if (record.string != previousString || comparedPrefix != previousPrefix || atBoundary)
                street.label |= 0x800000;
            previousString = record.string;
            previousPrefix = comparedPrefix;
            street.base = StreetText(record, Base);
            if (copy) {
                street.value = ((record.partialIndex << l) | record.indexBits) << 1;
                if (l == 0 && record.indexBits != 0)
                    throw Assert_t{fmt::format("Street {} has the index bits {:#x}, which the flags of its section "
                                               "give no room",
                                               n, record.indexBits)};
            } else {
                street.suffix = StreetText(record, Suffix);
                street.prefix = StreetText(record, Whole);
            }
            if (prefixes) {
                if (atBoundary && running != 0) {
                    prefixCounts.push_back(running);
                    running = 0;
                }
                const std::string key = Prefix(street.base, 4);
                if (i == 0 || atBoundary || Compare(key, subsection.items.back().prefix) != 0) {
                    subsection.items.push_back({key, static_cast<std::uint32_t>(i) + 1});
                    ++running;
                }
            }
        }
        const bool ends =
            last || atBoundary || (!group.empty() && Compare(street.base, previousBase, copy ? 255 : 0) != 0);
        if (ends)
            writeGroup();
        if (atBoundary)
            advance(n);
        if (!last) {
            previousBase = street.base;
            group.push_back(std::move(street));
        }
        // The copy reports the bytes it has written rather than a step per street: a step of its own would run
        // ahead of the section's length, and the progress would fall back when the section is placed. It holds
        // where the widths pass left it until the bytes catch up.
        if (i % 2 == 1)
            ReportProgressOnChange(std::max(progress, offset + written));
    }
    if (!subsection.items.empty()) {
        subsection.descriptor = MakePrefixDescriptor(static_cast<std::uint32_t>(kept.size()), 4, 4);
        subsections_.push_back(std::move(subsection));
        if (running != 0)
            prefixCounts.push_back(running);
        const std::uint32_t position = static_cast<std::uint32_t>(subsections_.size());
        if (kind == 6)
            stateCounts_ = prefixCounts;
        if (kind == 7)
            countryCounts_ = prefixCounts;
        const std::uint32_t shift = kind == 2 ? 2 : kind == 6 ? 13 : 18;
        out_.SetFlags(section, out_.Flags(section) | position << shift);
    }
    return written;
}

std::uint32_t Work_t::MeasurePartialNames(const std::vector<std::uint32_t>& kept, std::uint32_t* u, std::uint32_t* l,
                                          std::uint32_t* progress)
{
    *u = 0;
    *l = 0;
    std::uint32_t mostPrefixes = 0;
    std::uint32_t mostSuffixes = 0;
    std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> group;
    std::string previousBase;
    std::uint32_t previousString = None;
    auto close = [&] {
        for (const auto& [base, forms] : group) {
            mostPrefixes = std::max<std::uint32_t>(mostPrefixes, static_cast<std::uint32_t>(forms.first.size()));
            mostSuffixes = std::max<std::uint32_t>(mostSuffixes, static_cast<std::uint32_t>(forms.second.size()));
        }
        group.clear();
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        MDB_mdr_street_type record;
        if (MDB_read_mdr_street(&d_, &record, kept[i]) != MDB_ok)
            return 0;
        if (i % 2 == 1) {
            *progress += 8;
            ReportProgressOnChange(*progress);
        }
        if (i > 0 && record.string == previousString)
            continue;
        previousString = record.string;
        const std::string base = StreetText(record, Base);
        if (!group.empty() && Compare(base, previousBase) != 0)
            close();
        previousBase = base;
        auto& forms = group[base];
        forms.first.insert(StreetText(record, Whole));
        forms.second.insert(StreetText(record, Suffix));
    }
    close();
    const std::uint32_t low = BitLength(mostPrefixes);
    const std::uint32_t bits = low + BitLength(mostSuffixes) + 1;
    if (bits > 32)
        return 1;
    *l = low;
    *u = (bits + 7) / 8;
    return 0;
}

using City_t = CityRecord_t;

std::uint32_t Work_t::WriteStreetRecords(const std::vector<StreetRecord_t>& streets, std::uint32_t offset,
                                         std::uint32_t valueWidth)
{
    const std::uint32_t recordSize = out_.RecordSize(7);
    const bool prefixBytes = in_.Flags(7) & 0x20;
    std::vector<std::uint8_t> record(recordSize);
    std::uint32_t written = 0;
    for (const auto& street : streets) {
        std::fill(record.begin(), record.end(), std::uint8_t{0});
        std::uint32_t at = 0;
        auto put = [&](std::uint32_t value, std::uint32_t width) {
            Assert(at + width <= record.size());
            for (std::uint32_t b = 0; b < width; ++b)
                record[at++] = static_cast<std::uint8_t>(value >> (8 * b));
        };
        put(street.mapNumber, outW_);
        put(street.label, 3);
        if (prefixBytes)
            put(street.prefixByte, 1);
        put(street.value, valueWidth);
        WriteOutput(offset + written, record.data(), recordSize);
        written += recordSize;
    }
    return written;
}

std::uint32_t Work_t::WriteCityRecords(const std::vector<CityRecord_t>& cities, std::uint32_t offset,
                                       std::uint32_t cityWidth)
{
    const std::uint32_t w = w20_;
    Assert(outW_ <= 4 && cityWidth <= 4 && w <= 4);
    const std::uint32_t recordSize = outW_ + cityWidth + 3 + w;
    std::uint32_t written = 0;
    for (const auto& c : cities) {
        WriteNumber(offset + written, c.mapNumber, outW_);
        WriteNumber(offset + written + outW_, c.city, cityWidth);
        WriteNumber(offset + written + outW_ + cityWidth, c.label, 3);
        WriteNumber(offset + written + outW_ + cityWidth + 3, c.start, w);
        written += recordSize;
    }
    return written;
}

std::uint32_t Work_t::TrimCities(std::uint32_t offset)
{
    const std::uint32_t f5 = in_.Flags(5);
    if (!(f5 & 8))
        throw Assert_t{fmt::format("The flags {:#x} of section 5 give the cities no text", f5)};
    std::uint32_t flags = out_.Flags(5) | 0x10;
    std::vector<std::uint32_t> kept;
    ReadMapReferenceList(kept, 3);
    const std::uint32_t w = w20_;
    if (w == 0)
        flags &= ~0x100u;
    const std::uint32_t cityBytes = (f5 & 3) + 1;
    const std::uint32_t recordSize = outW_ + w + cityBytes + 3;
    out_.SetRecordSize(5, recordSize);
    cityNumbers_.clear();
    const bool pointsByIndex = out_.Flags(11) & 0x10;
    const std::uint32_t size = in_.RecordSize(5);
    if (size < inW_ + cityBytes + 3 && !kept.empty())
        throw Assert_t{fmt::format("Section 5 has records of {} bytes, fewer than the {} that its fields take", size,
                                   inW_ + cityBytes + 3)};
    std::vector<std::uint8_t> raw(size);

    Subsection_t subsection;
    subsection.kind = 5;
    std::vector<City_t> pending;
    std::uint32_t written = 0;
    std::size_t cursor = 0;
    struct Names_t {
        std::uint32_t city = None, state = None, country = None;
        bool operator==(const Names_t&) const = default;
    } previous;
    auto flush = [&](std::uint32_t nextStart) {
        // A start of 0 names no street: a next city without streets shares no list with the pending ones, which
        // may then hold a city with streets beside one without, and are written as they stand.
        if (!pending.empty() && pending.front().start == nextStart && nextStart != 0) {
            for (auto& c : pending) {
                Assert(c.start == nextStart);
                c.start = 0;
            }
        }
        written += WriteCityRecords(pending, offset + written, cityBytes);
        pending.clear();
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::uint32_t n = kept[i];
        MDB_mdr_city_type record;
        if (MDB_read_mdr_city(&d_, &record, n) != MDB_ok)
            ThrowUnreadable(5, n);
        ReadInput(in_.Offset(5) + (n - 1) * size, raw.data(), size);
        if (in_.Length(20) != 0)
            streetStarts_.push_back(record.linkA);
        City_t city;
        city.mapNumber = NewMapNumber(record.mapIndex);
        for (std::uint32_t b = 0; b < cityBytes; ++b)
            city.city |= std::uint32_t{raw[inW_ + b]} << (8 * b);
        cityNumbers_[n] = pointsByIndex ? static_cast<std::uint32_t>(i) + 1 : record.city;
        Names_t names;
        if (f5 & 4) {
            if (MDB_get_index_city_names(&d_, record.mapIndex, n, &names.city, &names.state, &names.country, true) !=
                MDB_ok)
                ThrowNameNotFound("city", n, record.mapIndex);
        } else {
            // Without state numbers the city's name is all that places it.
            names = {record.string, 0, 0};
        }
        if (!sortSwitch_) {
            const std::string key = Prefix(StringText(record.string), 2);
            if (i == 0 || Compare(key, subsection.items.back().prefix) != 0)
                subsection.items.push_back({key, static_cast<std::uint32_t>(i) + 1});
        }
        if (f5 & 0x100) {
            city.start = 0;
            if (record.linkA != 0) {
                while (cursor < kept20_.size() && kept20_[cursor] < record.linkA)
                    ++cursor;
                if (cursor < kept20_.size())
                    city.start = static_cast<std::uint32_t>(cursor) + 1;
            }
        }
        city.label = record.label & 0x3FFFFF;
        if (!(names == previous)) {
            city.label |= 0x800000;
            const auto number = static_cast<std::uint32_t>(i) + 1;
            if (!switch22_)
                countryCities_.emplace(PlaceKey_t{names.country, 0}, number);
            if (!switch21_)
                statePairs_.emplace(PlaceKey_t{names.country, names.state}, number);
            flush(city.start);
        }
        previous = names;
        pending.push_back(city);
    }
    flush(None);
    if (!subsection.items.empty()) {
        subsection.descriptor = MakePrefixDescriptor(static_cast<std::uint32_t>(kept.size()), 2, 2);
        subsections_.push_back(std::move(subsection));
        flags |= static_cast<std::uint32_t>(subsections_.size()) << 5;
    }
    out_.SetFlags(5, flags);
    return written;
}

} // namespace mdr::impl
