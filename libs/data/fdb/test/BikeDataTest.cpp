/*
 * Checks how bikes and their lists are compared, merged and converted to FIT messages and KWX
 * elements and back. The comparisons start from one sample bike and change a single value at a
 * time, so a failure points at the rule that broke. Lists are paired by place and not by name,
 * which decides the results of both matching and merging. The conversion tests also feed in values
 * that the model's own writers would not produce, such as invalid field values and an FTP outside
 * its range.
 */
#include "fdb/profile/BikeData.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/impl/ActivityXml.h"

#include "fit/Message.h"
#include "fit/profile/Fields.h"
#include "upx1/ProfilePowerZones.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace fdb {
namespace {

namespace field = fit::bike_profile;

// Two bikes from here differ at most in name and odometer. The wheel has a size given by hand,
// since `isAutomatic` is not set.
BikeData_t Bike(const std::wstring& name, double odometer = 1000)
{
    return {.name = name, .odometer = odometer, .weight = 9, .wheel = {.size = 2096}, .hasCadenceSensor = true};
}

BikeProfileActivityData_t List(std::vector<BikeData_t> bikes)
{
    return {std::move(bikes)};
}

TEST(BikeList, MatchesWhereBothHaveABikeAndEachValueAgrees)
{
    const BikeData_t a = Bike(L"A");
    const auto changed = [&](auto change) {
        BikeData_t bike = a;
        change(bike);
        return bike;
    };
    // The limits lie between the paired rows: an odometer of 1000.05 still agrees with 1000 and
    // 1000.1 does not, and a weight of 8.95 agrees with 9 while 8.8 does not.
    const struct {
        const char* what;
        BikeData_t other;
        bool matches;
    } bikes[] = {
        {"the same", a, true},
        {"an odometer 5 cm longer", changed([](BikeData_t& b) { b.odometer += 0.05; }), true},
        {"an odometer 10 cm longer", changed([](BikeData_t& b) { b.odometer += 0.1; }), false},
        {"a weight 50 g lighter", changed([](BikeData_t& b) { b.weight -= 0.05; }), true},
        {"a weight 200 g lighter", changed([](BikeData_t& b) { b.weight -= 0.2; }), false},
        {"a name in other case", changed([](BikeData_t& b) { b.name = L"a"; }), false},
        {"another wheel", changed([](BikeData_t& b) { b.wheel.size = 2100; }), false},
        {"a measured wheel", changed([](BikeData_t& b) { b.wheel.isAutomatic = true; }), false},
        {"no cadence sensor", changed([](BikeData_t& b) { b.hasCadenceSensor = false; }), false},
        {"a power sensor", changed([](BikeData_t& b) { b.hasPowerSensor = true; }), false},
    };
    for (const auto& [what, other, matches] : bikes) {
        EXPECT_EQ(a.Matches(other), matches) << what;
        // Bike B has no partner in the other list and is not compared, so the result of the lists
        // must equal that of the single bikes.
        EXPECT_EQ(List({a, Bike(L"B")}).Matches(List({other})), matches) << what << ", of lists";
    }

    // Sizes 2000 and 2150 agree here because both wheels are automatic, whereas 2096 and 2100
    // given by hand differ in the table above.
    BikeData_t measured = a;
    measured.wheel = {.size = 2000, .isAutomatic = true};
    BikeData_t measuredOtherwise = measured;
    measuredOtherwise.wheel.size = 2150;
    EXPECT_TRUE(measured.Matches(measuredOtherwise)) << "two measured sizes are not compared";

    EXPECT_TRUE(List({a, Bike(L"B")}).Matches(List({a})));
    EXPECT_TRUE(List({a}).Matches(List({a, Bike(L"B")})));
    // B is in both lists, but at the first place A stands against B, and that decides.
    EXPECT_FALSE(List({a, Bike(L"B")}).Matches(List({Bike(L"B")})));
    EXPECT_FALSE(List({a, Bike(L"B")}).Matches(List({a, Bike(L"C")}))) << "a later bike that differs";
    // With an empty list there is no place to compare, so nothing can differ.
    EXPECT_TRUE(List({}).Matches(List({a})));
}

TEST(BikeList, MergeKeepsTheLongerOdometerAtEachPlaceThatBothHave)
{
    BikeProfileActivityData_t mine = List({Bike(L"A", 100), Bike(L"B", 900)});
    // At the first place 300 replaces 100. B has no partner and keeps its 900.
    mine.MergeOdometers(List({Bike(L"A", 300)}));
    EXPECT_EQ(mine, List({Bike(L"A", 300), Bike(L"B", 900)}));

    BikeProfileActivityData_t longer = List({Bike(L"A", 500)});
    // The bikes are paired although their names differ: 500 against 300 stays 500, the name stays
    // A, and the second bike is dropped.
    longer.MergeOdometers(List({Bike(L"Other", 300), Bike(L"B", 50)}));
    EXPECT_EQ(longer, List({Bike(L"A", 500)})) << "only odometers change, and no bike is added";
}

TEST(WheelFit, GoesToTheSizeFieldOfItsKindAndComesBack)
{
    const auto write = [](WheelData_t wheel) {
        BikeData_t bike = Bike(L"A");
        bike.wheel = wheel;
        return bike.ToFit();
    };
    const fit::Message_t custom = write({.size = 2096});
    // The kind of wheel chooses the field, and the other size field must stay empty, or a reader
    // would find two sizes.
    EXPECT_EQ(custom.Get(field::CustomWheelSize), 2096);
    EXPECT_FALSE(custom.Get(field::AutoWheelSize));
    EXPECT_EQ(custom.GetRaw(field::AutoWheelCalibration), fit::Switch_t::Off);
    const fit::Message_t automatic = write({.size = 2100, .isAutomatic = true});
    EXPECT_EQ(automatic.Get(field::AutoWheelSize), 2100);
    EXPECT_FALSE(automatic.Get(field::CustomWheelSize));
    EXPECT_EQ(automatic.GetRaw(field::AutoWheelCalibration), fit::Switch_t::On);
    // 70000 is beyond the 65535 that 16 bits hold. Cut to 16 bits it would come back as 4464, a
    // wrong size that looks valid, so the field is left out instead.
    EXPECT_FALSE(write({.size = 70'000}).Get(field::CustomWheelSize)) << "too large a size goes as none";

    // Both sizes are set in the message each time, so the result shows which of them the
    // calibration switch selects.
    const auto read = [](std::uint8_t calibration, std::uint16_t automatic, std::uint16_t custom) {
        fit::Message_t message{fit::MessageNumber_t::BikeProfile};
        message.Set(field::AutoWheelCalibration, static_cast<fit::Switch_t>(calibration))
            .Set(field::AutoWheelSize, automatic)
            .Set(field::CustomWheelSize, custom);
        return BikeData_t::FromFit(message).wheel;
    };
    EXPECT_EQ(read(1, 2100, 2000), (WheelData_t{.size = 2100, .isAutomatic = true}));
    EXPECT_EQ(read(0, 2100, 2000), (WheelData_t{.size = 2000}));
    // 0xFFFF is the invalid value of a 16-bit FIT field. The wheel stays automatic with size 0 and
    // does not fall back to the custom 2000.
    EXPECT_EQ(read(1, 0xFFFF, 2000), (WheelData_t{.size = 0, .isAutomatic = true}));
    EXPECT_EQ(read(0xFF, 2100, 2000), (WheelData_t{.size = 2000})) << "an invalid calibration is none";
}

TEST(BikeList, GoesToFitWholeAndToKwxAsThreeBikes)
{
    // One bike more than the KWX element takes, so that the two formats give different results.
    const BikeProfileActivityData_t four = List({Bike(L"A"), Bike(L"B"), Bike(L"C"), Bike(L"D")});
    std::vector<fit::Message_t> messages;
    four.AppendFitMessages(messages);
    std::vector<std::uint16_t> indexes;
    std::vector<std::wstring> names;
    for (const fit::Message_t& message : messages) {
        indexes.push_back(message.GetRaw(field::MessageIndex));
        names.push_back(message.GetText(field::Name));
    }
    EXPECT_THAT(indexes, testing::ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(names, testing::ElementsAre(L"A", L"B", L"C", L"D"));

    UserProfileActivity_t biking;
    biking.sport = ftx::Sport_t::Biking;
    biking.bikes = four;
    // The conversion drops the bikes after the third without an error, so D is lost on the way
    // through KWX.
    const up2::AbstractProfileActivityPtr_t element = ToProfileActivity(biking);
    names.clear();
    for (const up2::BikeData_t& bike : element.Get<up2::BikeProfileActivity_t>().bikes)
        names.push_back(bike.name.Get());
    EXPECT_THAT(names, testing::ElementsAre(L"A", L"B", L"C"));
    // Guards the dereference in the next line, which converts the element anew.
    ASSERT_TRUE(ReadProfileActivity(element).bikes);
    EXPECT_EQ(*ReadProfileActivity(element).bikes, List({Bike(L"A"), Bike(L"B"), Bike(L"C")}));
}

TEST(PowerKwx, AnFtpOutsideItsRangeIsReadAsItsNearestEnd)
{
    UserProfileActivity_t biking;
    biking.sport = ftx::Sport_t::Biking;
    biking.bikes = MakeDefaultBikes();
    // Without power data there might be no extension for `readWith` to find, and it dereferences
    // what it finds.
    biking.powerData = MakeDefaultPowerData();
    const auto readWith = [&](glo::Optional_t<std::uint16_t> ftp) {
        up2::AbstractProfileActivityPtr_t element = ToProfileActivity(biking);
        auto& extensions = *element.Get<up2::BikeProfileActivity_t>().extensions;
        upx1::ProfilePowerZones_t power = *extensions.Find<upx1::ProfilePowerZones_t>();
        // Unchecked lets a number such as 5 into the element although it is outside the range, as
        // a file from elsewhere might hold it.
        power.ftp = ftp ? glo::Optional_t<upx1::FTPValue_t>{upx1::FTPValue_t::Unchecked(*ftp)} : std::nullopt;
        extensions.elements = {xml::MakeWildcard(power)};
        return ReadProfileActivity(element).powerData;
    };
    // The values at the ends and their neighbours show a clamp to 20 to 1000: 19 becomes 20, 1001
    // becomes 1000, and 250 passes unchanged.
    for (const auto& [written, read] : {std::pair<std::uint16_t, std::uint16_t>{5, 20},
                                        {19, 20},
                                        {20, 20},
                                        {250, 250},
                                        {1000, 1000},
                                        {1001, 1000},
                                        {1500, 1000}}) {
        const auto power = readWith(written);
        ASSERT_TRUE(power) << written;
        EXPECT_EQ(power->functionalThresholdPower, read) << written;
    }
    // The FTP is what makes the power data usable: without it the zones are dropped too, and no
    // default takes its place.
    EXPECT_FALSE(readWith({})) << "zones without an FTP";
}

} // namespace
} // namespace fdb
