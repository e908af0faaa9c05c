/*
 * Checks the GPX conversion rules, both readers, both writers and the opening of documents. Most
 * tests follow one path: a body of XML is wrapped into a temporary file, opened through
 * DocumentFactory, converted into a fresh store and then looked up by name. Writing tests go the
 * other way, search the text for fragments and often read it into a second store to prove that the
 * values survive. Tests that depend on a locale, a signal or settings read once run in a process
 * of their own or put the old state back. The files' own comments state the rules; the tests hold
 * the numbers that go with them.
 */
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "gpxex/Documents.h"
#include "gpxex/Elements.h"
#include "gpxex/Rules.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "zgb/Database.h"
#include "zgb/Geocache.h"
#include "zgb/WaypointPreferences.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gpxex {
namespace {

// The XML declaration has to be the first thing in the file, so nothing may come before it here.
// The prefixes x3 and x1 differ on purpose from the gpxx that the writer uses: an extension is
// known by its namespace, so any prefix must do.
constexpr std::string_view Gpx11Head = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="hand"
     xmlns:x3="http://velmor.example/xmlschemas/GpxExtensions/v3"
     xmlns:x1="http://velmor.example/xmlschemas/WaypointExtension/v1"
     xmlns:gc="http://www.groundspeak.com/cache/1/0">
)";

// Gives a store whose default names begin with WPT; the first waypoint read without a name becomes
// WPT001.
zgb::Database_t MakeStore()
{
    return zgb::Database_t{zgb::KeyName_t{L"WPT"}, 30};
}

// The head must leave the gpx element open, since the closing tag is added here after the body. A
// test that needs another version, encoding or version attribute passes its own head.
std::filesystem::path WriteGpx(std::string_view body, std::string_view head = Gpx11Head)
{
    static int count = 0;
    return support::WriteFile(support::MakeFolder() / ("file" + std::to_string(++count) + ".gpx"),
                              std::string{head} + std::string{body} + "</gpx>\n");
}

// Returns void because the ASSERT macros of GoogleTest return from the function they stand in. A
// document that is not recognised ends only this helper, and the test that called it goes on.
void Read(const std::filesystem::path& path, zgb::Database_t& store)
{
    const DocumentPtr_t document = DocumentFactory::Open(win::FromFilesystemPath(path));
    ASSERT_TRUE(document);
    document->ToDatabase(store);
}

// Throws instead of recording a failure, so that a test can also ask with EXPECT_NO_THROW whether
// a name is there. The reference points into the store and lasts only as long as that entry does.
const zgb::Waypoint_t& Waypoint(zgb::Database_t& store, const std::wstring& name)
{
    const auto found = store.FindWaypoint(zgb::WaypointId_t{zgb::KeyName_t{name}, 0});
    if (found == store.GetWaypoints().end())
        throw std::runtime_error{"no waypoint"};
    return found->second;
}

// Writes into memory in the 1.1 form, whichever version the store was read from.
std::string Written(zgb::Database_t& store)
{
    xml::OStringStream_t text;
    SaveStoreAsGpx11(text, store);
    return text.GetText();
}

TEST(GpxRules, SymbolsMatchWithoutCaseAndUnknownTextsAreWaypoints)
{
    // 0 to 248 are 249 codes and 500 to 563 are 64, together 313. Code 300 lies in the gap between
    // them, which is why it serves below as the code without a name.
    EXPECT_EQ(GetSymbolTable().size(), 313u);
    EXPECT_EQ(GetSymbolId(L"flag, blue"), 141);
    EXPECT_EQ(GetSymbolId(L"FLAG, RED"), 140);
    // An unknown text gives 18, while a waypoint without any sym element keeps the symbol of a new
    // waypoint, 141, as the reading test below shows.
    EXPECT_EQ(GetSymbolId(L"no such symbol"), 18);
    EXPECT_EQ(GetSymbolName(141), L"Flag, Blue");
    EXPECT_EQ(GetSymbolName(563), L"Custom 63");
    EXPECT_EQ(GetSymbolName(217), L"Number 9, Blue");
    EXPECT_THROW(GetSymbolName(300), glo::OutOfRange_t);
    try {
        // Asked a second time to look at the message, which has to name the code that was refused.
        GetSymbolName(300);
    } catch (const glo::OutOfRange_t& failure) {
        EXPECT_NE(failure.GetMessage().find(L"symbol 300"), std::wstring::npos);
    }
}

TEST(GpxRules, SymbolsMatchTheSameWayInEveryLanguage)
{
    // The locale is set inside the function that runs apart, so the other tests keep the one they
    // started with.
    support::InFreshProcess([] {
        const support::ScopedLocale_t turkish{"tr_TR"};
        EXPECT_EQ(GetSymbolId(L"PIN, BLUE"), 144);
        EXPECT_EQ(GetSymbolId(L"ice skating"), 153);
    });
}

TEST(GpxRules, DegreesGoToSemicirclesAndBackWithFifteenDecimals)
{
    const geo::Position_t read = PositionFromDegrees(45.5, 190);
    // A semicircle is 180 degrees divided by 2 to the power 31. 45.5 / 180 * 2147483648 is
    // 542836144.36, kept as 542836144.
    EXPECT_EQ(read.GetLatitude(), 542836144);
    // 190 degrees east is 20 beyond the half circle, which is the same meridian as 170 west. Only
    // a longitude wraps like this; the latitude of 90.5 below is refused.
    EXPECT_EQ(read.GetLongitude(), geo::DegreesToSemicircles(-170));
    // The fraction lost on the way in shows on the way out: 45.5 comes back about 0.00000003
    // degrees short. A test that compares positions should therefore compare semicircles, or
    // positions made by the same function.
    EXPECT_EQ(DecimalConverter_t::ToString(ToDegrees(542836144)), L"45.499999970197678");
    EXPECT_EQ(DecimalConverter_t::ToString(ToDegrees(1)), L"0.000000083819032");
    // The smallest 32-bit value is written as a difference because the literal 2147483648 does not
    // fit an int. It stands for exactly -180 degrees, and the text carries no trailing zeros.
    EXPECT_EQ(DecimalConverter_t::ToString(ToDegrees(-2147483647 - 1)), L"-180");
    EXPECT_EQ(DecimalConverter_t::ToString(47.5), L"47.5");
    EXPECT_THROW(PositionFromDegrees(90.5, 0), glo::OutOfRange_t);
}

TEST(GpxRules, SubclassPartsTravelAsEighteenBytes)
{
    zgb::Waypoint_t waypoint;
    // A new waypoint gives six zero bytes and then twelve of FF: the first word and subclassWord1
    // are zero, and subclassWord2 and the tail have every bit set.
    EXPECT_EQ(HexConverter_t::ToString(EncodeWaypointSubclass(waypoint)), L"000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    waypoint.subclassLow = 5;
    waypoint.subclassHigh = 3;
    waypoint.subclassWord1 = 7;
    waypoint.subclassWord2 = 9;
    waypoint.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
    const glo::Bytes_t bytes = EncodeWaypointSubclass(waypoint);
    // The layout is a two-byte word, two four-byte words and the eight tail bytes, numbers with
    // the low byte first. The first word holds the low part in eleven bits and the high part above
    // them: 3 * 2048 + 5 is 0x1805, written as 05 18.
    EXPECT_EQ(HexConverter_t::ToString(bytes), L"051807000000090000000102030405060708");
    zgb::Waypoint_t decoded;
    DecodeWaypointSubclass(bytes, decoded);
    EXPECT_EQ(decoded.subclassLow, 5);
    EXPECT_EQ(decoded.subclassHigh, 3);
    EXPECT_EQ(decoded.subclassWord1, 7u);
    EXPECT_EQ(decoded.subclassWord2, 9u);
    EXPECT_EQ(decoded.subclassTail, waypoint.subclassTail);

    zgb::RouteNode_t node;
    DecodeNodeSubclass(bytes, node);
    // A node keeps only the low eleven bits of the first word: 0x1805 becomes 5, so encoding the
    // node again gives 05 00 where the waypoint had 05 18. The remaining sixteen bytes are the
    // same for both.
    EXPECT_EQ(node.smallNumber, 5) << "the high five bits of a node are dropped";
    EXPECT_EQ(HexConverter_t::ToString(EncodeNodeSubclass(node)), L"050007000000090000000102030405060708");

    // A low part of more than eleven bits, which the store can hold, goes into the word as it is.
    zgb::Waypoint_t fromUnit;
    // 0x0805 is 2053, above the 2047 that eleven bits can hold. The extra bit lands where the
    // lowest bit of the high part lies, and the word comes out as 05 08.
    fromUnit.subclassLow = 0x0805;
    EXPECT_EQ(HexConverter_t::ToString(EncodeWaypointSubclass(fromUnit)), L"050800000000FFFFFFFFFFFFFFFFFFFFFFFF");
}

TEST(GpxRules, LinksAreDecodedAndEscaped)
{
    EXPECT_EQ(ReadLink(L"file:///home/me/My%20Photos/a.jpg", glo::Utf8CodePage), L"/home/me/My Photos/a.jpg");
    // A path with a drive is no URI as it stands, so its backslashes turn into slashes and the
    // blank is escaped. The link in the next check is already a URI and comes back untouched.
    EXPECT_EQ(*LinkToUri(L"C:\\My Photos\\a.jpg"), L"C:/My%20Photos/a.jpg");
    EXPECT_EQ(*LinkToUri(L"http://example.org/x?y=1"), L"http://example.org/x?y=1");
    // Escaping works on the UTF-8 bytes: U+00E9 is the two bytes C3 A9 and U+4E2D the three bytes
    // E4 B8 AD, each written as its own escape.
    EXPECT_EQ(*LinkToUri(L"http://example.org/\u00e9\u4e2d"), L"http://example.org/%C3%A9%E4%B8%AD")
        << "every character is kept whole";
    EXPECT_FALSE(LinkToUri(L"").IsPresent());

    // The program runs in the user's locale, where a byte of UTF-8 may count as a letter.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    // The name of the old locale is kept as a string because a later setlocale call may overwrite
    // the buffer that it returned. Where neither locale is installed, this part is skipped without
    // a failure.
    if (std::setlocale(LC_CTYPE, "af_ZA") || std::setlocale(LC_CTYPE, "en_US.ISO-8859-1")) {
        const auto latin = LinkToUri(L"photos/\u00e9t\u00e9.jpg");
        // Put back before the assertion, which would leave the test on failure and pass the
        // foreign locale on to the tests after it.
        std::setlocale(LC_CTYPE, before.c_str());
        ASSERT_TRUE(latin.IsPresent());
        EXPECT_EQ(*latin, L"photos/%C3%A9t%C3%A9.jpg");
    }
}

TEST(Gpx11Reading, WaypointsTakeTheirValuesAndExtensions)
{
    // Three waypoints cover three cases: one with nothing but a position, one with every kind of
    // value under two extensions, and one whose extension holds a word that is no display mode.
    zgb::Database_t store = MakeStore();
    Read(WriteGpx(R"(
  <wpt lat="45.5" lon="7"/>
  <wpt lat="1" lon="2"><time>1965-01-01T00:00:00Z</time><name>Named</name><desc>two
lines  </desc><sym>flag, red</sym>
    <extensions>
      <x3:WaypointExtension><x3:Proximity>12</x3:Proximity><x3:DisplayMode>SymbolOnly</x3:DisplayMode>
        <x3:Address><x3:StreetAddress>1 Main St</x3:StreetAddress><x3:StreetAddress>Flat 2</x3:StreetAddress>
        <x3:City>Town</x3:City></x3:Address>
        <x3:PhoneNumber Category="Work">123</x3:PhoneNumber></x3:WaypointExtension>
      <x1:WaypointExtension><x1:Samples>4</x1:Samples><x1:Expiration>2099-01-01T00:00:00Z</x1:Expiration>
      </x1:WaypointExtension>
    </extensions></wpt>
  <wpt lat="3" lon="4"><name>Odd mode</name><extensions>
    <x3:WaypointExtension><x3:Depth>5</x3:Depth><x3:DisplayMode>Blinking</x3:DisplayMode></x3:WaypointExtension>
  </extensions></wpt>
)"),
         store);

    const zgb::Waypoint_t& nameless = Waypoint(store, L"WPT001");
    EXPECT_EQ(nameless.position.GetLatitude(), 542836144);
    // No sym element leaves the symbol of a new waypoint, which is 141.
    EXPECT_EQ(static_cast<int>(nameless.symbol), 141);
    EXPECT_EQ(nameless.displayMode, zgb::DisplayMode_t::SymbolAndName);

    const zgb::Waypoint_t& named = Waypoint(store, L"Named");
    // The line feed of the file becomes the carriage return and line feed of the store, and the
    // two blanks at the end are cut off. The text comes from desc because the waypoint has no cmt.
    EXPECT_EQ(named.comment, L"two\r\nlines");
    EXPECT_EQ(static_cast<int>(named.symbol), 140);
    EXPECT_FALSE(named.time.IsPresent()) << "a time before 1970 is left unset";
    // The proximity of the version 3 extension survives, so the version 1 extension replaces some
    // of the values and not the whole waypoint.
    EXPECT_EQ(*named.proximity, 12);
    EXPECT_EQ(named.displayMode, zgb::DisplayMode_t::SymbolAndName) << "the version 1 extension resets it";
    // The street lines are joined by a bare line feed, unlike the comment above. The writer splits
    // the text at its first line feed again.
    EXPECT_EQ(named.streetAddress, L"1 Main St\nFlat 2");
    EXPECT_EQ(named.city, L"Town");
    EXPECT_TRUE(named.phoneNumbers.empty()) << "the version 1 extension replaces the phone list";
    EXPECT_EQ(*named.samples, 4u);
    EXPECT_FALSE(named.expiration.IsPresent()) << "an expiration out of range is left unset";

    // Blinking makes the whole extension unreadable, so the valid depth of 5 beside it is lost
    // too. The waypoint itself is still read, or the lookup would throw.
    EXPECT_FALSE(Waypoint(store, L"Odd mode").depth.IsPresent()) << "an unreadable extension is passed over";
}

TEST(Gpx11Reading, CategoriesMatchTheUsersNamesInTheUsersLanguage)
{
    support::InFreshProcess([] {
        // A new, empty folder for the settings is set before the category names are first asked
        // for, so the test starts from default names and not from those of the person who runs it.
        const support::ScopedVariable_t home{"XDG_CONFIG_HOME", support::MakeFolder()};
        const support::ScopedLocale_t turkish{"tr_TR"};
        zgb::WaypointCategoryNames_t& names = zgb::WaypointCategoryNames_t::Instance();
        names.GetNames();
        names.SetName(0, L"Kirpi");
        names.SetName(1, L"\u0130zmir");
        zgb::Database_t store = MakeStore();
        Read(WriteGpx(R"(
  <wpt lat="1" lon="1"><name>Turkish</name><extensions><x3:WaypointExtension><x3:Categories>
    <x3:Category>KİRPİ</x3:Category><x3:Category>izmir</x3:Category></x3:Categories></x3:WaypointExtension></extensions></wpt>
  <wpt lat="1" lon="1"><name>Dotless</name><extensions><x3:WaypointExtension><x3:Categories>
    <x3:Category>KIRPI</x3:Category></x3:Categories></x3:WaypointExtension></extensions></wpt>
)"),
             store);
        // The category at index 0 sets bit 0 and the one at index 1 sets bit 1, together 0b11.
        // Dotted capital letters pair with the dotted small ones here, so both texts match names
        // spelled in another case.
        EXPECT_EQ(Waypoint(store, L"Turkish").categories.to_ulong(), 0b11u);
        EXPECT_EQ(Waypoint(store, L"Dotless").categories.to_ulong(), 0u) << "KIRPI is not Kirpi in Turkish";
    });
}

/// A folder with an image in "pics/", another image beside the folder, and a file of the body in the folder.
struct PictureFolders_t {
    // Both pictures hold the same image, so a test that finds one read and the other not can lay
    // the difference only on where they lie. The pics folder has to exist as well for a link that
    // goes through it and climbs out again.
    explicit PictureFolders_t(std::string_view body, std::string_view head = Gpx11Head)
    {
        std::filesystem::create_directories(folder / "pics");
        QImage image{4, 4, QImage::Format_RGB32};
        image.fill(Qt::red);
        image.save(QString::fromStdString((folder / "pics/inside.png").string()));
        image.save(QString::fromStdString(outside.string()));
        gpx = support::WriteFile(folder / "file.gpx", std::string{head} + std::string{body} + "</gpx>\n");
    }

    // Members are initialised in the order of their declaration, and folder and outside are made
    // from root, so root has to stay first. All three are ready before the constructor's body uses
    // them.
    const std::filesystem::path root = support::MakeFolder();
    const std::filesystem::path folder = root / "gpx";
    const std::filesystem::path outside = root / "outside.png";
    std::filesystem::path gpx;
};

TEST(GpxReading, AWaypointTakesItsPictureOnlyFromAnImageInsideTheFilesFolder)
{
    // In the 1.1 file, waypoint A goes through three links that give no picture, one that climbs
    // out, one with no such file in the folder and a web address, before a backslash path that
    // does. B has only links that climb out, one of them by way of pics. A 1.0 waypoint has a
    // single url, so there each waypoint has one case.
    const struct {
        std::string_view head;
        std::string body;
    } files[] = {
        {Gpx11Head, R"(<wpt lat="1" lon="1"><name>A</name><link href="../outside.png"/><link href="OUTSIDE.PNG"/>
  <link href="http://a.example/pics/inside.png"/><link href="pics\inside.png"/></wpt>
  <wpt lat="1" lon="1"><name>B</name><link href="../outside.png"/><link href="pics/../../outside.png"/></wpt>)"},
        {R"(<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="hand">)",
         R"(<wpt lat="1" lon="1"><name>A</name><url>pics/inside.png</url></wpt>
  <wpt lat="1" lon="1"><name>B</name><url>../outside.png</url></wpt>)"},
    };
    for (const auto& [head, body] : files) {
        const PictureFolders_t folders{body, head};
        zgb::Database_t store = MakeStore();
        Read(folders.gpx, store);

        const zgb::Thumbnail_t& inside = Waypoint(store, L"A").GetThumbnail();
        EXPECT_EQ(inside.GetSourcePath(), win::FromFilesystemPath(folders.folder / "pics/inside.png")) << head;
        // The path alone would not show that the image was read, so the bitmap is checked too.
        EXPECT_TRUE(inside.HasBitmap());
        const zgb::Waypoint_t& beside = Waypoint(store, L"B");
        EXPECT_TRUE(beside.GetThumbnail().GetSourcePath().empty()) << head;
        EXPECT_FALSE(beside.GetThumbnail().HasBitmap());
        EXPECT_EQ(beside.GetLinks().front(), L"../outside.png") << "a picture that is not read stays a link";
    }
}

TEST(GpxReading, APictureNameThatHoldsAFifoOrAFolderIsNoPictureAndHoldsNothingUp)
{
    // The alarm signal ends the whole process by default, so it may be set only in one that runs
    // nothing but this test.
    support::InFreshProcess([] {
        // A read that waits on the FIFO is ended, and fails the test.
        alarm(20);
        const PictureFolders_t folders{R"(<wpt lat="1" lon="1"><name>A</name><link href="pipe.png"/>
  <link href="pics/inside.png"/></wpt><wpt lat="1" lon="1"><name>B</name><link href="shelf.png"/></wpt>)"};
        // Opening a FIFO for reading waits until someone opens it for writing, and nobody does
        // here. The reader therefore has to see that the name is no ordinary file before it opens
        // it, and then go on to the next link.
        ASSERT_EQ(mkfifo((folders.folder / "pipe.png").c_str(), 0600), 0);
        // B has no second link, so it ends without a picture and keeps the folder's name as a
        // plain link.
        std::filesystem::create_directory(folders.folder / "shelf.png");
        zgb::Database_t store = MakeStore();
        Read(folders.gpx, store);
        EXPECT_EQ(Waypoint(store, L"A").GetThumbnail().GetSourcePath(),
                  win::FromFilesystemPath(folders.folder / "pics/inside.png"));
        EXPECT_TRUE(Waypoint(store, L"A").GetThumbnail().HasBitmap());
        EXPECT_TRUE(Waypoint(store, L"B").GetThumbnail().GetSourcePath().empty());
        EXPECT_EQ(Waypoint(store, L"B").GetLinks().front(), L"shelf.png");
    });
}

/// Reads the file with the debug log on, which the log reads from the settings once in a process, and ends.
[[noreturn]] void ReadWithTheLogOn(const std::filesystem::path& gpx)
{
    const auto config = support::MakeFolder();
    support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
    // Must be in force before anything in this process writes to the log, because the setting is
    // looked up only once.
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
    zgb::Database_t store = MakeStore();
    Read(gpx, store);
    // Ends the process without running static destructors or exit handlers. The code 0 is the one
    // that the caller's EXPECT_EXIT expects.
    std::_Exit(0);
}

TEST(GpxReading, TheDebugLogNamesAPictureThatLiesOutsideTheFilesFolder)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // death test. Its log therefore has not yet read the settings, whatever earlier tests in the
    // parent did.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PictureFolders_t folders{R"(<wpt lat="1" lon="1"><name>Far</name><link href="http://a.example/b.png"/>
  <link href="/etc/c.png"/><link href="pics/inside.png"/></wpt>)"};
    EXPECT_EXIT(ReadWithTheLogOn(folders.gpx), ::testing::ExitedWithCode(0), "");
    // The child wrote the log; the parent reads it after the child has ended.
    const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
    // The absolute path is reported although the last link gives the waypoint a picture, because
    // the links are tried in their order and this one comes earlier.
    EXPECT_THAT(log, ::testing::HasSubstr("Log: The picture /etc/c.png of the waypoint Far is not read: it is not a "
                                          "file in the folder of the GPX file\n"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("a.example"))) << "a web address is no file";
}

TEST(GpxRules, AReadWaypointTakesTheKeyOfARoutePointOrMakesItsOwnUniqueOne)
{
    using Kind_t = zgb::WaypointType_t::Type_t;
    constexpr Kind_t User = zgb::WaypointType_t::User;
    constexpr Kind_t Photo = zgb::WaypointType_t::Photo;
    constexpr Kind_t RoutePoint = static_cast<Kind_t>(8);
    // The waypoints differ in nothing but their comment, so two of them are equal exactly when the
    // comments are.
    const auto named = [](const wchar_t* comment) {
        zgb::Waypoint_t waypoint;
        waypoint.comment = comment;
        return waypoint;
    };
    using Keys_t = std::set<std::pair<std::wstring, std::uint32_t>>;
    // Each case stores Home with the comment "same" and reads home. An equal waypoint never adds
    // an entry: the stored one stands for it, re-keyed only when it was a route point. An unequal
    // one adds an entry, and a user waypoint keeps its name against either kind: the route point
    // moves to Home1, but against a stored user waypoint the read one moves to home1.
    const struct {
        const char* what;
        Kind_t storedKind;
        Kind_t readKind;
        const wchar_t* readComment;
        Keys_t keys;
        std::pair<std::wstring, std::uint32_t> result;
    } cases[] = {
        {"equal to a route point: the route point takes the read key",
         RoutePoint,
         User,
         L"same",
         {{L"home", User}},
         {L"home", User}},
        {"equal to a route point, read from a photo", RoutePoint, Photo, L"same", {{L"home", Photo}}, {L"home", Photo}},
        {"equal to a user waypoint: the stored one stands for it",
         User,
         User,
         L"same",
         {{L"Home", User}},
         {L"Home", User}},
        {"equal, read as a route point: the user waypoint stands for it",
         User,
         RoutePoint,
         L"same",
         {{L"Home", User}},
         {L"Home", User}},
        {"other than a route point: the route point moves aside",
         RoutePoint,
         User,
         L"other",
         {{L"Home1", RoutePoint}, {L"home", User}},
         {L"home", User}},
        {"other than a user waypoint: the read one moves aside",
         User,
         User,
         L"other",
         {{L"Home", User}, {L"home1", User}},
         {L"home1", User}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        zgb::Database_t store = MakeStore();
        // The stored name and the read one differ only in the case of the first letter. They count
        // as the same name, and the spelling in the result tells which key was kept.
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Home"}, test.storedKind}, named(L"same"));
        const auto entry = InsertReadWaypoint(store, zgb::WaypointId_t{zgb::KeyName_t{L"home"}, test.readKind},
                                              named(test.readComment));
        // The whole set of keys is compared, so an entry left behind under its old key would fail
        // the case.
        Keys_t keys;
        for (const auto& [key, waypoint] : store.GetWaypoints())
            keys.emplace(key.GetName().GetText(), key.GetType());
        EXPECT_EQ(keys, test.keys);
        EXPECT_EQ(std::pair(entry->first.GetName().GetText(), std::uint32_t{entry->first.GetType()}), test.result);
        EXPECT_EQ(entry->second.comment, test.readComment);
    }
}

TEST(Gpx11Reading, RoutePointsCarryTheirAutoroutedShape)
{
    // A point with a Subclass is a node and one without is only shape. The five points after A
    // thus read as N1 at 10.1, s1 at 10.2, s2 at 10.3, N2 at 10.4 and s3 at 10.5.
    zgb::Database_t store = MakeStore();
    const auto path = WriteGpx(R"(
  <rte><name>Trip</name><rtept lat="10" lon="10"><name>A</name><extensions><x3:RoutePointExtension>
    <x3:Subclass>051807000000090000000102030405060708</x3:Subclass>
    <x3:rpt lat="10.1" lon="10.1"><x3:Subclass>010000000000FFFFFFFFFFFFFFFFFFFFFFFF</x3:Subclass></x3:rpt>
    <x3:rpt lat="10.2" lon="10.2"/><x3:rpt lat="10.3" lon="10.3"/>
    <x3:rpt lat="10.4" lon="10.4"><x3:Subclass>020000000000FFFFFFFFFFFFFFFFFFFFFFFF</x3:Subclass></x3:rpt>
    <x3:rpt lat="10.5" lon="10.5"/>
  </x3:RoutePointExtension></extensions></rtept>
  <rtept lat="11" lon="11"><name>B</name></rtept></rte>
)");
    Read(path, store);

    ASSERT_EQ(store.GetRoutes().size(), 1u);
    const zgb::Route_t& route = store.GetRoutes().begin()->second;
    ASSERT_EQ(route.GetSegments().size(), 2u);
    const zgb::RouteSegment_t& first = route.GetSegments().front();
    // A route point's waypoint is stored as kind 8, which keeps it out of the wpt elements when
    // the store is written.
    EXPECT_EQ(first.waypoint.key.GetType(), 8u);
    ASSERT_EQ(first.nodes.size(), 2u);
    const auto& throughShape = first.nodes.front().GetLink().shape;
    // N2's bytes begin with 02 00, which is 2 with the low byte first.
    EXPECT_EQ(first.nodes.back().smallNumber, 2);
    // A node's shape includes both ends, so two shape points between two nodes give four
    // positions.
    ASSERT_EQ(throughShape.size(), 4u) << "from N1 through s1 and s2 to N2";
    EXPECT_EQ(throughShape[1], PositionFromDegrees(10.2, 10.2));
    EXPECT_EQ(throughShape[2], PositionFromDegrees(10.3, 10.3));
    // The last node has no node after it, so its shape ends at the next route point: N2, s3 and B.
    const zgb::Path_t& toB = first.nodes.back().GetLink();
    EXPECT_EQ(toB.shape, geo::Polyline_t({PositionFromDegrees(10.4, 10.4), PositionFromDegrees(10.5, 10.5),
                                          PositionFromDegrees(11, 11)}))
        << "from N2 through s3 to B, as the file draws it";
    EXPECT_EQ(toB.type, zgb::Path_t::Type_t{0});
    const zgb::Waypoint_t& a = store.FindWaypoint(first.waypoint.key)->second;
    EXPECT_EQ(a.subclassLow, 5);
    EXPECT_EQ(a.displayMode, zgb::DisplayMode_t::Symbol);

    // The bytes of A must come out exactly as they were read. The second reading then shows that
    // the nodes and their shapes survive too.
    const std::string written = Written(store);
    EXPECT_NE(written.find("<gpxx:Subclass>051807000000090000000102030405060708</gpxx:Subclass>"), std::string::npos);
    zgb::Database_t again = MakeStore();
    Read(support::WriteFile(support::MakeFolder() / "again.gpx", written), again);
    const auto& nodes = again.GetRoutes().begin()->second.GetSegments().front().nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes.front().GetLink().shape.size(), 4u);
    // Positions compare equal after the round trip because the written decimals are fine enough to
    // give the same semicircles again.
    EXPECT_EQ(nodes.back().GetLink().shape, toB.shape);
}

TEST(Gpx11Reading, ShapeWithoutNodesLeadsToTheNextRoutePoint)
{
    zgb::Database_t store = MakeStore();
    const auto path = WriteGpx(R"(
  <rte><rtept lat="10" lon="10"><name>A</name><extensions><x3:RoutePointExtension>
    <x3:rpt lat="10.5" lon="10.5"/>
  </x3:RoutePointExtension></extensions></rtept>
  <rtept lat="11" lon="11"><name>B</name><extensions><x3:RoutePointExtension>
    <x3:rpt lat="11.5" lon="11.5"/>
  </x3:RoutePointExtension></extensions></rtept></rte>
)");
    Read(path, store);
    ASSERT_EQ(store.GetRoutes().size(), 1u);
    const auto& segments = store.GetRoutes().begin()->second.GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    // Without a node the shape belongs to the route point itself and starts there: A at 10, the
    // point at 10.5 and B at 11. B is the last point, so the shape after it is dropped.
    EXPECT_EQ(
        segments.front().waypoint.path.shape,
        geo::Polyline_t({PositionFromDegrees(10, 10), PositionFromDegrees(10.5, 10.5), PositionFromDegrees(11, 11)}));
    EXPECT_TRUE(segments.back().waypoint.path.shape.empty()) << "the shape after the last point leads nowhere";
}

TEST(Gpx11Reading, SegmentsJoinAndNamesStayUnique)
{
    zgb::Database_t store = MakeStore();
    const auto path = WriteGpx(R"(
  <wpt lat="1" lon="1"><name>Same</name></wpt><wpt lat="2" lon="2"><name>Same</name></wpt>
  <rte><rtept lat="1" lon="1"/></rte>
  <trk><extensions><x3:TrackExtension><x3:DisplayColor>darkred</x3:DisplayColor></x3:TrackExtension></extensions>
       <trkseg><trkpt lat="1" lon="1"/><trkpt lat="1.1" lon="1"/></trkseg>
       <trkseg><trkpt lat="1.2" lon="1"><ele>5</ele></trkpt></trkseg></trk>
  <trk><trkseg/></trk>
)");
    Read(path, store);
    // The same file is read twice into one store, which is what puts the names under strain.
    Read(path, store);
    EXPECT_EQ(Waypoint(store, L"Same").position, PositionFromDegrees(1, 1));
    // The first Same is equal to the stored one on the second reading and adds nothing. The second
    // Same finds its name taken by another waypoint both times and gets a new name each time. The
    // route point has no name and takes the next default name each time. That makes 1 + 2 + 2
    // entries.
    EXPECT_EQ(store.GetWaypoints().size(), 5u) << "the second Same twice, and the route point twice";
    // The track with only an empty segment adds none, so each reading brings one track.
    ASSERT_EQ(store.GetTracks().size(), 2u);
    const zgb::Track_t& track = store.GetTracks().begin()->second;
    // Two points of the first segment and one of the second are joined into a single track of
    // three.
    EXPECT_EQ(track.pointCount, 3);
    EXPECT_EQ(track.color, zgb::Color_t::White) << "colour names compare exactly";
    EXPECT_EQ(store.GetRoutes().size(), 2u);
}

TEST(GpxFactory, OnlyTheNamespaceTellsTheVersion)
{
    const auto other = support::WriteFile(support::MakeFolder() / "other.gpx", "<gpx xmlns=\"urn:other\"/>");
    // A file that is well formed but of another namespace gives an empty pointer and no exception,
    // so the caller can tell "not ours" from "broken".
    EXPECT_FALSE(DocumentFactory::Open(win::FromFilesystemPath(other)));
    const auto none = support::WriteFile(support::MakeFolder() / "none.gpx", "<gpx version=\"1.1\" creator=\"x\"/>");
    EXPECT_FALSE(DocumentFactory::Open(win::FromFilesystemPath(none)));
    const auto old = WriteGpx("", R"(<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="x">)");
    const DocumentPtr_t document = DocumentFactory::Open(win::FromFilesystemPath(old));
    ASSERT_TRUE(document);
    EXPECT_TRUE(dynamic_cast<Document10_t*>(document.get()));

    // The version attribute says nothing: a file of the 1.0 namespace that claims 1.1 is read as 1.0, and so on.
    const auto claims11 = WriteGpx(R"(<wpt lat="1" lon="2"><name>Old</name></wpt>)",
                                   R"(<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.1" creator="x">)");
    zgb::Database_t store = MakeStore();
    const DocumentPtr_t read10 = DocumentFactory::Open(win::FromFilesystemPath(claims11));
    ASSERT_TRUE(dynamic_cast<Document10_t*>(read10.get()));
    read10->ToDatabase(store);
    EXPECT_NO_THROW(Waypoint(store, L"Old"));
    const auto claims10 = WriteGpx(R"(<wpt lat="1" lon="2"><name>New</name></wpt>)",
                                   R"(<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.0" creator="x">)");
    const DocumentPtr_t read11 = DocumentFactory::Open(win::FromFilesystemPath(claims10));
    ASSERT_TRUE(dynamic_cast<Document11_t*>(read11.get()));
    Document11_t loaded;
    // Load is the strict form, made for one version. What it reads here is the document that the
    // last check of this test expects to find unharmed.
    EXPECT_NO_THROW(loaded.Load(xml::IFileStream_t{win::FromFilesystemPath(claims10)}));

    // The stream form tells the same as the file form: another namespace, or none, is no document and no error.
    EXPECT_FALSE(DocumentFactory::Parse(xml::IStringStream_t{"<gpx xmlns=\"urn:other\"/>"}));
    EXPECT_FALSE(DocumentFactory::Parse(xml::IStringStream_t{"<gpx version=\"1.1\" creator=\"x\"/>"}));

    // Without the recovery of a file, the reader's own error leaves them as it came.
    const std::string invalid =
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"x\"><foo/></gpx>";
    // Opening a path turns a reader's error into InvalidGpxFile_t, but a stream has no file to
    // name or to repair, so the parser's own exception comes through.
    EXPECT_THROW(DocumentFactory::Parse(xml::IStringStream_t{invalid}), xml::ParseException_t);
    EXPECT_THROW(loaded.Load(xml::IStringStream_t{invalid}), xml::ParseException_t);
    EXPECT_THROW(loaded.Load(xml::IStringStream_t{"<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><"}),
                 xml::ParseException_t);
    // A failed Load must not empty or half fill the document: the earlier content is replaced only
    // once the new one has been read.
    EXPECT_FALSE(loaded.IsEmpty()) << "the document read before stays";
}

TEST(GpxFactory, ALoadedDocumentTakesTheEncodingItDeclaresAndUtf8WithoutOne)
{
    const std::string body = "<wpt lat=\"1\" lon=\"1\"><name>x</name></wpt>";
    const std::string gpx = R"(<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="hand">)";
    Document11_t document;
    document.Load(xml::IFileStream_t{
        win::FromFilesystemPath(WriteGpx(body, R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + gpx))});
    // A declared ISO-8859-1 is taken as Windows code page 1252, which has the same letters and
    // more characters in the range 0x80 to 0x9F.
    EXPECT_EQ(document.GetCodePage(), 1252);
    // A file without a declaration is UTF-8, whatever the file loaded before declared.
    document.Load(xml::IFileStream_t{win::FromFilesystemPath(WriteGpx(body, gpx))});
    // The same object is loaded again, so a code page left over from the first file would show
    // here.
    EXPECT_EQ(document.GetCodePage(), glo::Utf8CodePage);
}

TEST(GpxFactory, InvalidCharactersAreDroppedInTheDeclaredEncoding)
{
    // Counts the files in the temporary folder whose names begin with gpx. The same count before
    // and after shows that the repaired copies are deleted.
    const auto tempFiles = [] {
        int count = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(win::ToFilesystemPath(win::SmartTempFile_t::GetFolder())))
            count += entry.path().filename().string().starts_with("gpx");
        return count;
    };
    const int before = tempFiles();
    zgb::Database_t store = MakeStore();
    // XML 1.0 allows only tab, line feed and carriage return below 0x20, so the parser refuses
    // 0x01. The file is then read from a copy without such characters.
    Read(WriteGpx("<wpt lat=\"1\" lon=\"1\"><name>Bad\x01name</name></wpt>\n"), store);
    EXPECT_NO_THROW(Waypoint(store, L"Badname"));
    // The byte E9 alone is no valid UTF-8, so the repair has to work in the declared encoding to
    // keep the letter while it drops the 0x0b.
    Read(WriteGpx("<wpt lat=\"1\" lon=\"1\"><name>Caf\xe9\x0b</name></wpt>\n",
                  R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="hand">)"),
         store);
    EXPECT_NO_THROW(Waypoint(store, L"Caf\u00e9"));
    // The letter after the 0x01 is written as an escape because a hexadecimal escape in C++ takes
    // every hex digit that follows, and a plain a would be swallowed. 8A and 9A are the capital
    // and small S with caron in code page 1250.
    Read(WriteGpx("<wpt lat=\"1\" lon=\"1\"><name>\x8a\x9aum\x01\x61va</name></wpt>\n",
                  R"(<?xml version="1.0" encoding="windows-1250"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="hand">)"),
         store);
    EXPECT_NO_THROW(Waypoint(store, L"\u0160\u0161umava")) << "any declared code page";
    EXPECT_EQ(tempFiles(), before);

    // Here the repair is not enough: once the 0x01 is gone, a wpt without an end tag is left. The
    // second failure arises in the temporary copy, yet its message must name the file that the
    // user opened.
    const auto broken = WriteGpx("<wpt lat=\"1\" lon=\"1\"><name>x\x01</name></wpt><wpt>\n");
    try {
        DocumentFactory::Open(win::FromFilesystemPath(broken));
        FAIL();
    } catch (const InvalidGpxFile_t& error) {
        EXPECT_NE(error.GetMessage().find(win::FromFilesystemPath(broken)), std::wstring::npos)
            << "the error names the file";
        const std::wstring copy = win::SmartTempFile_t::GetFolder();
        EXPECT_EQ(error.GetMessage().find(copy), std::wstring::npos)
            << "and not the cleaned copy, which is gone: " << glo::ToUtf8(error.GetMessage());
    }
    // The characters are all valid here, but a latitude of 95 is beyond the pole, so the document
    // is refused on opening.
    EXPECT_THROW(DocumentFactory::Open(win::FromFilesystemPath(WriteGpx("<wpt lat=\"95\" lon=\"1\"/>"))),
                 InvalidGpxFile_t);
}

TEST(GpxFactory, AFileOfZerosIsRefusedWithWhatWasFound)
{
    // Both sizes are within the limit, so the content is really looked at and fails at its first
    // character. The larger size also proves that a file of exactly the limit is not refused for
    // its size.
    for (const std::uint64_t size : {std::uint64_t{4096}, DocumentFactory::GetLargestFileBytes()}) {
        // Sparse, so that the large one costs the disk nothing.
        const auto zeros = support::WriteFile(support::MakeFolder() / "zeros.gpx", "");
        std::filesystem::resize_file(zeros, size);
        try {
            DocumentFactory::Open(win::FromFilesystemPath(zeros));
            ADD_FAILURE() << "no error";
        } catch (const InvalidGpxFile_t& error) {
            EXPECT_EQ(error.GetMessage(), L"Fatal Error: \nFile Path: " + win::FromFilesystemPath(zeros) +
                                              L", line: 1, char: 1\nMessage: invalid document structure");
        }
    }
}

TEST(GpxFactory, AFileLargerThanTheComputerCanHoldAsADocumentIsRefusedBeforeItIsRead)
{
    const std::uint64_t largest = DocumentFactory::GetLargestFileBytes();
    // The limit depends on the computer but stays between 16 and 128 MiB, that is 16777216 and
    // 134217728 bytes.
    EXPECT_GE(largest, std::uint64_t{16} << 20) << "far more than a unit keeps";
    EXPECT_LE(largest, std::uint64_t{128} << 20);
    // A whole GPX document, and then zeros, sparse so that they cost the disk nothing.
    const auto large = WriteGpx("");
    // One byte over the limit. The exact message below speaks of the size and not of the zeros
    // after the document, which shows that the size is checked before the parser runs.
    std::filesystem::resize_file(large, largest + 1);
    try {
        DocumentFactory::Open(win::FromFilesystemPath(large));
        ADD_FAILURE() << "no error";
    } catch (const InvalidGpxFile_t& error) {
        EXPECT_EQ(error.GetMessage(), L"the file of " + std::to_wstring(largest + 1) + L" bytes is larger than the " +
                                          std::to_wstring(largest) +
                                          L" bytes that this computer can read into the waypoints, routes and tracks");
    }
}

TEST(Gpx10Reading, GeocachesAreWrittenBackAsGpx11WithTheirLogs)
{
    zgb::Database_t store = MakeStore();
    Read(WriteGpx(R"(
  <wpt lat="48" lon="11"><name>GC1</name><url>http://www.Geocaching.com/seek/x</url><sym>Geocache</sym>
    <gc:cache id="7" available="True"><gc:name>Cache</gc:name><gc:owner id="3">Me</gc:owner>
      <gc:short_description html="TRUE">Short</gc:short_description>
      <gc:logs><gc:log id="1"><gc:date>2009-01-01</gc:date><gc:finder id="9">You</gc:finder>
        <gc:text encoded="False">Found</gc:text><gc:log_wpt lat="47.123456" lon="8"/><gc:log_wpt lat="1"/></gc:log>
        <gc:log id="2"><gc:log_wpt lat="95" lon="8"/><gc:log_wpt lat="nan" lon="8"/><gc:log_wpt lat="1" lon="inf"/>
        </gc:log>
      </gc:logs><gc:logs/></gc:cache></wpt>
  <wpt lat="48" lon="11"><name>After</name></wpt>
)",
                  R"(<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="hand"
     xmlns:gc="http://www.groundspeak.com/cache/1/0">)"),
         store);
    // The cast is well defined because the store that owns the waypoint is not const.
    zgb::Waypoint_t& cache = const_cast<zgb::Waypoint_t&>(Waypoint(store, L"GC1"));
    ASSERT_TRUE(cache.GetGeocache());
    // The link's host is spelled with a capital letter and is still recognised as the listing
    // site.
    EXPECT_TRUE(cache.GetGeocache()->flag);
    // The element has two logs groups; the empty one adds nothing.
    ASSERT_EQ(cache.GetGeocache()->GetLogs().size(), 1u);
    // The second log_wpt has no longitude and is passed over, so one position is left.
    EXPECT_EQ(cache.GetGeocache()->GetLogs()[0][0].positions.size(), 1u);
    // 95 is beyond the pole, and nan and inf are no positions either. Each is left out alone: the
    // log that held them stays, and so does the waypoint.
    EXPECT_TRUE(cache.GetGeocache()->GetLogs()[0][1].positions.empty()) << "a log position that is none is left out";
    EXPECT_NO_THROW(Waypoint(store, L"After")) << "and the rest of the file is read";
    EXPECT_EQ(cache.GetGeocache()->shortDescriptions[0].second, 1);
    EXPECT_TRUE(HasGeocacheWaypoint(store));

    const std::string written = Written(store);
    EXPECT_NE(written.find("xmlns=\"http://www.topografix.com/GPX/1/1\""), std::string::npos);
    EXPECT_NE(written.find("<groundspeak:cache"), std::string::npos);
    // Log positions are written with four decimals, so 47.123456 is rounded to 47.1235 and the
    // whole number 8 gets no decimals.
    EXPECT_NE(written.find("<groundspeak:log_wpt lat=\"47.1235\" lon=\"8\""), std::string::npos);
    // The file said TRUE, which is stored as 1 and written back in the one spelling True.
    EXPECT_NE(written.find("html=\"True\""), std::string::npos);
    EXPECT_EQ(written.find("<groundspeak:logs/>"), std::string::npos) << "an empty group is dropped";
    zgb::Database_t again = MakeStore();
    Read(support::WriteFile(support::MakeFolder() / "again.gpx", written), again);
    EXPECT_TRUE(Waypoint(again, L"GC1").GetGeocache());
}

TEST(Gpx10Reading, AGeocacheReadsTheSameInEveryLocale)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        zgb::Database_t store = MakeStore();
        Read(WriteGpx(R"(
  <wpt lat="48" lon="11"><name>GC1</name><url>http://www.GEOCACHING.COM/seek/x</url><sym>Geocache</sym>
    <gc:cache id="7"><gc:name>Cache</gc:name><gc:logs><gc:log id="1"><gc:log_wpt lat="47.123456" lon="8.5"/>
    </gc:log></gc:logs></gc:cache></wpt>
)",
                      R"(<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="hand"
     xmlns:gc="http://www.groundspeak.com/cache/1/0">)"),
             store);
        const zgb::Waypoint_t& cache = Waypoint(store, L"GC1");
        ASSERT_TRUE(cache.GetGeocache()) << locale;
        EXPECT_TRUE(cache.GetGeocache()->flag) << locale;
        // The writer must not follow the locale either: the point stays a point in both
        // coordinates.
        EXPECT_NE(Written(store).find("<groundspeak:log_wpt lat=\"47.1235\" lon=\"8.5\""), std::string::npos) << locale;
    }
}

TEST(Gpx11Writing, ItemsCarryTheirExtensionsAndAnEmptyStoreNoBounds)
{
    zgb::Database_t empty = MakeStore();
    // A store without a position has no box, and bounds are optional, so the file is still written
    // without them.
    const std::string nothing = Written(empty);
    EXPECT_EQ(nothing.find("<bounds"), std::string::npos);

    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t waypoint;
    waypoint.position = PositionFromDegrees(10, 45);
    waypoint.comment = L"Note";
    waypoint.displayMode = static_cast<zgb::DisplayMode_t>(4);
    waypoint.streetAddress = L"a\nb\nc";
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Home"}, 0}, waypoint);
    waypoint.position = PositionFromDegrees(10.5, 90);
    // Kind 8 marks a route point's waypoint. It gets no wpt element of its own, and no route names
    // it here, so it must be missing from the file.
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Via"}, 8}, waypoint);
    const std::string written = Written(store);
    EXPECT_NE(written.find("<cmt>Note</cmt>"), std::string::npos);
    EXPECT_NE(written.find("<desc>Note</desc>"), std::string::npos);
    EXPECT_NE(written.find("<gpxx:DisplayMode>SymbolAndName</gpxx:DisplayMode>"), std::string::npos);
    // The text is split at the first line feed only: a goes into one StreetAddress and the rest,
    // with its line feed, into a second.
    EXPECT_NE(written.find("<gpxx:StreetAddress>b\nc</gpxx:StreetAddress>"), std::string::npos);
    EXPECT_EQ(written.find("Via"), std::string::npos) << "a route-point waypoint is written only in a route";
    // 45 and 90 degrees are exactly 2 to the power 29 and 30 semicircles, so they come out without
    // decimals. The 90 belongs to Via, which is counted in the box although it is not written.
    EXPECT_NE(written.find("minlon=\"45\""), std::string::npos);
    EXPECT_NE(written.find("maxlon=\"90\""), std::string::npos) << "the bounds take in every waypoint";
    EXPECT_NE(written.find("xmlns:gpxx="), std::string::npos);
}

TEST(Gpx11Writing, AFileIsReplacedWholeOrNotAtAll)
{
    zgb::Database_t store = MakeStore();
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Home"}, 0}, zgb::Waypoint_t{});
    const auto path = support::WriteFile(support::MakeFolder() / "unit.gpx", "old");
    thr::CancelRequestedFunctor_t cancel;
    // Cancelled before the writing begins: the call returns false, raises nothing and leaves the
    // old content.
    cancel.RequestCancel();
    EXPECT_FALSE(WriteGpxFile(win::FromFilesystemPath(path), store, cancel, true));
    EXPECT_EQ(support::ReadFile(path), "old");

    zgb::Waypoint_t odd;
    // Symbol 300 has no name, so the failure comes in the middle of writing, when the old file
    // would already be lost if it were written in place.
    odd.symbol = zgb::Symbol_t{300};
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Odd"}, 0}, odd);
    EXPECT_THROW(WriteGpxFile(win::FromFilesystemPath(path), store, true), glo::OutOfRange_t);
    EXPECT_EQ(support::ReadFile(path), "old");
    // Takes the waypoint out again so that the next call can succeed.
    store.EraseWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Odd"}, 0});

    EXPECT_TRUE(WriteGpxFile(win::FromFilesystemPath(path), store, true));
    EXPECT_NE(support::ReadFile(path).find("<name>Home</name>"), std::string::npos);
    // The folder of the target is not created for the caller; a missing one is an error.
    EXPECT_THROW(WriteGpxFile(win::FromFilesystemPath(path.parent_path() / "missing" / "x.gpx"), store, false),
                 glo::Exception_t);
}

TEST(Gpx10Writing, AStoreWritesAValidGpx10File)
{
    zgb::Database_t store = MakeStore();
    Read(WriteGpx(R"(
  <wpt lat="1" lon="1"><name>Home</name><cmt>Note</cmt><link href="http://a.example/1"/><link href="http://a.example/2"/></wpt>
  <rte><name>Trip</name><rtept lat="1" lon="1"><name>Home</name></rtept><rtept lat="2" lon="2"/></rte>
  <trk><name>Walk</name><trkseg><trkpt lat="1" lon="1"><time>2009-03-07T10:00:00Z</time></trkpt></trkseg>
       <trkseg><trkpt lat="1.5" lon="1"/></trkseg></trk>
)"),
         store);
    Document10_t document;
    // Calls the 1.0 writer directly, since the helper above always writes 1.1.
    document.FromDatabase(store);
    xml::OStringStream_t text;
    document.Save(text);
    const std::string& written = text.GetText();
    EXPECT_EQ(written.find("a.example/2"), std::string::npos) << "only the first link is a GPX 1.0 url";
    EXPECT_THAT(written, ::testing::HasSubstr("<cmt>Note</cmt>\n    <desc>Note</desc>")) << "a comment is both";
    // The route points have no comment, and an empty comment writes neither element, so each of
    // the two appears exactly once in the file.
    EXPECT_EQ(written.find("<cmt>", written.find("<cmt>") + 1), std::string::npos) << "no comment, neither";
    EXPECT_EQ(written.find("<desc>", written.find("<desc>") + 1), std::string::npos);
    EXPECT_EQ(written.find("<trkseg>", written.find("<trkseg>") + 1), std::string::npos) << "one segment";
    const DocumentPtr_t reread = DocumentFactory::Parse(xml::IStringStream_t{written});
    ASSERT_TRUE(dynamic_cast<Document10_t*>(reread.get()));
    zgb::Database_t again = MakeStore();
    reread->ToDatabase(again);
    EXPECT_EQ(again.GetRoutes().size(), 1u);
    // Both segments were joined when the store was filled, so both points come back from the
    // single segment.
    EXPECT_EQ(again.GetTracks().begin()->second.pointCount, 2);

    Document11_t other;
    try {
        // Load expects its own version and raises an error for another namespace, whereas Parse
        // and Open choose the version or return nothing. The document that was never filled stays
        // empty.
        other.Load(xml::IStringStream_t{written});
        FAIL();
    } catch (const InvalidGpxFile_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Missing Namespace. Expected http://www.topografix.com/GPX/1/1");
    }
    EXPECT_TRUE(other.IsEmpty());
}

TEST(Gpx11Writing, GeocachesGoThroughTheStylesheetWholeOrNotAtAll)
{
    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t cache;
    zgb::Geocache_t listing;
    listing.name = L"Box";
    cache.SetGeocache(listing);
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"GC9"}, 0}, cache);
    const auto path = support::MakeFolder() / "unit.gpx";
    EXPECT_TRUE(WriteGpxFile(win::FromFilesystemPath(path), store, true));
    // Rewrites the file in place through the stylesheet. The listing must still be readable
    // afterwards, which the second store checks.
    TransformGpxFile(win::FromFilesystemPath(path));
    zgb::Database_t again = MakeStore();
    Read(path, again);
    EXPECT_TRUE(Waypoint(again, L"GC9").GetGeocache());

    const auto broken = support::WriteFile(support::MakeFolder() / "broken.gpx", "<gpx");
    EXPECT_THROW(TransformGpxFile(win::FromFilesystemPath(broken)), glo::XsltException_t);
    // The transformation fails on a file that is no XML, and the file keeps its old bytes instead
    // of ending up empty or half written.
    EXPECT_EQ(support::ReadFile(broken), "<gpx");
}

} // namespace
} // namespace gpxex
