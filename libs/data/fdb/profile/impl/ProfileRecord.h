#pragma once

#include "fdb/Exception.h"
#include "fdb/profile/UserProfileActivities.h"
#include "fdb/stream/Record.h"
#include "ftx/CalorieBurnData.h"

#include <fmt/xchar.h>

#include <cstdint>
#include <vector>

// What the stream records of the profile's classes share. Readers raise BadStream_t.

namespace fdb {

/// The data versions at which the records gained something.
namespace profile_version {
inline constexpr std::uint16_t ZoneTypes = 108;
inline constexpr std::uint16_t SportAndCalories = 110;
inline constexpr std::uint16_t BikesAndPower = 112;
inline constexpr std::uint16_t RestingHeartRateAndTimeStamp = 113;
/// Values became optional, zones became boundaries, and each sport got a record of its own.
inline constexpr std::uint16_t OptionalValues = 114;
} // namespace profile_version

/// A count, and that many items, each filled by `readItem`. The stream is checked after the count and after each
/// item in every layout, boundary lists too: a list cut short would otherwise come back as zeros and be taken for
/// zones, and a count that the bytes left cannot hold fails at once rather than growing a list item by item over
/// reads that have failed.
template <class T>
std::vector<T> ReadList(doc::VersionedIstream_t& document, auto readItem)
{
    const auto count = document.GetStream().Get<std::uint32_t>();
    document.GetStream().Require(count);
    CheckStream(document);
    std::vector<T> items;
    while (items.size() < count) {
        readItem(items.emplace_back());
        CheckStream(document);
    }
    return items;
}

template <class T>
std::vector<T> ReadList(doc::VersionedIstream_t& document)
{
    return ReadList<T>(document, [&](T& item) { ReadField(document, item); });
}

void WriteList(doc::VersionedOstream_t& document, const auto& items, auto writeItem)
{
    WriteField(document, static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items)
        writeItem(item);
}

void WriteList(doc::VersionedOstream_t& document, const auto& items)
{
    WriteList(document, items, [&](const auto& item) { WriteField(document, item); });
}

/// One of the enumerations of "fdb/profile/ZoneTypes.h". Each has two values, and takes four bytes. Only the two
/// kinds exist; any other value marks a damaged record, which is refused rather than held: the profile's XML names
/// the kind by its token, and a kind without one would fail the token table's assertion there.
template <class Type>
Type ReadZoneType(doc::VersionedIstream_t& document)
{
    const std::int64_t offset = document.GetStream().TellG();
    const auto value = document.GetStream().Get<std::uint32_t>();
    CheckStream(document);
    if (value > 1) {
        document.GetStream().SetFailed();
        throw BadStream_t{fmt::format(L"Value {} at offset {}, expected at most 1", value, offset)};
    }
    return static_cast<Type>(value);
}

/// An optional enumeration has no stand-in for an absent value, however old the header. `read` returns the value.
template <class Enum>
void ReadOptionalEnum(doc::VersionedIstream_t& document, glo::Optional_t<Enum>& optional, auto read)
{
    if (document.GetStream().Get<bool>())
        optional = read(document);
}

template <class Stored, class Enum>
void WriteOptionalEnum(doc::VersionedOstream_t& document, const glo::Optional_t<Enum>& optional)
{
    WriteField(document, optional.IsPresent());
    if (optional)
        WriteField(document, static_cast<Stored>(*optional));
}

inline ftx::Sport_t ReadSport(doc::VersionedIstream_t& document)
{
    return ReadEnum(document, ftx::Sport_t::Other);
}

/// The caller checks the stream.
inline void ReadCalorieTable(doc::VersionedIstream_t& document, ftx::CalorieBurnData_t::ValueList_t& table)
{
    for (ftx::CalorieBurnData_t::Entry_t& entry : table)
        ReadFields(document, entry.total, entry.lowHeartRate, entry.fat);
}

/// All sports, from a document older than profile_version::OptionalValues. Zones that are out of order become the
/// defaults.
UserProfileActivities_t ReadOldActivities(doc::VersionedIstream_t& document);

} // namespace fdb
