#include "mdb/Labels.h"
#include "mdb/Mdr.h"
#include "mdb/Sort.h"
#include "mdb/WorkArea.h"
#include "mpl_access/IndexedMap.h"
#include "mpl_access/MapsDatabase.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <string>

// The search index of the small invented town that an independent map compiler wrote (tests/maps/seldwyla): its
// header, sections and records as another program lays them out, read by the engine without the rest of the product.
namespace mpl {
namespace {

constexpr std::uint16_t SeldwylaFamily = 6324;

/// A name as the compiler stores it: in capitals, and letters beyond the code page as their base letter.
std::wstring Stored(const QString& name)
{
    std::wstring out;
    for (const QChar c : name.toUpper()) {
        const auto base = c.decomposition();
        const char16_t code = c.unicode() < 0x100 || base.isEmpty() ? c.unicode() : base.at(0).unicode();
        out.push_back(code == 0x141 ? L'L' : static_cast<wchar_t>(code));
    }
    return out;
}

std::set<std::wstring> ExpectedNames(const char* kind)
{
    QFile file{QString::fromStdString((support::SourceFolder() / "tests/maps/seldwyla/expected.json").string())};
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::set<std::wstring> names;
    for (const auto& entry : QJsonDocument::fromJson(file.readAll()).object()[kind].toArray())
        names.insert(Stored(entry.toObject()["name"].toString()));
    return names;
}

/// The text of a string of the index's string table, in the index's code page.
std::wstring Text(MDB_map_directory_type& index, std::uint32_t string)
{
    char text[160] = {};
    EXPECT_EQ(MDB_read_mdr_string(sizeof text, &index, string, text, MDB_label_narrow), MDB_ok);
    return glo::ToWide(text, index.codePage);
}

TEST(SeldwylaIndex, TheIndexOfAnotherCompilerNamesEveryStreetPlaceAndPoint)
{
    const auto image = OpenImageDatabase(
        win::FromSystemPath((support::SourceFolder() / "tests/maps/seldwyla/63240000_mdr.img").native()));
    MapDirectory_t index{SeldwylaFamily, image, "63240000", "63240000"};
    EXPECT_EQ(index.codePage, 1252);
    ASSERT_EQ(index.sections[1].count, 1u) << "one map";
    EXPECT_EQ(index.mapIndexWidth, 1);
    EXPECT_EQ(index.section10Width, 2) << "one byte for twice the 23 points, and one";

    std::set<std::wstring> streets;
    std::string previous;
    for (std::uint32_t i = 1; i <= index.sections[7].count; ++i) {
        MDB_mdr_street_type street;
        ASSERT_EQ(MDB_read_mdr_street(&index, &street, i), MDB_ok);
        EXPECT_EQ(street.mapIndex, 1u);
        streets.insert(Text(index, street.string));
        // The streets come in the order of the index's own sort description.
        const std::string name = glo::ToNarrow(Text(index, street.string), index.codePage);
        EXPECT_LE(MDB_collate_compare(&index.sort, previous.c_str(), name.c_str(), 160, 0), 0) << name;
        previous = name;
    }
    EXPECT_EQ(streets, ExpectedNames("streets"));

    ASSERT_EQ(index.sections[5].count, 1u);
    MDB_mdr_city_type city;
    ASSERT_EQ(MDB_read_mdr_city(&index, &city, 1), MDB_ok);
    EXPECT_TRUE(city.canonical);
    EXPECT_EQ(Text(index, city.string), L"SELDWYLA");

    std::set<std::wstring> points;
    for (std::uint32_t i = 1; i <= index.sections[11].count; ++i) {
        MDB_mdr_poi_type point;
        ASSERT_EQ(MDB_read_mdr_poi(&index, &point, i), MDB_ok);
        points.insert(Text(index, point.string));
    }
    for (const auto& name : ExpectedNames("pois"))
        EXPECT_TRUE(points.contains(name)) << glo::ToUtf8(name);
    // Its sort description weighs accents on the second level and case on the third.
    ASSERT_TRUE(MDB_srt_is_open(&index.sort));
    EXPECT_EQ(MDB_collate_compare(&index.sort, "ZURICH", "Z\xDCRICH", 20, 0), 0);
    EXPECT_EQ(MDB_collate_compare(&index.sort, "ZURICH", "Z\xDCRICH", 20, 1), -1);
    EXPECT_EQ(MDB_collate_compare(&index.sort, "abc", "ABC", 20, 1), 0);
    EXPECT_NE(MDB_collate_compare(&index.sort, "abc", "ABC", 20, 2), 0);
    EXPECT_EQ(MDB_srt_base_char(&index.sort, 0xDC), 'U');

    MDB_mdr_street_type none;
    EXPECT_EQ(MDB_read_mdr_street(&index, &none, index.sections[7].count + 1), MDB_error);
    EXPECT_EQ(none.string, MDB_mdr_no_string);
}

/// The unit's map image holds the tile beside the index's sort description, which the tile's label header names
/// by the same sort code page and sort id as the index header does.
TEST(SeldwylaIndex, ATileOfTheUnitsImageOpensWithTheImagesSortDescription)
{
    const auto folder = support::SourceFolder() / "tests/maps/seldwyla";
    const MapsDatabase_t image = OpenImageDatabase(win::FromFilesystemPath(folder / "zmapsupp.img"));
    MDB_work_area_tag_type w;
    ASSERT_EQ(MDB_open_map(&w, "63240001", "00006324", image.Get()), MDB_ok);
    EXPECT_TRUE(MDB_srt_is_open(&w.sort));
    EXPECT_EQ(w.sort.codePage, 1252);
    EXPECT_LT(MDB_collate_compare(&w.sort, "\xC4PFEL", "BIRNE", 8, 0), 0) << "an A with dots sorts as an A";
    MDB_close_map(&w);
}

} // namespace
} // namespace mpl
