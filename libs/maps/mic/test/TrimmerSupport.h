#pragma once

// What the search index trimmer's tests share: fields of index bytes, an index opened as a family's, a trim to a
// file, and the entries and sections of an index.

#include "mic/mdr/Trimmer.h"
#include "mic/mdr/impl/Work.h"

#include "glo/win/Path.h"
#include "mdb/Mdr.h"
#include "mdb/testing/Mdr.h"
#include "mpl/MapsDatabase.h"
#include "mpl_access/IndexedMap.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace mdr::trimming {

inline std::uint32_t Get(const std::string& bytes, std::size_t at, std::uint32_t width)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i)
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

inline void Put(std::string& bytes, std::size_t at, std::uint32_t value, std::uint32_t width)
{
    for (std::uint32_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

/// A family index of `maps` maps; map m has a city, a street and `points` points of interest, named so that the
/// maps' entries interleave in name order.
inline mapfixture::Mdr_t Family(std::uint32_t maps, std::uint32_t points = 1)
{
    mapfixture::Mdr_t mdr;
    mdr.headerLength = 708;
    for (std::uint32_t m = 1; m <= maps; ++m) {
        mdr.mapIds.push_back(0x70000 + m);
        const std::string n = std::to_string(1000 + m);
        mdr.cities.push_back({m, static_cast<std::uint16_t>(m), 0x100 + m, "CITY " + n});
        mdr.streets.push_back({m, 0x2000 + m, "STREET " + n});
        for (std::uint32_t p = 0; p < points; ++p)
            mdr.points.push_back({m, 1, static_cast<std::uint8_t>(p + 1), 0x2A, 0x4000 + m * 256 + p,
                                  "POINT " + std::to_string(100000 + p * 1000 + m)});
    }
    return mdr;
}

/// Gives the index a type index of one type that all its points have, as a product's index carries one.
inline std::string WithTypeIndex(std::string bytes)
{
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes += std::string("\x01\x01", 2);
    Put(bytes, 0x8D, at, 4);
    Put(bytes, 0x91, 2, 4);
    Put(bytes, 0x95, 2, 2);
    Put(bytes, 0x97, 0, 4);
    return bytes;
}

struct Index_t {
    explicit Index_t(std::string bytes) : database(std::make_shared<mpl::MemoryMapsDatabase_t>(true, 512))
    {
        database->Add("00000007.MDR", std::move(bytes));
        directory = std::make_unique<mpl::MapDirectory_t>(7, mpl::MapsDatabase_t{database}, "00000007");
    }

    std::shared_ptr<mpl::MemoryMapsDatabase_t> database;
    std::unique_ptr<mpl::MapDirectory_t> directory;
};

inline std::string Trim(const std::string& input, const std::vector<std::uint32_t>& ids,
                        ProgressCallback_t callback = nullptr, void* context = nullptr)
{
    Index_t index{input};
    const auto path = support::MakeFolder() / "00000007.MDR";
    trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), ids, callback, context);
    return support::ReadFile(path);
}

/// (map id, label) of every city, street and point of an index.
using Entries_t = std::multiset<std::tuple<char, std::uint32_t, std::uint32_t>>;

inline Entries_t EntriesOf(mpl::MapDirectory_t& d)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < d.sections[1].count; ++i) {
        std::uint32_t id = 0;
        EXPECT_EQ(mpl::MdbFileRead(
                      d.file, static_cast<std::int32_t>(d.sections[1].offset + i * d.sections[1].recordSize), &id, 4),
                  0);
        ids.push_back(id);
    }
    auto idOf = [&](std::uint32_t mapIndex) {
        EXPECT_GE(mapIndex, 1u);
        EXPECT_LE(mapIndex, ids.size());
        return mapIndex >= 1 && mapIndex <= ids.size() ? ids[mapIndex - 1] : 0;
    };
    Entries_t entries;
    for (std::uint32_t i = 1; i <= d.sections[5].count; ++i) {
        MDB_mdr_city_type city;
        EXPECT_EQ(MDB_read_mdr_city(&d, &city, i), MDB_ok);
        entries.emplace('c', idOf(city.mapIndex), city.label & 0x3FFFFF);
    }
    for (std::uint32_t i = 1; i <= d.sections[7].count; ++i) {
        MDB_mdr_street_type street;
        EXPECT_EQ(MDB_read_mdr_street(&d, &street, i), MDB_ok);
        entries.emplace('s', idOf(street.mapIndex), street.label & 0x3FFFFF);
    }
    for (std::uint32_t i = 1; i <= d.sections[11].count; ++i) {
        MDB_mdr_poi_type poi;
        EXPECT_EQ(MDB_read_mdr_poi(&d, &poi, i), MDB_ok);
        entries.emplace('p', idOf(poi.mapIndex), poi.label);
    }
    return entries;
}

/// Every section lies inside the file behind the header, and no two overlap.
inline void ExpectSectionsApart(const std::string& bytes)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    impl::Header_t header;
    std::copy_n(bytes.begin(), impl::HeaderSize, header.bytes.begin());
    for (int k = 1; k <= 43; ++k) {
        std::uint32_t length = header.Length(k);
        if (k >= 35 && k <= 38)
            length = (length + 7) / 8;
        if (length != 0)
            spans.emplace_back(header.Offset(k), length);
    }
    std::sort(spans.begin(), spans.end());
    std::uint64_t end = impl::HeaderSize;
    for (const auto& [offset, length] : spans) {
        EXPECT_GE(offset, end);
        end = std::uint64_t{offset} + length;
    }
    EXPECT_LE(end, bytes.size());
}

} // namespace mdr::trimming
