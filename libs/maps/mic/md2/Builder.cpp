// The secondary index, written from the search index through the engine's readers: a header of 236 bytes, then
// each section behind the one before. Its names are the engine's texts, as single bytes in the index's code page,
// each character mapped through the sort description; prefixes are their first three bytes once separators are
// removed.

#include "mic/md2/Builder.h"

#include "glo/Encoding.h"
#include "glo/bin/fstream.h"
#include "mdb/Arith.h"
#include "mdb/Mdr.h"
#include "mdb/Sort.h"
#include "mic/mdr/Exception.h"
#include "mic/utl/ScratchFile.h"
#include "mpl/MdbFile.h"
#include "mpl_access/IndexedMap.h"

#include <array>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace md2 {

namespace {

constexpr std::uint32_t HeaderSize = 236;
constexpr std::uint32_t None = 0xFFFFFFFF;
constexpr std::uint32_t BigCity = 2500;        ///< streets from which a city gets prefixes of its own
constexpr std::uint32_t Mapped = 0x900000;     ///< single bytes, mapped through the sort description
constexpr std::uint32_t MappedBase = 0x900006; ///< the same of a street's base form
constexpr std::uint32_t NameChange = 0x800000; ///< a record whose name differs from the one before

struct Prefix_t {
    std::array<char, 3> key{};
    std::uint32_t number = 0;
};

class Output_t {
public:
    std::vector<std::uint8_t> bytes;

    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes.size()); }
    void Number(std::uint32_t value, std::uint32_t width)
    {
        for (std::uint32_t i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Put(std::uint32_t at, std::uint32_t value, std::uint32_t width)
    {
        for (std::uint32_t i = 0; i < width; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Append(const void* data, std::uint32_t count)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
};

class Build_t {
public:
    Build_t(MDB_map_directory_type& d, mdr::ProgressCallback_t callback, void* context)
        : d_(d), callback_(callback), context_(context)
    {
        noStrings_ = d_.sections[15].size == 0;
        // Counts of the header size the tables below: each must fit in the file. A count that a damaged header gives
        // past the file's end would have the passes below read and count records that are not there.
        const std::int32_t fileSize = mpl::MdbFileSeek(d_.file, 0, 2);
        for (const int k : {1, 5, 7, 11, 20, 21, 22, 28, 29}) {
            const auto& s = d_.sections[k];
            if (fileSize < 0 || s.offset + std::uint64_t{s.count} * s.recordSize > static_cast<std::uint64_t>(fileSize))
                throw mdr::Exception_t{
                    fmt::format("Section {} of the trimmed index, {} records of {} bytes from offset "
                                "{}, passes the end of its {} bytes",
                                k, s.count, s.recordSize, s.offset, fileSize)};
        }
        total_ = Count(20) + Count(7) + Count(21) + Count(22);
        if (d_.sections[20].flags & 0x40000)
            total_ += 2 * (Count(21) ? Count(21) : Count(22));
    }

    std::vector<std::uint8_t> Run()
    {
        if (callback_ && !callback_(0, context_))
            throw mdr::Exception_t{"User Cancellation"};
        lastPercent_ = 0;
        out_.bytes.assign(HeaderSize, 0);
        out_.Put(0, HeaderSize, 2);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        mdr::Assert(localtime_r(&now, &local) != nullptr);
        out_.Put(4, static_cast<std::uint32_t>(local.tm_year + 1900), 2);
        out_.bytes[6] = static_cast<std::uint8_t>(local.tm_mon + 1);
        out_.bytes[7] = static_cast<std::uint8_t>(local.tm_mday);
        out_.bytes[8] = static_cast<std::uint8_t>(local.tm_hour);
        out_.bytes[9] = static_cast<std::uint8_t>(local.tm_min);
        out_.bytes[10] = static_cast<std::uint8_t>(local.tm_sec);
        std::memcpy(out_.bytes.data() + 0x5B, "000-00000-00", 13);
        out_.Put(0x68, 2, 2);
        out_.Put(0x6A, 0, 2);

        WriteMapList();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> cities;
        std::vector<Prefix_t> cityNames;
        std::vector<Prefix_t> bigCityStreets;
        Describe(0x27, CityTable(cities, cityNames, bigCityStreets));
        {
            const std::uint32_t at = out_.Size();
            for (const auto& [first, prefixes] : cities) {
                out_.Number(first, 4);
                out_.Number(prefixes, 4);
            }
            Describe(0x4B, {at, out_.Size() - at}, 8, 3);
        }
        Describe(0x6C, WritePrefixes(bigCityStreets), 7, 3);
        std::vector<std::uint32_t> states;
        std::vector<Prefix_t> stateStreets;
        Describe(0x33, LevelTable(28, 21, 2, states, stateStreets));
        if (states.size() != Count(28))
            throw mdr::Exception_t{"The number of MD2 states does not match the number of MDR states"};
        std::vector<std::uint32_t> countries;
        std::vector<Prefix_t> countryStreets;
        Describe(0x3F, LevelTable(29, 22, 3, countries, countryStreets));
        if (countries.size() != Count(29))
            throw mdr::Exception_t{"The number of MD2 countries does not match the number of MDR countries"};
        if (!noStrings_) {
            Describe(0x7C, WriteNumbers(states), 4, 2);
            Describe(0x9C, WritePrefixes(stateStreets), 7, 3);
            Describe(0x8C, WriteNumbers(countries), 4, 2);
            Describe(0xAC, WritePrefixes(countryStreets), 7, 3);
            Describe(0xBC, WritePrefixes(cityNames), 7, 3);
            WritePointNames();
        }
        return std::move(out_.bytes);
    }

private:
    struct Span_t {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    std::uint32_t Count(int k) const { return d_.sections[k].count; }

    void Describe(std::uint32_t at, Span_t span, std::uint32_t recordSize = 0, std::uint32_t flags = 0)
    {
        out_.Put(at, span.offset, 4);
        out_.Put(at + 4, span.length, 4);
        if (at == 0x27 || at == 0x33 || at == 0x3F) {
            out_.Put(at + 8, 0, 4);
            return;
        }
        out_.Put(at + 8, recordSize, 4);
        out_.Put(at + 12, flags, 4);
    }

    void WriteMapList()
    {
        const auto& s = d_.sections[1];
        const std::uint32_t at = out_.Size();
        for (std::uint32_t i = 0; i < s.count; ++i) {
            std::uint8_t id[4];
            // A list cut short would give the unit maps without their numbers.
            if (mpl::MdbFileRead(d_.file, static_cast<std::int32_t>(s.offset + i * s.recordSize), id, 4) != 0)
                throw mdr::Exception_t{fmt::format("Cannot read map {} of the trimmed index's map list", i + 1)};
            out_.Append(id, 4);
        }
        Describe(0x0B, {at, out_.Size() - at}, 4, noStrings_ ? 1 : 0);
    }

    Span_t WriteNumbers(const std::vector<std::uint32_t>& numbers)
    {
        const std::uint32_t at = out_.Size();
        for (const auto n : numbers)
            out_.Number(n, 4);
        return {at, out_.Size() - at};
    }

    Span_t WritePrefixes(const std::vector<Prefix_t>& prefixes)
    {
        const std::uint32_t at = out_.Size();
        for (const auto& p : prefixes) {
            out_.Append(p.key.data(), 3);
            out_.Number(p.number, 4);
        }
        return {at, out_.Size() - at};
    }

    void Count()
    {
        ++done_;
        // Packed lists by city walk the ranges that the engine gives, which may count more records than the total
        // does: the percentage stops at 100, and a total of 0 is done from the start.
        const auto percent = static_cast<std::uint32_t>(total_ ? std::uint64_t{done_} * 100 / total_ : 100);
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            if (callback_ && !callback_(static_cast<std::uint8_t>(std::min(percent, 100u)), context_))
                throw mdr::Exception_t{"User Cancellation"};
        }
    }

    static std::array<char, 3> Key(std::string text)
    {
        MDB_remove_separators(text.data());
        std::array<char, 3> key{};
        for (std::size_t i = 0; i < 3 && text[i] != 0; ++i)
            key[i] = text[i];
        return key;
    }

    static void AddPrefix(std::vector<Prefix_t>& list, std::array<char, 3>& last, const std::string& name,
                          std::uint32_t number)
    {
        const auto key = Key(name);
        if (key[0] == 0)
            return;
        if (!list.empty() && key == last)
            return;
        list.push_back({key, number});
        last = key;
    }

    /// The street's base form, or empty when it cannot be read.
    bool StreetName(std::uint32_t kind, std::uint32_t c, std::string* name, bool* changes)
    {
        MDB_mdr_street_type street;
        if (MDB_read_mdr_street_by_kind(&d_, &street, c, kind, false, nullptr) != MDB_ok)
            return false;
        *changes = street.label & NameChange;
        char buffer[151] = {};
        if (MDB_get_mdr_record_label(&d_, &street, 8, buffer, sizeof buffer, MappedBase) != MDB_ok)
            return false;
        *name = buffer;
        return true;
    }

    bool Differs(const std::string& a, const std::string& b) const
    {
        return MDB_collate_compare(&d_.sort, a.c_str(), b.c_str(), 0xFFFFFFFF, 0) != 0;
    }

    Span_t CityTable(std::vector<std::pair<std::uint32_t, std::uint32_t>>& records, std::vector<Prefix_t>& names,
                     std::vector<Prefix_t>& bigStreets)
    {
        const std::uint32_t f5 = d_.sections[5].flags;
        const std::uint32_t f20 = d_.sections[20].flags;
        const std::uint32_t streets = Count(20);
        const std::uint32_t cities = Count(5);
        std::vector<std::uint32_t> starts(cities + 1, 0);
        std::vector<MDB_mdr_city_type> read(f20 & 0x40000 ? cities + 1 : 0);
        for (std::uint32_t i = 1; i <= cities; ++i) {
            MDB_mdr_city_type city;
            if (MDB_read_mdr_city(&d_, &city, i) != MDB_ok)
                throw mdr::Exception_t{i == 1 ? "Error fetching first city record" : "Error indexing city lloc table"};
            starts[i] = city.linkA;
            if (!read.empty())
                read[i] = city;
            if (!noStrings_ && (!(f5 & 0x10) || (city.label & NameChange))) {
                char buffer[151] = {};
                if (MDB_get_mdr_record_label(&d_, &city, 1, buffer, sizeof buffer, Mapped) != MDB_ok)
                    throw mdr::Exception_t{"Error indexing city lloc table"};
                AddPrefix(names, lastCityKey_, buffer, i - 1);
            }
        }
        std::vector<std::uint8_t> bits;
        std::uint32_t put = 0;
        auto bit = [&](bool one) {
            if (put % 8 == 0)
                bits.push_back(0);
            if (one)
                bits.back() |= static_cast<std::uint8_t>(1u << (put % 8));
            ++put;
        };
        if (f20 & 0x40000) {
            // Packed lists are bytes that hold numbers, and their header counts no records that the bits could be
            // held against: the bits are those of the ranges that the engine gives, so their number goes unchecked.
            PackedCityLists(read, records, bigStreets, bit);
            const std::uint32_t at = out_.Size();
            out_.Append(bits.data(), static_cast<std::uint32_t>(bits.size()));
            return {at, out_.Size() - at};
        }
        std::string previous;
        std::array<char, 3> lastKey{};
        std::uint32_t next = 1; // the first street-list record not yet given its bit
        auto walk = [&](std::uint32_t end, std::uint32_t cityFirst, bool big) {
            for (; next < end; ++next) {
                std::string name;
                bool changes = false;
                bool read = false;
                if (!(f20 & 2)) {
                    read = StreetName(1, next, &name, &changes);
                    if (!read)
                        throw mdr::Exception_t{"Error indexing city lloc table"};
                } else {
                    MDB_mdr_street_type street;
                    if (MDB_read_mdr_street_by_kind(&d_, &street, next, 1, false, nullptr) != MDB_ok)
                        throw mdr::Exception_t{"Error indexing city lloc table"};
                    if (street.label & NameChange) {
                        read = StreetName(1, next, &name, &changes);
                        if (!read)
                            throw mdr::Exception_t{"Error indexing city lloc table"};
                    }
                }
                const bool one = read && Differs(name, previous);
                if (read)
                    previous = name;
                bit(one);
                if (one && big)
                    AddPrefix(bigStreets, lastKey, name, next - cityFirst);
                Count();
            }
        };
        for (std::uint32_t i = 1; i <= cities; ++i) {
            const std::uint32_t first = starts[i];
            std::uint32_t end = first;
            if (first != 0) {
                end = streets + 1;
                for (std::uint32_t j = i + 1; j <= cities; ++j)
                    if (starts[j] != 0) {
                        end = starts[j];
                        break;
                    }
            }
            if (first == 0 || end <= first || first > streets) {
                records.emplace_back(None, None);
                continue;
            }
            // A city that starts inside the streets of the one before would give some of them a second bit.
            if (first < next)
                throw mdr::Exception_t{"Unexpected number of body change bits"};
            walk(first, 1, false);
            const bool big = end - first >= BigCity;
            records.emplace_back(first - 1, big ? static_cast<std::uint32_t>(bigStreets.size()) : None);
            // A big city's prefixes begin at its own first street, which is where its record points, even where
            // that street repeats the last key of the big city before.
            lastKey = {};
            walk(end, 1, big);
        }
        walk(streets + 1, 1, false);
        if (put != streets)
            throw mdr::Exception_t{"Unexpected number of body change bits"};
        if (records.size() != cities)
            throw mdr::Exception_t{"The number of MD2 cities does not match the number of MDR cities"};
        const std::uint32_t at = out_.Size();
        out_.Append(bits.data(), static_cast<std::uint32_t>(bits.size()));
        return {at, out_.Size() - at};
    }

    /// Street lists by city packed as numbers into the name level's street list: each list is read through the
    /// engine's range of the city that begins it. A city that repeats the names of the one before it, or that is
    /// another record of a primary city, shares that city's list, and so its record.
    template <typename Bit>
    void PackedCityLists(const std::vector<MDB_mdr_city_type>& cities,
                         std::vector<std::pair<std::uint32_t, std::uint32_t>>& records,
                         std::vector<Prefix_t>& bigStreets, Bit& bit)
    {
        const auto count = static_cast<std::uint32_t>(cities.size() - 1);
        std::vector<std::uint32_t> owner(count + 1, 0);
        records.assign(count, {None, None});
        std::string previous;
        std::uint32_t position = 0; // list records walked before this one
        std::uint32_t current = 0;
        for (std::uint32_t i = 1; i <= count; ++i) {
            const auto& city = cities[i];
            if (!city.canonical)
                continue;
            if ((city.label & NameChange) || current == 0)
                current = i;
            owner[i] = current;
            if (current != i)
                continue;
            MDB_street_range_type range;
            if (MDB_get_city_street_range(&d_, i, &range) != MDB_ok)
                throw mdr::Exception_t{"Error indexing city lloc table"};
            if (range.count == 0)
                continue;
            const bool big = range.count >= BigCity;
            records[i - 1] = {position, big ? static_cast<std::uint32_t>(bigStreets.size()) : None};
            std::array<char, 3> lastKey{};
            for (std::uint32_t e = 1; e <= range.count; ++e) {
                MDB_mdr_street_type street;
                char buffer[151] = {};
                if (MDB_read_mdr_street_by_kind(&d_, &street, e, 1, true, &range) != MDB_ok ||
                    MDB_get_mdr_record_label(&d_, &street, 8, buffer, sizeof buffer, MappedBase) != MDB_ok)
                    throw mdr::Exception_t{"Error indexing city lloc table"};
                const std::string name = buffer;
                const bool one = Differs(name, previous);
                previous = name;
                bit(one);
                if (one && big)
                    AddPrefix(bigStreets, lastKey, name, e - 1);
                ++position;
                Count();
            }
        }
        for (std::uint32_t i = 1; i <= count; ++i) {
            const std::uint32_t primary = cities[i].canonical ? i : cities[i].canonicalIndex;
            if (primary >= 1 && primary <= count && owner[primary] != 0)
                records[i - 1] = records[owner[primary] - 1];
        }
    }

    Span_t LevelTable(int indexSection, int streetSection, std::uint32_t kind, std::vector<std::uint32_t>& records,
                      std::vector<Prefix_t>& prefixes)
    {
        const bool state = indexSection == 28;
        const std::uint32_t count = Count(indexSection);
        std::vector<std::uint32_t> firsts(count, 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            MDB_mdr_place_type place;
            const auto status =
                state ? MDB_read_mdr_region(&d_, &place, i + 1) : MDB_read_mdr_country(&d_, &place, i + 1);
            if (status != MDB_ok) {
                if (i == 0)
                    throw mdr::Exception_t{state ? "Error fetching first state record"
                                                 : "Error fetching first country record"};
                throw mdr::Exception_t{state ? "Error indexing state lloc table" : "Error indexing country lloc table"};
            }
            firsts[i] = place.streets;
        }
        std::uint32_t k = 0;
        while (k < count && firsts[k] == 0) {
            records.push_back(None);
            ++k;
        }
        const std::uint32_t streets = Count(streetSection);
        const std::uint32_t flags = d_.sections[streetSection].flags;
        std::vector<std::uint8_t> bits;
        std::uint32_t put = 0;
        std::string previous;
        std::array<char, 3> lastKey{};
        for (std::uint32_t c = 1; c <= streets; ++c) {
            std::string name;
            bool changes = false;
            bool read = false;
            MDB_mdr_street_type street;
            if (MDB_read_mdr_street_by_kind(&d_, &street, c, kind, false, nullptr) != MDB_ok)
                throw mdr::Exception_t{state ? "Error indexing state lloc table" : "Error indexing country lloc table"};
            if (!(flags & 2) || (street.label & NameChange)) {
                read = StreetName(kind, c, &name, &changes);
                if (!read)
                    throw mdr::Exception_t{state ? "Error indexing state lloc table"
                                                 : "Error indexing country lloc table"};
            }
            bool one = false;
            if (k < count && c == firsts[k]) {
                // Index records that give the same first record all start there, the earlier ones with no street
                // of their own: each still gets its record, so that there is one for every index record.
                while (k < count && c == firsts[k]) {
                    records.push_back(static_cast<std::uint32_t>(prefixes.size()));
                    ++k;
                    while (k < count && firsts[k] == 0) {
                        records.push_back(None);
                        ++k;
                    }
                }
                one = true;
            } else {
                one = read && Differs(name, previous);
            }
            if (read)
                previous = name;
            if (put % 8 == 0)
                bits.push_back(0);
            if (one)
                bits.back() |= static_cast<std::uint8_t>(1u << (put % 8));
            ++put;
            if (one && !noStrings_ && read)
                AddPrefix(prefixes, lastKey, name, c - 1);
            Count();
        }
        if (put != streets)
            throw mdr::Exception_t{"Unexpected number of body change bits"};
        const std::uint32_t at = out_.Size();
        out_.Append(bits.data(), static_cast<std::uint32_t>(bits.size()));
        return {at, out_.Size() - at};
    }

    void WritePointNames()
    {
        const std::uint32_t at = out_.Size();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
        std::uint32_t previous = None;
        // A point or name that cannot be read ends the names there; their index, which would lack the rest, is then
        // left out, and the names written so far stand without it.
        bool failed = false;
        for (std::uint32_t i = 1; i <= Count(11); ++i) {
            MDB_mdr_poi_type poi;
            if (MDB_read_mdr_poi_chain(&d_, &poi, i, true) != MDB_ok) {
                failed = true;
                break;
            }
            if (poi.string == previous)
                continue;
            previous = poi.string;
            char buffer[151] = {};
            if (MDB_get_mdr_record_label(&d_, &poi.string, 6, buffer, sizeof buffer, Mapped) != MDB_ok) {
                failed = true;
                break;
            }
            MDB_remove_separators(buffer);
            const auto length = static_cast<std::uint32_t>(std::strlen(buffer));
            if (length == 0)
                continue;
            index.emplace_back(out_.Size() - at, i);
            out_.Append(buffer, length);
        }
        out_.Put(0xCC, at, 4);
        out_.Put(0xD0, out_.Size() - at, 4);
        if (failed || index.empty())
            return;
        const std::uint32_t indexAt = out_.Size();
        for (const auto& [offset, number] : index) {
            out_.Number(offset, 4);
            out_.Number(number, 4);
        }
        out_.Put(0xDC, indexAt, 4);
        out_.Put(0xE0, out_.Size() - indexAt, 4);
        out_.Put(0xE4, 8, 4);
    }

    MDB_map_directory_type& d_;
    mdr::ProgressCallback_t callback_;
    void* context_;
    Output_t out_;
    bool noStrings_ = false;
    std::uint32_t total_ = 0;
    std::uint32_t done_ = 0;
    std::uint32_t lastPercent_ = None;
    std::array<char, 3> lastCityKey_{};
};

} // namespace

builder_t::builder_t(mpl::MapDirectory_t& directory) : directory_(directory)
{
    mdr::Assert(mpl::MdbFileIsOpen(directory_.file));
}

void builder_t::Build(const std::wstring& path, mdr::ProgressCallback_t callback, void* context)
{
    {
        bin::ofstream created{path};
        if (!created.IsOpen() || !created.Close())
            throw mdr::Assert_t{};
    }
    // The file is built in memory and written whole once its header holds the place of every section; a build that
    // fails leaves the empty file, which the caller leaves out of the image.
    const auto bytes = Build_t{directory_, callback, context}.Run();
    if (!UTL::WriteScratchFile(path, glo::ByteView_t{bytes.data(), bytes.size()}))
        throw mdr::Exception_t{"Cannot write the secondary search index to " +
                               glo::ToNarrow(path, glo::DefaultCodePage)};
}

} // namespace md2
