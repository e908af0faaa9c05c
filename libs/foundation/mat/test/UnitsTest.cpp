/*
 * Tests how Units_t loads, completes and stores the user's units, and when it tells its listeners.
 * Most tests build a scratch registry key with MakeKey, construct a Units_t on it, and use Read to
 * see what was written back. The first test works on the application's own settings instead.
 */
#include "mat/Units.h"

#include "glo/win/RegValue.h"

#include <gmock/gmock.h>

namespace mat {
namespace {

using enum MeasurementSystemType_t;

/// Distance, elevation, depth, area, temperature, weight, liquid volume and system, as they are stored.
using Stored_t = std::array<std::int32_t, 8>;
// The order must match that of Stored_t, since names and values are paired by position.
constexpr std::array ValueNames{
    L"DistanceUnitsType", L"ElevationUnits",        L"DepthUnits",       L"AreaUnits", L"TemperatureUnits",
    L"WeightUnitsType",   L"LiquidVolumeUnitsType", L"MeasurementSystem"};
// Marks a value that MakeKey leaves unwritten. It differs from -1, which a case below stores as a
// bad unit.
constexpr std::int32_t None = -99;

const MeasurementSystemIntf_t& System(MeasurementSystemType_t type)
{
    return *GetMeasurementSystems().at(type);
}

win::RegKey_t MakeKey(const Stored_t& values = {None, None, None, None, None, None, None, None})
{
    // Values left by an earlier test would otherwise count as stored choices.
    win::MakerUserKey().DeleteSubKey(L"UnitsTest");
    win::RegKey_t key{win::MakerUserKey(), L"UnitsTest", win::RegKey_t::Access_t::Create};
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (values[index] != None)
            win::RegValue_t<std::int32_t>{key, ValueNames[index]}.Set(values[index]);
    }
    return key;
}

Stored_t Read(const win::RegKey_t& key)
{
    Stored_t values{};
    std::ranges::transform(ValueNames, values.begin(), [&](auto name) {
        return win::ConstRegValue_t<std::int32_t>{key, name}.Get();
    });
    return values;
}

struct Counter_t : UnitsListener_t {
    void OnUnitsChanged() override { ++calls; }
    int calls = 0;
};

TEST(Units, AFirstStartInTheUnitedStatesStoresStatuteUnits)
{
    // Get must come first, because constructing the instance is what writes the settings read
    // below. The expected values also need a United States locale.
    EXPECT_EQ(Units_t::Get().GetMeasurementSystem().GetName(), L"Statute");
    EXPECT_EQ(Read(win::ApplicationSettingsKey()), (Stored_t{0, 0, 0, 0, 1, 1, 0, 0}));
}

TEST(Units, CompletesAndRepairsTheSettings)
{
    // A missing system is derived from the units: liquids may differ and it is still statute (0),
    // but nautical distance with statute units gives custom (3). An unknown system such as 9 is
    // not derived: it becomes the locale's metric (1), although the valid distance 0 is kept.
    const struct {
        const char* what;
        Stored_t before;
        Stored_t after;
    } cases[] = {
        {"empty", {None, None, None, None, None, None, None, None}, {1, 1, 1, 1, 0, 0, 1, 1}},
        {"statute but for liquids", {0, 0, 0, 0, 1, 1, 2, None}, {0, 0, 0, 0, 1, 1, 2, 0}},
        {"nautical is never derived", {2, 0, 0, 0, 1, 1, 0, None}, {2, 0, 0, 0, 1, 1, 0, 3}},
        {"custom", {None, None, None, None, None, None, None, 3}, {1, 1, 1, 1, 0, 0, 1, 3}},
        {"nautical with bad units", {None, -1, 5, None, None, None, None, 2}, {2, 0, 0, 0, 1, 1, 0, 2}},
        {"unknown system", {0, None, None, None, None, None, None, 9}, {0, 1, 1, 1, 0, 0, 1, 1}},
    };
    for (const auto& [what, before, after] : cases) {
        const win::RegKey_t key = MakeKey(before);
        // Only the constructor matters here, as it repairs the key.
        const Units_t units{key, System(Metric)};
        EXPECT_EQ(Read(key), after) << what;
    }
}

TEST(Units, ValuesOfTheWrongTypeCountAsAbsent)
{
    const win::RegKey_t key = MakeKey();
    // The text is not interpreted: the result is metric, from the locale, and numbers replace both
    // strings.
    key.WriteString(L"MeasurementSystem", L"statute");
    key.WriteString(L"DepthUnits", L"fathoms");
    EXPECT_EQ(Units_t(key, System(Metric)).GetMeasurementSystem().GetType(), Metric);
    EXPECT_EQ(Read(key), (Stored_t{1, 1, 1, 1, 0, 0, 1, 1}));
}

TEST(Units, ListenersHearOfRealChangesOnce)
{
    const win::RegKey_t key = MakeKey();
    Units_t units{key, System(Statute)};
    Counter_t counter;
    units.AddListener(&counter);

    units.SetDistanceUnits(DistUnitsTypes_t::Statute);
    units.ApplyMeasurementSystem(System(Statute));
    EXPECT_EQ(counter.calls, 0);

    units.SetDistanceUnits(DistUnitsTypes_t::Metric);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(units.GetPaceConverter()->GetMajorUnitLabel(), L"/km");
    EXPECT_EQ(units.GetMeasurementSystem().GetType(), Statute);

    // Distance is metric already, but several other units and the system still change, all in one
    // call to the listener.
    units.ApplyMeasurementSystem(System(Metric));
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(Read(key), (Stored_t{1, 1, 1, 1, 0, 0, 1, 1}));

    units.RemoveListener(&counter);
    // The weight was in kilograms, so this is a real change that a listener would hear of.
    units.SetWeightUnits(WeightUnitsTypes_t::Pounds);
    EXPECT_EQ(counter.calls, 2);
}

} // namespace
} // namespace mat
