/*
 * Sets reading KWX files into the project's own element tree against Xerces parsing and validating
 * the same files, in time and in peak memory. One input is a single ride of 100,000 points, where
 * the cost per element dominates; the other is 200 short workout files, where the cost of opening
 * and setting up each file weighs more. The inputs are generated in sandbox folders before the
 * measuring starts.
 */
#include "PlainParser.h"

#include "glo/Encoding.h"
#include "glo/Host.h"
#include "glo/Time.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "kwx_registry/Factories.h"
#include "support/Sandbox.h"
#include "xml/IStream.h"
#include "xml/Platform.h"

#include <fmt/format.h>

#include <fstream>

namespace {

using bench::Paths_t;
using bench::PlainParser_t;

// GLO_SCHEMA_ROOT is joined with its neighbours as adjacent string literals, so it must be a
// literal itself.
constexpr char Opening[] = "<KorrimoDatabase xmlns='" GLO_SCHEMA_ROOT "KorrimoDatabase/v2' "
                           "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\n";

Paths_t MakeLongRide()
{
    constexpr int Points = 100'000;
    constexpr int Start = 1'236'420'000;
    const auto path = support::MakeFolder() / "ride.kwx";
    std::ofstream file{path};
    file << Opening << "<Activities><Activity Sport='Biking'><Id>2009-03-07T10:00:00Z</Id>"
         << "<Lap "
            "StartTime='2009-03-07T10:00:00Z'><TotalTimeSeconds>1</TotalTimeSeconds><DistanceMeters>1</DistanceMeters>"
         << "<Calories>1</Calories><Intensity>Active</Intensity><TriggerMethod>Manual</TriggerMethod><Track>\n";
    for (int i = 0; i < Points; ++i) {
        file << fmt::format(
            "<Trackpoint><Time>{}</Time><Position><LatitudeDegrees>{:.7f}</LatitudeDegrees>"
            "<LongitudeDegrees>{:.7f}</LongitudeDegrees></Position><AltitudeMeters>{}.5</AltitudeMeters>"
            "<DistanceMeters>{}.25</DistanceMeters><HeartRateBpm xsi:type='HeartRateInBeatsPerMinute_t'>"
            "<Value>{}</Value></HeartRateBpm><Cadence>85</Cadence></Trackpoint>\n",
            glo::ToUtf8(glo::Time_t{Start + i}.ToIso8601()), 45 + i * 1e-5, 6 + i * 2e-5, i % 900, i * 8, 110 + i % 60);
    }
    file << "</Track></Lap></Activity></Activities></KorrimoDatabase>\n";
    return {path};
}

Paths_t MakeWorkouts()
{
    constexpr int Files = 200;
    constexpr int Steps = 6;
    std::string text = std::string{Opening} + "<Workouts><Workout Sport='Running'><Name>Intervals</Name>\n";
    for (int id = 1; id <= Steps; ++id) {
        text +=
            fmt::format("<Step xsi:type='Step_t'><StepId>{}</StepId><Duration xsi:type='Time_t'><Seconds>60</Seconds>"
                        "</Duration><Intensity>Active</Intensity><Target xsi:type='None_t'/></Step>\n",
                        id);
    }
    text += "</Workout></Workouts></KorrimoDatabase>\n";

    const auto folder = support::MakeFolder();
    Paths_t paths;
    // The files share one text and differ in name alone: 0.kwx to 199.kwx.
    for (int i = 0; i < Files; ++i)
        paths.push_back(support::WriteFile(folder / fmt::format("{}.kwx", i), text));
    return paths;
}

void ReadElements(const Paths_t& paths)
{
    // Built once per call and shared by the files, so its cost is inside the measured time.
    const auto registry = kwx::RegisterAllFactories();
    for (const auto& path : paths) {
        xml::WildcardPtr_t root;
        root.Read(xml::IFileStream_t{win::FromFilesystemPath(path), registry});
        bench::Keep(root);
    }
}

bench::Result_t CompareTimes(const Paths_t& paths)
{
    // Made outside the timed work, so loading the schema is not charged to the floor.
    PlainParser_t plain;
    return bench::CompareTimes([&] { ReadElements(paths); }, [&] { plain.Parse(paths); });
}

const bench::Benchmark_t memory{"kwx-read-memory", 1.5, [] {
                                    const Paths_t ride = MakeLongRide();
                                    // Starting Xerces here, before the forks, puts its memory into
                                    // the idle child's peak too, so it is subtracted from both
                                    // sides.
                                    xml::EnsurePlatform();
                                    // The plain parser is made inside the forked child, so the
                                    // floor includes the memory of the grammar, unlike the timed
                                    // comparison.
                                    return bench::CompareMemory([&] { ReadElements(ride); },
                                                                [&] { PlainParser_t{}.Parse(ride); });
                                }};

const bench::Benchmark_t longRide{"kwx-read", 1.5, [] { return CompareTimes(MakeLongRide()); }};

const bench::Benchmark_t smallFiles{"kwx-small-files", 2, [] { return CompareTimes(MakeWorkouts()); }};

} // namespace
