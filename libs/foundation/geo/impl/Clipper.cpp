#include "geo/impl/Clipper.h"

#include "geo/impl/ContourBuilder.h"
#include "geo/impl/EdgeTable.h"
#include "glo/Optional.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <tuple>
#include <utility>

// A line sweeps upward and stops at the height of every vertex. Between two stops (a beam) the edges that cut the line
// can only change places. Wherever an edge starts, ends or crosses another, the four quadrants round that point are
// each inside or outside the result, and their pattern says what the result's contour does there.
//
// Edges that coincide form a bundle: its rightmost edge, the head, acts for all, and the tails before it are inert.
// A difference is the intersection with the clip's complement, which is why the sweep then starts inside the clip.

namespace geo::impl {
namespace {

constexpr double Epsilon = std::numeric_limits<double>::epsilon();

/// The pattern of quadrants inside the result: 1 lower left, 2 lower right, 4 upper left, 8 upper right.
enum class Corner_t {
    ExternalMaximum = 1,
    ExternalLeftIntermediate = 2,
    ExternalRightIntermediate = 4,
    RightEdge = 5,
    InternalMaximumAndMinimum = 6,
    InternalMinimum = 7,
    ExternalMinimum = 8,
    ExternalMaximumAndMinimum = 9,
    LeftEdge = 10,
    InternalLeftIntermediate = 11,
    InternalRightIntermediate = 13,
    InternalMaximum = 14,
};

/// What an edge is on one side of the scan line.
struct EdgePart_t {
    /// The polygons whose inside and outside it divides.
    Operands_t divides = 0;
    bool isBundleTail = false;
    Chain_t* chain = nullptr;
};

/// An edge that the sweep has reached.
struct ActiveEdge_t {
    const Edge_t* edge;
    double xBottom;
    double xTop = 0;
    /// The polygons that cover the plane just left of it.
    Operands_t insideBefore = 0;
    EdgePart_t above{};
    EdgePart_t below{};
};

using ActiveEdges_t = std::list<ActiveEdge_t>;

struct Crossing_t {
    ActiveEdges_t::iterator left;
    ActiveEdges_t::iterator right;
    Vertex_t point;
};

/// The state of one walk along a scan line, from left to right.
struct Walk_t {
    Operands_t inside;
    /// The polygons that have a horizontal edge here.
    Operands_t horizontal = 0;
    /// The chain that runs along the line towards the next edge.
    Chain_t* carried = nullptr;
    glo::Optional_t<double> lastX{};
};

class Sweep_t {
public:
    explicit Sweep_t(ClipOperation_t operation) : operation_{operation} {}

    std::vector<Contour_t> Run(const EdgeTable_t& table);

private:
    bool IsInResult(Operands_t inside) const;
    Corner_t Classify(Operands_t lowerLeft, Operands_t lowerRight, Operands_t upperLeft, Operands_t upperRight) const;

    void Activate(const Edge_t& edge);
    void FormBundles(double y);
    void WalkScanLine(double y);
    void TurnCorner(Corner_t corner, ActiveEdge_t& active, double y, Walk_t& walk);
    void RetireEndedEdges(double y);

    std::vector<Crossing_t> FindCrossings(double yBottom, double yTop);
    void PassCrossings(std::vector<Crossing_t> crossings);
    void TurnAtCrossing(ActiveEdge_t& left, ActiveEdge_t& right, const Vertex_t& point);
    ActiveEdges_t::iterator StartOfBundle(ActiveEdges_t::iterator head);
    void Advance(double y);

    ClipOperation_t operation_;
    ActiveEdges_t active_;
    ContourBuilder_t result_;
};

std::vector<Contour_t> Sweep_t::Run(const EdgeTable_t& table)
{
    const std::vector<double> lines = table.GetScanLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const Edge_t* edge : table.GetBoundsAt(lines[i]))
            Activate(*edge);
        FormBundles(lines[i]);
        WalkScanLine(lines[i]);
        RetireEndedEdges(lines[i]);
        if (i + 1 < lines.size()) {
            PassCrossings(FindCrossings(lines[i], lines[i + 1]));
            Advance(lines[i + 1]);
        }
    }
    return result_.GetContours();
}

bool Sweep_t::IsInResult(Operands_t inside) const
{
    if (operation_ == ClipOperation_t::Union)
        return inside != 0;
    if (operation_ == ClipOperation_t::ExclusiveOr)
        return inside == ClipOperand || inside == SubjectOperand;
    return inside == BothOperands;
}

Corner_t Sweep_t::Classify(Operands_t lowerLeft, Operands_t lowerRight, Operands_t upperLeft,
                           Operands_t upperRight) const
{
    return static_cast<Corner_t>(IsInResult(lowerLeft) + 2 * IsInResult(lowerRight) + 4 * IsInResult(upperLeft) +
                                 8 * IsInResult(upperRight));
}

void Sweep_t::Activate(const Edge_t& edge)
{
    const auto place = std::ranges::find_if(active_, [&](const ActiveEdge_t& other) {
        return std::tie(edge.bottom.x, edge.slope) < std::tie(other.xBottom, other.edge->slope);
    });
    active_.insert(place, {&edge, edge.bottom.x});
}

void Sweep_t::FormBundles(double y)
{
    ActiveEdge_t* previous = nullptr;
    for (ActiveEdge_t& active : active_) {
        active.above = {};
        if (active.edge->top.y == y)
            continue;
        active.above.divides = active.edge->operand;
        if (previous && std::abs(previous->xBottom - active.xBottom) <= Epsilon &&
            std::abs(previous->edge->slope - active.edge->slope) <= Epsilon) {
            active.above.divides ^= previous->above.divides;
            previous->above = {.isBundleTail = true};
        }
        previous = &active;
    }
}

void Sweep_t::WalkScanLine(double y)
{
    Walk_t walk{operation_ == ClipOperation_t::Difference ? ClipOperand : 0};
    for (ActiveEdge_t& active : active_) {
        const Operands_t above = active.above.divides;
        const Operands_t below = active.below.divides;
        const Operands_t insideBelow = walk.inside ^ walk.horizontal;
        active.insideBefore = walk.inside;
        TurnCorner(Classify(insideBelow, insideBelow ^ below, walk.inside, walk.inside ^ above), active, y, walk);
        walk.inside ^= above;
        // A horizontal edge begins or ends wherever an edge reaches the line from one side only.
        walk.horizontal ^= above ^ below;
    }
}

void Sweep_t::TurnCorner(Corner_t corner, ActiveEdge_t& active, double y, Walk_t& walk)
{
    using enum ChainEnd_t;
    const Vertex_t point{active.xBottom, y};
    const auto extendCarried = [&](ChainEnd_t end) {
        if (walk.lastX != point.x)
            result_.Add(walk.carried, end, point);
    };
    const auto sendUp = [&](ChainEnd_t end) {
        extendCarried(end);
        active.above.chain = std::exchange(walk.carried, nullptr);
    };
    const auto pickUp = [&](ChainEnd_t end) {
        result_.Add(active.below.chain, end, point);
        walk.carried = active.below.chain;
    };
    const auto close = [&](ChainEnd_t end) {
        extendCarried(end);
        result_.Merge(std::exchange(walk.carried, nullptr), active.below.chain, end == Left ? Right : Left);
    };
    const auto open = [&] { walk.carried = active.above.chain = result_.Start(point); };
    const auto passThrough = [&](ChainEnd_t end) {
        if (active.edge->bottom.y == y)
            result_.Add(active.below.chain, end, point);
        active.above.chain = active.below.chain;
    };

    switch (corner) {
    case Corner_t::ExternalMinimum:
    case Corner_t::InternalMinimum:
        open();
        break;
    case Corner_t::ExternalRightIntermediate:
        sendUp(Right);
        break;
    case Corner_t::InternalLeftIntermediate:
        sendUp(Left);
        break;
    case Corner_t::ExternalLeftIntermediate:
        pickUp(Left);
        break;
    case Corner_t::InternalRightIntermediate:
        pickUp(Right);
        break;
    case Corner_t::ExternalMaximum:
        close(Left);
        break;
    case Corner_t::InternalMaximum:
        close(Right);
        break;
    case Corner_t::ExternalMaximumAndMinimum:
        close(Left);
        open();
        break;
    case Corner_t::InternalMaximumAndMinimum:
        close(Right);
        open();
        break;
    case Corner_t::LeftEdge:
        passThrough(Left);
        break;
    case Corner_t::RightEdge:
        passThrough(Right);
        break;
    default:
        return;
    }
    walk.lastX = point.x;
}

void Sweep_t::RetireEndedEdges(double y)
{
    active_.remove_if([y](const ActiveEdge_t& active) { return active.edge->top.y == y; });
}

/// Sorts the edges by where they leave the beam: each pair that has to change places crosses inside it.
std::vector<Crossing_t> Sweep_t::FindCrossings(double yBottom, double yTop)
{
    std::vector<Crossing_t> crossings;
    std::vector<ActiveEdges_t::iterator> sorted;
    for (auto right = active_.begin(); right != active_.end(); ++right) {
        const Edge_t& edge = *right->edge;
        right->xTop = edge.top.y == yTop ? edge.top.x : edge.bottom.x + edge.slope * (yTop - edge.bottom.y);
        if (right->above.isBundleTail)
            continue;

        auto place = sorted.end();
        for (; place != sorted.begin(); --place) {
            const auto left = *(place - 1);
            const double leftRun = left->xTop - left->xBottom;
            const double closing = leftRun - (right->xTop - right->xBottom);
            if (right->xTop >= left->xTop || edge.slope == left->edge->slope || std::abs(closing) <= Epsilon)
                break;
            const double fraction = (right->xBottom - left->xBottom) / closing;
            crossings.push_back(
                {left, right, {left->xBottom + fraction * leftRun, yBottom + fraction * (yTop - yBottom)}});
        }
        sorted.insert(place, right);
    }
    std::ranges::stable_sort(crossings, {}, [](const Crossing_t& crossing) { return crossing.point.y; });
    return crossings;
}

void Sweep_t::PassCrossings(std::vector<Crossing_t> crossings)
{
    const auto isBetweenNeighbours = [this](const Crossing_t& crossing) {
        return std::next(crossing.left) == StartOfBundle(crossing.right);
    };
    for (auto next = crossings.begin(); next != crossings.end(); ++next) {
        // Where three edges meet in a point, rounding may have sorted a crossing ahead of those that lead up to it.
        // Swapping edges that are not neighbours would tear the order of the active edges apart, so only a crossing
        // between neighbours is taken; those that never come to be between neighbours are left out.
        const auto ready = std::find_if(next, crossings.end(), isBetweenNeighbours);
        if (ready == crossings.end())
            return;
        std::rotate(next, ready, ready + 1);

        const auto [left, right, point] = *next;
        TurnAtCrossing(*left, *right, point);
        right->insideBefore = left->insideBefore;
        left->insideBefore ^= right->above.divides;
        active_.splice(std::next(right), active_, StartOfBundle(left), std::next(left));
    }
}

void Sweep_t::TurnAtCrossing(ActiveEdge_t& left, ActiveEdge_t& right, const Vertex_t& point)
{
    using enum ChainEnd_t;
    Chain_t*& leftChain = left.above.chain;
    Chain_t*& rightChain = right.above.chain;
    if (left.above.divides == 0 || right.above.divides == 0)
        return;

    // A crossing that would hand on or close a chain that an edge lacks, as rounding may leave where many edges meet,
    // changes nothing: the other edge keeps its chain, and no new one starts there.
    const auto handOver = [&](Chain_t*& from, Chain_t*& to, ChainEnd_t end) {
        if (!from)
            return;
        result_.Add(from, end, point);
        to = std::exchange(from, nullptr);
    };
    const auto close = [&](ChainEnd_t end) {
        if (!leftChain || !rightChain)
            return false;
        result_.Add(leftChain, end, point);
        result_.Merge(std::exchange(leftChain, nullptr), std::exchange(rightChain, nullptr),
                      end == Left ? Right : Left);
        return true;
    };
    const auto open = [&] { leftChain = rightChain = result_.Start(point); };

    const Operands_t between = left.insideBefore ^ left.above.divides;
    const Operands_t pastRight = between ^ right.above.divides;
    switch (Classify(between, pastRight, left.insideBefore, pastRight ^ left.above.divides)) {
    case Corner_t::ExternalMinimum:
    case Corner_t::InternalMinimum:
        open();
        break;
    case Corner_t::ExternalRightIntermediate:
        handOver(leftChain, rightChain, Right);
        break;
    case Corner_t::InternalLeftIntermediate:
        handOver(leftChain, rightChain, Left);
        break;
    case Corner_t::ExternalLeftIntermediate:
        handOver(rightChain, leftChain, Left);
        break;
    case Corner_t::InternalRightIntermediate:
        handOver(rightChain, leftChain, Right);
        break;
    case Corner_t::ExternalMaximum:
        close(Left);
        break;
    case Corner_t::InternalMaximum:
        close(Right);
        break;
    case Corner_t::ExternalMaximumAndMinimum:
        if (close(Left))
            open();
        break;
    case Corner_t::InternalMaximumAndMinimum:
        if (close(Right))
            open();
        break;
    default:
        break;
    }
}

ActiveEdges_t::iterator Sweep_t::StartOfBundle(ActiveEdges_t::iterator head)
{
    while (head != active_.begin() && std::prev(head)->above.isBundleTail)
        --head;
    return head;
}

void Sweep_t::Advance(double y)
{
    for (ActiveEdge_t& active : active_) {
        active.below = active.above;
        active.xBottom = active.xTop;
        if (active.edge->top.y == y && active.edge->successor)
            active.edge = active.edge->successor;
    }
}

bool Overlap(const PlaneBounds_t& a, const PlaneBounds_t& b)
{
    return a.maximum.x >= b.minimum.x && b.maximum.x >= a.minimum.x && a.maximum.y >= b.minimum.y &&
           b.maximum.y >= a.minimum.y;
}

/// Leaves out the contours that lie clear of all the others, for operations in which those cannot matter.
void AddOverlapping(EdgeTable_t& table, std::span<const Contour_t> contours, Operands_t operand,
                    std::span<const Contour_t> others)
{
    std::vector<PlaneBounds_t> otherBounds;
    for (const Contour_t& other : others) {
        if (const auto bounds = other.GetBounds())
            otherBounds.push_back(*bounds);
    }
    for (const Contour_t& contour : contours) {
        const auto bounds = contour.GetBounds();
        if (bounds &&
            std::ranges::any_of(otherBounds, [&](const PlaneBounds_t& other) { return Overlap(*bounds, other); }))
            table.AddContour(contour, operand);
    }
}

void AddAll(EdgeTable_t& table, std::span<const Contour_t> contours, Operands_t operand)
{
    for (const Contour_t& contour : contours)
        table.AddContour(contour, operand);
}

} // namespace

std::vector<Contour_t> Clip(ClipOperation_t operation, std::span<const Contour_t> subject,
                            std::span<const Contour_t> clip)
{
    EdgeTable_t table;
    if (operation == ClipOperation_t::Intersection)
        AddOverlapping(table, subject, SubjectOperand, clip);
    else
        AddAll(table, subject, SubjectOperand);

    if (operation == ClipOperation_t::Intersection || operation == ClipOperation_t::Difference)
        AddOverlapping(table, clip, ClipOperand, subject);
    else
        AddAll(table, clip, ClipOperand);

    return Sweep_t{operation}.Run(table);
}

} // namespace geo::impl
