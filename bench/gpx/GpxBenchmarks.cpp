/*
 * Times reading GPX into the data store, converting it to KWX and importing it into an account,
 * and measures the memory of that import. MakeTrackFile writes the input once for each benchmark,
 * outside the timing. The store and the import are set against PlainParser_t, a bare validating
 * parse of the same file, the conversion against itself on a tenth of the points, and the memory
 * against the size of the file.
 */
#include "accounts/Database.h"
#include "fdi/testing/BareDatabase.h"
#include "glo/Assert.h"
#include "glo/win/Path.h"
#include "gpxex/Document.h"
#include "harness/Benchmark.h"
#include "kwx/convert/Conversion.h"
#include "kwx_registry/Factories.h"
#include "support/Sandbox.h"
#include "xml/Platform.h"
#include "zgb/Database.h"

#include <fmt/format.h>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>

// GPX files into the GPS data store, and into an account's history.
namespace {

enum class Sensors_t { Without, With };

/// A GPX 1.1 file of one track from 7 March 2009 on, its points a second apart with an elevation each, and with a
/// heart rate and a cadence as a watch records them. Up to 24 days.
std::filesystem::path MakeTrackFile(int points, Sensors_t sensors = Sensors_t::Without)
{
    auto path = support::MakeFolder() / "track.gpx";
    std::ofstream file{path};
    file << "<?xml version='1.0' encoding='UTF-8'?>\n<gpx xmlns='http://www.topografix.com/GPX/1/1' version='1.1' "
            "creator='bench' xmlns:t='http://velmor.example/xmlschemas/TrackPointExtension/v1'>\n"
            "<trk><name>Long</name><trkseg>\n";
    // Every value follows from the index. Point 90,061 gets elevation 61.5 and the time
    // 2009-03-08T01:01:01Z: one whole day, then 25 % 24 hours, 1501 % 60 minutes and one second.
    // The day is not carried into April, which limits the number of points.
    for (int i = 0; i < points; ++i) {
        file << fmt::format(
            "<trkpt lat='{:.9f}' lon='{:.9f}'><ele>{}.5</ele><time>2009-03-{:02}T{:02}:{:02}:{:02}Z</time>",
            45 + i * 1e-6, 6 + i * 2e-6, i % 900, 7 + i / 86'400, i / 3600 % 24, i / 60 % 60, i % 60);
        // The heart rate runs from 100 to 179 and the cadence from 80 to 99, each starting over
        // after its last value.
        if (sensors == Sensors_t::With) {
            file << fmt::format("<extensions><t:TrackPointExtension><t:hr>{}</t:hr><t:cad>{}</t:cad>"
                                "</t:TrackPointExtension></extensions>",
                                100 + i % 80, 80 + i % 20);
        }
        file << "</trkpt>\n";
    }
    file << "</trkseg></trk>\n</gpx>\n";
    // The stream is flushed and closed as the function returns, so callers find the file complete.
    return path;
}

/// Xerces alone: one validating parser that keeps the grammar of GPX 1.1.
class PlainParser_t {
public:
    // Loads the grammar once, so that Parse does not pay for reading the schema.
    PlainParser_t()
    {
        // Schema validation needs namespaces, as the grammar is found by the namespace of the
        // elements.
        parser_.setDoNamespaces(true);
        parser_.setDoSchema(true);
        parser_.setValidationScheme(xercesc::XercesDOMParser::Val_Always);
        // Goes with the true passed to loadGrammar, which puts the grammar into the cache. The
        // files made above name no schema location, so the cache is the only place the parser can
        // get it from.
        parser_.useCachedGrammarInParse(true);
        const auto schema = support::SourceFolder() / "libs/data/gpxex/resources/Gpx11.xsd";
        parser_.loadGrammar(schema.c_str(), xercesc::Grammar::SchemaGrammarType, true);
    }

    void Parse(const std::filesystem::path& path)
    {
        parser_.parse(path.c_str());
        // The file must be valid GPX 1.1; a parse that met errors is no fair measure.
        glo::Assert(parser_.getErrorCount() == 0);
        // The parser owns each document it has built until its pool is reset. Without this the
        // trees of repeated parses would pile up in memory.
        parser_.resetDocumentPool();
    }

private:
    // Must stay declared before parser_: members are constructed in that order, and Xerces has to
    // be initialized before a parser is created.
    struct Platform_t {
        Platform_t() { xml::EnsurePlatform(); }
    } platform_;
    xercesc::XercesDOMParser parser_;
};

const bench::Benchmark_t gpxStore{
    "gpx-store", 2, [] {
        const auto path = MakeTrackFile(200'000);
        PlainParser_t plain;
        return bench::CompareTimes(
            [&] {
                // A new store for each run, so that no run adds to the waypoints and tracks of the
                // one before.
                zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
                gpxex::DocumentFactory::Open(win::FromFilesystemPath(path))->ToDatabase(store);
                // Keeps the filled store in use, so that the work cannot be optimized away.
                bench::Keep(store);
            },
            [&] { plain.Parse(path); });
    }};

/// A day at one point a second.
constexpr int DayPoints = 86'400;

/// Ten days against one: the conversion of GPX into KWX takes time in proportion to the points.
const bench::Benchmark_t gpxConvert{"gpx-convert", 12, [] {
                                        constexpr int Days = 10;
                                        const auto day = MakeTrackFile(DayPoints, Sensors_t::With);
                                        // 864,000 points, dated from 7 to 16 March, in a single
                                        // track just like the file of one day.
                                        const auto days = MakeTrackFile(Days * DayPoints, Sensors_t::With);
                                        const auto convert = [](const std::filesystem::path& path) {
                                            // Registering the factories is part of each
                                            // conversion, so it is in both figures.
                                            bench::Keep(kwx::ReadConverting(win::FromFilesystemPath(path),
                                                                            kwx::RegisterAllFactories(),
                                                                            kwx::Gpx_t::Convert));
                                        };
                                        return bench::CompareTimes([&] { convert(days); }, [&] { convert(day); });
                                    }};

/// Into a new account, as File > Import > History does it.
void Import(const std::filesystem::path& path)
{
    // The import needs somewhere to put the folder; nothing here reads it afterwards.
    ko::TreeNodePtr_t folder;
    // Any result other than Stored ends the benchmark, so an import that kept nothing is not timed
    // as a success.
    if (ko::Database_t::ImportKwxActivities(win::FromFilesystemPath(path), folder) != ko::ImportResult_t::Stored)
        throw std::runtime_error{"the import failed"};
}

const bench::Benchmark_t gpxImport{"gpx-import", 4, [] {
                                       const auto path = MakeTrackFile(DayPoints, Sensors_t::With);
                                       PlainParser_t plain;
                                       return bench::Compare(
                                           [&] {
                                               // Each run imports into a new database, so it never
                                               // meets the activities of the run before. Creating
                                               // it comes before the clock starts.
                                               fdi::bare::StartNewDatabase(true);
                                               return bench::Seconds([&] { Import(path); });
                                           },
                                           [&] { return bench::Seconds([&] { plain.Parse(path); }); });
                                   }};

const bench::Benchmark_t gpxImportMemory{"gpx-import-memory", 8, [] {
                                             const auto path = MakeTrackFile(DayPoints, Sensors_t::With);
                                             constexpr double Megabyte = 1024 * 1024;
                                             // The import is set against a fixed figure, the
                                             // file's size in megabytes, and not against a second
                                             // piece of work. Here the new database is created
                                             // within the measured work.
                                             return bench::CompareMemoryWith(
                                                 [&] {
                                                     fdi::bare::StartNewDatabase(true);
                                                     Import(path);
                                                 },
                                                 static_cast<double>(std::filesystem::file_size(path)) / Megabyte);
                                         }};

} // namespace
