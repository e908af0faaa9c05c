/*
 * Turns a graph kind into its name in the user's language and back. The way back keeps no table:
 * it builds the name of each kind in turn and compares, so the kinds need names that differ in
 * every language.
 */
#include "fdb/graph/GraphKind.h"

#include "fdb/graph/Strings.h"
#include "glo/Assert.h"

namespace fdb {
namespace {

win::String_t NameOf(GraphKind_t kind)
{
    switch (kind) {
    case GraphKind_t::Pace:
        return strings::PaceGraph;
    case GraphKind_t::SplitPace:
        return strings::SplitPaceGraph;
    case GraphKind_t::Speed:
        return strings::SpeedGraph;
    case GraphKind_t::Elevation:
        return strings::ElevationGraph;
    case GraphKind_t::HeartRate:
        return strings::HeartRateGraph;
    case GraphKind_t::Cadence:
        return strings::CadenceGraph;
    case GraphKind_t::Power:
        return strings::PowerGraph;
    case GraphKind_t::HeartRatePercent:
        return strings::HeartRatePercentGraph;
    case GraphKind_t::Grade:
        return strings::GradeGraph;
    }
    glo::FailAssertion();
}

} // namespace

std::wstring GetGraphName(GraphKind_t kind)
{
    return win::ResourceString_t{NameOf(kind)}.GetText();
}

glo::Optional_t<GraphKind_t> FindGraphKind(const std::wstring& name)
{
    for (const GraphKind_t kind : AllGraphKinds) {
        // The match is exact, case included, so a name stored under another language is found only
        // if both spell it alike.
        if (GetGraphName(kind) == name)
            return kind;
    }
    return {};
}

} // namespace fdb
