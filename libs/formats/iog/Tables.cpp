#include "iog/Tables.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace iog {

namespace {

struct Run_t {
    std::int32_t firstUnit;
    std::int32_t lastUnit;
    std::int32_t firstStore;
};

constexpr std::array<Run_t, 86> SymbolRuns{
    Run_t{0, 19, 0},          Run_t{21, 37, 20},        Run_t{150, 167, 37},    Run_t{169, 179, 55},
    Run_t{181, 181, 150},     Run_t{184, 193, 155},     Run_t{7680, 7743, 500}, Run_t{8195, 8200, 66},
    Run_t{8203, 8221, 72},    Run_t{8226, 8227, 91},    Run_t{8233, 8246, 93},  Run_t{8249, 8249, 151},
    Run_t{8251, 8253, 152},   Run_t{8255, 8256, 117},   Run_t{8257, 8257, 136}, Run_t{8258, 8259, 121},
    Run_t{8260, 8260, 137},   Run_t{8261, 8261, 131},   Run_t{8262, 8262, 119}, Run_t{8263, 8266, 127},
    Run_t{8267, 8267, 135},   Run_t{8268, 8268, 132},   Run_t{8269, 8269, 138}, Run_t{8270, 8270, 134},
    Run_t{8271, 8271, 123},   Run_t{8272, 8272, 120},   Run_t{8273, 8275, 124}, Run_t{8276, 8276, 133},
    Run_t{8277, 8280, 221},   Run_t{8282, 8282, 139},   Run_t{8284, 8285, 141}, Run_t{8286, 8286, 140},
    Run_t{8287, 8288, 144},   Run_t{8289, 8289, 143},   Run_t{8290, 8291, 147}, Run_t{8292, 8292, 146},
    Run_t{8293, 8293, 149},   Run_t{8294, 8296, 165},   Run_t{8299, 8305, 168}, Run_t{8308, 8309, 175},
    Run_t{8310, 8310, 179},   Run_t{8311, 8311, 182},   Run_t{8312, 8312, 185}, Run_t{8313, 8313, 177},
    Run_t{8314, 8314, 183},   Run_t{8315, 8315, 180},   Run_t{8316, 8316, 186}, Run_t{8317, 8317, 178},
    Run_t{8318, 8318, 181},   Run_t{8319, 8319, 184},   Run_t{8320, 8321, 187}, Run_t{8322, 8322, 191},
    Run_t{8323, 8323, 194},   Run_t{8324, 8324, 197},   Run_t{8325, 8325, 200}, Run_t{8326, 8326, 203},
    Run_t{8327, 8327, 206},   Run_t{8328, 8328, 209},   Run_t{8329, 8329, 212}, Run_t{8330, 8330, 215},
    Run_t{8331, 8331, 189},   Run_t{8332, 8332, 192},   Run_t{8333, 8333, 195}, Run_t{8334, 8334, 198},
    Run_t{8335, 8335, 201},   Run_t{8336, 8336, 204},   Run_t{8337, 8337, 207}, Run_t{8338, 8338, 210},
    Run_t{8339, 8339, 213},   Run_t{8340, 8340, 216},   Run_t{8341, 8341, 190}, Run_t{8342, 8342, 193},
    Run_t{8343, 8343, 196},   Run_t{8344, 8344, 199},   Run_t{8345, 8345, 202}, Run_t{8346, 8346, 205},
    Run_t{8347, 8347, 208},   Run_t{8348, 8348, 211},   Run_t{8349, 8349, 214}, Run_t{8350, 8353, 217},
    Run_t{8354, 8357, 228},   Run_t{8364, 8380, 232},   Run_t{8382, 8384, 225}, Run_t{16384, 16384, 107},
    Run_t{16388, 16395, 108}, Run_t{16402, 16402, 116},
};

CodeTable_t MakeSymbol102Table()
{
    std::vector<CodeTable_t::Row_t> rows;
    for (const auto& run : SymbolRuns) {
        for (std::int32_t unit = run.firstUnit; unit <= run.lastUnit; ++unit)
            rows.emplace_back(unit, run.firstStore + (unit - run.firstUnit));
    }
    return CodeTable_t{rows};
}

/// Unit codes from `firstUnit` on, onto store values from `firstStore` on, and then the extra rows.
CodeTable_t Consecutive(std::int32_t firstUnit, std::int32_t count, std::int32_t firstStore,
                        std::initializer_list<CodeTable_t::Row_t> extra = {})
{
    std::vector<CodeTable_t::Row_t> rows;
    rows.reserve(static_cast<std::size_t>(count) + extra.size());
    for (std::int32_t index = 0; index < count; ++index)
        rows.emplace_back(firstUnit + index, firstStore + index);
    rows.insert(rows.end(), extra.begin(), extra.end());
    return CodeTable_t{rows};
}

std::vector<CodeTable_t::Row_t> Type108Rows()
{
    std::vector<CodeTable_t::Row_t> rows{{0, 0}};
    for (std::int32_t index = 0; index < 7; ++index)
        rows.emplace_back(0x40 + index, 1 + index);
    for (std::int32_t index = 0; index < 5; ++index)
        rows.emplace_back(0x80 + index, 8 + index);
    return rows;
}

} // namespace

// Each table is built on its first use rather than at start-up: a function's static is made once, and safely for
// every thread, so the tables read the same from any thread without a lock, and none is built before it is needed.
const CodeTable_t& GetSymbol102Table()
{
    static const CodeTable_t table = MakeSymbol102Table();
    return table;
}

const CodeTable_t& GetSymbol103Table()
{
    static const CodeTable_t table{{0, 18}, {1, 10}, {2, 8},   {3, 56},  {4, 7},   {5, 37},  {6, 0},   {7, 19},
                                   {8, 63}, {9, 14}, {10, 64}, {11, 38}, {12, 65}, {13, 57}, {14, 43}, {15, 67}};
    return table;
}

const CodeTable_t& GetColor108Table()
{
    static const CodeTable_t table = Consecutive(0, 16, 1, {{255, 0}});
    return table;
}

const CodeTable_t& GetColor109Table()
{
    static const CodeTable_t table = Consecutive(0, 16, 1, {{31, 0}});
    return table;
}

const CodeTable_t& GetColor110Table()
{
    static const CodeTable_t table = Consecutive(0, 17, 1);
    return table;
}

const CodeTable_t& GetTrackColor110Table()
{
    static const CodeTable_t table = Consecutive(0, 17, 1, {{255, 0}});
    return table;
}

const CodeTable_t& GetColor107Table()
{
    static const CodeTable_t table{{0, 0}, {1, 10}, {2, 11}, {3, 13}};
    return table;
}

const CodeTable_t& GetDisplay109Table()
{
    static const CodeTable_t table{{0, 1}, {1, 0}, {2, 2}};
    return table;
}

const CodeTable_t& GetDisplay104Table()
{
    static const CodeTable_t table{{1, 0}, {3, 1}, {5, 2}};
    return table;
}

const CodeTable_t& GetType108Table()
{
    static const CodeTable_t table{Type108Rows()};
    return table;
}

const CodeTable_t& GetType110Table()
{
    static const CodeTable_t table = [] {
        auto rows = Type108Rows();
        rows.emplace_back(1, 13);
        return CodeTable_t{rows};
    }();
    return table;
}

const CodeTable_t& GetType150Table()
{
    static const CodeTable_t table{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 5}, {6, 6}};
    return table;
}

const CodeTable_t& GetType151Table()
{
    static const CodeTable_t table{{0, 1}, {1, 4}, {2, 0}};
    return table;
}

const CodeTable_t& GetType152Table()
{
    static const CodeTable_t table{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}};
    return table;
}

const CodeTable_t& GetType154Table()
{
    static const CodeTable_t table{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 5}, {6, 6}, {7, 7}};
    return table;
}

const CodeTable_t& GetDirection210Table()
{
    static const CodeTable_t table{{0, 0}, {1, 1}, {2, 2}};
    return table;
}

glo::Optional_t<std::int32_t> CodeTable_t::FindStore(std::int32_t unit) const
{
    const auto row = FindByA(unit);
    if (row == end())
        return {};
    return row->second;
}

glo::Optional_t<std::int32_t> CodeTable_t::FindUnit(std::int32_t store) const
{
    const auto row = FindByB(store);
    if (row == end())
        return {};
    return row->first;
}

const CodeTable_t& GetType210Table()
{
    static const CodeTable_t table{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    return table;
}

glo::Optional_t<std::int32_t> ToStore(const CodeTable_t& table, std::int32_t unit)
{
    return table.FindStore(unit);
}

std::int32_t ToUnit(const CodeTable_t& table, std::int32_t store, std::int32_t fallback)
{
    return table.FindUnit(store).GetOr(fallback);
}

} // namespace iog
