#include "bin/stringstream.h"
#include "doc/FileHeader.h"
#include "glo/Encoding.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <gtest/gtest.h>

#include <functional>

namespace zgb {
namespace {

/// Reads one record of the version from the bytes that `write` gives.
template <class Record>
Record ReadOld(std::uint16_t version, const std::function<void(bin::ostream&)>& write, bool* good = nullptr)
{
    bin::stringstream bytes;
    bytes.SetCodePage(glo::DefaultCodePage);
    write(bytes);
    bin::stringstream payload{bytes.GetBytes()};
    payload.SetCodePage(glo::DefaultCodePage);
    doc::FileHeader_t header;
    header.dataVersion = version;
    ReadContext_t context{payload, header};
    Record record;
    record.Read(context);
    if (good)
        *good = context.IsGood();
    return record;
}

void WriteId(bin::ostream& out, std::uint16_t version, std::uint8_t tail)
{
    out << std::string_view{"Turn"} << std::int32_t{3} << std::string_view{"DE"};
    out << std::uint32_t{7} << std::uint32_t{1234};
    out << tail;
    out.Fill(0xFF, 7);
    if (version <= 100)
        out << std::uint8_t{9};
    else
        out << std::uint16_t{0x1FF};
    if (version >= 103)
        out << std::uint32_t{0xFFFFFFFF};
}

TEST(OldWaypointIdTest, FieldsFollowTheVersion)
{
    const auto id100 = ReadOld<WaypointId100to143_t>(100, [](bin::ostream& out) { WriteId(out, 100, 0xFF); });
    EXPECT_EQ(id100.name.GetText(), L"Turn");
    EXPECT_EQ(id100.subclassLow, 9);
    EXPECT_EQ(id100.subclassWord2Override, 0xFFFFFFFFu);

    // In version 1.02 the second word of a computed point belongs to the override.
    const auto id102 = ReadOld<WaypointId100to143_t>(102, [](bin::ostream& out) { WriteId(out, 102, 31); });
    EXPECT_EQ(id102.subclassWord2, 0xFFFFFFFFu);
    EXPECT_EQ(id102.subclassWord2Override, 1234u);
    EXPECT_EQ(id102.subclassLow, 0x1FF);

    const auto id103 = ReadOld<WaypointId100to143_t>(103, [](bin::ostream& out) { WriteId(out, 103, 31); });
    EXPECT_EQ(id103.subclassWord2, 1234u);

    bool good = true;
    ReadOld<WaypointId100to143_t>(
        103, [](bin::ostream& out) { out << std::string_view{"Bad"} << std::int32_t{15}; }, &good);
    EXPECT_FALSE(good) << "a class above 14";
}

TEST(OldTrackTest, PointsFillChunksOfAHundred)
{
    bool good = false;
    const auto track = ReadOld<Track100to143_t>(
        112,
        [](bin::ostream& out) {
            out << true << std::uint32_t{3} << std::uint32_t{250};
            for (std::int32_t i = 0; i < 250; ++i) {
                out << i << i << false;         // position and altitude
                out << false << false << false; // time, depth, temperature
            }
            out << std::uint32_t{0} << std::string_view{"Old run"};
        },
        &good);
    ASSERT_TRUE(good);
    ASSERT_EQ(track.chunks.size(), 3u);
    auto chunk = track.chunks.begin();
    EXPECT_EQ(chunk->points.size(), 100u);
    ++chunk;
    EXPECT_EQ(chunk->points.size(), 100u);
    EXPECT_EQ(chunk->points.front().latitude, 99) << "repeats the point before";
    ++chunk;
    EXPECT_EQ(chunk->points.size(), 52u);
    EXPECT_EQ(track.name, L"Old run");

    Track_t converted{track};
    EXPECT_EQ(converted.pointCount, 250);
    int points = 0;
    for (auto point = converted.Begin(); point != converted.End(); ++point)
        ++points;
    EXPECT_EQ(points, 250);
}

TEST(OldTrackTest, APointCountBeyondTheRecordFails)
{
    bool good = true;
    ReadOld<Track100to143_t>(
        112, [](bin::ostream& out) { out << true << std::uint32_t{3} << std::uint32_t{0x7FFFFFFF}; }, &good);
    EXPECT_FALSE(good);
}

} // namespace
} // namespace zgb
