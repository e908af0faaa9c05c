/*
 * Checks which products fall due for the update notice, and when, over a bundle folder of small
 * products written on first use. The tests move a fixed clock relative to the file times that the
 * directory reports, as the files themselves are dated by the file system. The first test follows
 * the whole cycle of waiting, asking and waiting again, through the dialog and then through the
 * start-up function. The second plants a stored time that cannot be used and follows how the
 * search recovers from it.
 */
#include "tdb_update/ProductUpdate.h"
#include "tdb_update/ProductUpdateDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/Clock.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "mdb/testing/Product.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

namespace tdb {
namespace {

namespace fs = std::filesystem;

// The id by which the directory knows a fixture product: the family in the upper 16 bits and 1 in
// the lower. Family 311 gives 311 * 65536 + 1 = 20381697.
constexpr std::uint32_t Key(std::uint16_t family)
{
    return std::uint32_t{family} << 16 | 1;
}

// In seconds, and 64 bits wide so that sums with the 32-bit file times are worked out in 64 bits.
constexpr std::int64_t Day = 24 * 60 * 60;

/// Seven products in the user's bundle folder, written now: two versions of line 7, a product without a line, one
/// of line 9 whose map does not ask for updates, two equal versions of line 8, and one of line 10 whose first map
/// is damaged.
class MapUpdates : public ::testing::Test {
protected:
    // The test framework builds the fixture anew for each test; products that are already there
    // are kept, and their file times with them.
    MapUpdates()
    {
        const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
        if (fs::exists(bundle / "P310.zmap"))
            return;
        Install(bundle, 310, 7, 300, true, "Topo 2005");
        Install(bundle, 311, 7, 310, true, "Topo 2006");
        Install(bundle, 312, 0, 100, true, "Streets");
        Install(bundle, 313, 9, 100, false, "Marine");
        Install(bundle, 314, 8, 200, true, "Trails East");
        Install(bundle, 315, 8, 200, true, "Trails West");
        Install(bundle, 316, 10, 100, true, "Damaged");
        // Overwritten after the install, so that the product is still in the directory and only
        // the reading of its first map fails.
        support::WriteFile(bundle / "P316.zmap" / "Roads" / "00001234" / "00001234.TRE", "not a tree");
    }

    static void Install(const fs::path& bundle, std::uint16_t family, std::uint16_t code, std::uint16_t version,
                        bool flagged, const std::string& name)
    {
        auto product = mapfixture::AdjoiningProduct();
        product.folderName = "P" + std::to_string(family) + ".zmap";
        product.familyId = family;
        product.familyName = name;
        product.productName = name;
        product.productCode = code;
        product.productVersion = version;
        // The first map is the tile with the smallest number: "00001234".
        product.tiles[0].name = "00001234";
        product.tiles[0].mapId = 1234;
        // Bit 28 is the update flag that `HasUpdatableMap` looks for.
        product.tiles[0].treeFlags = flagged ? 1u << 28 : 0;
        mapfixture::WriteProduct(product, bundle);
    }

    static std::vector<std::uint32_t> Due()
    {
        // The search appends to the list it is given, so each call starts with an empty one.
        std::vector<std::uint32_t> due;
        FindProductsDueForUpdate(ProductDir_t::Instance(), due);
        return due;
    }
};

TEST_F(MapUpdates, TheNewestOfEachLineIsListedAYearAfterItsFileAndThirtyDaysAfterEachNotice)
{
    support::InFreshProcess([] {
        // The age of a product is that of its files, which the file system dates.
        std::int32_t oldest = INT32_MAX;
        std::int32_t newest = 0;
        // The files may be written in different seconds. The oldest decides when the first product
        // could fall due, the newest when all of them are old enough.
        for (const auto& [key, product] : ProductDir_t::Instance().GetProducts()) {
            oldest = std::min(oldest, product.GetFileTime().GetSeconds());
            newest = std::max(newest, product.GetFileTime().GetSeconds());
        }
        const auto start = glo::Time_t{newest};
        EXPECT_TRUE(HasUpdatableMap(ProductDir_t::Instance().GetProduct(Key(310))));
        EXPECT_FALSE(HasUpdatableMap(ProductDir_t::Instance().GetProduct(Key(313))));
        EXPECT_FALSE(HasUpdatableMap(ProductDir_t::Instance().GetProduct(Key(316)))) << "its first map is damaged";
        {
            const glo::FixedClock_t clock{glo::Time_t{oldest + 364 * Day}};
            EXPECT_TRUE(Due().empty()) << "the files are not a year old";
        }
        glo::FixedClock_t clock{glo::Time_t{start.GetSeconds() + 366 * Day}};
        const std::vector<std::uint32_t> expected{Key(311), Key(314)};
        ASSERT_EQ(Due(), expected) << "line 7 by its newer version, line 8 by its lower id; none of the others";

        // Set up before the dialog runs, because `DoModal` does not return until something has
        // closed the dialog.
        afx::testing::ModalScript_t script;
        script.Then([](QWidget& dialog) {
            auto& list = dynamic_cast<QListWidget&>(afx::GetDlgItemChecked(dialog, "products"));
            ASSERT_EQ(list.count(), 2);
            EXPECT_EQ(list.item(0)->text(), "Topo 2006");
            EXPECT_EQ(list.item(1)->text(), "Trails East");
            EXPECT_EQ(afx::GetText(afx::GetDlgItemChecked(dialog, "link")), std::wstring(MapUpdatePage));
            EXPECT_EQ(dialog.focusWidget(), &afx::GetDlgItemChecked(dialog, afx::OkButtonName))
                << "Enter answers the notice";
            afx::testing::PressKey(dialog, Qt::Key_Escape);
        });
        ProductUpdateDialog_t dialog(expected);
        dialog.DoModal();
        EXPECT_TRUE(ProductSettings_t::Instance().GetUpdateQueryTime(Key(311))) << "Escape records the question";

        clock.Set(glo::Time_t{start.GetSeconds() + 367 * Day});
        EXPECT_TRUE(Due().empty()) << "asked yesterday";
        clock.Set(glo::Time_t{start.GetSeconds() + 397 * Day});
        EXPECT_EQ(Due(), expected) << "31 days after the notice";

        // This time the notice comes from the start-up function, which searches for the due
        // products itself before it opens the dialog.
        script.ThenClick(afx::OkButtonName);
        ShowMapUpdateNotice(nullptr);
        // The button answered on day 397, so day 398 is one day into a new wait of 30.
        clock.Set(glo::Time_t{start.GetSeconds() + 398 * Day});
        EXPECT_TRUE(Due().empty()) << "\"Remind Me Later\" records the question too";
    });
}

TEST_F(MapUpdates, AQuestionTimePastTheRangeOfTimesIsAskedAnew)
{
    support::InFreshProcess([] {
        const win::RegKey_t key{win::ApplicationSettingsKey(), L"Products\\" + std::to_wstring(Key(311)),
                                win::RegKey_t::Access_t::Create};
        // Written straight to the registry, as `SetUpdateQueryTime` takes only an id and no time
        // to store.
        key.WriteRaw(L"UpdateQuery", win::RegType_t::Binary, std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
        const auto now =
            glo::Time_t{ProductDir_t::Instance().GetProduct(Key(311)).GetFileTime().GetSeconds() + 400 * Day};
        glo::FixedClock_t clock{now};
        EXPECT_EQ(std::ranges::count(Due(), Key(311)), 0) << "no time that the notice wrote";
        EXPECT_EQ(ProductSettings_t::Instance().GetUpdateQueryTime(Key(311)), now);
        clock.Set(glo::Time_t{now.GetSeconds() + 31 * Day});
        EXPECT_EQ(std::ranges::count(Due(), Key(311)), 1);
    });
}

} // namespace
} // namespace tdb
