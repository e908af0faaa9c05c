/*
 * Benchmarks zgb::Database_t in three ways: finding waypoints in boxes, inserting waypoints that
 * share a name, and reading a store file. The first two compare the same work at two sizes, while
 * the import is compared with reading the file's records and dropping their bytes. WriteStoreFile
 * and WriteTrack produce the file field by field, so the order and width of what they write must
 * match what Database_t::Read expects.
 */
#include "geo/Semicircles.h"
#include "glo/Encoding.h"
#include "glo/bin/fstream.h"
#include "glo/bin/record.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "glo/doc/FileReader.h"
#include "harness/Benchmark.h"
#include "journal/Journal.h"
#include "support/Sandbox.h"
#include "zgb/Database.h"
#include "zgb/ReadContext.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>

namespace {

constexpr std::int32_t Degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
// A degree is 11,930,464 semicircles once its fraction is cut off, which makes a cell 119,304.
constexpr std::int32_t Cell = Degree / 100;
constexpr int Queries = 10'000;

/// Waypoints strewn at random over a square that grows with their number, one to a cell of 0.01 degrees on
/// average, so that a box of the same size finds as many in a large store as in a small one.
zgb::Database_t MakeStore(int count)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 32};
    // 1,000 waypoints give a side of 32 cells and 100,000 give 317, or 37,819,368 semicircles,
    // well within 32 bits.
    const std::int32_t side = static_cast<std::int32_t>(std::ceil(std::sqrt(count))) * Cell;
    // The fixed seed gives the same waypoints for the same count, so runs can be compared.
    std::mt19937 random{11};
    std::uniform_int_distribution<std::int32_t> place{0, side};
    for (int i = 0; i < count; ++i) {
        zgb::Waypoint_t waypoint;
        // Braces evaluate from left to right, so the latitude is always the first of the two
        // draws.
        waypoint.position = geo::Position_t{place(random), place(random)};
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"P" + std::to_wstring(i)}, 0}, waypoint);
    }
    store.EndTransaction();
    return store;
}

/// Boxes of 4 x 4 cells at random places of the store's square: about 16 waypoints each.
double FindIn(int count)
{
    zgb::Database_t store = MakeStore(count);
    // Has to be worked out as in MakeStore, or the boxes would fall outside the waypoints or cover
    // only a part of them.
    const std::int32_t side = static_cast<std::int32_t>(std::ceil(std::sqrt(count))) * Cell;
    constexpr std::int32_t BoxSide = 4 * Cell;
    std::mt19937 random{7};
    // Leaves room for a whole box: with 1,000 waypoints a corner lies at most 28 cells in. The
    // count must be at least 10, since a smaller side than four cells would make the upper limit
    // negative.
    std::uniform_int_distribution<std::int32_t> place{0, side - BoxSide};
    std::vector<geo::Box_t> boxes;
    for (int i = 0; i < Queries; ++i) {
        const std::int32_t south = place(random);
        const std::int32_t west = place(random);
        boxes.emplace_back(geo::Position_t{south + BoxSide, west + BoxSide}, geo::Position_t{south, west});
    }
    return bench::Seconds([&] {
        std::size_t found = 0;
        for (const geo::Box_t& box : boxes)
            found += store.FindWaypoints(box).size();
        bench::Keep(found);
    });
}

// Both stores find about 16 waypoints a box, so the times differ by the cost of searching a store
// 100 times as large and not by the size of the results.
const bench::Benchmark_t find{
    "store-find", 3, [] { return bench::Compare([] { return FindIn(100'000); }, [] { return FindIn(1'000); }); }};

/// Every waypoint comes with the same name, as units send them, and is given a unique one. The store is in memory
/// and this thread does all the work, which is timed by its processor time.
double InsertNamed(int count)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 32};
    // Declared after the store it refers to, so it is destroyed first. It is set up before the
    // clock starts.
    journal::UndoJournal_t journal{store};
    return bench::ThreadSeconds([&] {
        for (int i = 0; i < count; ++i) {
            zgb::WaypointId_t key{zgb::KeyName_t{L"Waypoint"}, 0};
            // Changes the key in place. The insert has to follow before the next round, because
            // only a name already in the store counts as taken.
            store.MakeUniqueWaypointId(key);
            zgb::Waypoint_t waypoint;
            // The remainder is taken before the product: waypoint 12,345 goes to row 345, column
            // 12.
            waypoint.position = geo::Position_t{i % 1000 * Cell, i / 1000 * Cell};
            store.InsertWaypoint(key, waypoint);
        }
        store.EndTransaction();
    });
}

const bench::Benchmark_t insert{
    "store-insert", 12,
    [] { return bench::Compare([] { return InsertNamed(100'000); }, [] { return InsertNamed(10'000); }); }};

constexpr std::uint32_t TrackCount = 200;
constexpr std::uint32_t PointsPerTrack = 1000;

// Writes one track as a record's content. A value that may be absent is a flag, with the value
// after it only when the flag is true. The types matter as much as the order, since the operator
// chosen decides what is written.
void WriteTrack(bin::ostream& out, std::uint32_t number)
{
    out.SetCodePage(glo::Utf8CodePage);
    out << std::wstring_view{L"Track " + std::to_wstring(number)};
    out << true << std::uint32_t{0} << std::uint32_t{0};
    out << std::wstring_view{L"Track"};
    out << 0.0 << false << false << std::int32_t{1} << std::int32_t{1} << std::int32_t{0} << std::int32_t{0};
    out << false << 0.0 << false;
    // The first chunk holds 100 points and later ones add 99 each, as they repeat one. For 1,000
    // points this is (999 + 98) / 99 = 11 chunks, the last with only 10 points.
    const std::uint32_t chunks = (PointsPerTrack - 1 + 98) / 99;
    out << chunks;
    std::uint32_t point = 0;
    for (std::uint32_t chunk = 0; chunk < chunks; ++chunk) {
        // Starts on the last point of the chunk before: chunk 0 covers 0 to 99 and chunk 1 covers
        // 99 to 198.
        const std::uint32_t first = chunk == 0 ? 0 : point - 1;
        const std::uint32_t last = std::min(first + 100, PointsPerTrack);
        out << false << std::int32_t{1} << std::int32_t{1} << std::int32_t{0} << std::int32_t{0};
        out << (last - first);
        for (std::uint32_t i = first; i < last; ++i)
            out << static_cast<std::int32_t>(i * 500) << static_cast<std::int32_t>(number * 1000 + i * 300);
        point = last;
    }
    // The details that follow are not cut into chunks, so a point shared by two chunks has its
    // details here once.
    out << static_cast<std::int32_t>(PointsPerTrack) << PointsPerTrack;
    for (std::uint32_t i = 0; i < PointsPerTrack; ++i) {
        out << true << 200.0 + i;                    // altitude
        out << true << std::uint32_t{1'000'000 + i}; // time
        out << false << false << false << false;     // depth, temperatures
        out << true << std::uint8_t{140} << false;   // heart rate, cadence
    }
}

std::wstring WriteStoreFile()
{
    const std::filesystem::path path = support::SandboxFolder() / "tracks.dat";
    bin::ofstream file{glo::FromUtf8(path.string())};
    doc::FileHeader_t header = zgb::GetStoreFileHeader();
    // Set before the header is written, so that the reader meets this version and takes the tracks
    // in the layout that goes with it.
    header.dataVersion = 144;
    doc::WriteFileHeader(file, header);
    for (std::uint32_t track = 0; track < TrackCount; ++track) {
        bin::record_t record{'T'};
        WriteTrack(record, track);
        bin::WriteRecord(file, record);
    }
    bin::record_t end{'X'};
    end << std::string_view{"EndOfFile"};
    bin::WriteRecord(file, end);
    return glo::FromUtf8(path.string());
}

const bench::Benchmark_t import{"store-import", 4, [] {
                                    const std::wstring path = WriteStoreFile();
                                    const auto read = [&] {
                                        doc::FileReader_t reader{path};
                                        zgb::ReadContext_t context{reader.GetStream(), reader.GetHeader()};
                                        zgb::Database_t store{zgb::KeyName_t{L""}, 32};
                                        store.Read(context);
                                        // Guards the figure: a read that gave up early would look
                                        // fast, but would not hold all 200 tracks with 1,000
                                        // points in the first.
                                        glo::Assert(store.GetTracks().size() == TrackCount &&
                                                    store.GetTracks().begin()->second.pointCount ==
                                                        static_cast<std::int32_t>(PointsPerTrack));
                                    };
                                    // The baseline opens the file and reads the same records, so
                                    // what `read` takes beyond it is the work of decoding and
                                    // storing.
                                    const auto discard = [&] {
                                        doc::FileReader_t reader{path};
                                        bin::record_t record;
                                        std::size_t bytes = 0;
                                        while (bin::ReadRecord(reader.GetStream(), record))
                                            bytes += record.GetBytes().size();
                                        bench::Keep(bytes);
                                    };
                                    return bench::CompareTimes(read, discard);
                                }};

} // namespace
