#include "harness/Benchmark.h"
#include "ogl/testing/PixelView.h"
#include "ogl_map/PolylineMesh.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int Points = 200;
// At this scale value one semicircle is a window pixel and samples lie 40 apart.
constexpr double ScaleValue = 16777216.0;

const geo::Region_t Terrain{geo::Box_t(geo::Position_t(100000, 100000), geo::Position_t(-100000, -100000))};

/// A zigzag of `Points` points whose legs are `leg` semicircles long, `offset` north of the terrain's middle.
geo::Polyline_t Zigzag(std::int32_t leg, std::int32_t offset)
{
    std::vector<geo::Position_t> positions;
    positions.reserve(Points);
    for (int i = 0; i < Points; ++i)
        positions.emplace_back(offset + (i % 2) * 10, (i % 2 == 0 ? -1 : 1) * leg / 2);
    return geo::Polyline_t(std::move(positions));
}

/// A track whose legs run a million pixels far from the terrain, against one whose legs of 40,000 pixels, fewer
/// than the most samples a segment gets, cross it: the samples of a leg are bounded, wherever it lies.
bench::Result_t CompareFarLegsWithNearOnes()
{
    const auto view = ogl::testing::MakePixelView(1000, 1000, 1, Terrain, ScaleValue);
    const geo::Polyline_t far = Zigzag(1'000'000, 50'000'000);
    const geo::Polyline_t near = Zigzag(40'000, 0);
    return bench::CompareTimes(
        [&] {
            ogl::PolylineMesh_t mesh;
            mesh.Drape(*view.terrain, *view.scale, far);
            bench::Keep(mesh.GetLineMesh().GetVertexCount());
        },
        [&] {
            ogl::PolylineMesh_t mesh;
            mesh.Drape(*view.terrain, *view.scale, near);
            bench::Keep(mesh.GetLineMesh().GetVertexCount());
        });
}

const bench::Benchmark_t drape{"drape-far", 1.5, CompareFarLegsWithNearOnes};

} // namespace
