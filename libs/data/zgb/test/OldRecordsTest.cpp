/*
 * Feeds hand-written bytes of old store versions to the readers of old records and checks which
 * fields each version fills. The writers below lay the fields out in file order and add those that
 * came with later versions. ReadOld turns such bytes into a record and reports whether the stream
 * held out. Some records are then converted to the present types, to check what the conversion
 * drops, merges or counts anew. Fields carry no names in the bytes, so a writer must match its
 * reader in order and width, or all that follows is misread.
 */
#include "glo/Encoding.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "zgb/Geocache.h"
#include "zgb/ReadContext.h"
#include "zgb/Route.h"
#include "zgb/RoutePreferences.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <gtest/gtest.h>

#include <functional>

namespace zgb {
namespace {

/// Reads one record of the version from the bytes that `write` gives.
template <class Record>
Record ReadOld(std::uint16_t version, const std::function<void(bin::ostream&)>& write, bool* good = nullptr)
{
    // The bytes are written to one stream and read from another, both with the same code page, so
    // that the texts decode as they were encoded.
    bin::stringstream bytes;
    bytes.SetCodePage(glo::DefaultCodePage);
    write(bytes);
    bin::stringstream payload{bytes.GetBytes()};
    payload.SetCodePage(glo::DefaultCodePage);
    doc::FileHeader_t header;
    header.dataVersion = version;
    ReadContext_t context{payload, header};
    Record record;
    record.Read(context);
    // The record is returned even when reading failed, so a caller that cares has to pass `good`
    // and look at it.
    if (good)
        *good = context.IsGood();
    return record;
}

void WriteId(bin::ostream& out, std::uint16_t version, std::uint8_t tail)
{
    // Layout: name, class number, a second text, two words, eight bytes, then the low subclass
    // part, which is one byte up to version 1.00 and two bytes after it. From 1.03 one more word
    // follows for the override.
    out << std::string_view{"Turn"} << std::int32_t{3} << std::string_view{"DE"};
    out << std::uint32_t{7} << std::uint32_t{1234};
    out << tail;
    // `tail` is the first of eight bytes and the other seven are 0xFF, so a tail of 0xFF gives
    // eight equal bytes.
    out.Fill(0xFF, 7);
    if (version <= 100)
        out << std::uint8_t{9};
    else
        out << std::uint16_t{0x1FF};
    if (version >= 103)
        out << std::uint32_t{0xFFFFFFFF};
}

TEST(OldWaypointIdTest, FieldsFollowTheVersion)
{
    const auto id100 = ReadOld<WaypointId100to143_t>(100, [](bin::ostream& out) { WriteId(out, 100, 0xFF); });
    EXPECT_EQ(id100.name.GetText(), L"Turn");
    EXPECT_EQ(id100.subclassLow, 9);
    // This version stores no override, which then reads as all ones.
    EXPECT_EQ(id100.subclassWord2Override, 0xFFFFFFFFu);

    // In version 1.02 the second word of a computed point belongs to the override.
    const auto id102 = ReadOld<WaypointId100to143_t>(102, [](bin::ostream& out) { WriteId(out, 102, 31); });
    EXPECT_EQ(id102.subclassWord2, 0xFFFFFFFFu);
    EXPECT_EQ(id102.subclassWord2Override, 1234u);
    EXPECT_EQ(id102.subclassLow, 0x1FF);

    const auto id103 = ReadOld<WaypointId100to143_t>(103, [](bin::ostream& out) { WriteId(out, 103, 31); });
    // With the same tail of 31 as in 1.02, the word 1234 now stays where it was, since the
    // override has a word of its own at the end.
    EXPECT_EQ(id103.subclassWord2, 1234u);

    bool good = true;
    ReadOld<WaypointId100to143_t>(
        103, [](bin::ostream& out) { out << std::string_view{"Bad"} << std::int32_t{15}; }, &good);
    EXPECT_FALSE(good) << "a class above 14";
}

void Text(bin::ostream& out, const char* text)
{
    out << std::string_view{text};
}

void OptionalText(bin::ostream& out, const char* text)
{
    // A null text is written as a lone false; a given one follows a true.
    out << (text != nullptr);
    if (text)
        Text(out, text);
}

/// A geocache whose seven optional texts after its owners are T1 to T7, with an empty log group and an empty
/// travel-bug group among the full ones.
void WriteOldGeocache(bin::ostream& out)
{
    OptionalText(out, "Cache");
    OptionalText(out, nullptr);
    // One owner, as an id and a name.
    out << std::uint32_t{1};
    Text(out, "o-1");
    Text(out, "Owner");
    for (const char* text : {"T1", "T2", "T3", "T4", "T5", "T6", "T7"})
        OptionalText(out, text);
    // The descriptions come as two counted lists, short ones and then long ones, each text with a
    // flag after it.
    out << std::uint32_t{1};
    Text(out, "short");
    out << true;
    out << std::uint32_t{1};
    Text(out, "long");
    out << true;
    OptionalText(out, nullptr);
    // Two log groups, the first with one log. The zero after "log-1" is the size of the second
    // group.
    out << std::uint32_t{2} << std::uint32_t{1};
    OptionalText(out, "2009-07-15");
    // The log has no type, which the converted log shows as an empty text.
    OptionalText(out, nullptr);
    out << std::uint32_t{1};
    Text(out, "f-1");
    Text(out, "Ann");
    out << std::uint32_t{0};
    // One position at 100, 200 with an altitude of 12.5.
    out << std::uint32_t{1} << std::int32_t{100} << std::int32_t{200} << true << 12.5;
    OptionalText(out, "log-1");
    out << std::uint32_t{0};
    // Two travel-bug groups, here with the empty one first, so that leaving it out moves the full
    // one to index 0.
    out << std::uint32_t{2} << std::uint32_t{0} << std::uint32_t{1};
    OptionalText(out, nullptr);
    Text(out, "b-1");
    Text(out, "TB1");
    for (const char* text : {"GC1", "True", "False"})
        Text(out, text);
}

/// An old waypoint with every field that its version has.
void WriteOldWaypoint(bin::ostream& out, std::uint16_t version)
{
    // A flag goes before the altitude, and likewise before the 25.0 below: true means that a value
    // follows.
    out << std::int32_t{1000} << std::int32_t{2000} << true << 450.0;
    Text(out, "comment");
    out << true << 25.0;
    out << std::int32_t{2} << std::uint32_t{3} << std::int32_t{18};
    for (const char* text : {"City", "State", "Alt street"})
        Text(out, text);
    out << std::uint8_t{4} << false;
    Text(out, "");
    Text(out, "Alt city");
    // The node's value is a whole number in the file, though the record holds it as a
    // floating-point one.
    if (version >= 102) {
        out << std::uint32_t{42};
        Text(out, "Node");
    }
    // Links have three forms: none before 1.06, a single text without a count up to 1.08, and a
    // counted list from 1.09.
    if (version >= 109) {
        out << std::uint32_t{1};
        Text(out, "http://a.example/");
    } else if (version >= 106) {
        Text(out, "http://a.example/");
    }
    if (version >= 106)
        out << std::uint16_t{5} << true << 21.0 << true << std::uint32_t{1'000'000'000};
    if (version >= 109) {
        out << std::uint32_t{1};
        Text(out, "555-1234");
        OptionalText(out, "home");
        Text(out, "Germany");
        Text(out, "80331");
    }
    if (version >= 110)
        out << true << std::uint8_t{1};
    if (version >= 111) {
        out << true;
        WriteOldGeocache(out);
    }
    if (version >= 112)
        out << false;
    if (version >= 119)
        out << true << std::int32_t{9} << false;
}

TEST(OldWaypointTest, FieldsFollowTheVersion)
{
    bool good = false;
    // Version 1.05 has the node fields of 1.02 but none that came with 1.06 or later, so those
    // must keep their empty defaults.
    const auto early = ReadOld<Waypoint100to143_t>(
        105, [](bin::ostream& out) { WriteOldWaypoint(out, 105); }, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(early.position, (geo::Position_t{1000, 2000}));
    EXPECT_EQ(early.altitude, 450.0);
    EXPECT_EQ(early.comment, L"comment");
    EXPECT_EQ(early.symbol, Symbol_t{18});
    EXPECT_EQ(early.altCity, L"Alt city");
    EXPECT_EQ(early.nodeValue, 42.0);
    EXPECT_EQ(early.nodeName, L"Node");
    EXPECT_TRUE(early.links.empty());
    EXPECT_EQ(early.categories, 0u);
    EXPECT_FALSE(early.temperature.IsPresent());
    EXPECT_FALSE(early.time.IsPresent());
    EXPECT_TRUE(early.phoneNumbers.empty());
    EXPECT_TRUE(early.country.empty());
    EXPECT_FALSE(early.nodeKind.IsPresent());
    EXPECT_FALSE(early.geocache.IsPresent());
    EXPECT_FALSE(early.samples.IsPresent());

    // Version 1.19 passes every version test in the writer, so a wrong width anywhere would upset
    // the fields after it.
    const auto late = ReadOld<Waypoint100to143_t>(
        119, [](bin::ostream& out) { WriteOldWaypoint(out, 119); }, &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(late.links, std::vector<std::wstring>{L"http://a.example/"});
    EXPECT_EQ(late.categories, 5u);
    EXPECT_EQ(late.temperature, 21.0);
    // The asserts stop the test before an absent value or an empty list is used below.
    ASSERT_TRUE(late.time.IsPresent());
    ASSERT_EQ(late.phoneNumbers.size(), 1u);
    EXPECT_EQ(late.phoneNumbers[0].category, std::wstring{L"home"});
    EXPECT_EQ(late.postalCode, L"80331");
    EXPECT_EQ(late.nodeKind, std::uint8_t{1});
    EXPECT_EQ(late.samples, 9);
    EXPECT_FALSE(late.expiration.IsPresent());
    ASSERT_TRUE(late.geocache.IsPresent());

    // The third optional text after the owners is read and dropped.
    const Geocache100to143_t& old = *late.geocache;
    // Compared as one list, a shift shows at once: were T3 kept, T4 to T7 would each land one
    // field too late.
    EXPECT_EQ(std::vector<glo::Optional_t<std::wstring>>(
                  {old.type, old.container, old.difficulty, old.terrain, old.country, old.state}),
              std::vector<glo::Optional_t<std::wstring>>({L"T1", L"T2", L"T4", L"T5", L"T6", L"T7"}));
    Geocache_t cache{old};
    EXPECT_EQ(cache.name, L"Cache");
    // An absent text in the old record becomes an empty one in the new.
    EXPECT_TRUE(cache.placedBy.empty());
    // The flag written as true after the description arrives as the number 1.
    EXPECT_EQ(cache.longDescriptions, (std::vector<Geocache_t::Description_t>{{L"long", 1}}));
    EXPECT_EQ(cache.archived, L"False");
    EXPECT_FALSE(cache.logFileName.empty());
    EXPECT_TRUE(cache.logFilePath.empty());
    ASSERT_EQ(cache.GetLogs().size(), 1u) << "an empty log group is left out";
    const GeocacheLog_t& log = cache.GetLogs()[0].at(0);
    EXPECT_EQ(log.date, L"2009-07-15");
    EXPECT_TRUE(log.type.empty());
    EXPECT_EQ(log.positions, std::vector<geo::Position_t>{geo::Position_t(100, 200)});
    EXPECT_EQ(log.id, L"log-1");
    ASSERT_EQ(cache.GetTravelBugs().size(), 1u) << "an empty travel-bug group is left out";
    EXPECT_EQ(cache.GetTravelBugs()[0].at(0).ref, L"TB1");
    EXPECT_TRUE(cache.GetTravelBugs()[0].at(0).name.empty());
}

TEST(OldRouteTest, ARouteOfNoPointsStillReadsTheFieldsOfItsVersion)
{
    bool good = false;
    const auto route = ReadOld<Route100to143_t>(
        118,
        [](bin::ostream& out) {
            // The point count is 0, and the link list, colour, note, flag, shape and identifier
            // come after it. A reader that left at the zero count would lose them all.
            out << true << std::uint32_t{0};
            out << std::uint32_t{1};
            Text(out, "http://a.example/trip");
            out << std::uint32_t{5} << false;
            Text(out, "note");
            out << true;
            // One shape position, 10 and 20, with false for no altitude.
            out << std::uint32_t{1} << std::int32_t{10} << std::int32_t{20} << false;
            out << true;
            out << true << std::uint64_t{77};
        },
        &good);
    ASSERT_TRUE(good);
    EXPECT_TRUE(route.points.empty());
    EXPECT_EQ(route.links, std::vector<std::wstring>{L"http://a.example/trip"});
    EXPECT_EQ(route.color, Color_t{5});
    EXPECT_EQ(route.text, L"note");
    EXPECT_EQ(route.flag, 1);
    EXPECT_EQ(route.storedShape.size(), 1u);
    EXPECT_EQ(route.identifier, std::uint64_t{77});

    // Before 1.09 the link has no count in front, and the bytes end with it, so the colour has to
    // come from the route's default.
    const auto early = ReadOld<Route100to143_t>(
        108, [](bin::ostream& out) { out << true << std::uint32_t{0} << std::string_view{"http://a.example/"}; },
        &good);
    ASSERT_TRUE(good) << "before 1.09 a route has one link and nothing after it";
    EXPECT_EQ(early.links, std::vector<std::wstring>{L"http://a.example/"});
    EXPECT_EQ(early.color, Route_t::DefaultColor);
}

TEST(RoutePreferencesTest, FieldsFollowTheVersionTheLevelIsClampedAndAShortRecordChangesNothing)
{
    // Seven flags, first number, byte number, level, five values, one area of the old form and no ways; from 1.12
    // the count, distance, a dropped word and the last number.
    const auto write = [](std::int32_t level, bool trailing, bool cut = false) {
        // The inner function runs after this one has returned, so it has to hold copies of the
        // arguments; references would dangle.
        return [=](bin::ostream& out) {
            out << true << false << false << false << false << false << true;
            out << std::uint32_t{5} << std::uint8_t{200} << level;
            for (const double value : {1.0, 2.0, 3.0, 4.0, 5.0})
                out << value;
            // The cut falls after the five values, when flags, numbers and level can already be
            // read, and before the areas.
            if (cut)
                return;
            out << std::uint32_t{1};
            Text(out, "Zone");
            out << true; // an empty box with altitudes
            out << std::uint32_t{0};
            // The 99 is the dropped word; were it not skipped, the last number would read 99
            // instead of 20.
            if (trailing)
                out << std::uint32_t{3} << 250.0 << std::uint32_t{99} << std::uint32_t{20};
        };
    };
    const RoutePreferences_t defaults;
    bool good = false;
    // A level of -7 is below the range and becomes -2; the 5 further down becomes 2.
    const auto early = ReadOld<RoutePreferences_t>(111, write(-7, false), &good);
    ASSERT_TRUE(good);
    EXPECT_TRUE(early.GetFlag1());
    EXPECT_TRUE(early.GetFlag7());
    EXPECT_EQ(early.GetFirstNumber(), 5);
    // 200 does not fit a signed byte, so this also shows that the byte is read as unsigned.
    EXPECT_EQ(early.GetByteNumber(), 200);
    EXPECT_EQ(early.GetLevel(), -2);
    EXPECT_EQ(early.GetIndexedValue(4), 5.0);
    EXPECT_EQ(early.GetCount(), 1);
    EXPECT_EQ(early.GetLastNumber(), 10);
    EXPECT_EQ(early.GetDistance(), defaults.GetDistance());

    const auto later = ReadOld<RoutePreferences_t>(112, write(5, true), &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(later.GetLevel(), 2);
    EXPECT_EQ(later.GetCount(), 3);
    EXPECT_EQ(later.GetDistance(), 250.0);
    EXPECT_EQ(later.GetLastNumber(), 20);

    // The bytes hold a true first flag and a level of 1, yet neither may show: what was read is
    // taken over once the whole record is there.
    const auto cut = ReadOld<RoutePreferences_t>(112, write(1, true, true), &good);
    EXPECT_FALSE(good);
    EXPECT_FALSE(cut.GetFlag1());
    EXPECT_EQ(cut.GetLevel(), 0);
}

TEST(OldTrackTest, PointsFillChunksOfAHundred)
{
    bool good = false;
    const auto track = ReadOld<Track100to143_t>(
        112,
        [](bin::ostream& out) {
            // The 250 is the number of points; point i lies at latitude i and longitude i, so a
            // position tells which point it is.
            out << true << std::uint32_t{3} << std::uint32_t{250};
            for (std::int32_t i = 0; i < 250; ++i) {
                out << i << i << false;         // position and altitude
                out << false << false << false; // time, depth, temperature
            }
            out << std::uint32_t{0} << std::string_view{"Old run"};
        },
        &good);
    ASSERT_TRUE(good);
    // The first chunk holds points 0 to 99. Each later one starts with a repeat of the last point
    // before it: the second holds 99 to 198, the third 198 to 249, which is 52.
    ASSERT_EQ(track.chunks.size(), 3u);
    auto chunk = track.chunks.begin();
    EXPECT_EQ(chunk->points.size(), 100u);
    ++chunk;
    EXPECT_EQ(chunk->points.size(), 100u);
    EXPECT_EQ(chunk->points.front().latitude, 99) << "repeats the point before";
    ++chunk;
    EXPECT_EQ(chunk->points.size(), 52u);
    EXPECT_EQ(track.name, L"Old run");

    Track_t converted{track};
    // The chunks hold 100 + 100 + 52 = 252 entries; without the two repeats that is 250, both in
    // the count and in a walk over the points.
    EXPECT_EQ(converted.pointCount, 250);
    int points = 0;
    for (auto point = converted.Begin(); point != converted.End(); ++point)
        ++points;
    EXPECT_EQ(points, 250);
}

TEST(OldTrackTest, APointCountBeyondTheRecordFails)
{
    bool good = true;
    // The count promises 2,147,483,647 points and no byte follows, so the reader has to give up on
    // the stream's end and not trust the count.
    ReadOld<Track100to143_t>(
        112, [](bin::ostream& out) { out << true << std::uint32_t{3} << std::uint32_t{0x7FFFFFFF}; }, &good);
    EXPECT_FALSE(good);
}

} // namespace
} // namespace zgb
