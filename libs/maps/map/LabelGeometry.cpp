/*
 * Cuts lines and areas to a screen rectangle to find where their labels can go. For a line,
 * `FindLongestVisibleSegment` hands a copy of each stretch between neighbouring points to
 * `ClipSegment`, which settles the simple cases with `OutCode` and computes edge cuts for the
 * rest. For an area, `FindAreaLabelAnchor` intersects each shape with the visible region and
 * searches outwards from the centre of what remains. The functions keep no state between calls.
 */
#include "map/LabelGeometry.h"

#include <array>
#include <utility>

namespace map {

namespace {

// Pixels between two rings of the search in `FindAreaLabelAnchor`; a visible strip narrower than
// this can be stepped over.
constexpr float SearchStep = 5;
// Pixels by which a point found by the search is pushed on in the same direction, so that the
// label does not sit right on the shape's edge.
constexpr float InwardNudge = 10;

bool Inside(const gdi::PointF& point, const gdi::RectF& rect)
{
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

bool Inside(const gdi::PointF& point, const geo::ScreenRect_t& rect)
{
    return Inside(point, gdi::RectF{rect.x, rect.y, rect.width, rect.height});
}

/// Up to two distinct cut points of a segment.
struct CutPair_t {
    // `Add` drops a second point equal to the first, so a line through a corner, which cuts two
    // edges at one place, counts once.
    std::array<gdi::PointF, 2> points{};
    int count = 0;

    bool IsComplete() const { return count == 2; }
    void Add(const gdi::PointF& point)
    {
        if (count == 0 || (count == 1 && !(points[0] == point)))
            points[count++] = point;
    }
};

} // namespace

// Unlike `Inside`, this counts points on the right and bottom edges as inside. In a rectangle from
// (0, 0) to (100, 100), the point (120, -5) gives 8 + 2 = 10.
int OutCode(const gdi::PointF& point, const gdi::RectF& rect)
{
    int code = 0;
    if (point.y < rect.y)
        code = 8;
    else if (point.y > rect.y + rect.height)
        code = 4;
    if (point.x > rect.x + rect.width)
        code += 2;
    else if (point.x < rect.x)
        code += 1;
    return code;
}

bool ClipSegment(Segment_t& segment, const gdi::RectF& rect)
{
    auto& a = segment.from;
    auto& b = segment.to;
    // From here on `a` is the left end or, on a vertical segment, the lower one on the screen. The
    // shortcuts for horizontal and vertical segments below rely on this order.
    if (b.x < a.x || (b.x == a.x && b.y > a.y))
        std::swap(a, b);
    const int codeA = OutCode(a, rect);
    const int codeB = OutCode(b, rect);
    // A shared bit means that both ends lie beyond the same edge, so nothing between them can be
    // visible.
    if ((codeA & codeB) != 0)
        return false;
    if (codeA == 0 && codeB == 0)
        return true;
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    // Level and upright segments are clamped directly, which also keeps `dx` and `dy` non-zero for
    // the divisions in `xAt` and `yAt`.
    if (a.y == b.y) {
        a.x = std::max(a.x, rect.x);
        b.x = std::min(b.x, right);
        return true;
    }
    if (a.x == b.x) {
        a.y = std::min(a.y, bottom);
        b.y = std::max(b.y, rect.y);
        return true;
    }
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // Both lambdas read `a` and `b` by reference, so the ends may be overwritten only after the
    // last cut is computed.
    auto xAt = [&](float y) { return (y - a.y) * dx / dy + a.x; };
    auto yAt = [&](float x) { return (x - a.x) * dy / dx + a.y; };
    const int either = codeA | codeB;

    CutPair_t pair;
    // An end inside the rectangle is kept as it is and goes in first, so one cut is enough to
    // complete the pair.
    if (codeA == 0)
        pair.Add(a);
    else if (codeB == 0)
        pair.Add(b);
    if (!pair.IsComplete() && (either & 8) != 0) {
        const float x = xAt(rect.y);
        if (x >= rect.x && x <= right)
            pair.Add({x, rect.y});
    }
    if (!pair.IsComplete() && (either & 4) != 0) {
        const float x = xAt(bottom);
        if (x >= rect.x && x <= right)
            pair.Add({x, bottom});
    }
    // In a rectangle from (0, 0) to (100, 100), the segment (-50, 25) to (150, 75) has codes 1 and
    // 2: `yAt(0)` is 37.5 and `yAt(100)` is 62.5, so both ends are replaced by cuts.
    if (!pair.IsComplete() && (either & 1) != 0) {
        const float y = yAt(rect.x);
        if (y >= rect.y && y <= bottom)
            pair.Add({rect.x, y});
    }
    if (!pair.IsComplete() && (either & 2) != 0) {
        const float y = yAt(right);
        if (y >= rect.y && y <= bottom)
            pair.Add({right, y});
    }
    // The ends can lie beyond different edges while the line passes outside a corner; then no cut
    // falls within an edge.
    if (pair.count == 0)
        return false;
    a = pair.points[0];
    b = pair.count == 2 ? pair.points[1] : pair.points[0];
    return true;
}

bool FindLongestVisibleSegment(const gdi::RectF& rect, const gdi::PointBuffer_t& points, Segment_t& longest)
{
    if (points.size() < 2)
        return false;
    float best = 0;
    bool found = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        Segment_t piece{points[i - 1], points[i]};
        if (!ClipSegment(piece, rect))
            continue;
        const float dx = piece.to.x - piece.from.x;
        const float dy = piece.to.y - piece.from.y;
        // Squared lengths order the pieces just as well without a root. A piece cut down to a
        // single point has length 0 and is not taken, and of equally long pieces the first wins.
        // `longest` is untouched when nothing is found.
        const float length = dx * dx + dy * dy;
        if (length > best) {
            best = length;
            longest = piece;
            found = true;
        }
    }
    return found;
}

glo::Optional_t<gdi::PointF> FindAreaLabelAnchor(const gdi::RectF& rect, const gdi::PointBufferList_t& shapes,
                                                 const glo::Optional_t<geo::ScreenRegion_t>& region)
{
    geo::ScreenRegion_t visibleArea{geo::ScreenRect_t{rect.x, rect.y, rect.width, rect.height}};
    if (region)
        visibleArea.Intersect(*region);
    for (const auto& shape : shapes) {
        // A shape of fewer than three points encloses nothing and could leave nothing visible.
        if (shape.size() < 3)
            continue;
        std::vector<geo::ScreenPoint_t> outline;
        outline.reserve(shape.size());
        for (const auto& point : shape)
            outline.push_back({point.x, point.y});
        const auto visible = visibleArea.Intersection(geo::ScreenRegion_t{outline});
        if (visible.IsEmpty())
            continue;
        const auto& bounds = visible.GetBounds();
        const gdi::PointF centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
        // The centre of the bounds can fall outside a bent or hollow shape, or between separate
        // visible parts; only then does the search below run.
        if (visible.Contains({centre.x, centre.y}))
            return centre;
        // Each ring tries left, right, up and down in that order. With the centre at (50, 50) and
        // a first hit 15 pixels to the left, the candidate (35, 50) moves on to (25, 50) if that
        // is visible too, else it stays.
        for (float distance = SearchStep;; distance += SearchStep) {
            const std::array<std::pair<gdi::PointF, gdi::PointF>, 4> candidates{{
                {{centre.x - distance, centre.y}, {-InwardNudge, 0}},
                {{centre.x + distance, centre.y}, {InwardNudge, 0}},
                {{centre.x, centre.y - distance}, {0, -InwardNudge}},
                {{centre.x, centre.y + distance}, {0, InwardNudge}},
            }};
            bool anyOnScreen = false;
            for (const auto& [candidate, nudge] : candidates) {
                if (Inside(candidate, rect))
                    anyOnScreen = true;
                if (!Inside(candidate, bounds) || !visible.Contains({candidate.x, candidate.y}))
                    continue;
                const gdi::PointF moved{candidate.x + nudge.x, candidate.y + nudge.y};
                return visible.Contains({moved.x, moved.y}) ? moved : candidate;
            }
            // The distance grows with each ring, so all four candidates leave the rectangle in the
            // end. This ends the loop, and the next shape gets its turn.
            if (!anyOnScreen)
                break;
        }
    }
    return {};
}

} // namespace map
