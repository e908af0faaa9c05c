#include "kwx_registry/Factories.h"
#include "kwx_registry/testing/Samples.h"
#include "xml/testing/Texts.h"

#include <gmock/gmock.h>

#include <regex>

namespace kwx {
namespace {

using namespace xml::testing;
using ::testing::AllOf;
using ::testing::HasSubstr;
using testing::Sample;
using ::testing::StartsWith;

/// Gives the root's namespace a second prefix and moves the laps and some types to it.
std::string WithMixedPrefixes(std::string text)
{
    text = std::regex_replace(text, std::regex{"xmlns=(\"[^\"]*\")"}, "$& xmlns:k=$1",
                              std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex{"(</?)(Lap|Folder|Bike)\\b"}, "$1k:$2");
    text = std::regex_replace(text, std::regex{"type=\"(Device|Repeat|ProfileActivity)_t"}, "type=\"k:$1_t");
    return std::regex_replace(text, std::regex{"\\bxsi\\b"}, "i");
}

class SampleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleTest, IsWrittenBackWholeAndValidWhateverItsPrefixes)
{
    const auto registry = RegisterAllFactories();
    const std::string sample = Sample(GetParam());
    const std::string written = Write(*Read(sample, registry));

    EXPECT_EQ(Outline(written), Outline(sample));
    EXPECT_EQ(Write(*Read(written, registry)), written);
    EXPECT_EQ(Write(*Read(WithMixedPrefixes(sample), registry)), written);
}

INSTANTIATE_TEST_SUITE_P(Schemas, SampleTest,
                         ::testing::Values("KorrimoDatabasev2", "KorrimoDatabasev1", "WorkoutDatabasev1",
                                           "HistoryDatabasev1", "UserProfilev1", "UserProfilev2", "ClientProfilev1",
                                           "ActivityGoalsv1", "UserAccountsv1"),
                         [](const auto& info) { return info.param; });

TEST(Schemas, RefuseWhatBreaksTheirRules)
{
    struct Damage_t {
        const char* sample;
        const char* pattern;
        const char* replacement;
        const char* complaint;
    };
    const Damage_t damages[] = {
        {"KorrimoDatabasev2", "<Cadence>254", "<Cadence>255", "'255'"},
        {"KorrimoDatabasev2", "<RunCadence>254", "<RunCadence>255", "'255'"},
        {"KorrimoDatabasev2", "-180\\.0", "180.0", "maxExclusive"},
        {"KorrimoDatabasev2", "<Id>2009-03-08", "<Id>2009-03-07", "duplicate"},
        {"KorrimoDatabasev2", "<Id>2009-03-07", "<Id>2009-03-06", "key"},
        {"KorrimoDatabasev2", "<Id>2009-03-09", "<Id>2009-03-06", "key"},
        {"KorrimoDatabasev2", "<Id>Intervals", "<Id>Fartlek", "key"},
        {"KorrimoDatabasev2", "<Id>Hill loop", "<Id>Flat loop", "key"},
        {"KorrimoDatabasev2", "<StepId>5", "<StepId>1", "duplicate"},
        {"KorrimoDatabasev2", "006-A0119", "006-a0119", "regular expression"},
        {"KorrimoDatabasev1", "<StepId>7", "<StepId>21", "'21'"},
        {"KorrimoDatabasev1", "<StepId>3", "<StepId>2", "duplicate"},
        {"KorrimoDatabasev1", "<StepId>5", "<StepId>4", "duplicate"},
        {"KorrimoDatabasev1", "\"Long\"", "\"Speed\"", "duplicate"},
        {"WorkoutDatabasev1", "\"Road\"", "\"Track\"", "duplicate"},
        {"WorkoutDatabasev1", "\"None_t\"/>", "\"Cadence_t\"><Low>1</Low><High>2</High></Target>", "Cadence_t"},
        {"HistoryDatabasev1", "-180\\.0", "180.0", "maxExclusive"},
        {"UserProfilev1", "<HeartRateZones>[^]*?</HeartRateZones>", "", "HeartRateZones"},
        {"UserProfilev2", "<HeartRateZones>[^]*?</HeartRateZones>", "", "HeartRateZones"},
        {"UserProfilev2", "Sport=\"Biking\"", "Sport=\"Other\"", "Biking"},
        {"ClientProfilev1", "<CalorieBurnData>[^]*?</CalorieBurnData>", "", "CalorieBurnData"},
        {"ActivityGoalsv1", "DaysPerPeriod=\"10\"", "DaysPerPeriod=\"366\"", "'366'"},
    };
    for (const auto& [sample, pattern, replacement, complaint] : damages) {
        const std::string damaged = std::regex_replace(Sample(sample), std::regex{pattern}, replacement,
                                                       std::regex_constants::format_first_only);
        EXPECT_THAT(ParseErrorOf(damaged, RegisterAllFactories()),
                    AllOf(StartsWith("Error: "), HasSubstr(", line: "), HasSubstr(complaint)))
            << sample << ": " << pattern;
    }
}

} // namespace
} // namespace kwx
