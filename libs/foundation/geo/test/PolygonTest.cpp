#include "geo/Polygon.h"

#include "geo/Region.h"
#include "geo/ScreenRegion.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace geo {
namespace {

using enum ClipOperation_t;

Polygon_t Square(double low, double high)
{
    Polygon_t square;
    square.AddContour({{low, low}, {high, low}, {high, high}, {low, high}});
    return square;
}

bool Combine(ClipOperation_t operation, bool inSubject, bool inClip)
{
    switch (operation) {
    case Difference:
        return inSubject && !inClip;
    case Intersection:
        return inSubject && inClip;
    case ExclusiveOr:
        return inSubject != inClip;
    case Union:
        return inSubject || inClip;
    }
    return false;
}

TEST(Polygon, OverlappingSquaresUniteIntoOneOutline)
{
    const Polygon_t united{Square(0, 2), Square(1, 3), Union};
    ASSERT_EQ(united.GetContours().size(), 1u);
    EXPECT_THAT(
        united.GetContours()[0].vertices,
        testing::UnorderedElementsAreArray<Vertex_t>({{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}}));
}

TEST(Polygon, HoleIsOutsideAndAnIslandInItIsInside)
{
    Polygon_t polygon = Square(0, 10);
    polygon.Subtract(Square(2, 8));
    ASSERT_EQ(polygon.GetContours().size(), 2u);
    EXPECT_EQ(std::ranges::count_if(polygon.GetContours(), &Contour_t::isHole), 1);

    polygon.Unite(Square(4, 6));
    EXPECT_TRUE(polygon.Contains(1, 5));
    EXPECT_FALSE(polygon.Contains(3, 5));
    EXPECT_TRUE(polygon.Contains(5, 5));
}

TEST(Polygon, EmptyAndDegenerateOperandsCoverNothing)
{
    Polygon_t degenerate;
    degenerate.AddContour({});
    degenerate.AddContour({{0, 0}, {1, 1}, {1, 1}});
    degenerate.AddContour({{0, 0}, {1, 0}, {2, 0}});
    degenerate.AddContour({{0, 0}, {1, std::nan("")}, {2, 3}});
    for (const Polygon_t& nothing : {Polygon_t{}, degenerate}) {
        EXPECT_TRUE(Polygon_t(nothing, Square(0, 1), Difference).IsEmpty());
        EXPECT_TRUE(Polygon_t(Square(0, 1), nothing, Intersection).IsEmpty());
        EXPECT_TRUE(Polygon_t(Square(0, 1), nothing, Difference).Equals(Square(0, 1)));
        EXPECT_TRUE(Polygon_t(nothing, Square(0, 1), Union).Equals(Square(0, 1)));
        EXPECT_FALSE(nothing.Equals(Square(0, 1)));
    }
    EXPECT_FALSE(Polygon_t{}.GetBounds());
}

TEST(Polygon, OutlineWithASpikeEqualsItself)
{
    Polygon_t spiked;
    spiked.AddContour({{2, 2}, {2, 0}, {2, 1}, {6, 4}, {5, 6}});
    EXPECT_TRUE(spiked.Equals(spiked));
}

// A coarse grid makes shared vertices, shared edges and crossings of three edges common.
TEST(Polygon, ClippingAgreesWithPointTestsOnRandomShapes)
{
    std::mt19937 random{7};
    for (int round = 0; round < 3000; ++round) {
        const int grid = round % 3 == 0 ? 100000 : 3 + round % 7;
        const auto makeShape = [&] {
            std::vector<Vertex_t> vertices(3 + random() % 8);
            for (Vertex_t& vertex : vertices)
                vertex = {static_cast<double>(random() % grid), static_cast<double>(random() % grid)};
            Polygon_t shape;
            shape.AddContour(vertices);
            return shape;
        };
        const Polygon_t subject = makeShape();
        const Polygon_t clip = makeShape();
        std::uniform_real_distribution<double> coordinate(0, grid - 1);
        for (const ClipOperation_t operation : {Difference, Intersection, ExclusiveOr, Union}) {
            const Polygon_t result{subject, clip, operation};
            for (int probe = 0; probe < 20; ++probe) {
                const Vertex_t point{coordinate(random), coordinate(random)};
                ASSERT_EQ(result.Contains(point.x, point.y),
                          Combine(operation, subject.Contains(point.x, point.y), clip.Contains(point.x, point.y)))
                    << "round " << round << ", operation " << static_cast<int>(operation);
            }
        }
    }
}

TEST(ScreenRegion, OwnsItsRightEdgeAndTracksItsBounds)
{
    ScreenRegion_t region{ScreenRect_t{10, 20, 30, 40}};
    EXPECT_FALSE(region.Contains({10, 30}));
    EXPECT_TRUE(region.Contains({40, 30}));

    region.Intersect(ScreenRegion_t{ScreenRect_t{30, 50, 100, 100}});
    EXPECT_EQ(region.GetBounds(), (ScreenRect_t{30, 50, 10, 10}));
    region.Intersect(ScreenRegion_t{ScreenRect_t{0, 0, 1, 1}});
    EXPECT_EQ(region.GetBounds(), ScreenRect_t{});

    const ScreenPoint_t outline[] = {{0, 0}, {2.5f, 0}, {2.5f, -2.5f}};
    EXPECT_EQ(ScreenRegion_t(outline, ScreenRegion_t::Rounding_t::WholePixels).GetBounds(),
              (ScreenRect_t{0, -3, 3, 3}));
}

TEST(Region, SplitsAtTheMeridianAndKeepsNarrowBounds)
{
    const auto at = Position_t::FromDegrees;
    const std::vector outline{at(0, 170), at(0, -170), at(10, -170), at(10, 170)};
    const Box_t box{outline};

    for (const Region_t& region : {Region_t{outline}, Region_t{box}}) {
        EXPECT_TRUE(region.Contains(at(5, 175)));
        EXPECT_TRUE(region.Contains(at(5, -175)));
        EXPECT_FALSE(region.Contains(at(5, 0)));
        EXPECT_EQ(Region_t::Intersection(region, Region_t{Box_t::World()}).GetBounds(), box);

        const auto borders = region.ToPolylines();
        ASSERT_EQ(borders.size(), 2u);
        for (const auto& [polyline, isOutline] : borders) {
            EXPECT_TRUE(isOutline);
            EXPECT_EQ(polyline.front(), polyline.back());
            EXPECT_NEAR(Box_t{polyline}.GetWidth() * DegreesPerSemicircle, 10, 1e-6);
        }
    }
}

} // namespace
} // namespace geo
