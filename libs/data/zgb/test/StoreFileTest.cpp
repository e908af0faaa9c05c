/*
 * Builds store files byte by byte in memory, reads them into an empty database and checks either
 * the items that arrive or that BadStream_t is thrown. The helpers fall into two families: the
 * Current ones write records for files of version 144, while the Old ones ask the file for its
 * version and add or leave out fields by it. Each helper fills the payload of a record which
 * StoreBytes_t then frames, so the order of the writes is the format itself: one field too many or
 * too few shifts what the reader takes for the rest. Some tests also pass a side folder, and then
 * the record holds the name of a file in place of the data. Such files are read when the data is
 * first asked for, which is why several tests write them after the store has been read.
 */
#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/SafeFile.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/Folders.h"
#include "zgb/Geocache.h"
#include "zgb/Track.h"
#include "zgb/test/StoreBytes.h"

#include <gtest/gtest.h>

#include <map>

namespace zgb {
namespace {

using testing::ReadStore;
using testing::StoreBytes_t;

// Gives each case a store of its own. A refused read may stop halfway, and a store used again
// would also answer for the items and the change mask of the read before.
Database_t NewStore()
{
    return Database_t{KeyName_t{L""}, 32};
}

// Current records (1.44 on).

using Fill_t = std::function<void(bin::ostream&)>;

// Writes the payload of a 'W' record in the order the reader takes it. The defaults make a record
// that is accepted, so a test changes one argument and knows that this value is what the reader
// objects to. `type` comes last among the parameters although it is written second, right behind
// the name.
void CurrentWaypoint(const StoreBytes_t& file, bin::ostream& out, const std::wstring& name, std::int32_t latitude = 0,
                     std::int32_t symbol = 141, std::uint32_t phoneCount = 0, const char* thumbnail = nullptr,
                     const Fill_t& geocache = {}, std::uint32_t type = 0)
{
    file.KeyName(out, name);
    out << type;
    out << latitude << std::int32_t{0};
    StoreBytes_t::Utf8(out, L"comment");
    out << false << std::int32_t{1} << symbol;
    // Five texts that are present but empty; leaving one out would make the reader take the bytes
    // behind it for a text.
    for (int i = 0; i < 5; ++i)
        out << std::string_view{""};
    out << std::uint32_t{0} << std::uint32_t{0xFFFFFFFF};
    out.Fill(0xFF, 8);
    out << std::uint16_t{0} << std::uint8_t{0} << std::uint32_t{0xFFFFFFFF};
    out << false << false;   // altitude, depth
    out << std::uint32_t{0}; // links
    out << false << false;   // temperature, time
    // An empty std::function converts to false, so without a geocache writer the record gets just
    // the absent flag and no block behind it.
    out << static_cast<bool>(geocache);
    if (geocache)
        geocache(out);
    // The flag tells whether two texts follow: an empty one and then the name of the thumbnail's
    // file in the side folder. An empty name still counts as given, since the pointer and not the
    // text is tested.
    out << (thumbnail != nullptr);
    if (thumbnail) {
        StoreBytes_t::Utf8(out, L"");
        out << std::string_view{thumbnail};
    }
    out << false << false; // samples, expiration
    // The record ends with the count alone, with no numbers behind it. That is a whole record for
    // 0; any other count promises entries that the payload does not hold, which the case with
    // 0x7FFFFFFF uses.
    out << std::uint16_t{0} << phoneCount;
}

// Makes a file of version 144 from the header and whatever `records` writes. No end marker is
// added here, because some tests are about its absence, so a callback that wants a readable file
// has to call End itself, as its last record.
glo::Bytes_t CurrentFile(const std::function<void(StoreBytes_t&)>& records)
{
    // The constructor has already written the file header for this version, so the callback starts
    // with the first record.
    StoreBytes_t file{144};
    records(file);
    // Returned by value: GetBytes gives a reference into `file`, which ends with this function.
    return file.GetBytes();
}

// Takes one good waypoint record through four endings: a proper marker, none, a proper one
// followed by a wrong one, and a proper one with no item before it. Only the first is accepted.
TEST(StoreFileTest, ACurrentFileNeedsItsEndMarker)
{
    // Leaves the file open at the end so that each case below can finish it in its own way.
    const auto withWaypoint = [](StoreBytes_t& file) {
        file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"Home", 100); });
    };
    Database_t store = NewStore();
    // The comma operator runs its left side first, so the waypoint is written before the marker.
    ReadStore(store, CurrentFile([&](StoreBytes_t& file) { withWaypoint(file), file.End(); }));
    ASSERT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(store.GetWaypoints().begin()->second.position.GetLatitude(), 100);
    // The mask is compared as a whole, so a read that marked any other kind of item as changed
    // would fail here too.
    EXPECT_EQ(store.GetChangeMask(), change::Waypoints);

    Database_t without = NewStore();
    EXPECT_THROW(ReadStore(without, CurrentFile(withWaypoint)), BadStream_t);
    Database_t cancelled = NewStore();
    // A proper marker does not settle the matter if another 'X' record with a different text
    // follows; the file is then refused although its waypoint is good.
    EXPECT_THROW(ReadStore(cancelled, CurrentFile([&](StoreBytes_t& file) {
                               withWaypoint(file), file.End(), file.End("Not the end");
                           })),
                 BadStream_t);
    // The marker is right, but there is no item in front of it. A file that holds nothing is an
    // error and not an empty store.
    Database_t onlyMarker = NewStore();
    EXPECT_THROW(ReadStore(onlyMarker, CurrentFile([](StoreBytes_t& file) { file.End(); })), BadStream_t);
}

// Each case puts one fault into an otherwise well-formed file. The end marker is added for all of
// them in the loop, so that its absence cannot be what makes the read throw.
TEST(StoreFileTest, BadRecordsAreRefused)
{
    struct Case_t {
        const char* what;
        std::function<void(StoreBytes_t&)> records;
    };
    const std::vector<Case_t> cases{
        {"a symbol outside the codes",
         [](StoreBytes_t& file) {
             // The only change from the default record is the symbol, 249 in place of the accepted
             // 141.
             file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A", 0, 249); });
         }},
        {"a waypoint type above 14",
         [](StoreBytes_t& file) {
             // Types run up to 14, so 15 is the first value past the range. The arguments before
             // it repeat the defaults just to reach the last parameter.
             file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A", 0, 141, 0, nullptr, {}, 15); });
         }},
        {"a latitude beyond the pole",
         [](StoreBytes_t& file) {
             // The pole lies at 1 << 30, that is 1073741824; the value written is 1073741825, the
             // smallest one beyond it.
             file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A", (1 << 30) + 1); });
         }},
        {"the same waypoint twice",
         [](StoreBytes_t& file) {
             // The two names differ in case alone, "A" and "a". They count as the same key, so the
             // second record is a repeat.
             file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A"); });
             file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"a"); });
         }},
        {"a phone count beyond the record",
         [](StoreBytes_t& file) {
             // Promises 2147483647 phone numbers while the record ends right behind the count. The
             // reader has to find out from the bytes left, not by making room for that many.
             file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A", 0, 141, 0x7FFFFFFF); });
         }},
        {"a route list entry before its route",
         [](StoreBytes_t& file) {
             // The entry is complete in itself, but no 'R' record named Trip comes before it.
             // References are resolved against what has been read so far.
             file.Record('0', [&](bin::ostream& out) {
                 file.KeyName(out, L"Trip");
                 out << false << false;
             });
         }},
        {"a KML overlay before its ground overlay",
         [](StoreBytes_t& file) {
             // The overlay lists one ground overlay, "id-1", and no 'G' record before it has that
             // identifier.
             file.Record('K', [&](bin::ostream& out) {
                 file.KeyName(out, L"Lake");
                 out << true;
                 StoreBytes_t::Utf8(out, L"KmlOverlays/Lake");
                 out << std::int32_t{0} << true << false << std::uint32_t{1} << std::string_view{"id-1"};
             });
         }},
    };
    for (const Case_t& test : cases) {
        Database_t store = NewStore();
        // A new store for each case, and the case's own text in the failure message, since the
        // loop would otherwise not show which one failed.
        EXPECT_THROW(ReadStore(store, CurrentFile([&](StoreBytes_t& file) { test.records(file), file.End(); })),
                     BadStream_t)
            << test.what;
    }
}

// Names of side files come from the store file, so the reader must not let them lead out of the
// side folder. The test reads one plain name of each kind, then names that climb, start at the
// root or stand for the parent folder.
TEST(StoreFileTest, AThumbnailOrSegmentNamedOutsideTheSideFolderIsBad)
{
    // The folder ends in a slash because subfolder names are appended to it as they are, which the
    // path expected below shows.
    const std::wstring side = GetApplicationDataFolder() + L"Store/";
    win::CreateDirectories(side + L"Thumbnails/");
    win::CreateDirectories(side + L"TrackSegments/");
    const auto withThumbnail = [](const char* name) {
        return CurrentFile([&](StoreBytes_t& file) {
            file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A", 0, 141, 0, name); });
            file.End();
        });
    };
    // A track of one polyline with one position. Behind the positions come the point count and,
    // since the file is read with a side folder, the name of the segment file in place of the
    // values.
    const auto withSegment = [](const char* id) {
        return CurrentFile([&](StoreBytes_t& file) {
            file.Record('T', [&](bin::ostream& out) {
                file.KeyName(out, L"Run");
                out << true << std::uint32_t{2} << std::uint32_t{0};
                StoreBytes_t::Utf8(out, L"Run");
                out << 0.0 << false << false << std::int32_t{0} << std::int32_t{0} << std::int32_t{0}
                    << std::int32_t{0};
                out << false << 0.0 << false;
                out << std::uint32_t{1} << false << std::int32_t{0} << std::int32_t{0} << std::int32_t{0}
                    << std::int32_t{0};
                out << std::uint32_t{1} << std::int32_t{0} << std::int32_t{0};
                // This count of 1 agrees with the one position above, so that the name is the only
                // thing to object to.
                out << std::int32_t{1} << std::string_view{id};
            });
            file.End();
        });
    };
    {
        // Both files go into the same store, which works because one brings a waypoint and the
        // other a track. Neither the thumbnail nor the segment file is written by this test:
        // reading checks the names and does not need the files.
        Database_t store = NewStore();
        ReadStore(store, withThumbnail("thumb-1"), side);
        ReadStore(store, withSegment("seg-1"), side);
        EXPECT_EQ(store.GetTracks().begin()->second.GetSegmentPath(), side + L"TrackSegments/seg-1");
    }
    // "../../outside" climbs out, "/etc/passwd" starts at the root, and ".." has no file name at
    // all. Thumbnail and segment are tried separately, so each of the two must check its name for
    // itself.
    for (const char* name : {"../../outside", "/etc/passwd", ".."}) {
        Database_t store = NewStore();
        EXPECT_THROW(ReadStore(store, withThumbnail(name), side), BadStream_t) << name;
        EXPECT_THROW(ReadStore(store, withSegment(name), side), BadStream_t) << name;
    }
}

/// The logs block of a geocache: one group of one log, and one group of one travel bug.
void GeocacheLogs(bin::ostream& out, const std::function<void(bin::ostream&, const std::wstring&)>& text)
{
    // The first number counts the groups and the second the logs in that group. `text` is passed
    // in because the same block is written in two places: within a record through the stream's
    // code page, and in a side file as text already encoded in UTF-8.
    out << std::uint32_t{1} << std::uint32_t{1};
    text(out, L"2009-07-15");
    text(out, L"Found it");
    // The finders, the texts and the positions of a log each carry a count of their own. The log's
    // id comes last, behind the positions, although it is what names the log.
    out << std::uint32_t{1};
    text(out, L"f-1");
    text(out, L"Ann");
    out << std::uint32_t{1};
    text(out, L"t-1");
    text(out, L"Easy find");
    out << std::uint32_t{1} << std::int32_t{1000} << std::int32_t{-2000};
    text(out, L"log-1");
    // Travel bugs are grouped like the logs: one group, one entry in it, then its name, id and
    // ref. This part has to be written even when there are no logs, as the side file with bugs
    // alone further down does.
    out << std::uint32_t{1} << std::uint32_t{1};
    text(out, L"Bug");
    text(out, L"b-1");
    text(out, L"TB1");
}

/// The description that a waypoint record holds, with its logs inline or in the side file of that name.
Fill_t Geocache(const char* logFile)
{
    // The closure outlives this call, so it captures by value. That copies the pointer `logFile`
    // and not the text behind it, which is enough for the string literals and the null that the
    // tests pass.
    return [=](bin::ostream& out) {
        const auto text = [](bin::ostream& to, const std::wstring& value) { StoreBytes_t::Utf8(to, value); };
        text(out, L"Café cache");
        text(out, L"Ann");
        // The owners are a counted list of pairs, here one; the six texts after it have no count
        // and are told apart by their order alone.
        out << std::uint32_t{1};
        text(out, L"o-1");
        text(out, L"Owner");
        for (const wchar_t* value : {L"Traditional", L"Small", L"1.5", L"2", L"Germany", L"Bavaria"})
            text(out, value);
        // A description is a text followed by one byte. That byte comes back as a number and not
        // as a yes or no: true reads back as 1 and false as 0, while the second long description
        // below stores 2 and gets 2.
        out << std::uint32_t{1};
        text(out, L"<b>short</b>");
        out << true;
        out << std::uint32_t{2};
        text(out, L"long one");
        out << false;
        text(out, L"long two");
        out << std::uint8_t{2};
        // Availability and archiving are stored as the words "True" and "False", and the test
        // expects them back as texts.
        for (const wchar_t* value : {L"hint", L"GC123", L"True", L"False"})
            text(out, value);
        out << true;
        // No byte in the record tells a file name from logs written inline. The tests therefore
        // read a record with a name together with a side folder and one with inline logs without;
        // mixing the two would make the reader take one for the other.
        if (logFile)
            out << std::string_view{logFile};
        else
            GeocacheLogs(out, text);
    };
}

// Reads the same geocache twice, once with its logs in the record and once with them in a side
// file, and holds both against the same expectations. The last part deletes the side file and
// looks at what a geocache does without it.
TEST(StoreFileTest, AGeocacheDescriptionReadsBackWithItsLogsInlineOrFromItsSideFile)
{
    const auto file = [](const char* logFile) {
        return CurrentFile([&](StoreBytes_t& bytes) {
            bytes.Record('W', [&](bin::ostream& out) {
                CurrentWaypoint(bytes, out, L"Cache", 0, 141, 0, nullptr, Geocache(logFile));
            });
            bytes.End();
        });
    };
    // Takes the geocache by a reference that is not const, because asking for the logs may first
    // read them from the side file. An ASSERT in here leaves just the lambda, so the test goes on
    // after a failure.
    const auto expectLogs = [](Geocache_t& cache) {
        ASSERT_EQ(cache.GetLogs().size(), 1u);
        ASSERT_EQ(cache.GetLogs()[0].size(), 1u);
        const GeocacheLog_t& log = cache.GetLogs()[0][0];
        EXPECT_EQ(log.date, L"2009-07-15");
        EXPECT_EQ(log.type, L"Found it");
        EXPECT_EQ(log.finders, (std::vector<GeocacheLog_t::Pair_t>{{L"f-1", L"Ann"}}));
        EXPECT_EQ(log.texts, (std::vector<GeocacheLog_t::Pair_t>{{L"t-1", L"Easy find"}}));
        EXPECT_EQ(log.positions, (std::vector<geo::Position_t>{{1000, -2000}}));
        EXPECT_EQ(log.id, L"log-1");
        ASSERT_EQ(cache.GetTravelBugs().size(), 1u);
        ASSERT_EQ(cache.GetTravelBugs()[0].size(), 1u);
        EXPECT_EQ(cache.GetTravelBugs()[0][0].name, L"Bug");
        EXPECT_EQ(cache.GetTravelBugs()[0][0].id, L"b-1");
        EXPECT_EQ(cache.GetTravelBugs()[0][0].ref, L"TB1");
    };

    Database_t inline_ = NewStore();
    ReadStore(inline_, file(nullptr));
    // A copy, since GetLogs may change the geocache it is called on, and the store's own one is to
    // stay as it was read.
    Geocache_t cache = *inline_.GetWaypoints().begin()->second.GetGeocache();
    EXPECT_EQ(cache.name, L"Café cache");
    EXPECT_EQ(cache.placedBy, L"Ann");
    EXPECT_EQ(cache.owners, (std::vector<Geocache_t::Pair_t>{{L"o-1", L"Owner"}}));
    EXPECT_EQ(std::vector<std::wstring>(
                  {cache.type, cache.container, cache.difficulty, cache.terrain, cache.country, cache.state}),
              std::vector<std::wstring>({L"Traditional", L"Small", L"1.5", L"2", L"Germany", L"Bavaria"}));
    EXPECT_EQ(cache.shortDescriptions, (std::vector<Geocache_t::Description_t>{{L"<b>short</b>", 1}}));
    EXPECT_EQ(cache.longDescriptions, (std::vector<Geocache_t::Description_t>{{L"long one", 0}, {L"long two", 2}}));
    EXPECT_EQ(std::vector<std::wstring>({cache.encodedHints, cache.id, cache.available, cache.archived}),
              std::vector<std::wstring>({L"hint", L"GC123", L"True", L"False"}));
    EXPECT_TRUE(cache.flag);
    // Logs that came inline leave no file name behind, so there is nothing to load later.
    EXPECT_TRUE(cache.logFileName.empty());
    expectLogs(cache);

    // With a side folder the logs stay in their file until they are asked for.
    const std::wstring side = GetApplicationDataFolder() + L"Caches/";
    win::CreateDirectories(side + L"GeocacheLogs/");
    Database_t onDisk = NewStore();
    // The side file does not exist yet at this point. The read must succeed all the same and
    // merely note the name and the full path, which the next lines check.
    ReadStore(onDisk, file("logs-1"), side);
    Geocache_t lazy = *onDisk.GetWaypoints().begin()->second.GetGeocache();
    EXPECT_EQ(lazy.name, L"Café cache");
    EXPECT_EQ(lazy.logFileName, "logs-1");
    EXPECT_EQ(lazy.logFilePath, side + L"GeocacheLogs/logs-1");
    StoreBytes_t logs{144};
    // A side file has the same header as a store file but no records: the logs block follows
    // directly, without type or length, and there is no end marker. Hence Raw and not Record.
    logs.Raw([](bin::ostream& out) {
        GeocacheLogs(out,
                     [](bin::ostream& to, const std::wstring& value) { to << std::string_view{glo::ToUtf8(value)}; });
    });
    // Written only now, after the store was read. That `expectLogs` then finds the logs shows that
    // the file is opened on the first request.
    win::WriteFileSafely(lazy.logFilePath, logs.GetBytes());
    expectLogs(lazy);

    // A fresh copy from the store. `lazy` has its logs already, while the store's geocache has not
    // been asked for them and still points to the file.
    Geocache_t missing = *onDisk.GetWaypoints().begin()->second.GetGeocache();
    win::DeleteFile(missing.logFilePath);
    EXPECT_TRUE(missing.GetLogs().empty());
    // The path is cleared after the failed attempt, so later calls do not look for the file again.
    EXPECT_TRUE(missing.logFilePath.empty()) << "a missing side file is no error";
}

// Covers two ways in which loading late could go wrong: a log group added before the side file was
// read, and a side file that brings travel bugs but no logs.
TEST(StoreFileTest, ASideFilesGroupsJoinThoseAlreadyHeldAndAreReadOnlyOnce)
{
    const auto utf8 = [](bin::ostream& to, const std::wstring& value) { to << std::string_view{glo::ToUtf8(value)}; };
    // Writes header and body to a path, as a side file is laid out.
    const auto sideFile = [&](const std::wstring& path, const Fill_t& body) {
        StoreBytes_t bytes{144};
        bytes.Raw(body);
        win::WriteFileSafely(path, bytes.GetBytes());
    };
    const std::wstring folder = GetApplicationDataFolder() + L"Caches/GeocacheLogs/";
    win::CreateDirectories(folder);

    Geocache_t added;
    added.logFilePath = folder + L"both";
    sideFile(added.logFilePath, [&](bin::ostream& out) { GeocacheLogs(out, utf8); });
    // Added while the side file is still unread. The group must neither count as the loaded logs
    // nor be overwritten by them.
    added.AddLogGroup({GeocacheLog_t{.id = L"added"}});
    // Asking for the travel bugs is what loads the file here, and it brings the logs along. The
    // group added before keeps index 0 and the one from the file goes to index 1.
    ASSERT_EQ(added.GetTravelBugs().size(), 1u);
    ASSERT_EQ(added.GetLogs().size(), 2u) << "the file's logs join the group added before";
    EXPECT_EQ(added.GetLogs()[0].at(0).id, L"added");
    EXPECT_EQ(added.GetLogs()[1].at(0).id, L"log-1");

    // A file without logs leaves the logs empty, and asking for them again must not add its travel bugs twice.
    Geocache_t bugsOnly;
    bugsOnly.logFilePath = folder + L"bugs";
    sideFile(bugsOnly.logFilePath, [&](bin::ostream& out) {
        // Zero groups of logs, then one group of travel bugs with one entry. The three texts after
        // it are that entry.
        out << std::uint32_t{0} << std::uint32_t{1} << std::uint32_t{1};
        for (const wchar_t* text : {L"Bug", L"b-1", L"TB1"})
            utf8(out, text);
    });
    // Asked twice on purpose. If empty logs were taken as a sign that the file had not been read,
    // the second call would read it again and the travel bugs would come to 2.
    EXPECT_TRUE(bugsOnly.GetLogs().empty());
    EXPECT_TRUE(bugsOnly.GetLogs().empty());
    EXPECT_EQ(bugsOnly.GetTravelBugs().size(), 1u);
}

// Walks the track from Begin to End and copies what it finds. The reference is not const because
// the points are made when first needed, and they are made in the caller's own track, so the
// caller can look at its state afterwards. Where two polylines share a position, the walk gives it
// once: the long track below holds 252 points in its chunks and yields 250 here.
std::vector<TrackPoint_t> Points(Track_t& track)
{
    std::vector<TrackPoint_t> points;
    for (auto point = track.Begin(); point != track.End(); ++point)
        points.push_back(*point);
    return points;
}

/// A current file of one track of three points in one polyline; `tail` writes what follows their positions.
glo::Bytes_t ThreePointTrackFile(const std::wstring& name, const Fill_t& tail)
{
    // Writes everything that the tests with short tracks have in common. What differs is left to
    // `tail`: the point count with a segment file's name for reading with a side folder, or the
    // point count with the values themselves for reading without one.
    return CurrentFile([&](StoreBytes_t& bytes) {
        bytes.Record('T', [&](bin::ostream& out) {
            bytes.KeyName(out, name);
            out << true << std::uint32_t{2} << std::uint32_t{0};
            StoreBytes_t::Utf8(out, name);
            out << 0.0 << false << false << std::int32_t{30} << std::int32_t{30} << std::int32_t{0} << std::int32_t{0};
            out << false << 0.0 << false;
            // One polyline, with a box of its own. A false in front means that the corners follow;
            // the long track below writes true instead and no corners.
            out << std::uint32_t{1} << false << std::int32_t{30} << std::int32_t{30} << std::int32_t{0}
                << std::int32_t{0};
            // Three positions, (0, 0), (10, 10) and (20, 20). They belong to the record even when
            // the other values lie in a segment file, so a track has its shape without that file.
            out << std::uint32_t{3};
            for (std::int32_t i = 0; i < 3; ++i)
                out << i * 10 << i * 10;
            tail(out);
        });
        bytes.End();
    });
}

/// The values of point `i`: its altitude, time and heart rate; an absent value is its presence byte alone.
void FullPoint(bin::ostream& out, std::uint32_t i)
{
    // A value that is present takes its flag and its bytes, an absent one the flag alone. For this
    // point that makes 9 bytes of altitude, 5 of time, 4 for the absent values, 2 of heart rate
    // and 1 for the cadence, 21 in all. The values grow with `i`, so a point that gets its
    // neighbour's values is noticed.
    out << true << 100.0 + i << true << std::uint32_t{1'000'000'000 + 60 * i};
    // The cast keeps the heart rate at one byte; written as a 32-bit number it would shift all
    // that follows.
    out << false << false << false << false << true << static_cast<std::uint8_t>(120 + i) << false;
}

// Reads a track whose values lie in a segment file, first with a file of the right count and then
// with one that does not match. The side folder starts without the file.
TEST(StoreFileTest, ATracksPointsComeFromItsSegmentFileWhenTheyAreFirstNeeded)
{
    const std::wstring side = GetApplicationDataFolder() + L"Segments/";
    win::CreateDirectories(side + L"TrackSegments/");
    // `pointCount` is the number the record claims, and it may differ from the three positions
    // that are really written; the second half of the test uses this.
    const auto file = [](std::int32_t pointCount) {
        return ThreePointTrackFile(L"Run", [&](bin::ostream& out) { out << pointCount << std::string_view{"seg-1"}; });
    };
    // Each point: its altitude, time and heart rate; no depth nor temperatures, nor cadence.
    StoreBytes_t segments{144};
    // Like the logs' side file, this one has a header and then bare data: the count and the values
    // of each point. The positions are not repeated here, since the record has them.
    segments.Raw([](bin::ostream& out) {
        out << std::uint32_t{3};
        for (std::uint32_t i = 0; i < 3; ++i)
            FullPoint(out, i);
    });

    Database_t store = NewStore();
    ReadStore(store, file(3), side);
    // Written after the store was read: it is read when the points are first needed.
    win::WriteFileSafely(side + L"TrackSegments/seg-1", segments.GetBytes());
    // Points changes the track it is given, so it works on a copy and the store's track stays
    // unread.
    Track_t track = store.GetTracks().begin()->second;
    const std::vector<TrackPoint_t> points = Points(track);
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].GetPosition(),
                  (geo::Position_t{static_cast<std::int32_t>(10 * i), static_cast<std::int32_t>(10 * i)}));
        EXPECT_EQ(points[i].altitude, 100.0 + i);
        EXPECT_EQ(points[i].heartRate, 120 + i);
        EXPECT_FALSE(points[i].depth.IsPresent());
        ASSERT_TRUE(points[i].time.IsPresent());
        // Compares the times with that of the first point, 0, 60 and 120 seconds. The test with
        // inline values checks the absolute seconds.
        EXPECT_EQ(points[i].time->GetSeconds() - points[0].time->GetSeconds(), static_cast<std::int32_t>(60 * i));
    }
    // The segment file matched the record, so its values stay in force.
    EXPECT_FALSE(track.IsSuperseded());

    // A file of another count than the track's gives positions only, and is not read again.
    Database_t other = NewStore();
    // The record now claims 4 points while the segment file still has 3. The file is taken as
    // belonging to another state of the track and its values are left aside.
    ReadStore(other, file(4), side);
    Track_t stale = other.GetTracks().begin()->second;
    const std::vector<TrackPoint_t> positions = Points(stale);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_FALSE(positions[1].altitude.IsPresent());
    // The mark is what remains of the mismatch: the track knows that its segment file does not
    // apply.
    EXPECT_TRUE(stale.IsSuperseded());
}

// The same three points, now with their values in the record. The second half breaks the values in
// two ways and expects the read itself to fail.
TEST(StoreFileTest, ATracksPointsReadFromItsRecordAndAPointCutShortOrOutOfTimeIsBad)
{
    // A track of three points in one polyline, its values inline behind the point count.
    const auto file = [](const std::function<void(bin::ostream&, std::uint32_t)>& point) {
        // The count appears twice, first as the number the record states for the track and then as
        // the number of values that follow. Both must be 3 here, or the values would not be used.
        return ThreePointTrackFile(L"Ride", [&](bin::ostream& out) {
            out << std::int32_t{3} << std::uint32_t{3};
            for (std::uint32_t i = 0; i < 3; ++i)
                point(out, i);
        });
    };

    Database_t store = NewStore();
    // No side folder is passed, so the reader looks for the values in the record and not for a
    // file name.
    ReadStore(store, file(FullPoint));
    Track_t track = store.GetTracks().begin()->second;
    const std::vector<TrackPoint_t> points = Points(track);
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].latitude, static_cast<std::int32_t>(10 * i));
        EXPECT_EQ(points[i].altitude, 100.0 + i);
        EXPECT_EQ(points[i].heartRate, 120 + i);
        EXPECT_FALSE(points[i].depth.IsPresent());
        EXPECT_FALSE(points[i].cadence.IsPresent());
        ASSERT_TRUE(points[i].time.IsPresent());
        // The stored number comes back unchanged as seconds, so the second point has 1000000060.
        EXPECT_EQ(points[i].time->GetSeconds(), static_cast<std::int64_t>(1'000'000'000 + 60 * i));
    }

    const std::vector<std::pair<const char*, std::function<void(bin::ostream&, std::uint32_t)>>> bad{
        {"the last point without its cadence",
         [&](bin::ostream& out, std::uint32_t i) {
             // The first two points are whole. Only the last one can be cut short this way,
             // because after any other the reader would take the next point's first byte for the
             // missing flag.
             if (i < 2)
                 return FullPoint(out, i);
             // Writes 20 of a point's 21 bytes: the flag for the cadence is missing and the record
             // ends there.
             out << true << 100.0 << true << std::uint32_t{1'000'000'000};
             out << false << false << false << false << true << std::uint8_t{120};
         }},
        {"a time past the last second",
         [](bin::ostream& out, std::uint32_t i) {
             // The last second allowed is 0x7FFFFFFF, so 0x80000000 for the first point is already
             // one too many. Every flag is there, and it is the value alone that is refused.
             out << true << 100.0 << true << std::uint32_t{0x80000000u + i};
             out << false << false << false << false << false << false;
         }},
    };
    for (const auto& [what, point] : bad) {
        Database_t refused = NewStore();
        // The throw is expected from ReadStore, not from the first use of the points. Although
        // points are made late, bad values must come to light while the file is being read.
        EXPECT_THROW(ReadStore(refused, file(point)), BadStream_t) << what;
    }
}

// Separates two things that look alike: a count that is too large is tolerated, while a value that
// cannot be read among the first three is not.
TEST(StoreFileTest, APointCountPastTheTracksPositionsLeavesPointsWithPositionsAndABadValueBeforeThemIsBad)
{
    // The three positions give room for three points; the values of those three are read, and the rest of the
    // count, for which the bytes are not there, is never asked for.
    const auto file = [](std::uint32_t count, std::uint32_t good) {
        // `count` is the number of values claimed and `good` the number of points really written.
        // The track states 3 points in either case.
        return ThreePointTrackFile(L"Walk", [&](bin::ostream& out) {
            out << std::int32_t{3} << count;
            for (std::uint32_t i = 0; i < good; ++i)
                FullPoint(out, i);
            // Begins one more point with the flag of its altitude and then stops, so the record
            // ends where the eight bytes of the altitude should come.
            if (good < 3)
                out << true;
        });
    };
    // One too many, far too many, and the largest number that fits. At 21 bytes a point the last
    // would be some 90 GB, so a reader that made room by the count would fail here.
    for (const std::uint32_t count : {4u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        Database_t store = NewStore();
        ReadStore(store, file(count, 3));
        Track_t track = store.GetTracks().begin()->second;
        const std::vector<TrackPoint_t> points = Points(track);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[2].latitude, 20);
        // The three values were there to be read, but their count does not agree with the track's
        // 3, so the points keep only their positions.
        EXPECT_FALSE(points[2].altitude.IsPresent());

        Database_t refused = NewStore();
        // Two whole points and a broken third. The file is refused even though the values would
        // not be used with such a count.
        EXPECT_THROW(ReadStore(refused, file(count, 2)), BadStream_t);
    }
}

// A track long enough to have several polylines and values far from the end of the record. It
// checks the values across the joints, the division into chunks, copies that are changed before
// their points were made, and faults in the middle.
TEST(StoreFileTest, ALongTracksPointsFillAChunkForEachPolylineAndABadValueAmongThemIsBad)
{
    // 250 points in polylines of 100, 100 and 52 positions, each after the first beginning with the position that
    // ended the one before; a point's values take 21 bytes, so all but the last few lie far from the record's end.
    constexpr std::uint32_t Count = 250;
    // One past the last second allowed, 0x7FFFFFFF.
    constexpr std::uint32_t BadTime = 0x80000000u;
    // Each argument places one fault. `Count` as the index of the bad time and -1 as that of the
    // bad latitude match no point, so file(Count, -1) is a good file.
    const auto file = [&](std::uint32_t badTimeAt, std::int32_t badLatitudeAt, std::int32_t stated = Count) {
        return CurrentFile([&](StoreBytes_t& bytes) {
            bytes.Record('T', [&](bin::ostream& out) {
                bytes.KeyName(out, L"Ride");
                out << true << std::uint32_t{2} << std::uint32_t{0};
                StoreBytes_t::Utf8(out, L"Ride");
                out << 0.0 << false << false << std::int32_t{300} << std::int32_t{300} << std::int32_t{0}
                    << std::int32_t{0};
                out << false << 0.0 << false;
                // Half-open ranges of point numbers: 0 to 99, 99 to 198 and 198 to 249. Points 99
                // and 198 are each in two of them, so 252 positions are written for 250 points.
                const std::vector<std::pair<std::int32_t, std::int32_t>> lines{{0, 100}, {99, 199}, {198, 250}};
                out << static_cast<std::uint32_t>(lines.size());
                for (const auto& [first, end] : lines) {
                    out << true << static_cast<std::uint32_t>(end - first);
                    // The bad latitude 0x40000001 is 1 past the pole at 1 << 30. Longitudes run
                    // the other way, -i, so swapped coordinates would be noticed.
                    for (std::int32_t i = first; i < end; ++i)
                        out << (i == badLatitudeAt ? std::int32_t{0x40000001} : i) << -i;
                }
                // First the count the track states, then the count of the values. The values are
                // written once per point, 250 and not 252, so the reader has to give a shared
                // position the same values in both polylines.
                out << stated << Count;
                for (std::uint32_t i = 0; i < Count; ++i) {
                    out << true << 100.0 + i << true << (i == badTimeAt ? BadTime : 1'000'000'000 + i);
                    // Wraps at 200 so that the heart rate fits into its byte for all 250 points.
                    out << false << false << false << false << true << static_cast<std::uint8_t>(i % 200) << false;
                }
            });
            bytes.End();
        });
    };

    Database_t store = NewStore();
    ReadStore(store, file(Count, -1));
    Track_t track = store.GetTracks().begin()->second;
    const std::vector<TrackPoint_t> points = Points(track);
    ASSERT_EQ(points.size(), Count);
    for (std::uint32_t i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].latitude, static_cast<std::int32_t>(i));
        EXPECT_EQ(points[i].longitude, -static_cast<std::int32_t>(i));
        EXPECT_EQ(points[i].altitude, 100.0 + i);
        ASSERT_TRUE(points[i].time.IsPresent());
        EXPECT_EQ(points[i].time->GetSeconds(), 1'000'000'000 + std::int64_t{i});
        EXPECT_EQ(points[i].heartRate, i % 200);
        EXPECT_FALSE(points[i].depth.IsPresent() || points[i].cadence.IsPresent());
    }
    std::vector<std::size_t> sizes;
    for (const TrackChunk_t& chunk : track.GetChunks())
        sizes.push_back(chunk.points.size());
    // One chunk for each polyline, with the shared positions held in both, hence 252 in sum where
    // Points gives 250.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 52}));
    // The second chunk begins with point 99, which also ends the first. The whole point is
    // compared, so the repeated one must carry the values as well as the position.
    EXPECT_EQ(std::next(track.GetChunks().begin())->points.front(), points[99]);

    // The points are made when first needed, in a copy too, and neither an added point nor a clearing finds them
    // made again behind it.
    Track_t extended = store.GetTracks().begin()->second;
    // The copy's points have not been made yet. Adding one must first bring in the 250 from the
    // record, or the new point would come before them or they would be lost.
    extended.AddPoint(TrackPoint_t{geo::Position_t{250, -250}});
    // Points is called twice on the same track, here and in the next check; the second walk must
    // find the same 251 points and not add the stored ones again.
    EXPECT_EQ(Points(extended).size(), Count + 1);
    EXPECT_EQ(Points(extended)[200], points[200]);
    Track_t cleared = store.GetTracks().begin()->second;
    // Cleared before the points were ever needed. The stored values must go as well, otherwise the
    // next walk would bring all 250 back.
    cleared.Clear();
    EXPECT_TRUE(Points(cleared).empty());
    // A count other than the summary's keeps the positions alone.
    Database_t miscounted = NewStore();
    // The track states 249 while 250 values follow. All positions stay, but the values are dropped
    // for every point and not just for the odd one.
    ReadStore(miscounted, file(Count, -1, Count - 1));
    Track_t positions = miscounted.GetTracks().begin()->second;
    ASSERT_EQ(Points(positions).size(), Count);
    EXPECT_EQ(Points(positions)[200].latitude, 200);
    EXPECT_FALSE(Points(positions)[200].altitude.IsPresent());

    // A bad time at point 10, near the beginning of the values, and a bad latitude at point 150,
    // inside the second polyline. Each file has one fault, since the other index matches no point.
    for (const auto& [badTimeAt, badLatitudeAt] : {std::pair{10u, -1}, std::pair{Count, 150}}) {
        Database_t refused = NewStore();
        EXPECT_THROW(ReadStore(refused, file(badTimeAt, badLatitudeAt)), BadStream_t) << badTimeAt << badLatitudeAt;
    }
}

// Damages the length of the last record, so that the payload claimed is longer than all the bytes
// there are.
TEST(StoreFileTest, ARecordLongerThanTheFileIsBad)
{
    StoreBytes_t file{144};
    file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"A"); });
    file.End();
    glo::Bytes_t bytes = file.GetBytes();
    // The end marker claims a payload of 4 GiB.
    const std::size_t marker = bytes.size() - (4 + 1 + 10);
    // All four bytes get the same value, so the length is 0xFFFFFFFF in either byte order.
    bytes[marker] = bytes[marker + 1] = bytes[marker + 2] = bytes[marker + 3] = 0xFF;
    Database_t store = NewStore();
    EXPECT_THROW(ReadStore(store, bytes), BadStream_t);
}

// The file has no waypoint, route or track. That it is accepted shows that the 'V' record is
// enough to make it a file with items, and that an unknown type before it does no harm.
TEST(StoreFileTest, UnknownRecordsAreSkippedAndVolCountsAsAnItem)
{
    StoreBytes_t file{144};
    // The reader can pass over this record because its length stands in front of the payload; the
    // four bytes in it need not be understood.
    file.Record('?', [](bin::ostream& out) { out << std::uint32_t{7}; });
    file.Record('V', [&](bin::ostream& out) {
        file.KeyName(out, L"My maps");
        out << false;
    });
    file.End();
    Database_t store = NewStore();
    ReadStore(store, file.GetBytes());
    EXPECT_EQ(store.GetVol().name, L"My maps");
    EXPECT_FALSE(store.GetVol().automatic);
}

// Records of versions 1.00 to 1.43.

void OldWaypointId(const StoreBytes_t& file, bin::ostream& out, const std::wstring& name, std::int32_t type,
                   std::uint8_t tail = 0xFF)
{
    // Writes the identifier of an old waypoint. It stands both at the head of a 'W' record and at
    // each point of a route, and the two must be written with the same arguments for the route to
    // find its waypoint.
    file.KeyName(out, name);
    out << type;
    file.KeyName(out, L"");
    out << std::uint32_t{0} << std::uint32_t{0xFFFFFFFF};
    // The first of eight bytes, the other seven being 0xFF. With the default all eight are 0xFF,
    // as for an ordinary waypoint; the tests with computed points pass 31 or 33 here.
    out << tail;
    out.Fill(0xFF, 7);
    out << std::uint16_t{0};
    out << std::uint32_t{0xFFFFFFFF};
}

void OldWaypoint(const StoreBytes_t& file, bin::ostream& out, std::int32_t latitude, const std::wstring& street = L"",
                 const std::wstring& altStreet = L"")
{
    // Writes what follows the identifier in an old 'W' record. OldWaypointId must have been called
    // on the same stream just before.
    out << latitude << std::int32_t{0} << false;
    file.KeyName(out, L"");
    out << false << std::int32_t{1} << std::uint32_t{0} << std::int32_t{141};
    file.KeyName(out, L"");
    file.KeyName(out, L"");
    // The other street is stored ahead of the street proper, the reverse of the parameters' order.
    file.KeyName(out, altStreet);
    out << std::uint8_t{0} << false;
    file.KeyName(out, street);
    out << std::string_view{""};
    out << std::uint32_t{0};
    file.KeyName(out, L"");
    out << std::uint32_t{0}; // links
    out << std::uint16_t{0} << false << false;
    out << std::uint32_t{0}; // phone numbers
    file.KeyName(out, L"");
    file.KeyName(out, L"");
    // Later versions only append to the record. A file of version 109 ends here, while one of 128
    // has five more flags, one each from 110, 111 and 112 and two from 119.
    const std::uint16_t version = file.GetVersion();
    if (version >= 110)
        out << false; // node kind
    if (version >= 111)
        out << false; // geocache
    if (version >= 112)
        out << false; // thumbnail
    if (version >= 119)
        out << false << false; // samples, expiration
}

void OldPath(const StoreBytes_t& file, bin::ostream& out)
{
    // Writes the path of one route point. From version 112 five more bytes follow, a zero count
    // and a flag, and a reader that missed them would lose its place at the next point.
    file.KeyName(out, L"");
    out << std::uint32_t{3} << std::int32_t{-1} << std::int32_t{0} << std::uint16_t{0} << std::uint32_t{0};
    out << std::uint32_t{0} << true;
    out.Fill(0xFF, 8);
    if (file.GetVersion() >= 112)
        out << std::uint32_t{0} << true;
}

void OldRoute(const StoreBytes_t& file, bin::ostream& out, const std::wstring& name,
              const std::vector<std::pair<std::wstring, std::int32_t>>& points)
{
    // Writes a whole old route, each point as an identifier with its path. The identifiers have
    // the default tail, so every point is an ordinary waypoint; routes with computed points are
    // written by hand in their tests.
    file.KeyName(out, name);
    out << false;
    // The true says that the box is empty, so no corners follow. Then comes the number of points,
    // which may be 0 and is then a fault for the reader to find.
    out << true << static_cast<std::uint32_t>(points.size());
    for (const auto& [point, type] : points) {
        OldWaypointId(file, out, point, type);
        OldPath(file, out);
        out << false << false;
        // These flags belong to each point and not to the route: a point has two in version 109,
        // four from 117 and six from 118.
        if (file.GetVersion() >= 117)
            out << false << false;
        if (file.GetVersion() >= 118)
            out << false << false;
    }
    out << std::uint32_t{0} << std::uint32_t{14} << false;
    file.KeyName(out, L"");
    // The end of the route grows with the version as well. At 109 nothing follows the empty name;
    // at 128 all of these are written.
    if (file.GetVersion() >= 113)
        out << false;
    if (file.GetVersion() >= 115)
        out << std::uint32_t{0} << true;
    if (file.GetVersion() >= 118)
        out << false;
}

glo::Bytes_t ClashingFile(std::uint16_t version, bool withEnd)
{
    // Two waypoints that share the name "Name" but differ in type, 0 and 7, and two routes named
    // Trip with one point each, one for either waypoint. The waypoints come first because a route
    // may name only what is already there.
    StoreBytes_t file{version};
    file.Record('W', [&](bin::ostream& out) {
        OldWaypointId(file, out, L"Name", 0);
        OldWaypoint(file, out, 1);
    });
    file.Record('W', [&](bin::ostream& out) {
        OldWaypointId(file, out, L"Name", 7);
        OldWaypoint(file, out, 2);
    });
    // The routes have the same name too, so the second of them must be renamed as well as pointed
    // to the renamed waypoint.
    file.Record('R', [&](bin::ostream& out) { OldRoute(file, out, L"Trip", {{L"Name", 0}}); });
    file.Record('R', [&](bin::ostream& out) { OldRoute(file, out, L"Trip", {{L"Name", 7}}); });
    // Left out for the tests on files without an end marker; the last record is then the second
    // route.
    if (withEnd)
        file.End();
    return file.GetBytes();
}

// Old files tell waypoints of one name apart by their type. Reading them gives the later ones a
// number, and whatever refers to them has to follow.
TEST(OldStoreFileTest, ClashingNamesGetNumbersAndRoutesFollowTheRenamedWaypoint)
{
    Database_t store = NewStore();
    ReadStore(store, ClashingFile(109, true));
    ASSERT_EQ(store.GetWaypoints().size(), 2u);
    auto waypoint = store.GetWaypoints().begin();
    EXPECT_EQ(waypoint->first.GetName().GetText(), L"Name");
    EXPECT_EQ(waypoint->first.GetType(), 0u);
    ++waypoint;
    // The first to come keeps its name. The second gets "-1", and its type 7 and latitude 2 show
    // that it is the second record and not the first that was renamed.
    EXPECT_EQ(waypoint->first.GetName().GetText(), L"Name-1");
    EXPECT_EQ(waypoint->first.GetType(), 7u);
    EXPECT_EQ(waypoint->second.position.GetLatitude(), 2);

    ASSERT_EQ(store.GetRoutes().size(), 2u);
    auto route = store.GetRoutes().begin();
    EXPECT_EQ(route->first.GetName().GetText(), L"Trip");
    ++route;
    EXPECT_EQ(route->first.GetName().GetText(), L"Trip-1");
    EXPECT_FALSE(route->first.IsAutomatic());
    // The record of this route says "Name" with type 7. Looked up by the name alone it would lead
    // to the other waypoint.
    EXPECT_EQ(route->second.GetSegments().front().waypoint.key.GetName().GetText(), L"Name-1");
    // The search by the new key finds one route, so the store's own links were made with the
    // renamed key and the first route is not among them.
    EXPECT_EQ(store.FindRoutesUsingWaypoint(WaypointId_t{KeyName_t{L"Name-1"}, 7}).size(), 1u);
    EXPECT_EQ(store.GetChangeMask(), change::Waypoints | change::Routes);
}

// An old waypoint has two street fields. The second one counts only when the first is empty, and
// the waypoint with both shows that it does not replace one that is there.
TEST(OldStoreFileTest, AWaypointWithoutAStreetTakesItsOtherStreet)
{
    StoreBytes_t file{109};
    file.Record('W', [&](bin::ostream& out) {
        OldWaypointId(file, out, L"Other only", 0);
        OldWaypoint(file, out, 1, L"", L"Old Road 1");
    });
    file.Record('W', [&](bin::ostream& out) {
        OldWaypointId(file, out, L"Both", 0);
        OldWaypoint(file, out, 2, L"Main Street 2", L"Old Road 2");
    });
    file.End();
    Database_t store = NewStore();
    ReadStore(store, file.GetBytes());
    EXPECT_EQ(store.FindWaypoint(WaypointId_t{KeyName_t{L"Other only"}, 0})->second.streetAddress, L"Old Road 1");
    EXPECT_EQ(store.FindWaypoint(WaypointId_t{KeyName_t{L"Both"}, 0})->second.streetAddress, L"Main Street 2");
}

TEST(OldStoreFileTest, NamelessWaypointsThatClashAreNumberedFromOne)
{
    // Three waypoints without a name, told apart only by their class.
    StoreBytes_t file{109};
    // The type also serves as the latitude, 0 to 2.
    for (std::int32_t type = 0; type < 3; ++type)
        file.Record('W', [&](bin::ostream& out) {
            OldWaypointId(file, out, L"", type);
            OldWaypoint(file, out, type);
        });
    file.End();
    Database_t store = NewStore();
    ReadStore(store, file.GetBytes());
    // Gathered by type, so the check does not depend on how the store sorts its names. The first
    // waypoint stays nameless; the others become "0001" and "0002", where a named one would get
    // "-1".
    std::map<std::uint32_t, std::wstring> names;
    for (const auto& [key, waypoint] : store.GetWaypoints())
        names[key.GetType()] = key.GetName().GetText();
    EXPECT_EQ(names, (std::map<std::uint32_t, std::wstring>{{0, L""}, {1, L"0001"}, {2, L"0002"}}));
}

// A file of version 128 needs no end marker, so the cut itself must be what the reader notices.
TEST(OldStoreFileTest, AFileWithoutEndMarkerWhoseLastRecordIsCutShortIsBad)
{
    const glo::Bytes_t bytes = ClashingFile(128, false);
    // Takes away the last byte alone, then 20 bytes. Both cuts fall inside the second route, the
    // last record.
    for (const std::size_t cut : {1, 20}) {
        Database_t store = NewStore();
        EXPECT_THROW(ReadStore(store, glo::Bytes_t(bytes.begin(), bytes.end() - cut)), BadStream_t) << cut;
    }
}

// Version 128 can do without a marker, but one that is there is still read, and a text that runs
// past its record is a fault in any case.
TEST(OldStoreFileTest, AnEndMarkerThatRunsPastItsRecordIsBadEvenWhereNoneIsNeeded)
{
    StoreBytes_t file{128};
    file.Record('W', [&](bin::ostream& out) {
        OldWaypointId(file, out, L"Home", 0);
        OldWaypoint(file, out, 1);
    });
    // The text lacks its terminating zero.
    file.Record('X', [](bin::ostream& out) { out.Fill('E', 3); });
    Database_t store = NewStore();
    EXPECT_THROW(ReadStore(store, file.GetBytes()), BadStream_t);
}

// The same records in both files, with the version as the only difference: 128 reads without the
// marker and 129 does not.
TEST(OldStoreFileTest, TheEndMarkerIsNeededFromVersion129)
{
    Database_t old = NewStore();
    EXPECT_NO_THROW(ReadStore(old, ClashingFile(128, false)));
    EXPECT_EQ(old.GetRoutes().size(), 2u);
    Database_t newer = NewStore();
    EXPECT_THROW(ReadStore(newer, ClashingFile(129, false)), BadStream_t);
}

// Four files that are sound in their bytes and wrong in what they say. All have their end marker,
// and all hold a waypoint that is good in itself.
TEST(OldStoreFileTest, BrokenOrderOrRepeatsFail)
{
    // The waypoint is in the file, but behind the route that names it. Names are not kept for
    // later.
    const auto routeFirst = [] {
        StoreBytes_t file{109};
        file.Record('R', [&](bin::ostream& out) { OldRoute(file, out, L"Trip", {{L"Later", 0}}); });
        file.Record('W', [&](bin::ostream& out) {
            OldWaypointId(file, out, L"Later", 0);
            OldWaypoint(file, out, 1);
        });
        file.End();
        return file.GetBytes();
    };
    // Same name, same type and same values. Renaming is for waypoints that differ in something, so
    // this repeat fails where "Name" with types 0 and 7 is accepted.
    const auto twice = [] {
        StoreBytes_t file{109};
        for (int i = 0; i < 2; ++i)
            file.Record('W', [&](bin::ostream& out) {
                OldWaypointId(file, out, L"Same", 0);
                OldWaypoint(file, out, 1);
            });
        file.End();
        return file.GetBytes();
    };
    // The route's only point is a computed one, marked by 31. Computed points are attached to the
    // waypoint before them, and here there is none.
    const auto computedFirst = [] {
        StoreBytes_t file{109};
        file.Record('W', [&](bin::ostream& out) {
            OldWaypointId(file, out, L"Turn", 0, 31);
            OldWaypoint(file, out, 1);
        });
        file.Record('R', [&](bin::ostream& out) {
            file.KeyName(out, L"Trip");
            // Written by hand because OldRoute cannot pass a tail: the flag behind the name, an
            // empty box, and one point. Being of version 109, the route has none of the later
            // fields.
            out << false << true << std::uint32_t{1};
            OldWaypointId(file, out, L"Turn", 0, 31);
            OldPath(file, out);
            out << false << false << std::uint32_t{0} << std::uint32_t{14} << false;
            file.KeyName(out, L"");
        });
        file.End();
        return file.GetBytes();
    };
    // The waypoint is there so that the file has an item; the route without points is the sole
    // fault.
    const auto noPoints = [] {
        StoreBytes_t file{109};
        file.Record('W', [&](bin::ostream& out) {
            OldWaypointId(file, out, L"Home", 0);
            OldWaypoint(file, out, 1);
        });
        file.Record('R', [&](bin::ostream& out) { OldRoute(file, out, L"Trip", {}); });
        file.End();
        return file.GetBytes();
    };
    for (const glo::Bytes_t& bytes : {routeFirst(), twice(), computedFirst(), noPoints()}) {
        Database_t store = NewStore();
        EXPECT_THROW(ReadStore(store, bytes), BadStream_t);
    }
}

// The order of two checks shows only in the message, since both throw the same type. Hence the
// test looks at the text.
TEST(OldStoreFileTest, ARouteListEntryIsCheckedForItsRouteBeforeForBeingASecondOne)
{
    // The second entry names a route that no record holds: the missing route is what the failure reports.
    StoreBytes_t file{109};
    file.Record('W', [&](bin::ostream& out) {
        OldWaypointId(file, out, L"Home", 0);
        OldWaypoint(file, out, 1);
    });
    // Makes the first list entry valid, so that the failure can come only from the second one.
    file.Record('R', [&](bin::ostream& out) { OldRoute(file, out, L"Trip", {{L"Home", 0}}); });
    for (const wchar_t* route : {L"Trip", L"Elsewhere"})
        file.Record('0', [&](bin::ostream& out) {
            file.KeyName(out, route);
            out << false << true;
        });
    file.End();
    Database_t store = NewStore();
    try {
        ReadStore(store, file.GetBytes());
        // Reached only if the read did not throw. EXPECT_THROW would not do here, as it does not
        // give access to the message.
        ADD_FAILURE() << "imported";
    } catch (const BadStream_t& failure) {
        EXPECT_NE(failure.GetMessage().find(L"names a route"), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
    }
}

// In old files the turns computed between two waypoints are stored as waypoints too. Reading turns
// them into nodes and takes them out of the waypoints, while the stored box of the route must
// survive this.
TEST(OldStoreFileTest, ComputedPointsBecomeNodesOfTheWaypointBeforeThemAndTheBoxIsKept)
{
    // A route from A over two computed turns to B, whose stored box lies away from all of them.
    StoreBytes_t file{109};
    // The byte beside each name goes into the tail of the identifier: 0xFF for the two real
    // waypoints, 31 and 33 for the turns.
    const std::vector<std::pair<std::wstring, std::uint8_t>> points{
        {L"A", 0xFF}, {L"Turn 1", 31}, {L"Turn 2", 33}, {L"B", 0xFF}};
    std::int32_t latitude = 1;
    for (const auto& [name, tail] : points)
        file.Record('W', [&](bin::ostream& out) {
            OldWaypointId(file, out, name, 0, tail);
            // Counts up as the records are written, giving A to B the latitudes 1 to 4. This
            // relies on Record calling the writer once.
            OldWaypoint(file, out, latitude++);
        });
    file.Record('R', [&](bin::ostream& out) {
        file.KeyName(out, L"Trip");
        out << false;
        // A box that is not empty: each corner is two coordinates and a flag saying that it has no
        // altitude. It reaches from -200 to -100, while the points lie at 1 to 4.
        out << false << std::int32_t{-100} << std::int32_t{-100} << false << std::int32_t{-200} << std::int32_t{-200}
            << false;
        out << static_cast<std::uint32_t>(points.size());
        for (const auto& [name, tail] : points) {
            // The same name, type and tail as in the 'W' record, which is how the route's point
            // finds its record.
            OldWaypointId(file, out, name, 0, tail);
            OldPath(file, out);
            out << false << false;
        }
        out << std::uint32_t{0} << std::uint32_t{14} << false;
        file.KeyName(out, L"");
    });
    file.End();
    Database_t store = NewStore();
    ReadStore(store, file.GetBytes());

    // Four 'W' records were written; A and B are left.
    EXPECT_EQ(store.GetWaypoints().size(), 2u) << "computed points are no waypoints";
    const Route_t& route = store.GetRoutes().begin()->second;
    // One segment for each real waypoint. Both turns belong to the first, the segment of A, and B
    // has no nodes.
    ASSERT_EQ(route.GetSegments().size(), 2u);
    const auto& nodes = route.GetSegments().front().nodes;
    ASSERT_EQ(nodes.size(), 2u);
    // Latitude 2 is that of Turn 1, so the nodes took their positions from the 'W' records and
    // kept the route's order.
    EXPECT_EQ(nodes.front().position.GetLatitude(), 2);
    // The tail byte of Turn 2 is kept as the first byte of the node's code.
    EXPECT_EQ(nodes.back().code[0], 33);
    EXPECT_EQ(nodes.back().index, -1);
    EXPECT_TRUE(route.GetSegments().back().nodes.empty());
    const geo::Box_t box = route.GetBoundingBox();
    // These are the stored corners. A box made anew from the points would lie around 1 to 4.
    EXPECT_EQ(box.GetNorthEast(), (geo::Position_t{-100, -100}));
    EXPECT_EQ(box.GetSouthWest(), (geo::Position_t{-200, -200}));
}

void OldGroundOverlay(StoreBytes_t& file, bin::ostream& out, const char* id, glo::Optional_t<std::int32_t> drawOrder,
                      double rotation)
{
    // Writes the payload of an old 'G' record. The tests vary only the draw order, which may be
    // absent, and the rotation; the rest is the same for each overlay.
    file.KeyName(out, glo::FromUtf8(id));
    out << std::string_view{"/home/user/lake.kml"} << std::string_view{"KmlOverlays/Lake/image.png"};
    out << false << true << false << false << false << false << false << false << false << false;
    out << drawOrder;
    out << false << false << false;
    out << true; // lat-lon box
    // Five values, each behind its own flag: 10 and 9, then 5 and 4, and the rotation last.
    out << true << 10.0 << true << 9.0 << true << 5.0 << true << 4.0 << true << rotation;
    out << false; // tile part
    out << std::int32_t{4} << true << false << 0.0f << 0.0f << std::uint64_t{0};
    out << true << true; // image and clip bounds
}

// Two ground overlays come before the KML overlay that lists them, one with a draw order of 150
// and one with none. After reading, both have 100.
TEST(OldStoreFileTest, OldOverlaysGetOneDrawOrderAndKeepTheirFolderWhenRebuilt)
{
    StoreBytes_t file{130};
    file.Record('G', [&](bin::ostream& out) { OldGroundOverlay(file, out, "g1", 150, 30.0); });
    file.Record('G', [&](bin::ostream& out) { OldGroundOverlay(file, out, "g2", {}, 0.0); });
    // The record says nothing of how the two images lie; it has the folder and the identifiers,
    // and the identifiers must match those of the 'G' records above.
    file.Record('O', [&](bin::ostream& out) {
        file.KeyName(out, L"Lake");
        out << true << std::string_view{"KmlOverlays/Lake"} << false << std::int32_t{0} << true << false;
        out << std::uint32_t{2};
        file.KeyName(out, L"g1");
        file.KeyName(out, L"g2");
    });
    file.End();
    Database_t store = NewStore();
    ReadStore(store, file.GetBytes());
    ASSERT_EQ(store.GetGroundOverlayMap().size(), 2u);
    for (const auto& [id, overlay] : store.GetGroundOverlayMap())
        EXPECT_EQ(*overlay.drawOrder, 100) << id.id;
    ASSERT_EQ(store.GetKmlOverlays().size(), 1u);
    const KmlOverlayData_t& overlay = store.GetKmlOverlays().begin()->second;
    // The overlay is built again from its ground overlays, and the folder, which none of them
    // could supply, must come through that from the record.
    EXPECT_EQ(overlay.folder, L"KmlOverlays/Lake");
    EXPECT_FALSE(overlay.box.IsEmpty()) << "rebuilt from the rotated footprints";
    // The link from a ground overlay back to its KML overlay is there for the second identifier
    // too.
    EXPECT_EQ(store.FindKmlOverlaysUsingGroundOverlay("g2").size(), 1u);
}

void OldTile(bin::ostream& out, const char* id, const std::wstring& name)
{
    // Writes the payload of an old 'j' record. The name is the path of the image below the
    // program's data folder, and each tile has the text "text".
    out << std::string_view{id};
    out << true;
    StoreBytes_t::Utf8(out, name);
    out << std::int32_t{4} << std::int32_t{0} << 0.0 << std::int32_t{0} << std::uint16_t{0} << std::uint16_t{0};
    out << std::string_view{"text"} << true << true << true;
}

// Two tiles, of which just one has its image on disk. An old overlay record brings no counts, so
// these must come from the tiles and from a look at the files.
TEST(OldStoreFileTest, TilesAreCountedForTheOverlaysThatUseThem)
{
    const std::wstring present = L"ZjxTiles/present.jpg";
    win::CreateParentDirectories(GetApplicationDataFolder() + present);
    // The content is no picture; it matters only that a file is there.
    win::WriteFileSafely(GetApplicationDataFolder() + present, std::string_view{"jpeg"});
    StoreBytes_t file{130};
    file.Record('j', [&](bin::ostream& out) { OldTile(out, "t1", present); });
    file.Record('j', [&](bin::ostream& out) { OldTile(out, "t2", L"ZjxTiles/missing.jpg"); });
    file.Record('J', [&](bin::ostream& out) {
        file.KeyName(out, L"Chart");
        // The overlay names both tiles by their identifiers, so the 'j' records have to come
        // before this one.
        out << std::uint32_t{2} << std::string_view{"t1"} << std::string_view{"t2"};
        out.SetCodePage(glo::DefaultCodePage);
        for (int i = 0; i < 5; ++i)
            out << std::wstring_view{L""};
        out << std::int16_t{0} << true << std::uint32_t{0} << std::uint32_t{0} << true << false;
    });
    file.End();
    Database_t store = NewStore();
    ReadStore(store, file.GetBytes());
    ASSERT_EQ(store.GetZjxOverlays().size(), 1u);
    const ZjxOverlayData_t& overlay = store.GetZjxOverlays().begin()->second;
    EXPECT_EQ(overlay.tileCount, 2);
    // Of the 2 tiles named, t1 has its file and t2 does not, which makes the state TileFileMissing
    // and not an error.
    EXPECT_EQ(overlay.presentCount, 1);
    EXPECT_EQ(overlay.tileState, ZjxOverlayData_t::TileFileMissing);
    EXPECT_TRUE(overlay.tilesHaveTexts);
    EXPECT_EQ(store.GetZjxTiles().find({"t2"})->second.GetKind(), 0);
    EXPECT_EQ(store.GetChangeMask(), change::ZjxOverlays | change::ZjxTiles);
}

/// A box, with an altitude at each corner before version 1.44.
void VersionedBox(const StoreBytes_t& file, bin::ostream& out, std::int32_t north, std::int32_t east,
                  std::int32_t south, std::int32_t west)
{
    // The false says that the box is not empty. North-east comes first, then south-west.
    out << false;
    for (const auto& [latitude, longitude] : {std::pair{north, east}, std::pair{south, west}}) {
        out << latitude << longitude;
        // Before version 144 each corner takes nine more bytes, a flag and the altitude, so a
        // reader that ignored the version would lose its place after the first corner.
        if (file.GetVersion() < 144)
            out << true << 350.0;
    }
}

/// A raster-tile overlay of no tiles, with every field that its version has.
void RasterOverlay(const StoreBytes_t& file, bin::ostream& out)
{
    // Nearly every value is different, so that the test can tell from a wrong result which field
    // was read in its place. The overlay names no tiles, which keeps counts from the disk out of
    // the result.
    const std::uint16_t version = file.GetVersion();
    file.KeyName(out, L"Chart");
    out << std::uint32_t{0};
    out.SetCodePage(glo::DefaultCodePage);
    for (const wchar_t* text : {L"ZjxTiles/Chart", L"chart-id", L"first", L"second", L"third"})
        out << std::wstring_view{text};
    out << std::int16_t{7};
    VersionedBox(file, out, 2000, 3000, 1000, 500);
    // One level with three names; its number, 5, stands behind them and becomes the key in the
    // map.
    out << std::uint32_t{1};
    for (const wchar_t* text : {L"level a", L"level b", L"level c"})
        file.KeyName(out, text);
    out << std::int32_t{5};
    out << std::uint32_t{1} << std::uint32_t{1} << std::uint32_t{9};
    VersionedBox(file, out, 1800, 2500, 1200, 600);
    // Reads back as third = 3, then a time of 0, which stands for no time, and the values 4, 5 and
    // 6. The two bytes after them have a count in front.
    out << std::uint32_t{3} << std::uint32_t{0} << std::uint32_t{4} << std::uint32_t{5} << std::uint32_t{6};
    out << std::uint32_t{2} << std::uint8_t{0xAB} << std::uint8_t{0xCD};
    out << true << false; // the state flag of old versions, no time
    // From here on each version adds its fields behind those of the one before, so the conditions
    // have to stay in rising order.
    if (version >= 131)
        out << true;
    if (version >= 133)
        out << true << std::string_view{"narrow"};
    if (version >= 134)
        out << std::int32_t{6} << true << true << std::int32_t{8} << true << std::string_view{"wide"};
    if (version >= 135)
        out << std::int32_t{ZjxOverlayData_t::SomeTilesMissing};
    if (version >= 136)
        out << false;
    // Of these counts the test expects 3 as the number of tiles and 1 as the number of failed
    // ones.
    if (version >= 137)
        out << std::int32_t{3} << std::int32_t{2} << std::int32_t{1};
    if (version >= 140)
        out << true << std::int32_t{12};
}

// Reads one overlay as four versions store it and checks both the fields that each has and the
// values that stand in for those it lacks.
TEST(OldStoreFileTest, ARasterTileOverlayReadsTheFieldsOfItsVersion)
{
    struct Expected_t {
        std::uint16_t version;
        bool hasNarrow; ///< The texts and numbers of 1.33 and 1.34.
        std::int32_t tileState;
        std::int32_t tileCount;
        std::int32_t fileValue2;
    };
    // 130 has none of the later fields. 135 has them up to the tile state, but not the counts of
    // 137 nor the pair of 140. 143 and 144 have them all and differ in the boxes, whose corners
    // lose their altitudes at 144.
    for (const Expected_t expected : {Expected_t{130, false, ZjxOverlayData_t::AllTilesPresent, 0, 15},
                                      Expected_t{135, true, ZjxOverlayData_t::SomeTilesMissing, 0, 15},
                                      Expected_t{143, true, ZjxOverlayData_t::SomeTilesMissing, 3, 12},
                                      Expected_t{144, true, ZjxOverlayData_t::SomeTilesMissing, 3, 12}}) {
        SCOPED_TRACE(expected.version);
        StoreBytes_t file{expected.version};
        file.Record('J', [&](bin::ostream& out) { RasterOverlay(file, out); });
        file.End();
        Database_t store = NewStore();
        ReadStore(store, file.GetBytes());
        ASSERT_EQ(store.GetZjxOverlays().size(), 1u);
        const ZjxOverlayData_t& overlay = store.GetZjxOverlays().begin()->second;
        EXPECT_EQ(overlay.tileFolder, L"ZjxTiles/Chart");
        EXPECT_EQ(overlay.identifier, L"chart-id");
        EXPECT_EQ(overlay.third, L"third");
        EXPECT_EQ(overlay.fileValue, 7);
        // The same for all versions: the altitude of 350 at the corners of older files is read and
        // dropped.
        EXPECT_EQ(overlay.bounds, (geo::Box_t{{2000, 3000}, {1000, 500}}));
        ASSERT_EQ(overlay.levels.count(5), 1u);
        EXPECT_EQ(overlay.levels.at(5), (ZjxLevelDescription_t{L"level a", L"level b", L"level c", 5}));
        ASSERT_EQ(overlay.tileSets.count(9), 1u);
        const ZjxTileSetDescription_t& tileSet = overlay.tileSets.at(9);
        EXPECT_EQ(tileSet.bounds, (geo::Box_t{{1800, 2500}, {1200, 600}}));
        EXPECT_EQ(tileSet.third, 3u);
        EXPECT_FALSE(tileSet.time.IsPresent()) << "a time of 0 is none";
        EXPECT_EQ(tileSet.values[2], 6u);
        EXPECT_EQ(tileSet.bytes, (std::vector<std::uint8_t>{0xAB, 0xCD}));
        EXPECT_EQ(overlay.narrowText.IsPresent(), expected.hasNarrow);
        // Where the field is missing the number is 2, not 0; from version 134 it is the 6 that was
        // written.
        EXPECT_EQ(overlay.fileNumber, expected.hasNarrow ? 6 : 2);
        EXPECT_EQ(overlay.flag2, expected.hasNarrow);
        EXPECT_EQ(overlay.number.IsPresent(), expected.hasNarrow);
        EXPECT_EQ(overlay.wideText.IsPresent(), expected.hasNarrow);
        EXPECT_EQ(overlay.tileState, expected.tileState);
        // No tiles are named, yet versions 143 and 144 give 3. The count is thus the stored one,
        // while a version without the field gives 0.
        EXPECT_EQ(overlay.tileCount, expected.tileCount);
        EXPECT_EQ(overlay.failedCount, expected.tileCount == 0 ? 0 : 1);
        // This flag and fileValue2 both come with version 140, so one tells of the other: 12 was
        // read from the file, and 15 is the value without it.
        EXPECT_EQ(overlay.flag3, expected.fileValue2 != 15);
        EXPECT_EQ(overlay.fileValue2, expected.fileValue2);
    }
}

// The name of a tile's image becomes a path below the data folder, so it is checked while reading.
// The overlay that uses the tile is the same in every file.
TEST(OldStoreFileTest, APreparedTileNamedOutsideTheProgramsFolderOrNotAtAllIsRefused)
{
    const auto fileWith = [](const std::wstring& name) {
        StoreBytes_t file{130};
        file.Record('j', [&](bin::ostream& out) { OldTile(out, "t1", name); });
        file.Record('J', [&](bin::ostream& out) {
            file.KeyName(out, L"Chart");
            out << std::uint32_t{1} << std::string_view{"t1"};
            out.SetCodePage(glo::DefaultCodePage);
            for (int i = 0; i < 5; ++i)
                out << std::wstring_view{L""};
            out << std::int16_t{0} << true << std::uint32_t{0} << std::uint32_t{0} << true << false;
        });
        file.End();
        return file.GetBytes();
    };
    // This test does not create the image. A missing file is accepted, so the refusals below are
    // about the names.
    Database_t good = NewStore();
    ReadStore(good, fileWith(L"ZjxTiles/t1.jpg"));
    EXPECT_EQ(good.GetZjxTiles().size(), 1u);
    // A name that climbs out, an empty one, the folder itself, and a path that stays below the
    // data folder but leads to something other than a tile. The last shows that staying inside is
    // not enough.
    for (const wchar_t* name : {L"../../outside.jpg", L"", L".", L"UserData/guid/History.db"}) {
        Database_t store = NewStore();
        EXPECT_THROW(ReadStore(store, fileWith(name)), BadStream_t) << glo::ToUtf8(name);
    }
}

// The tests above look mostly at the type of the exception. This one holds the messages to naming
// what is wrong and, where there is one, the item concerned.
TEST(StoreFileTest, TheMessageOfADamagedFileNamesTheFaultAndTheRecord)
{
    // Writes no end marker, so the first case can use it as it is and the third can call it twice
    // before the marker.
    const auto home = [](StoreBytes_t& file) {
        file.Record('W', [&](bin::ostream& out) { CurrentWaypoint(file, out, L"Home"); });
    };
    // Adds the marker itself, unlike CurrentFile, so its callers write only their records.
    const auto oldFile = [](const std::function<void(StoreBytes_t&)>& records) {
        StoreBytes_t file{109};
        records(file);
        file.End();
        return file.GetBytes();
    };
    // Kept in a variable because the case below needs the begin and end of the same bytes.
    const glo::Bytes_t clashing = ClashingFile(128, false);
    const struct {
        glo::Bytes_t bytes;
        // A part of the message, not the whole: the offset in one of them, for instance, is left
        // open.
        std::wstring named;
    } cases[] = {
        {CurrentFile(home), L"The store file has no end marker"},
        {CurrentFile([](StoreBytes_t& file) { file.End(); }), L"The store file holds no items"},
        {CurrentFile([&](StoreBytes_t& file) { home(file), home(file), file.End(); }),
         L"holds Waypoint: Home a second time"},
        {glo::Bytes_t(clashing.begin(), clashing.end() - 20), L"The store file ends inside the record at offset"},
        {oldFile([](StoreBytes_t& file) {
             // The route is the only record, so the waypoint it names is nowhere before it. The
             // message must give both names.
             file.Record('R', [&](bin::ostream& out) { OldRoute(file, out, L"Trip", {{L"Later", 0}}); });
         }),
         L"The route Trip names the waypoint Later, which no record before it holds"},
        {oldFile([](StoreBytes_t& file) {
             // The repeat has a message of its own in old files, other than that for the current
             // file above, because there only equal values make it a fault.
             for (int i = 0; i < 2; ++i)
                 file.Record('W', [&](bin::ostream& out) {
                     OldWaypointId(file, out, L"Same", 0);
                     OldWaypoint(file, out, 1);
                 });
         }),
         L"The waypoint Same is in the file twice with the same values"},
    };
    for (const auto& [bytes, named] : cases) {
        Database_t store = NewStore();
        try {
            ReadStore(store, bytes);
            ADD_FAILURE() << glo::ToUtf8(named);
        } catch (const BadStream_t& failure) {
            // The message is searched for the expected part, and the full text is printed if it is
            // not found.
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    }
}

} // namespace
} // namespace zgb
