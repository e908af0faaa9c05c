/*
 * Checks the integer geometry helpers and the chart record reader against values worked out by
 * hand. Positions are latitude then longitude in semicircles, rectangles are north, east, south,
 * west, and cosines are Q31 factors. The geometry tests pass plain stack values and compare the
 * filled outputs. The record tests write bytes into a string, adopt it as a memory file inside a
 * work area and read one record back.
 */
#include "mdb/Geometry.h"

#include "mdb/Arith.h"
#include "mdb/WorkArea.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t One = 0x7FFFFFFF;
// 2^31 / 180 rounded up. 179 * Degree still fits a signed 32-bit value, while 180 * Degree would
// be 2147483700 and overflow.
constexpr std::int32_t Degree = 11930465; // semicircles

TEST(Geometry, SidesAndDirections)
{
    const scposn_type start{0, 0}, east{0, 100}, point{10, 50};
    EXPECT_EQ(MDB_point_side(&start, &east, &point), 0u) << "north of an eastward segment is its left";
    const scposn_type south{-10, 50};
    EXPECT_EQ(MDB_point_side(&start, &east, &south), 1u);

    // A segment without length has its own code, 1. The compass codes checked below rise clockwise
    // from 2 for north: 4 east, 5 south-east, 8 west, 9 north-west.
    EXPECT_EQ(MDB_segment_direction(&start, &start), 1u);
    const scposn_type north{1000, 0}, northWest{1000, -1000}, west{0, -1000}, southEast{-1000, 1000};
    EXPECT_EQ(MDB_segment_direction(&start, &north), 2u);
    EXPECT_EQ(MDB_segment_direction(&start, &northWest), 9u);
    EXPECT_EQ(MDB_segment_direction(&start, &east), 4u);
    EXPECT_EQ(MDB_segment_direction(&start, &west), 8u);
    EXPECT_EQ(MDB_segment_direction(&start, &southEast), 5u);
    EXPECT_EQ(MDB_scaled_distance(-400, 300, One), 499u) << "the Q31 one is a little less than one";
    // Only the first distance is scaled: 800 times just under a half is just under 400, so the
    // hypotenuse with 300 falls short of 500 and truncates to 499.
    EXPECT_EQ(MDB_scaled_distance(-800, 300, One / 2), 499u);
}

TEST(Geometry, NearestPointOfAPolyline)
{
    // East, then north; the point lies beside the second segment.
    const scposn_type points[] = {{0, 0}, {0, 10000}, {10000, 10000}};
    MDB_shape_type shape{7, points, 3, true};
    const scposn_type point{5000, 10300};
    MDB_nearest_type result;
    ASSERT_EQ(MDB_nearest_on_polyline(&point, One, nullptr, &shape, &result), 1u);
    EXPECT_EQ(result.id, 7u);
    EXPECT_EQ(result.segment, 1u);
    EXPECT_EQ(result.start.lon, 10000);
    EXPECT_EQ(result.direction, 4) << "of the first nearest segment";
    // The point lies east of a northward segment, so on its right, which is also 1 in
    // MDB_point_side.
    EXPECT_EQ(result.position, 1);
    EXPECT_EQ(result.distance, 300u);
    shape.oneWay = false;
    MDB_nearest_on_polyline(&point, One, nullptr, &shape, &result);
    // A two-way shape reports 10, a code apart from the compass directions.
    EXPECT_EQ(result.direction, 10);
    const MDB_rect_type far{-1000, -1000, -2000, -2000};
    EXPECT_EQ(MDB_nearest_on_polyline(&point, One, &far, &shape, &result), 0u);
}

TEST(Geometry, AProjectorsCornersMakeItsBox)
{
    const MDB_projector_type projector{{0x10000000, 0x20000000}, {-0x10000000, -0x400000}};
    const auto box = MDB_projector_box(&projector);
    EXPECT_FALSE(box.IsEmpty());
    // 0x10000000 is an eighth of the 2^31 half circle: 180 / 8 = 22.5 degrees.
    EXPECT_DOUBLE_EQ(box.GetNorthEast().GetLatitudeDegrees(), 22.5);
    EXPECT_DOUBLE_EQ(box.GetNorthEast().GetLongitudeDegrees(), 45.0);
    EXPECT_DOUBLE_EQ(box.GetSouthWest().GetLatitudeDegrees(), -22.5);
}

TEST(Geometry, CrossingsAndRectangles)
{
    const scposn_type a[2] = {{0, 0}, {1001, 1001}};
    const scposn_type b[2] = {{1001, 0}, {0, 1001}};
    scposn_type crossing;
    ASSERT_EQ(MDB_segments_intersect(a, b, &crossing), 1u);
    // The exact crossing is 500.5 on both axes, so 512 pins an approximation; changing the
    // precision of the division would show here.
    EXPECT_EQ(crossing.lat, 512);
    EXPECT_EQ(crossing.lon, 512);
    const scposn_type c[2] = {{0, 0}, {0, 500}};
    EXPECT_EQ(MDB_segments_intersect(a, c, &crossing), 0u) << "a shared end";
    // One below the south pole, 0xC0000000, so the value cannot be mistaken for a real latitude.
    EXPECT_EQ(crossing.lat, static_cast<std::int32_t>(0xBFFFFFFF));

    MDB_rect_type box{100, 100, -100, -100};
    const scposn_type centre{0, 0};
    // The same box runs through three clips, each starting from the result of the one before, so
    // their order matters.
    MDB_clip_rect_to_radius(&box, &centre, One, 0x40000000);
    EXPECT_EQ(box, (MDB_rect_type{100, 100, -100, -100})) << "a quarter turn leaves the rectangle";
    MDB_clip_rect_to_radius(&box, &centre, One, 50);
    EXPECT_EQ(box.north, 50);
    EXPECT_EQ(box.east, 50);
    // A window narrower than the radius keeps its own edges: the clip never widens it.
    MDB_clip_rect_to_radius(&box, &centre, One, 80);
    EXPECT_EQ(box, (MDB_rect_type{50, 50, -50, -50}));
    MDB_rect_type strip{10, 1000, -20, -1000};
    MDB_clip_rect_to_radius(&strip, &centre, One, 100);
    // Each edge is clipped on its own: the latitudes already lie within 100 of the centre, and
    // only the longitudes move.
    EXPECT_EQ(strip, (MDB_rect_type{10, 100, -20, -100}));
    // Near a pole a radius too wide for a box of longitudes leaves the whole window, its latitudes too.
    const scposn_type polar{0x3FFFFF00, 0};
    MDB_rect_type cap{0x40000000, 1000, -0x40000000, -1000};
    // The centre is 256 units below the pole, where the Q31 cosine is about 804. The half width
    // would be 1000 * 2^31 / 804, about 2.67e9, more than half a circle.
    MDB_clip_rect_to_radius(&cap, &polar, MDB_cos(polar.lat), 1000);
    EXPECT_EQ(cap, (MDB_rect_type{0x40000000, 1000, -0x40000000, -1000}));
    MDB_rect_type band{0x30000000, 100, -0x30000000, -100};
    MDB_clip_rect_to_radius(&band, &centre, One / 1000, 0x10000000);
    EXPECT_EQ(band, (MDB_rect_type{0x30000000, 100, -0x30000000, -100}));

    // This box is 512 units wide across the date line, so east is numerically below west. The
    // meridian lies inside it; a plain signed minimum and maximum would stretch the box almost
    // round the globe.
    MDB_rect_type across{10, static_cast<std::int32_t>(0x80000100u), -10, 0x7FFFFF00};
    const scposn_type meridian{0, static_cast<std::int32_t>(0x80000000u)};
    const auto before = across;
    MDB_rect_extend(&across, &meridian);
    EXPECT_EQ(across.east, before.east);
    EXPECT_EQ(across.west, before.west);

    std::uint8_t flag = 0;
    const MDB_rect_type left{10, 0, 0, -10}, right{10, 10, 0, 0};
    MDB_rects_intersect(&left, &right, &flag);
    EXPECT_EQ(flag, 1) << "a shared edge";
    const MDB_rect_type date{Degree, -170 * Degree, -Degree, 170 * Degree},
        near{Degree, 179 * Degree + 5, 0, 179 * Degree};
    MDB_rects_intersect(&date, &near, &flag);
    EXPECT_EQ(flag, 1);
    const MDB_rect_type elsewhere{Degree, 10 * Degree, 0, 5 * Degree};
    MDB_rects_intersect(&date, &elsewhere, &flag);
    EXPECT_EQ(flag, 0);

    MDB_rect_type both;
    // The first box runs from 170 east over the date line to 170 west, so the western edge has to
    // come from the narrower box, not from a comparison with a negative east.
    MDB_rect_intersection(&both, &date, &near);
    EXPECT_EQ(both.west, 179 * Degree);
    EXPECT_EQ(both.east, 179 * Degree + 5);
    EXPECT_EQ(both.south, 0);

    MDB_rect_type around;
    const scposn_type p{0, 0}, q{0, 1000};
    MDB_rect_around_segment(&p, &q, 0, &around);
    EXPECT_EQ(around.east, 1000);
    // The expected box is that of an ellipse with the segment's ends as foci and 2000 as the sum
    // of distances: half extents are 1000 along it and sqrt(1000^2 - 500^2) = 866 across, about
    // the middle at 500.
    MDB_rect_around_segment(&p, &q, 2000, &around);
    EXPECT_NEAR(around.east, 1500, 2);
    EXPECT_NEAR(around.west, -500, 2);
    EXPECT_NEAR(around.north, 866, 2);

    // Near a pole the longitude half extent is a saturating divide: the box takes in every longitude but the
    // one behind the segment, and never wraps round to a narrow one.
    for (const std::int32_t below : {0, 100, 160, 700, 1000}) {
        const scposn_type n1{0x40000000 - below, 0x10000000}, n2{0x40000000 - below, 0x10000400};
        MDB_rect_around_segment(&n1, &n2, 4000, &around);
        // At the pole itself the cosine can be 0; the floor of 1 keeps the expected value below
        // free of a division by zero.
        const std::int32_t cosine = std::max(MDB_cos(0x40000000 - below), 1);
        // Half of 4000 over the cosine reaches 1 here, so each side saturates at 0x7FFFFFFF and
        // the width is twice that. The cosine is about pi times the distance from the pole: 160
        // gives 503 and saturates, 700 gives 2199 and does not.
        if (2000 >= cosine) {
            EXPECT_EQ(static_cast<std::uint32_t>(around.east) - static_cast<std::uint32_t>(around.west), 0xFFFFFFFEu)
                << below;
        } else {
            EXPECT_NEAR(static_cast<std::uint32_t>(around.east) - static_cast<std::uint32_t>(around.west),
                        2 * (2000.0 * 2147483648.0 / cosine), 4)
                << below;
        }
        // The latitude extent passes the pole in every case and stops there.
        EXPECT_EQ(around.north, 0x40000000) << below;
    }
}

TEST(Geometry, ChartRecordsBeyondTheSectionAreAbsent)
{
    MDB_work_area_tag_type w;
    MDB_chart_record_type record;
    record.number = 1;
    EXPECT_EQ(MDB_read_chart_record(&w, &record), MDB_not_found);
    // Room for exactly one record, so number 2, counting from 1, lies past the end.
    w.label.later[2].recordSize = 46;
    w.label.later[2].length = 46;
    record.number = 2;
    EXPECT_EQ(MDB_read_chart_record(&w, &record), MDB_not_found);
}

TEST(Geometry, ChartRecordsGiveTheirFieldsAndACountPastAByte)
{
    // Two records of 48 bytes in a section that starts 5 bytes into the subfile, itself 3 bytes into the file.
    std::string file(3 + 5 + 2 * 48, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<char>(value >> (8 * i));
    };
    const std::size_t second = 3 + 5 + 48;
    // The low two bits are the kind and the bits above them the class code; code 2 reads back as
    // class 4.
    put(second, 2 << 2 | 3, 1);
    // The top two bits of the three bytes are not part of the label, which keeps 22 bits: 0xC00001
    // gives 1.
    put(second + 1, 0xC00001, 3);
    put(second + 4, 0x3FFFFF, 3);
    put(second + 7, 0xFFFFFF, 3); // -1, shifted into map units
    put(second + 22, 0x123456, 3);
    put(second + 25, 0xDEADBEEF, 4);
    // The month takes the top four bits and the year the low twelve. No day is written, yet it
    // reads back as 1.
    put(second + 35, 7 << 12 | 2024, 2);
    put(second + 39, 12 << 12 | 4095, 2);
    put(second + 41, 255, 1);
    put(second + 42, 0x5A, 1);
    put(second + 43, 0xABCDEF, 3);
    MDB_work_area_tag_type w;
    ASSERT_EQ(mpl::MdbFileAdopt(&w.label.file, mpl::MakeMemorySource(std::make_shared<const std::string>(file), 9)), 0);
    w.label.base = 3;
    auto& section = w.label.later[2];
    section = {5, 96, 48, 2, 1};
    MDB_chart_record_type record;
    record.number = 2;
    // A preset that must be overwritten by the first read; the second read then finds 4 here and
    // has to keep it.
    record.chartClass = 9;
    ASSERT_EQ(MDB_read_chart_record(&w, &record), MDB_ok);
    EXPECT_EQ(record.chartClass, 4);
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(record.labels[0], 1u);
    EXPECT_EQ(record.labels[1], 0x3FFFFFu);
    EXPECT_EQ(record.coordinates[0], -256);
    EXPECT_EQ(record.coordinates[5], 0x12345600);
    EXPECT_EQ(record.value25, 0xDEADBEEFu);
    EXPECT_EQ(record.month1, 7);
    EXPECT_EQ(record.day1, 1);
    EXPECT_EQ(record.year1, 2024);
    EXPECT_EQ(record.month3, 12);
    EXPECT_EQ(record.year3, 4095);
    EXPECT_EQ(record.count, 256) << "one more than the stored 255";
    EXPECT_EQ(record.byte42, 0x5A);
    EXPECT_EQ(record.value43, 0xABCDEFu);
    // Class code 3 leaves the class as it was; without bit 0 of the flags the count is as stored.
    put(second, 3 << 2, 1);
    // The memory source holds its own copy of the string, so the changed byte is seen only after
    // closing the file and adopting a new copy.
    mpl::MdbFileClose(&w.label.file);
    ASSERT_EQ(mpl::MdbFileAdopt(&w.label.file, mpl::MakeMemorySource(std::make_shared<const std::string>(file), 9)), 0);
    section.flags = 0;
    ASSERT_EQ(MDB_read_chart_record(&w, &record), MDB_ok);
    EXPECT_EQ(record.chartClass, 4);
    EXPECT_EQ(record.count, 255);
    mpl::MdbFileClose(&w.label.file);
}

} // namespace
