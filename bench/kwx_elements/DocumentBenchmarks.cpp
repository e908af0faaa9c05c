/*
 * Times reading a KWX file into the history model and writing the model back to a file. Both
 * benchmarks start from a generated history, which MakeHistory writes to a sandbox folder and
 * ReadHistory loads. Reading is set against Xerces parsing the same file with validation,
 * exporting against the export of a tenth of the activities, so that the second ratio shows how
 * the time grows. The files and the histories to export are made before the timing starts.
 */
#include "PlainParser.h"

#include "fdb/history/BinaryActivitiesFolder.h"
#include "glo/Encoding.h"
#include "glo/Host.h"
#include "glo/Time.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "kwx/write/Writers.h"

#include <fmt/format.h>

#include <fstream>
#include <string>

// Documents between files and the model.
namespace {

constexpr int ActivitiesPerFolder = 20;

/// A history of activities of one lap each, a minute apart on the hour, twenty to a folder below Running.
std::filesystem::path MakeHistory(int activities, int points)
{
    constexpr int Start = 1'236'420'000;
    auto path = support::MakeFolder() / "history.kwx";
    std::ofstream file{path};
    file << "<KorrimoDatabase xmlns='" GLO_SCHEMA_ROOT "KorrimoDatabase/v2' "
            "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\n<Folders><History><Running Name='Running'>";
    // Activities start 3600 seconds apart and points follow second by second, so activity 2 at
    // second 5 is Start + 7205. Beyond 3600 points an activity would run into the next.
    const auto time = [&](int activity, int second) {
        return glo::ToUtf8(glo::Time_t{Start + activity * 3600 + second}.ToIso8601());
    };
    // Rounds the folder count up: 45 activities give folders 0, 1 and 2, and std::min ends the
    // last after 5. With no activities there is no folder.
    for (int folder = 0; folder * ActivitiesPerFolder < activities; ++folder) {
        file << fmt::format("<Folder Name='Block {}'>", folder);
        for (int i = folder * ActivitiesPerFolder; i < std::min(activities, (folder + 1) * ActivitiesPerFolder); ++i)
            file << "<ActivityRef><Id>" << time(i, 0) << "</Id></ActivityRef>";
        file << "</Folder>\n";
    }
    file << "</Running><Biking Name='Biking'/><Other Name='Other'/><MultiSport Name='MultiSport'/></History>"
            "</Folders>\n<Activities>\n";
    for (int a = 0; a < activities; ++a) {
        // The Id must be the same text as in the ActivityRef above, which is how a folder names
        // its activity.
        file << "<Activity Sport='Running'><Id>" << time(a, 0) << "</Id><Lap StartTime='" << time(a, 0)
             << "'><TotalTimeSeconds>" << points << "</TotalTimeSeconds><DistanceMeters>" << points * 3
             << "</DistanceMeters><Calories>50</Calories><Intensity>Active</Intensity>"
                "<TriggerMethod>Manual</TriggerMethod><Track>\n";
        for (int i = 0; i < points; ++i) {
            file << fmt::format(
                "<Trackpoint><Time>{}</Time><Position><LatitudeDegrees>{:.7f}</LatitudeDegrees>"
                "<LongitudeDegrees>{:.7f}</LongitudeDegrees></Position><AltitudeMeters>{}.5</AltitudeMeters>"
                "<DistanceMeters>{}.25</DistanceMeters><HeartRateBpm xsi:type='HeartRateInBeatsPerMinute_t'>"
                "<Value>{}</Value></HeartRateBpm><Cadence>85</Cadence></Trackpoint>\n",
                time(a, i), 45 + i * 1e-5, 6 + i * 2e-5, i % 900, i * 3, 110 + i % 60);
        }
        file << "</Track></Lap></Activity>\n";
    }
    file << "</Activities></KorrimoDatabase>\n";
    // The stream is closed on return, so the caller finds the whole text in the file.
    return path;
}

fdb::BinaryActivitiesFolder_t ReadHistory(const std::filesystem::path& path)
{
    const kwx::KorrimoDatabaseDocument_t document{win::FromFilesystemPath(path)};
    glo::Assert(static_cast<bool>(document.GetRoot()));
    fdb::BinaryActivitiesFolder_t root;
    document.ReadHistory(root);
    return root;
}

// 200 activities of 500 points make 100,000 points. The plain parser loads its grammar here,
// outside the times.
const bench::Benchmark_t toModel{"kwx-to-model", 2, [] {
                                     const auto path = MakeHistory(200, 500);
                                     bench::PlainParser_t plain;
                                     return bench::CompareTimes([&] { bench::Keep(ReadHistory(path)); },
                                                                [&] { plain.Parse({path}); });
                                 }};

// Ten times the activities may take at most 12 times as long, which allows growth in proportion
// and little more; quadratic growth would come near 100.
const bench::Benchmark_t exportHistory{"kwx-export", 12, [] {
                                           const auto many = ReadHistory(MakeHistory(2000, 50));
                                           const auto few = ReadHistory(MakeHistory(200, 50));
                                           const std::wstring target =
                                               win::FromFilesystemPath(support::MakeFolder() / "export.kwx");
                                           return bench::CompareTimes([&] { kwx::WriteHistoryFile(target, many); },
                                                                      [&] { kwx::WriteHistoryFile(target, few); });
                                       }};

} // namespace
