/*
 * Writes a search index of the second layout by checking how maps are spread over places, letting
 * WriteMdr turn a first-layout description into bytes, and then extending those bytes. Index_t
 * holds them from there on: new sections and per-map lists go on at the end, while their offsets
 * are patched into the header and map blocks already there. WriteMdr has to run first, because
 * names are looked up in the string table it wrote. Record numbers gathered while the name level
 * is written are used by the later sections and lists, so those blocks must keep their order.
 */
#include "mdb/testing/MdrV2.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace mapfixture {

namespace {

/// Bytes of a number as the engine sizes index fields: 1 for 0.
std::uint32_t Width(std::uint32_t n)
{
    return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4;
}

/// Binary digits of a value, 1 for 0 and 1.
std::uint32_t Bits(std::uint32_t n)
{
    std::uint32_t bits = 1;
    // The bound of 32 comes first because shifting a 32-bit value by 32 is undefined. For 4 the
    // loop stops at 3, as 4 >> 3 is 0.
    while (bits < 32 && (n >> bits) != 0)
        ++bits;
    return bits;
}

/// Where a section's descriptor lies in the header.
std::uint32_t Place(int k)
{
    // Descriptors are 14 bytes apart within each run, and the runs start at different offsets:
    // section 5 lies at 0x1D + 14 * 4 = 0x55. The formulas serve the sections written below; the
    // string table's descriptor is not reached through here, Text reads its offset at 0xDF.
    if (k <= 9)
        return 0x1D + 14u * (k - 1);
    if (k <= 14)
        return 0xA7 + 14u * (k - 11);
    if (k <= 29)
        return 0x102 + 14u * (k - 18);
    if (k <= 38)
        return 0x1D6 + 14u * (k - 32);
    return 0x284; // section 43
}

/// Bit fields appended least significant bit first.
class LsbBits_t {
public:
    void Put(std::uint32_t value, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i, ++bits_) {
            // A zero byte is added just when a bit starts a new one, so unused high bits of the
            // last byte stay 0. Put(1, 2) and then Put(2, 2) give the single byte 0x09.
            if (bits_ % 8 == 0)
                bytes_.push_back('\0');
            if (value >> i & 1)
                bytes_.back() = static_cast<char>(bytes_.back() | 1 << (bits_ % 8));
        }
    }
    std::uint32_t Bits() const { return bits_; }
    const std::string& Get() const { return bytes_; }

private:
    std::string bytes_;
    std::uint32_t bits_ = 0;
};

// Holds the whole index as one string in which every position is a file offset. Get and Put work
// on bytes that exist, little-endian, and throw std::out_of_range past the end; only Section and
// List make the string longer.
class Index_t {
public:
    explicit Index_t(std::string bytes) : bytes_(std::move(bytes)) {}

    std::uint32_t Get(std::size_t at, std::uint32_t width) const
    {
        std::uint32_t value = 0;
        // The cast to an unsigned byte keeps a char of 0x80 or more from being sign-extended into
        // the higher bytes.
        for (std::uint32_t i = 0; i < width; ++i)
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes_.at(at + i))} << (8 * i);
        return value;
    }
    void Put(std::size_t at, std::uint32_t value, std::uint32_t width)
    {
        for (std::uint32_t i = 0; i < width; ++i)
            bytes_.at(at + i) = static_cast<char>(value >> (8 * i));
    }
    /// The string offset of a name of the string table.
    std::uint32_t Text(const std::string& name) const
    {
        const std::uint32_t strings = Get(0xDF, 4);
        // The zero bytes on both sides make the match a whole name, not the tail or the start of a
        // longer one. The match begins at the zero before the name, hence the + 1 in the result.
        const auto at = bytes_.find('\0' + name + '\0', strings);
        if (at == std::string::npos)
            impl::Refuse("a name missing from the string table: " + name);
        return static_cast<std::uint32_t>(at + 1 - strings);
    }
    /// Appends a section and describes it; `length` in bits for the bit-packed sections.
    void Section(int k, const std::string& records, std::uint32_t length, std::uint32_t recordSize, std::uint32_t flags)
    {
        const std::uint32_t place = Place(k);
        // The current end becomes the section's start, so this has to be stored before the records
        // are appended.
        Put(place, static_cast<std::uint32_t>(bytes_.size()), 4);
        Put(place + 4, length, 4);
        // Section 43 has a record size of four bytes, which moves its flags to offset 12 and makes
        // its descriptor 16 bytes long; the others take 14.
        if (k == 43) {
            Put(place + 8, recordSize, 4);
            Put(place + 12, flags, 4);
        } else {
            Put(place + 8, recordSize, 2);
            Put(place + 10, flags, 4);
        }
        bytes_ += records;
    }
    void Section(int k, const std::string& records, std::uint32_t recordSize, std::uint32_t flags)
    {
        Section(k, records, static_cast<std::uint32_t>(records.size()), recordSize, flags);
    }
    /// Gives map `map` (from 1) a reference list at `at` of its block.
    void List(std::uint32_t map, std::uint32_t at, const std::vector<std::uint32_t>& records, std::uint32_t width)
    {
        // Section 1 has eight bytes a map, with the offset of the map's block in the second four:
        // map 3 is read at the section's start + 16 + 4.
        const std::uint32_t block = Get(Get(0x1D, 4) + (map - 1) * 8 + 4, 4);
        // List offsets count from the block, not from the file. The eight bytes at `at` are
        // overwritten in place, so the block must already have room for them.
        Put(block + at, static_cast<std::uint32_t>(bytes_.size()) - block, 4);
        Put(block + at + 4, static_cast<std::uint32_t>(records.size()), 4);
        impl::Bytes_t list;
        for (const std::uint32_t r : records)
            list.Sized(r, width);
        bytes_ += list.Get();
    }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

} // namespace

MdrV2Written_t WriteMdrV2(const MdrV2_t& mdr)
{
    const auto maps = static_cast<std::uint32_t>(mdr.mapIds.size());
    const auto places = static_cast<std::uint32_t>(mdr.places.size());
    // Place numbers from 1, by map from 1; 0 means that no place has claimed the map yet.
    std::vector<std::uint32_t> placeOf(maps + 1, 0);
    bool secondaries = false;
    for (std::uint32_t p = 0; p < places; ++p) {
        const std::uint32_t primary = mdr.places[p].primary;
        if (primary != 0) {
            // The named place must itself be primary, so other names cannot form chains: if place
            // 2 names place 1, place 3 may name 1 but not 2.
            if (primary > places || mdr.places[primary - 1].primary != 0)
                impl::Refuse("another name of no primary place");
            secondaries = true;
            continue;
        }
        // Only primary places claim maps, so a map can be listed under its place and under other
        // names of it as well.
        for (const std::uint32_t m : mdr.places[p].maps) {
            if (m == 0 || m > maps || placeOf[m] != 0)
                impl::Refuse("a map of no place or of two");
            placeOf[m] = p + 1;
        }
    }
    if (std::count(placeOf.begin() + 1, placeOf.end(), 0u) != 0)
        impl::Refuse("a map of no place");

    Mdr_t base;
    // The header must reach every descriptor filled in later. The last, section 43's, starts at
    // 0x284 (644) and ends at 660.
    base.headerLength = 708;
    base.mapIds = mdr.mapIds;
    MdrV2Written_t written;
    written.cityLabels.assign(maps + 1, 0);
    written.streetLabels.assign(maps + 1, 0);
    written.pointLabels.assign(maps + 1, 0);
    // Adding 1000 gives equal digit counts up to map 8999, so text order is map order; with bare
    // numbers "10" would sort before "2".
    auto number = [](std::uint32_t m) { return std::to_string(1000 + m); };
    for (std::uint32_t m = 1; m <= maps; ++m) {
        written.cityLabels[m] = 0x100 + m;
        // A short vector is allowed: with two elements, map 1 takes element 1 and map 2 falls back
        // to 0x2002.
        written.streetLabels[m] = m < mdr.streetLabels.size() ? mdr.streetLabels[m] : 0x2000 + m;
        if (m < mdr.moreStreetLabels.size() && !mdr.moreStreetLabels[m].empty())
            written.streetLabels[m] = mdr.moreStreetLabels[m].front();
        written.pointLabels[m] = 0x4000 + m * 256;
        base.cities.push_back({m, static_cast<std::uint16_t>(m), written.cityLabels[m], "CITY " + number(m)});
        base.streets.push_back({m, written.streetLabels[m], "STREET " + number(m)});
        if (mdr.points.empty())
            base.points.push_back({m, 1, 1, 0x2A, written.pointLabels[m], "POINT " + number(m)});
        const std::string& place = mdr.places[placeOf[m] - 1].name;
        if (mdr.states) {
            base.regions.push_back({m, 1, 1, place});
            base.countries.push_back({m, 1, "LAND"});
        } else {
            base.countries.push_back({m, 1, place});
        }
    }
    // Another name is the second place of its maps.
    for (const auto& place : mdr.places)
        if (place.primary != 0)
            for (const std::uint32_t m : place.maps) {
                // Number 2 within the map, as the map's own place took 1; the name records below
                // write the same numbers.
                if (mdr.states)
                    base.regions.push_back({m, 2, 1, place.name});
                else
                    base.countries.push_back({m, 2, place.name});
            }
    for (const MdrPoint_t& point : mdr.points) {
        if (point.mapIndex < 1 || point.mapIndex > maps)
            impl::Refuse("a point of a map that the list does not hold");
        base.points.push_back(point);
    }
    // All entries must be in `base` by now, as a name added later would not be in the string table
    // that Text searches.
    Index_t index{WriteMdr(base).bytes};
    const std::uint32_t mw = Width(maps);
    // The name level decides which of each pair of sections is filled: 21, 23, 28 and 37 for
    // states, 22, 24, 29 and 38 for countries.
    const int streetSection = mdr.states ? 21 : 22;
    const int otherStreets = mdr.states ? 22 : 21;
    const int nameSection = mdr.states ? 23 : 24;
    const int indexSection = mdr.states ? 28 : 29;
    const int linkSection = mdr.states ? 37 : 38;

    // The streets, names and cities of the name level, place by place; the first of each place.
    std::vector<std::uint32_t> levelStreet(maps + 1), firstStreet(places), firstName(places), firstLink(places);
    // Gives at least one label for every map, so each map has a street and a valid first street
    // number.
    auto labelsOf = [&](std::uint32_t m) {
        if (m < mdr.moreStreetLabels.size() && !mdr.moreStreetLabels[m].empty())
            return mdr.moreStreetLabels[m];
        return std::vector<std::uint32_t>{written.streetLabels[m]};
    };
    impl::Bytes_t streets, names;
    LsbBits_t links;
    const std::uint32_t linkBits = Bits(maps);
    std::uint32_t streetCount = 0, nameCount = 0, linkCount = 0;
    // Numbers from 1 run on across places. With maps 1 and 3 in place 1, map 2 in place 2 and two
    // labels for map 1, the streets are 1 and 2 for map 1, 3 for map 3 and 4 for map 2;
    // firstStreet is 1, 4 and firstName is 1, 3.
    for (std::uint32_t p = 0; p < places; ++p) {
        auto inPlace = mdr.places[p].maps;
        std::sort(inPlace.begin(), inPlace.end());
        firstName[p] = nameCount + 1;
        // Another name adds name records only. Its firstStreet and firstLink stay 0, and the index
        // record below puts the primary place's number in the street field.
        if (mdr.places[p].primary != 0) {
            for (const std::uint32_t m : inPlace) {
                ++nameCount;
                names.Sized(m, mw);
                names.U16(2);
                if (mdr.states)
                    names.U16(1);
                names.U24(index.Text(mdr.places[p].name));
            }
            continue;
        }
        firstStreet[p] = streetCount + 1;
        firstLink[p] = linkCount + 1;
        for (const std::uint32_t m : inPlace) {
            levelStreet[m] = streetCount + 1;
            for (const std::uint32_t label : labelsOf(m)) {
                ++streetCount;
                streets.Sized(m, mw);
                streets.U24(label);
                streets.U24(index.Text("STREET " + number(m)));
            }
            ++nameCount;
            names.Sized(m, mw);
            names.U16(1);
            if (mdr.states)
                names.U16(1);
            names.U24(index.Text(mdr.places[p].name));
            ++linkCount;
            links.Put(m, linkBits); // the city bit records are in map order
        }
    }
    index.Section(streetSection, streets.Get(), mw + 6, 0x1);
    index.Section(otherStreets, {}, 0, 0x800);
    // The size has to match the fields put above: map, two-byte number, three-byte string offset,
    // and two bytes more for states.
    index.Section(nameSection, names.Get(), mw + (mdr.states ? 7 : 5), 0);
    {
        // With other names each record has a flag byte, and the street field of another name holds its primary
        // record, as wide as the larger of the two counts.
        const std::uint32_t streetWidth = Width(secondaries ? std::max(streetCount, places) : streetCount);
        impl::Bytes_t records;
        for (std::uint32_t p = 0; p < places; ++p) {
            const std::uint32_t primary = mdr.places[p].primary;
            records.Sized(firstName[p], Width(nameCount));
            records.U24(index.Text(mdr.places[p].name));
            records.Sized(primary != 0 ? primary : firstStreet[p], streetWidth);
            if (secondaries)
                records.U8(primary != 0 ? 0x40 : 0xC0);
            // Width(maps) is enough because linkCount ends equal to `maps`: every map lies in
            // exactly one primary place.
            records.Sized(firstLink[p], Width(maps));
        }
        const std::uint32_t size = Width(nameCount) + 3 + streetWidth + (secondaries ? 1 : 0) + Width(maps);
        std::uint32_t flags = mdr.states ? 0x83 : 0x103;
        // The bit that goes with the flag byte differs by section, so the flags become 0xC3 for
        // states and 0x183 for countries.
        if (secondaries)
            flags |= mdr.states ? 0x40 : 0x80;
        index.Section(indexSection, records.Get(), size, flags);
    }
    index.Section(linkSection, links.Get(), links.Bits(), linkBits, 0);

    // The city bit records: map, city number, place; three bits that a reader skips.
    {
        const std::uint32_t mapBits = Bits(maps);
        const std::uint32_t placeBits = Bits(places);
        LsbBits_t cities;
        for (std::uint32_t m = 1; m <= maps; ++m) {
            cities.Put(m, mapBits);
            cities.Put(m, 8);
            cities.Put(placeOf[m], placeBits);
            cities.Put(5, 3);
        }
        // Length and record size are both in bits here: 3 maps in 2 places make records of 2 + 8 +
        // 2 + 3 = 15 bits, 45 in all, stored in 6 bytes.
        index.Section(36, cities.Get(), cities.Bits(), mapBits + 8 + placeBits + 3, mdr.states ? 7 : 0x27);
        // The number stored is m - 1, so the width follows the largest value, maps - 1: 4 maps
        // need 2 bits, not 3.
        const std::uint32_t cityBits = Bits(maps - 1);
        LsbBits_t values;
        for (std::uint32_t m = 1; m <= maps; ++m) {
            values.Put(m - 1, cityBits);
            values.Put(0x40 + m, 8);
        }
        index.Section(35, values.Get(), values.Bits(), cityBits + 8, 0);
    }

    // Cities with place, string, street list start and name-index number; their street lists by number.
    std::uint32_t listEntries = 0;
    // The total is needed before the first city is written, since it sets the width of every list
    // start.
    for (std::uint32_t m = 1; m <= maps; ++m)
        listEntries += static_cast<std::uint32_t>(labelsOf(m).size());
    std::vector<std::uint32_t> cityList(maps + 1);
    {
        const std::uint32_t startWidth = Width(listEntries);
        std::uint32_t start = 1;
        impl::Bytes_t cities, lists;
        for (std::uint32_t m = 1; m <= maps; ++m) {
            cities.Sized(m, mw);
            cities.U16(m);
            cities.U24(0x800000 | written.cityLabels[m]);
            cities.U16(mdr.states ? 1 : 0x4001);
            cities.U24(index.Text("CITY " + number(m)));
            cityList[m] = start;
            cities.Sized(start, startWidth);
            cities.Sized(placeOf[m], Width(places));
            const auto count = static_cast<std::uint32_t>(labelsOf(m).size());
            for (std::uint32_t i = 0; i < count; ++i)
                lists.Sized(levelStreet[m] + i, Width(streetCount));
            start += count;
        }
        // One term for each field put above, in the same order; a new field must be added in both
        // places.
        index.Section(5, cities.Get(), mw + 2 + 3 + 2 + 3 + startWidth + Width(places),
                      0x1 | 0x4 | 0x8 | 0x100 | 0x400);
        index.Section(20, lists.Get(), Width(streetCount), 0x20000);
    }
    // One type group that holds every point.
    index.Section(9, std::string("\x01\x01", 2), 2, 0);
    if (!mdr.countryPairs.empty()) {
        if (mdr.states)
            impl::Refuse("country pairs in an index of states");
        impl::Bytes_t pairs;
        for (const auto& [first, second] : mdr.countryPairs) {
            pairs.Sized(first, Width(places));
            pairs.Sized(second, Width(places));
        }
        index.Section(43, pairs.Get(), 2 * Width(places), 3);
    }
    for (std::uint32_t m = 1; m <= maps; ++m) {
        // The map's entries in the street lists by city, and in the streets of the name level.
        std::vector<std::uint32_t> listed(labelsOf(m).size());
        // A map's entries are consecutive in both lists, so its first number and its street count
        // give them all.
        std::iota(listed.begin(), listed.end(), cityList[m]);
        index.List(m, 38, listed, Width(listEntries));
        std::vector<std::uint32_t> ofMap(listed.size());
        std::iota(ofMap.begin(), ofMap.end(), levelStreet[m]);
        index.List(m, mdr.states ? 46 : 54, ofMap, Width(streetCount));
        // The braces make a list of the one number m, not a vector of m zeros.
        index.List(m, 62, {m}, Width(maps));
    }
    // Offset 10 of this descriptor is its flags field, so the flags that WriteMdr stored are
    // replaced, not added to.
    index.Put(Place(1) + 10, 0x3, 4); // per-map blocks, second layout
    written.bytes = std::move(index.Bytes());
    return written;
}

} // namespace mapfixture
