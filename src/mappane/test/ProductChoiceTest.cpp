#include "mappane/MapDialog.h"

#include "fdi/testing/DatabaseTest.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "shell/Document.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"
#include "tdb/testing/DescriptionFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ko {
namespace {

/// Three products of one family in the user's bundle folder, each in a folder of its own: the second name begins the
/// first, the third repeats it.
class ProductChoice : public fdi::DatabaseTest_t {
protected:
    ProductChoice()
    {
        namespace fs = std::filesystem;
        const fs::path bundle = fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))} / "Alps.zmap";
        std::string products;
        const char* names[] = {"Europe Topo", "Europe", "Europe"};
        for (int number = 1; number <= 3; ++number) {
            const std::string file = std::to_string(number) + ".tdb";
            const std::string folder = "M" + std::to_string(number);
            support::WriteFile(bundle / folder / file, tdb::test::Header(0x00020000U | number, names[number - 1]));
            products += "<SubProduct><Name>P</Name><ID>" + std::to_string(number) +
                        "</ID><BaseMap>Base</BaseMap><Directory>" + folder + "</Directory><Files><File id=\"TDB\">" +
                        file + "</File></Files></SubProduct>";
        }
        support::WriteFile(bundle / "info_v2.xml",
                           "<MapProduct xmlns=\"http://velmor.example/xmlschemas/MapProduct/v2\"><Name>Alps</Name>"
                           "<DataFormat>NT</DataFormat><ID>2</ID>" +
                               products + "</MapProduct>");
    }

    /// The products are read once in a process, when they are first asked for.
    static void ReadTheProducts()
    {
        tdb::SetNullProductAllowed(true);
        tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
        directory.RemoveProduct(tdb::GetNullProduct().GetProductId());
    }

    static std::uint32_t Shown(MapDialog_t& page)
    {
        return page.GetMapWindow().GetProductSelection().GetProduct().GetProductId();
    }

    static void ChooseEachProduct();
};

TEST_F(ProductChoice, AProductIsChosenByItsEntryWhateverTheNamesOfTheOthers)
{
    // Earlier tests of this process may have read the products before these were installed.
    support::InFreshProcess([] { ChooseEachProduct(); });
}

void ProductChoice::ChooseEachProduct()
{
    ReadTheProducts();
    Document_t document;
    MapDialog_t page;
    page.Create();
    QComboBox& combo = page.GetProductCombo();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_FALSE(combo.isHidden());
    EXPECT_EQ(Shown(page), 0x00020001U) << "the last product used is not installed: the first is shown";
    EXPECT_EQ(combo.currentIndex(), 0);

    for (const int entry : {1, 2}) {
        combo.setCurrentIndex(entry);
        emit combo.activated(entry);
        EXPECT_EQ(Shown(page), 0x00020001U + static_cast<std::uint32_t>(entry)) << entry;
        EXPECT_EQ(combo.currentIndex(), entry);
        EXPECT_EQ(tdb::ProductSettings_t::Instance().GetMruProduct(), Shown(page));
    }

    // The next page opens on the product chosen last, at its own entry.
    MapDialog_t next;
    next.Create();
    EXPECT_EQ(Shown(next), 0x00020003U);
    EXPECT_EQ(next.GetProductCombo().currentIndex(), 2);

    // The page of another layout, shown again, follows the product chosen on this one since.
    next.GetProductCombo().setCurrentIndex(1);
    emit next.GetProductCombo().activated(1);
    page.OnSetActive();
    EXPECT_EQ(Shown(page), 0x00020002U);
    EXPECT_EQ(combo.currentIndex(), 1);
    next.GetProductCombo().setCurrentIndex(2);
    emit next.GetProductCombo().activated(2);

    // The medium of the product shown last is taken out: a new page opens on the first product at hand, and
    // choosing the one that is gone leaves the map and the list where they were.
    namespace fs = std::filesystem;
    const fs::path bundle = fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))} / "Alps.zmap";
    fs::rename(bundle / "M3", bundle / "gone");
    MapDialog_t third;
    third.Create();
    EXPECT_EQ(Shown(third), 0x00020001U);
    QComboBox& list = third.GetProductCombo();
    EXPECT_EQ(list.currentIndex(), 0);
    list.setCurrentIndex(2);
    emit list.activated(2);
    EXPECT_EQ(Shown(third), 0x00020001U);
    EXPECT_EQ(list.currentIndex(), 0);
    fs::rename(bundle / "gone", bundle / "M3");
}

} // namespace
} // namespace ko
