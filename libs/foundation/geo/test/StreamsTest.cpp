#include "geo/Streams.h"

#include "geo/Box.h"
#include "geo/Polyline.h"
#include "glo/bin/stringstream.h"

#include <gtest/gtest.h>

namespace geo {
namespace {

TEST(GeoStreams, PositionWithAltitudeHasAFixedLayout)
{
    const PositionWithAlt_t position{0x01020304, -2, 2.0};
    bin::stringstream stream;
    stream << position;
    EXPECT_EQ(stream.GetBytes(), (glo::Bytes_t{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x40}));
    EXPECT_EQ(stream.Get<PositionWithAlt_t>(), position);
}

TEST(GeoStreams, PolylineIsReplacedOnlyByAWholeOne)
{
    const struct {
        std::uint32_t count;
        std::int32_t secondLatitude;
        bool accepted;
    } cases[] = {{2, 3, true}, {3, 3, false}, {0xFFFFFFFF, 3, false}, {2, MaxLatitude + 1, false}};

    const Polyline_t before{std::vector<Position_t>{{9, 9}}};
    const Polyline_t written{std::vector<Position_t>{{1, 2}, {3, 4}}};
    for (const auto& [count, secondLatitude, accepted] : cases) {
        bin::stringstream stream;
        stream << count << 1 << 2 << secondLatitude << 4;
        Polyline_t polyline = before;
        EXPECT_EQ(static_cast<bool>(stream >> polyline), accepted) << count;
        EXPECT_EQ(polyline, accepted ? written : before) << count;
    }
}

TEST(GeoStreams, BoxCutShortGetsZerosForTheMissingCorner)
{
    bin::stringstream stream;
    stream << true << false << 7 << 8 << 5;
    Box_t box = Box_t::World();
    EXPECT_TRUE(stream >> box);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_FALSE(stream >> box);
    EXPECT_EQ(box, Box_t({7, 8}, {0, 0}));
}

} // namespace
} // namespace geo
