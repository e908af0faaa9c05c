/*
 * Checks by a table of cases which sensor, foot pod or bike, is named as the source of an
 * activity's readings.
 */
#include "fdb/conversion/FitValues.h"

#include <gtest/gtest.h>

namespace fdb {
namespace {

TEST(SourceSensorType, TakesTheCadenceThenTheDistanceThenTheSpeedSourceAndLastTheSport)
{
    using enum fit::DataKind_t;
    using enum SourceSensorType_t;
    const auto type = [](int value) { return static_cast<fit::DeviceType_t>(value); };
    // A type that says nothing for its kind of data is passed over: cadence from 123 gives way to
    // distance from 124, hence Footpod, while cadence from 122 settles on Bike at once. The type
    // 122 counts for speed but not for distance. When no source decides, Biking gives Bike, and
    // Running, Other or no sport gives Footpod.
    const struct {
        fit::SourceDeviceTypes_t sources;
        glo::Optional_t<ftx::Sport_t> sport;
        SourceSensorType_t sensor;
    } cases[] = {
        {{{Cadence, type(124)}, {Distance, type(123)}}, ftx::Sport_t::Biking, Footpod},
        {{{Cadence, type(122)}, {Distance, type(124)}}, {}, Bike},
        {{{Cadence, type(123)}, {Distance, type(124)}}, ftx::Sport_t::Biking, Footpod},
        {{{Distance, type(121)}}, ftx::Sport_t::Running, Bike},
        {{{Distance, type(122)}, {Speed, type(124)}}, ftx::Sport_t::Biking, Footpod},
        {{{Distance, type(122)}}, ftx::Sport_t::Running, Footpod},
        {{{Speed, type(122)}}, ftx::Sport_t::Running, Bike},
        {{{Speed, type(11)}}, {}, Bike},
        {{{HeartRate, type(120)}}, ftx::Sport_t::Biking, Bike},
        {{{HeartRate, type(120)}}, ftx::Sport_t::Other, Footpod},
        {{{Altitude, type(11)}}, {}, Footpod},
        {{}, ftx::Sport_t::Running, Footpod},
        {{}, ftx::Sport_t::Biking, Bike},
    };
    for (const auto& [sources, sport, sensor] : cases)
        EXPECT_EQ(GetSourceSensorType(sources, sport), sensor) << &sensor - &cases[0].sensor;
}

} // namespace
} // namespace fdb
