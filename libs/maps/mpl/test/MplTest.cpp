/*
 * Tests the map library's base layers: type filters, paged file access, map folders and in-memory
 * map sets, coordinate conversion, and the callbacks that supply locales and labels. The file
 * functions report failure through return values, 1 or -1, while the conversions throw, and the
 * tests pin down both styles. File tests depend on the order of their calls, since each read or
 * seek moves the position that the next one starts from.
 */
#include "mpl/Callbacks.h"
#include "mpl/Convert.h"
#include "mpl/Criteria.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"

#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace mpl {
namespace {

TEST(Criteria, IncludesOrExcludesTheListedSubtypes)
{
    Criteria_t criteria;
    EXPECT_TRUE(criteria.Accepts(5, 3)) << "empty: everything";
    // A filter is a type with a mask of subtypes. The second one for type 5 joins the first entry,
    // so two types are counted after three additions.
    criteria.AddFilter({5, 1u << 3});
    criteria.AddFilter({5, 1u << 4});
    criteria.AddType(0x10);
    EXPECT_EQ(criteria.Count(), 2u);
    EXPECT_TRUE(criteria.Accepts(5, 0)) << "exclude mode";
    EXPECT_FALSE(criteria.Accepts(5, 3));
    // 36 mod 32 is 4, and subtype 4 is on the list.
    EXPECT_FALSE(criteria.Accepts(5, 36)) << "subtype bits wrap at 32";
    // Changing the mode keeps the list and turns its meaning around.
    criteria.SetMode(Criteria_t::Include);
    EXPECT_TRUE(criteria.Accepts(5, 4));
    EXPECT_FALSE(criteria.Accepts(5, 0));
    EXPECT_TRUE(criteria.Accepts(0x10, 17));
    EXPECT_FALSE(criteria.Accepts(6, 0));
    criteria.Clear();
    // Clearing empties the list but leaves the mode, and an empty list accepts everything in
    // include mode as well.
    EXPECT_EQ(criteria.GetMode(), Criteria_t::Include);
    EXPECT_TRUE(criteria.Accepts(6, 0));
}

// Owns an open file over bytes in memory for the length of a test and closes it even when an
// ASSERT leaves the test early. Small pages make page borders easy to reach.
struct Open_t {
    explicit Open_t(std::string bytes, std::uint32_t page = 4096)
    {
        MdbFileAdopt(&file, MakeMemorySource(std::make_shared<const std::string>(std::move(bytes)), page));
    }
    ~Open_t() { MdbFileClose(&file); }
    MDB_file_type file = nullptr;
};

TEST(MdbFile, ReadsSeeksAndHandsOutPages)
{
    Open_t open{"abcdefghij", 4};
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(MdbFileRead(open.file, 7, buffer, 6), 0) << "a short read succeeds";
    EXPECT_EQ(std::string(buffer, 6), std::string("hij\0\0\0", 6)) << "and zeroes the rest";
    EXPECT_EQ(MdbFileRead(open.file, 11, buffer, 1), 1) << "a start beyond the end fails";
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(MdbFileRead(open.file, 10, buffer, 2), 0) << "a start right at the end reads nothing";
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
    // The position advances by the bytes actually read, here none, and not by the two requested.
    EXPECT_EQ(MdbFileTell(open.file), 10);
    ASSERT_EQ(MdbFileRead(open.file, 1, buffer, 2), 0);
    // The read before it began at 1 and took two bytes, so this one covers offsets 3 and 4.
    ASSERT_EQ(MdbFileRead(open.file, -1, buffer, 2), 0) << "at the current position";
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(MdbFileTell(open.file), 5);

    // Origin 2 counts backwards from the end: an offset of 3 gives 10 - 3 = 7. Origin 1 adds to
    // the current position, and origin 0 starts at the beginning.
    EXPECT_EQ(MdbFileSeek(open.file, 0, 2), 10);
    EXPECT_EQ(MdbFileSeek(open.file, 3, 2), 7);
    EXPECT_EQ(MdbFileSeek(open.file, -2, 1), 5);
    EXPECT_EQ(MdbFileSeek(open.file, -1, 0), -1);
    EXPECT_EQ(MdbFileSeek(open.file, 11, 0), -1);
    EXPECT_EQ(MdbFileSeek(open.file, 0, 3), -1);
    // The three refused seeks left the position alone.
    EXPECT_EQ(MdbFileTell(open.file), 5);

    const std::uint8_t* window = nullptr;
    std::uint32_t before = 0;
    EXPECT_EQ(MdbFileContents(open.file, &window, &before), 3u) << "offsets 5 to 7 of the page 4 to 7";
    // The count includes the current byte: offsets 4 and 5 make two.
    EXPECT_EQ(before, 2u);
    EXPECT_EQ(*window, 'f');
    MdbFileSeek(open.file, 0, 2);
    EXPECT_EQ(MdbFileContents(open.file, &window, nullptr), 0u);
    EXPECT_EQ(window, nullptr);

    MDB_file_type none = nullptr;
    EXPECT_EQ(MdbFileRead(none, 0, buffer, 1), 1);
    EXPECT_EQ(MdbFileSeek(none, 0, 2), -1);
    EXPECT_EQ(MdbFileClose(&none), 1);
    // Adopting into a field that is in use is refused, so the file already there is not lost.
    EXPECT_EQ(MdbFileAdopt(&open.file, MakeMemorySource(std::make_shared<const std::string>("x"))), 1)
        << "the field holds a file";
}

TEST(MdbFile, OpensFilesOfAFolderWithoutRegardToCase)
{
    const auto folder = support::MakeFolder() / "maps";
    support::WriteFile(folder / "12345678.TRE", std::string(5000, 'T'));
    support::WriteFile(folder / "12345678.GMP", "G");

    const MDB_user_hndl_type_struct user{win::FromSystemPath(folder.native())};
    MDB_file_type file = nullptr;
    ASSERT_EQ(MdbFileOpen(&user, &file, "12345678.tre"), 0);
    EXPECT_EQ(MdbFileSeek(file, 0, 2), 5000);
    // Offset 4095 is the last byte of the first page: one byte remains, and 4096 are counted up to
    // and including it.
    MdbFileSeek(file, 4095, 0);
    const std::uint8_t* window = nullptr;
    std::uint32_t before = 0;
    ASSERT_EQ(MdbFileContents(file, &window, &before), 1u);
    EXPECT_EQ(before, 4096u);
    const auto* kept = window;
    MdbFileSeek(file, 4096, 0);
    // The second page is cut short by the end of the file: 5000 - 4096 = 904.
    EXPECT_EQ(MdbFileContents(file, &window, &before), 904u);
    EXPECT_EQ(*kept, 'T') << "an earlier page stays where it was";
    EXPECT_EQ(MdbFileClose(&file), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(MdbFileOpen(&user, &file, "missing.tre"), 1);
    EXPECT_EQ(MdbFileOpen(&user, &file, "../maps/12345678.TRE"), 1) << "names stay in the folder";

    FolderMapsDatabase_t database{user.directory, true};
    // The .TRE and .GMP files share a base name and so count as one map.
    EXPECT_EQ(database.ListMaps(), std::vector<std::string>{"12345678"});
    ASSERT_EQ(MdbFileOpenInImage(&database, &file, "12345678.gmp"), 0);
    MdbFileClose(&file);
    EXPECT_EQ(MdbFileOpenInImage(&database, &file, "12345678.RGN"), 1);

    MemoryMapsDatabase_t memory{false, 16};
    memory.Add("00000001.TRE", "t");
    memory.Add("00000001.RGN", "r");
    EXPECT_EQ(memory.ListMaps(), std::vector<std::string>{"00000001"});
    ASSERT_EQ(MdbFileOpenInImage(&memory, &file, "00000001.rgn"), 0);
    MdbFileClose(&file);
}

TEST(Convert, TurnsRectanglesIntoBoxesAndBack)
{
    // The fields run north, east, south, west, as the checks below confirm.
    const MDB_rect_type rectangle{1000, 2000, -1000, -2000};
    const auto box = ToBox(rectangle);
    EXPECT_EQ(box.GetNorth(), 1000);
    EXPECT_EQ(box.GetWest(), -2000);
    const auto back = FromBox(box);
    EXPECT_EQ(back.east, 2000);
    EXPECT_EQ(back.south, -1000);
    EXPECT_EQ(ToPosition({0x10000000, -5}).GetLongitude(), -5);
    EXPECT_THROW(ToPosition({0x50000000, 0}), glo::OutOfRange_t);
    // An empty box has no edges to put into a rectangle.
    EXPECT_THROW(FromBox(geo::Box_t{}), glo::OutOfRange_t);
}

TEST(Callbacks, GiveLocalesPrefixesNamesAndTitleCase)
{
    EXPECT_EQ(CodePageToLocale(932), 1041u);
    EXPECT_EQ(CodePageToLocale(1250), 1045u);
    EXPECT_EQ(CodePageToLocale(1251), 1049u);
    // 1024 is the Windows id for the user's default locale, the answer for a code page that names
    // no language.
    EXPECT_EQ(CodePageToLocale(437), 1024u);
    // Both Portuguese ids share the primary language 0x16 in their low ten bits, so the full id
    // must be compared. The two Chinese ids below are alike in this.
    EXPECT_EQ(MapLanguageOf(0x0416), 8) << "Brazil";
    EXPECT_EQ(MapLanguageOf(0x0816), 7) << "Portugal";
    EXPECT_EQ(MapLanguageOf(0x0804), 20);
    EXPECT_EQ(MapLanguageOf(0x0404), 21);
    EXPECT_EQ(MapLanguageOf(0x0409), 1);
    EXPECT_EQ(MapLanguageOf(0x0436), 0) << "no code: no preference";

    EXPECT_EQ(GetShieldPrefix(1, false), "I-");
    EXPECT_EQ(GetShieldPrefix(5, true), " ");
    EXPECT_EQ(GetShieldPrefix(5, false), "HWY ");
    EXPECT_EQ(GetShieldPrefix(32, false), "EXIT ");
    EXPECT_EQ(GetShieldPrefix(7, false), "");

    // Eight bytes hold "Contour" and its terminator exactly.
    char name[8];
    EXPECT_EQ(GetTypeLabel(nullptr, LineClass, 0x20, 0, name, sizeof name), 1252u);
    EXPECT_STREQ(name, "Contour");
    // A size of 4 leaves room for three characters and the terminator, so the name is cut instead
    // of overrunning the buffer.
    GetTypeLabel(nullptr, 9, 1, 0, name, 4);
    EXPECT_STREQ(name, "Unk");

    char text[] = "MOUNT OF THE MCDONALD-\xC9TANG";
    CapitalizeLabel(1252, text);
    // Small words inside the name stay in small letters, the letter after Mc keeps its capital,
    // and so does the one after a hyphen.
    EXPECT_STREQ(text, "Mount of the McDonald-\xC9tang");
}

TEST(Callbacks, ALabelTakesTheCaseOfItsMapsLanguageInEveryLocale)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        char english[] = "MILL ISLAND";
        CapitalizeLabel(1252, english);
        EXPECT_STREQ(english, "Mill Island") << locale;
        // A Turkish map: a dotted capital stays dotted in small letters, a plain one loses its dot.
        char turkish[] = "\xDDZM\xDDR ISPARTA";
        CapitalizeLabel(1254, turkish);
        EXPECT_STREQ(turkish, "\xDDzmir Isparta") << locale;
    }
}

} // namespace
} // namespace mpl
