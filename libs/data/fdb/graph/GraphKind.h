#pragma once

#include "glo/Optional.h"

#include <array>
#include <cstddef>
#include <string>

namespace fdb {

/// The quantities that can be plotted for a track.
enum class GraphKind_t { Pace, SplitPace, Speed, Elevation, HeartRate, Cadence, Power, HeartRatePercent, Grade };

inline constexpr std::array AllGraphKinds{
    GraphKind_t::Pace,      GraphKind_t::SplitPace,        GraphKind_t::Speed,
    GraphKind_t::Elevation, GraphKind_t::HeartRate,        GraphKind_t::Cadence,
    GraphKind_t::Power,     GraphKind_t::HeartRatePercent, GraphKind_t::Grade,
};

/// One value for each graph.
template <class T>
class PerGraph_t {
public:
    T& operator[](GraphKind_t kind) { return values_[static_cast<std::size_t>(kind)]; }
    const T& operator[](GraphKind_t kind) const { return values_[static_cast<std::size_t>(kind)]; }

    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    std::array<T, AllGraphKinds.size()> values_{};
};

/// The name in the user's language. It is also what the settings store and what graph data is asked for.
std::wstring GetGraphName(GraphKind_t kind);
glo::Optional_t<GraphKind_t> FindGraphKind(const std::wstring& name);

} // namespace fdb
