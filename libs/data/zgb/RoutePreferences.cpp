/*
 * Decodes the preferences from a stored route and guards the access by index. Read fills a fresh
 * object in stored order, passes over two lists that it does not keep, and assigns the result to
 * itself only if the stream is still good at the end.
 */
#include "zgb/RoutePreferences.h"

#include "geo/BoxWithAlt.h"
#include "geo/PositionWithAlt.h"
#include "geo/Streams.h"
#include "glo/Assert.h"
#include "mat/Units.h"
#include "zgb/ReadContext.h"

#include <algorithm>

namespace zgb {
namespace {

double OneLargeDistanceUnit()
{
    return mat::Units_t::Get().GetDistanceConverter()->MajorToBase(1.0);
}

} // namespace

RoutePreferences_t::RoutePreferences_t() : distance_(OneLargeDistanceUnit()) {}

void RoutePreferences_t::SetIndexedValue(int index, double value)
{
    glo::Assert(index >= 0 && index < 5);
    values_[static_cast<std::size_t>(index)] = value;
}

double RoutePreferences_t::GetIndexedValue(int index) const
{
    glo::Assert(index >= 0 && index < 5);
    return values_[static_cast<std::size_t>(index)];
}

void RoutePreferences_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() > 108);
    bin::istream& stream = context.GetStream();
    // The fresh object carries the defaults, so a store of version 109 to 111 ends with count 1,
    // last number 10 and one large distance unit, whatever this object held before.
    RoutePreferences_t read;
    for (bool& flag : read.flags_)
        flag = stream.Get<bool>();
    stream >> read.firstNumber_;
    read.byteNumber_ = stream.Get<std::uint8_t>();
    read.level_ = std::clamp(stream.Get<std::int32_t>(), -2, 2);
    for (double& value : read.values_)
        stream >> value;
    const auto areas = stream.Get<std::uint32_t>();
    if (!RequireCount(context, areas, 2))
        return;
    for (std::uint32_t i = 0; i < areas && context.IsGood(); ++i) {
        ReadKeyNameText(context);
        geo::BoxWithAlt_t dropped;
        stream >> dropped;
    }
    const auto ways = stream.Get<std::uint32_t>();
    // An entry takes at least 31 bytes, so a count that the remaining bytes cannot hold ends the
    // read before the loop starts.
    if (!RequireCount(context, ways, 1 + 4 + 2 * 9 + 8))
        return;
    for (std::uint32_t i = 0; i < ways && context.IsGood(); ++i) {
        ReadKeyNameText(context);
        stream.Get<std::uint32_t>();
        geo::PositionWithAlt_t from;
        geo::PositionWithAlt_t to;
        stream >> from >> to;
        std::vector<geo::PositionWithAlt_t> positions;
        stream >> positions;
        const auto groups = stream.Get<std::uint32_t>();
        if (!RequireCount(context, groups, 16))
            return;
        // A group is 16 bytes wide, so 3 groups move the stream on by 48; without this the next
        // entry would be read from the wrong position.
        stream.Skip(std::size_t{groups} * 16);
    }
    if (context.GetStoreVersion() >= 112) {
        stream >> read.count_ >> read.distance_;
        stream.Get<std::uint32_t>();
        stream >> read.lastNumber_;
    }
    if (context.IsGood())
        *this = read;
}

} // namespace zgb
