/*
 * Checks the bindings of the KWX schemas from text to object and back: samples are read through a
 * registry, looked at as typed objects, changed, written and read again by the validating reader.
 * ReadSample registers every schema; the tests of extensions pick a smaller registry to see what
 * becomes of content that no schema claims. Value types are tried first alone with ExpectChecked,
 * then inside a document, where rounding on writing comes into play. The tests share no state, as
 * each reads its samples anew.
 */
#include "ag1/ActivityGoals.h"
#include "ax2/ActivityExtension.h"
#include "glo/Exception.h"
#include "hd1/HistoryDatabase.h"
#include "ko1/KorrimoDatabase.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx_registry/Factories.h"
#include "kwx_registry/testing/Samples.h"
#include "nlf1/ClientProfile.h"
#include "up1/ProfileData.h"
#include "up2/ProfileData.h"
#include "wd1/WorkoutDatabase.h"
#include "xml/IStream.h"
#include "xml/Reader.h"
#include "xml/UnknownWildcard.h"
#include "xml/testing/Texts.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>

namespace kwx {
namespace {

using namespace xml::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Sample;

// Vectors of elements must move, not copy, when they grow.
static_assert(std::is_nothrow_move_constructible_v<ko2::Activity_t>);
// The database is held to the same rule as a whole: a single member whose move might throw makes
// this false, and std::vector then falls back to copying elements that can be copied.
static_assert(std::is_nothrow_move_constructible_v<ko2::KorrimoDatabase_t>);

// Gives a holder with the whole tree in it. Keep it in a variable for as long as references taken
// from it with Get are in use.
xml::WildcardPtr_t ReadSample(const std::string& schema)
{
    return Read(Sample(schema), RegisterAllFactories());
}

// Builds a T from each value. For the allowed ones it also compares what Get returns, so a type
// that quietly clamps or alters its input fails as well. T cannot be deduced from the nested
// Value_t and has to be named in the call.
template <class T>
void ExpectChecked(std::initializer_list<typename T::Value_t> allowed,
                   std::initializer_list<typename T::Value_t> refused)
{
    for (const auto& value : allowed)
        EXPECT_EQ(T{value}.Get(), value);
    // EXPECT_THROW reports only the expression, which is the same for the whole list, so the value
    // is printed along with it.
    for (const auto& value : refused)
        EXPECT_THROW(T{value}, glo::OutOfRange_t) << ::testing::PrintToString(value);
}

TEST(Values, AreCheckedWhenTheProgramBuildsThem)
{
    // A token has to match to the letter: neither a different case nor a blank at the end is
    // forgiven.
    ExpectChecked<ko2::Sport_t>({L"Running"}, {L"running", L"Running ", L"All"});
    ExpectChecked<ko2::RestrictedToken_t>({L"a", std::wstring(15, L'a')}, {L"", std::wstring(16, L'a')});
    // A character beyond U+FFFF counts twice at both ends of a length.
    ExpectChecked<ko2::LangID_t>({L"de", L"\U0001F6B4"}, {L"d", L"deu", L"d\U0001F6B4"});
    // One letter in lower case, or one digit too many at the end, is enough to break the pattern.
    ExpectChecked<ko2::PartNumber_t>({L"006-A0119-00"}, {L"006-a0119-00", L"006-A0119-000"});
    ExpectChecked<ko2::StepId_t>({20}, {21});
    ExpectChecked<ko2::Repetitions_t>({2, 99}, {1, 100});
    // NaN compares false with both bounds, so a check that only asks whether a value lies below or
    // above them would let it through.
    ExpectChecked<ko2::DegreesLatitude_t>({-90, 90}, {90.1, std::nan("")});
    // The range is half open because -180 and 180 are the same meridian, which thus has a single
    // spelling.
    ExpectChecked<ko2::DegreesLongitude_t>({-180}, {180});
    ExpectChecked<ko2::SpeedInMetersPerSecond_t>({0.001}, {0});
    ExpectChecked<ag1::DaysCount_t>({1, 365}, {0, 366});
}

// Each value either is refused when it is built or, written into a document, reads back through the validating
// reader: seven decimals carry some values inside a range onto or past its bound, where the schema refuses them.
TEST(Values, ThoseThatPassTheChecksAreWrittenSoThatTheSchemaTakesThem)
{
    using Set_t = std::function<void(ko2::KorrimoDatabase_t&)>;
    // The sample's first track point must have a position, as the setters below reach through it
    // without asking. The calls of at() raise an exception if a list is shorter than expected.
    const auto point = [](ko2::KorrimoDatabase_t& database) -> ko2::Trackpoint_t& {
        return database.activities->activities.at(0).laps.at(0).tracks.at(0).trackpoints.at(0);
    };
    // The first entry of the sample's workout must be a step, not a repeat, since Get asks for
    // that very type.
    const auto step = [](ko2::KorrimoDatabase_t& database) -> ko2::Step_t& {
        return database.workouts->workouts.at(0).steps.at(0).Get<ko2::Step_t>();
    };
    // The checked value is built inside the returned function, not here. A refusal therefore comes
    // when the case is run, within EXPECT_THROW, and not while the table is being filled. The
    // inner lambda captures by copy because the parameter is gone by then.
    const auto latitude = [&](double degrees) -> Set_t {
        return [=](auto& database) { point(database).position->latitudeDegrees = ko2::DegreesLatitude_t{degrees}; };
    };
    const auto longitude = [&](double degrees) -> Set_t {
        return [=](auto& database) { point(database).position->longitudeDegrees = ko2::DegreesLongitude_t{degrees}; };
    };
    // The same value serves as both bounds of a custom zone, so one case tests both fields, and a
    // bound that is refused stops the zone from being built.
    const auto speed = [&](double metersPerSecond) -> Set_t {
        return [=](auto& database) {
            const ko2::SpeedInMetersPerSecond_t value{metersPerSecond};
            step(database).target = ko2::Speed_t{ko2::CustomSpeedZone_t{ko2::SpeedType_t{L"Speed"}, value, value}};
        };
    };
    const auto stepId = [&](std::uint32_t id) -> Set_t {
        return [=](auto& database) { step(database).stepId = ko2::StepId_t{id}; };
    };
    const auto heartRateZone = [&](std::uint32_t number) -> Set_t {
        return [=](auto& database) {
            step(database).target =
                ko2::HeartRate_t{ko2::PredefinedHeartRateZone_t{ko2::HeartRateZoneNumbers_t{number}}};
        };
    };
    const auto speedZone = [&](std::uint32_t number) -> Set_t {
        return [=](auto& database) {
            step(database).target = ko2::Speed_t{ko2::PredefinedSpeedZone_t{ko2::SpeedZoneNumbers_t{number}}};
        };
    };
    const auto heartRate = [&](std::uint8_t beats) -> Set_t {
        return [=](auto& database) {
            point(database).heartRateBpm = ko2::HeartRateInBeatsPerMinute_t{ko2::positiveByte{beats}};
        };
    };
    // 255 fits into the byte but not into the range, so it is the range that has to refuse it.
    const auto cadence = [&](std::uint8_t rpm) -> Set_t {
        return [=](auto& database) { point(database).cadence = ko2::CadenceValue_t{rpm}; };
    };
    // A percentage is a way to hold a heart rate, so it is placed in a duration that ends the step
    // below that rate.
    const auto percent = [&](std::uint8_t value) -> Set_t {
        return [=](auto& database) {
            step(database).duration = ko2::HeartRateBelow_t{ko2::HeartRateAsPercentOfMax_t{ko2::PercentOfMax_t{value}}};
        };
    };
    // A value has to lie in the range both as given and as written with seven decimals. Longitude
    // 179.99999996 is below 180 but is written as 180, which is excluded, so it is refused.
    // Latitude 89.99999996 is written as 90, which is included, so it is allowed. Latitude
    // 90.00000004 would also be written as 90, yet is refused for what it is. Speed 6e-8 rounds up
    // to 0.0000001 and stays above 0, while 1e-8 rounds down to 0.
    const struct {
        const char* what;
        Set_t set;
        bool allowed;
    } cases[] = {
        {"latitude 90", latitude(90), true},
        {"latitude -90", latitude(-90), true},
        {"latitude just below 90, written as 90", latitude(89.99999996), true},
        {"latitude just above 90, written as 90", latitude(90.00000004), false},
        {"latitude just below -90, written as -90", latitude(-90.00000004), false},
        {"longitude -180", longitude(-180), true},
        {"longitude just above -180, written as -180", longitude(-179.99999996), true},
        {"longitude just below -180", longitude(-180.00000004), false},
        {"longitude 179.9999999", longitude(179.9999999), true},
        {"longitude just below 180, written as 180", longitude(179.99999996), false},
        {"longitude 180", longitude(180), false},
        {"speed 0", speed(0), false},
        {"speed 1e-8, written as 0", speed(1e-8), false},
        {"least positive speed, written as 0", speed(std::numeric_limits<double>::denorm_min()), false},
        {"speed 6e-8, written as 0.0000001", speed(6e-8), true},
        {"speed 0.0000001", speed(0.0000001), true},
        {"step id 0", stepId(0), false},
        {"step id 1", stepId(1), true},
        {"step id 20", stepId(20), true},
        {"step id 21", stepId(21), false},
        {"heart-rate zone 0", heartRateZone(0), false},
        {"heart-rate zone 1", heartRateZone(1), true},
        {"heart-rate zone 5", heartRateZone(5), true},
        {"heart-rate zone 6", heartRateZone(6), false},
        {"speed zone 0", speedZone(0), false},
        {"speed zone 1", speedZone(1), true},
        {"speed zone 10", speedZone(10), true},
        {"speed zone 11", speedZone(11), false},
        {"heart rate 0", heartRate(0), false},
        {"heart rate 1", heartRate(1), true},
        {"percent of maximum 0", percent(0), true},
        {"percent of maximum 100", percent(100), true},
        {"percent of maximum 101", percent(101), false},
        {"cadence 254", cadence(254), true},
        {"cadence 255", cadence(255), false},
    };
    const ko2::KorrimoDatabase_t sample = ReadSample("KorrimoDatabasev2").Get<ko2::KorrimoDatabase_t>();
    for (const auto& each : cases) {
        // Each case changes a copy of its own, so that no value set by an earlier one can decide
        // the outcome.
        ko2::KorrimoDatabase_t database = sample;
        if (!each.allowed) {
            EXPECT_THROW(each.set(database), glo::OutOfRange_t) << each.what;
            continue;
        }
        // Stops the whole test on a refusal. Going on would write the unchanged sample, which
        // validates and would say nothing about the value.
        ASSERT_NO_THROW(each.set(database)) << each.what;
        // An empty text means that the reader found no error.
        EXPECT_EQ(ParseErrorOf(Write(database), RegisterAllFactories()), "") << each.what;
    }
}

TEST(Values, AHeartRateOfZeroMakesNoElement)
{
    using HeartRate_t = ko2::HeartRateInBeatsPerMinute_t;
    // The type of the value refuses 0 with an exception, so Make has to notice it beforehand and
    // return an empty result instead.
    EXPECT_FALSE(HeartRate_t::Make({}));
    EXPECT_FALSE(HeartRate_t::Make(0));
    EXPECT_EQ(HeartRate_t::Make(140)->value.Get(), 140);
}

TEST(Roots, TheNamespaceDecidesTheClass)
{
    EXPECT_TRUE(ReadSample("KorrimoDatabasev2").Is<ko2::KorrimoDatabase_t>());
    EXPECT_TRUE(ReadSample("KorrimoDatabasev1").Is<ko1::KorrimoDatabase_t>());
    EXPECT_TRUE(ReadSample("WorkoutDatabasev1").Is<wd1::WorkoutDatabase_t>());
    EXPECT_TRUE(ReadSample("HistoryDatabasev1").Is<hd1::HistoryDatabase_t>());
    EXPECT_TRUE(ReadSample("UserProfilev1").Is<up1::ProfileData_t>());
    // Both versions have a class called ProfileData_t. Copy for the wrong one comes back empty
    // rather than raising an exception.
    EXPECT_FALSE(ReadSample("UserProfilev2").Copy<up1::ProfileData_t>());
}

TEST(Roots, TheWorkoutDatabaseStepsAreTypesOfTheirOwn)
{
    // Neither family's holders take the other's elements, so a step of one schema cannot be written into the other.
    EXPECT_FALSE((std::is_constructible_v<wd1::ZonePtr_t, ko1::PredefinedSpeedZone_t>));
    // The second pair of parentheses keeps the preprocessor from splitting the macro's argument at
    // the comma between the template arguments.
    EXPECT_FALSE((std::is_constructible_v<ko1::ZonePtr_t, wd1::PredefinedSpeedZone_t>));
    EXPECT_FALSE((std::is_constructible_v<wd1::DurationPtr_t, ko1::Time_t>));
    EXPECT_FALSE((std::is_constructible_v<wd1::HeartRateValuePtr_t, ko1::HeartRateAsPercentOfMax_t>));
    EXPECT_FALSE((std::is_constructible_v<wd1::TargetPtr_t, ko1::Speed_t>));
    EXPECT_FALSE((std::is_constructible_v<ko1::TargetPtr_t, wd1::None_t>));
    EXPECT_FALSE((std::is_constructible_v<wd1::TargetPtr_t, ko1::Cadence_t>));
    // The counterpart to the refusals: it shows that such a holder does accept an element of its
    // own family, so the trait is not simply false for everything.
    EXPECT_TRUE((std::is_constructible_v<wd1::TargetPtr_t, wd1::HeartRate_t>));
}

TEST(Roots, AnActivityReadsIntoItsMembers)
{
    const auto root = ReadSample("KorrimoDatabasev2");
    const ko2::Activity_t& activity = root.Get<ko2::KorrimoDatabase_t>().activities->activities.at(0);
    const ko2::Trackpoint_t& point = activity.laps.at(0).tracks.at(0).trackpoints.at(0);

    EXPECT_TRUE(activity.sport == L"Running");
    // Above 2147483647, the largest signed 32-bit number, so an id read into a signed int would
    // not compare equal.
    EXPECT_EQ(activity.creator->Get<ko2::Device_t>().unitId, 4000000000u);
    EXPECT_EQ(point.time, glo::Time_t(2009, 3, 7, 10, 0, 0));
    // 12.5 has an exact binary form, which is why plain equality will do for a double here.
    EXPECT_EQ(point.position->latitudeDegrees.Get(), 12.5);
    EXPECT_EQ(*point.extensions->Find<ax2::ActivityTrackpointExtension_t>()->watts, 210);
}

/// The version's sample profile, read as the schema would never let it through: its bike profile is for running.
template <class Profile_t>
auto ReadWithARunningBike(const std::string& schema)
{
    // Depends on the sample having the type and the Sport attribute side by side, in this order
    // and with one blank between them.
    const xml::IStringStream_t stream{Replaced(Sample(schema), "\"BikeProfileActivity_t\" Sport=\"Biking\"",
                                               "\"BikeProfileActivity_t\" Sport=\"Running\"")};
    // Creates the object straight from the root element, without the validation that Read brings,
    // since that would refuse the altered sport.
    return Profile_t::Create(xml::Reader_t{stream, {}}.GetDocumentElement(), stream);
}

TEST(Roots, ACopiedBikeProfileIsForCyclingWhateverItsSourceHeld)
{
    const auto root = ReadWithARunningBike<up1::ProfileData_t>("UserProfilev1");
    const up1::ProfileData_t& read = root.Get<up1::ProfileData_t>();
    // The precondition of the test: if reading already turned the sport into "Biking", the checks
    // of the copies would prove nothing.
    ASSERT_EQ(read.activities.at(1).Get<up1::BikeProfileActivity_t>().sport, L"Running");

    const up1::ProfileData_t copy = read;
    EXPECT_EQ(copy.activities.at(1).Get<up1::BikeProfileActivity_t>().sport, L"Biking");
    // Only the cycling settings reset their sport; those of other activities copy it like any
    // other member.
    EXPECT_EQ(copy.activities.at(0).Get<up1::ProfileActivity_t>().sport, L"Running");
    up1::BikeProfileActivity_t assigned;
    // Starts out as "Biking" by default, so what is tested is that the assignment does not bring
    // in "Running", while the bikes do come across.
    assigned = read.activities.at(1).Get<up1::BikeProfileActivity_t>();
    EXPECT_EQ(assigned.sport, L"Biking");
    EXPECT_EQ(assigned.bikes.size(), 3u);
}

TEST(Roots, ACopiedVersion2BikeProfileIsForCyclingWhateverItsSourceHeld)
{
    const auto root = ReadWithARunningBike<up2::ProfileData_t>("UserProfilev2");
    const up2::ProfileData_t& read = root.Get<up2::ProfileData_t>();
    ASSERT_EQ(read.activities.at(1).Get<up2::BikeProfileActivity_t>().sport, L"Running");

    up2::ProfileData_t copy = read;
    // Refers into the copy, whose zones are cleared further down; only the sport and the bikes are
    // looked at through it.
    const auto& bike = copy.activities.at(1).Get<up2::BikeProfileActivity_t>();
    EXPECT_EQ(bike.sport, L"Biking");
    EXPECT_EQ(bike.bikes.size(), 3u);
    EXPECT_EQ(copy.activities.at(0).Get<up2::ProfileActivity_t>().sport, L"Running");
    // The copy is a clone: changing its zones leaves the source's as they were.
    copy.activities.at(1).Get<up2::BikeProfileActivity_t>().heartRateZones.clear();
    // Five zones remain in the source, so the holders in the list do not share what they hold
    // between copies.
    EXPECT_EQ(read.activities.at(1).Get<up2::BikeProfileActivity_t>().heartRateZones.size(), 5u);

    up2::BikeProfileActivity_t assigned;
    assigned = read.activities.at(1).Get<up2::BikeProfileActivity_t>();
    EXPECT_EQ(assigned.sport, L"Biking");
    // The braces cover only the leading parts; the sport is left out and gets its own default,
    // which is "Biking" too.
    const up2::BikeProfileActivity_t memberwise{{}, {}};
    EXPECT_EQ(memberwise.sport, L"Biking");
}

TEST(Extensions, OnlyThoseOfRegisteredSchemasAreWrittenBack)
{
    auto registry = RegisterKO2Factories();
    registry.Merge(RegisterAX2Factories());
    // Only the database and the second version of the activity extensions are registered, so the
    // sample's other extensions are read as unknown ones.
    const std::string written = Write(*Read(Sample("KorrimoDatabasev2"), registry));

    EXPECT_THAT(written, HasSubstr("<TPX"));
    EXPECT_THAT(written, HasSubstr("<LX"));
    // These come from schemas outside this registry. Reading and writing a file back therefore
    // loses them, and a caller that wants to keep them has to register their schemas.
    EXPECT_THAT(written, Not(HasSubstr("PowerZone")));
    EXPECT_THAT(written, Not(HasSubstr("FatCalories")));

    // What follows a skipped extension is validated as strictly as ever.
    EXPECT_THAT(ParseErrorOf(Replaced(Sample("KorrimoDatabasev2"), "Hors Category", "Cliff"), registry),
                HasSubstr("Cliff"));
}

TEST(Extensions, KeepTheTypedOnesInOrderAndWriteOnlyThose)
{
    // A lap's extensions: a point's extension first, then the lap's, then three of schemas not registered.
    std::string text = Replaced(Sample("KorrimoDatabasev2"), "<LX ",
                                "<TPX xmlns=\"" GLO_SCHEMA_ROOT "ActivityExtension/v2\"><Watts>99</Watts></TPX><LX ");
    // Puts an element of an invented namespace last in the lap's extensions. The pattern includes
    // the line break and the indentation, so it depends on the layout of the sample.
    text = Replaced(text, "</Extensions>\n      </Lap>", "<Mystery xmlns='urn:mystery'/></Extensions>\n      </Lap>");
    auto registry = RegisterKO2Factories();
    registry.Merge(RegisterAX2Factories());
    const auto root = Read(text, registry);
    const auto& elements =
        root.Get<ko2::KorrimoDatabase_t>().activities->activities.at(0).laps.at(0).extensions->elements;
    // The inserted point extension, the lap's own and three unknown ones. Those without a type
    // keep their place in the list and vanish only on writing.
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_TRUE(elements[0].Is<ax2::ActivityTrackpointExtension_t>());
    EXPECT_TRUE(elements[1].Is<ax2::ActivityLapExtension_t>());
    EXPECT_TRUE(elements[4].Is<xml::UnknownWildcard_t>());

    const std::string written = Write(*root);
    EXPECT_THAT(written, HasSubstr("<Watts>99</Watts>"));
    EXPECT_THAT(written, Not(HasSubstr("Mystery")));
    EXPECT_THAT(written, Not(HasSubstr("ActivityLapExtension")));

    // The same with the steps of a workout.
    const auto workouts =
        Read(Replaced(Sample("KorrimoDatabasev2"), "\n        </Steps>", "</Steps><Mystery xmlns='urn:mystery'/>"),
             RegisterAllFactories());
    const std::string steps = Write(*workouts);
    EXPECT_THAT(steps, HasSubstr("<Steps xmlns=\"" GLO_SCHEMA_ROOT "WorkoutExtension/v1\""));
    EXPECT_THAT(steps, Not(HasSubstr("Mystery")));

    // A root of no namespace that no schema knows.
    const xml::IStringStream_t accounts{"<Accounts><Account/></Accounts>"};
    // Its text is empty because it serves only to carry the registry; the element itself comes
    // from the other stream.
    const xml::IStringStream_t registered{"", RegisterAllFactories()};
    EXPECT_TRUE(registered.CreateWildcard(xml::Reader_t{accounts}.GetDocumentElement()).Is<xml::UnknownWildcard_t>());
}

TEST(Extensions, AnAssessmentIsTypedOnlyWhenItsSchemaIsRegistered)
{
    const auto root = ReadSample("ClientProfilev1");
    // Copy gives an object of its own, apart from the tree in root.
    const auto client = root.Get<ko2::KorrimoDatabase_t>().extensions->elements.at(0).Copy<nlf1::ClientProfile_t>();
    EXPECT_EQ(client->weightKg, 72.5);
    EXPECT_EQ(client->dob, glo::Date_t(1970, 3, 5));
    EXPECT_EQ(client->assessments.at(0).calorieBurnData.size(), 21u);

    // The same file still reads without an error when the assessment's schema is missing from the
    // registry; its extension merely stays untyped.
    const auto plain = Read(Sample("ClientProfilev1"), RegisterKO2Factories());
    EXPECT_TRUE(plain.Get<ko2::KorrimoDatabase_t>().extensions->elements.at(0).Is<xml::UnknownWildcard_t>());
}

TEST(Extensions, ACopiedProfileInsideADatabaseListsBothSchemasAndValidates)
{
    // Taken by value, because the holder that ReadSample returns is gone at the end of this
    // statement.
    up2::ProfileData_t profile = ReadSample("UserProfilev2").Get<up2::ProfileData_t>();
    // The profile and the database each get their own location. On writing, both have to end up in
    // one attribute, as pairs of a namespace and its file, with the database's pair first.
    profile.SetSchemaLocation(up2::SchemaLocation);
    ko2::KorrimoDatabase_t database;
    database.SetSchemaLocation(ko2::SchemaLocation);
    database.extensions = xml::Extensions_t{{xml::MakeWildcard(profile)}};

    const std::string written = Write(database);
    EXPECT_THAT(written, HasSubstr("xsi:schemaLocation=\"" GLO_SCHEMA_ROOT "KorrimoDatabase/v2 " GLO_SCHEMA_ROOT
                                   "KorrimoDatabasev2.xsd " GLO_SCHEMA_ROOT "UserProfile/v2 " GLO_SCHEMA_ROOT
                                   "UserProfileExtensionv2.xsd\""));

    // Reading the result back validates the database and the profile nested in it against their
    // schemas.
    const auto reread = Read(written, RegisterAllFactories());
    const auto& biking = reread.Get<ko2::KorrimoDatabase_t>().extensions->Find<up2::ProfileData_t>()->activities.at(1);
    EXPECT_EQ(biking.Get<up2::BikeProfileActivity_t>().bikes.size(), 3u);
    // Get insists on the very class that is held: asking for the general settings where those for
    // cycling are held raises an exception instead of converting.
    EXPECT_THROW(biking.Get<up2::ProfileActivity_t>(), glo::Assert_t);
}

} // namespace
} // namespace kwx
