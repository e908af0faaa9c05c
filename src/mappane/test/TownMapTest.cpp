// The map page over the town that an independent map compiler mapped (tests/maps/seldwyla), installed in the
// machine's settings as the mapping application installs a product.

#include "mappane/MapDialog.h"
#include "mappane/MapWindow.h"

#include "fdi/testing/DatabaseTest.h"
#include "glo/win/RegKey.h"
#include "mat/Units.h"
#include "shell/Document.h"
#include "shell/MapProducts.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSelection.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace ko {
namespace {

/// The product key of the town's product: family 6324, product 1.
constexpr std::uint32_t TownProduct = 0x18B40001;

// The map is used in place from the source tree, so the tests must not write here.
std::filesystem::path TownFolder()
{
    return support::SourceFolder() / "tests/maps/seldwyla";
}

geo::Position_t Degrees(double latitude, double longitude)
{
    return geo::Position_t::FromDegrees(latitude, longitude);
}

// Throws when the file cannot be opened, which fails the test that asked. Text that is not valid
// JSON gives an empty object instead.
QJsonObject Expected()
{
    QFile file{QString::fromStdString((TownFolder() / "expected.json").string())};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error{"no expected.json"};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class TownMap : public fdi::DatabaseTest_t {
protected:
    /// Installs the product in the machine's settings, and shows the map page on it in a fresh process, in metric
    /// units, before `look` checks the page.
    static void OnThePage(const std::function<void(MapDialog_t& page)>& look)
    {
        // The closing slash lets the file names below be appended directly.
        const std::string folder = TownFolder().string() + "/";
        // The ID bytes stand low byte first: b4 18 is 0x18B4, which is 6324, the upper half of
        // TownProduct. The subkey named 1 is the product within that family, the lower half. The
        // file has to be there before the fresh process starts and looks for products.
        support::WriteFile(support::SandboxFolder() / "machine-config/Velmor/settings.conf",
                           "[Software\\Velmor\\Ostrel\\Families\\Seldwyla Test]\n"
                           "ID=hex:b418\n"
                           "IDX=text:" +
                               folder +
                               "63240000.mdx\n"
                               "MDR=text:" +
                               folder +
                               "63240000_mdr.img\n\n"
                               "[Software\\Velmor\\Ostrel\\Families\\Seldwyla Test\\1]\n"
                               "Loc=text:" +
                               folder +
                               "\n"
                               "Bmap=text:" +
                               folder +
                               "63240000.img\n"
                               "TDB=text:" +
                               folder + "63240000.tdb\n");
        support::InFreshProcess([&look] {
            mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
            OpenMapProducts();
            Document_t document;
            MapDialog_t page;
            page.Create();
            page.resize(800, 600);
            page.show();
            // Products of earlier tests may be installed, and one of them remembered.
            auto& window = page.GetMapWindow();
            if (window.GetProductSelection().GetProduct().GetProductId() != TownProduct) {
                QComboBox& combo = page.GetProductCombo();
                const int entry = combo.findText("Seldwyla Series");
                // findText gives -1 when the list has no such entry.
                ASSERT_GE(entry, 0);
                combo.setCurrentIndex(entry);
                // setCurrentIndex does not emit activated, which Qt keeps for a choice by the
                // user, so the test emits it itself.
                emit combo.activated(entry);
            }
            // A failed assertion leaves the lambda here, so look never checks a page that shows
            // another product.
            ASSERT_EQ(window.GetProductSelection().GetProduct().GetProductId(), TownProduct);
            look(page);
        });
        // Taken away again, so that later tests do not find the town installed.
        std::filesystem::remove(support::SandboxFolder() / "machine-config/Velmor/settings.conf");
    }

    /// Shows the place at the step of the metric table with that many metres.
    static void ShowAt(MapWindow_t& window, const geo::Position_t& place, double metres)
    {
        // The metres are compared exactly, so the caller must pass a value that stands in the
        // table. When none matches, the scale stays as it was and the assertion below fails before
        // the centre is moved.
        auto& scale = window.GetScale();
        const auto table = scale.GetTable();
        for (std::size_t index = 0; index < table.size(); ++index)
            if (table[index].metres == metres)
                scale.SetScaleIndex(index);
        ASSERT_EQ(table[scale.GetScaleIndex()].metres, metres);
        scale.SetCentre(place);
    }
};

// Centres the view on each expected point at four scales and looks for features at the spot where
// the projector puts it. Other features may lie there too: one of kind Point with the expected
// name, compared without regard to case, is enough.
TEST_F(TownMap, EveryPointOfInterestCanBeHoveredAndPickedWhereItStands)
{
    OnThePage([](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        for (const double metres : {20.0, 50.0, 120.0, 200.0})
            for (const auto& value : Expected()["pois"].toArray()) {
                const QJsonObject poi = value.toObject();
                const auto place = Degrees(poi["lat"].toDouble(), poi["lon"].toDouble());
                ShowAt(window, place, metres);
                const auto features = window.FindFeaturesAt(window.GetProjector().MapToScreen(place), true);
                const QString name = poi["name"].toString();
                const bool named = std::ranges::any_of(features, [&](const ::map::NrstFeature_t& feature) {
                    return feature.kind == ::map::FeatureKind_t::Point &&
                           QString::fromStdWString(feature.name).compare(name, Qt::CaseInsensitive) == 0;
                });
                EXPECT_TRUE(named) << metres << " " << name.toStdString() << ": " << features.size() << " features";
            }
    });
}

TEST_F(TownMap, AProductWithoutARememberedViewOpensWhole)
{
    // The subkey is the product key in decimal, 414449665 for 0x18B40001. It is deleted before the
    // page opens, so that no view from an earlier run is found.
    win::RegKey_t{win::ApplicationSettingsKey(), L"Products", win::RegKey_t::Access_t::Create}.DeleteSubKey(
        std::to_wstring(TownProduct));
    OnThePage([](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        const geo::Box_t view = window.GetProjector().GetMapBox();
        // These are the north-west and south-east corners of the town's area, 0.022 degrees of
        // latitude by 0.044 of longitude. A box that holds both holds the whole area.
        EXPECT_TRUE(view.Contains(Degrees(47.3200, 8.4920)) && view.Contains(Degrees(47.2980, 8.5360)));
        // A view of the whole world would hold both corners as well, so the scale step is bounded
        // too.
        EXPECT_LE(window.GetScale().GetTable()[window.GetScale().GetScaleIndex()].metres, 2000)
            << "the world, not the town";
    });
}

// The label is first shown to be filled, since otherwise its being empty after the change would
// prove nothing. The null product serves as the other map.
TEST_F(TownMap, AnotherProductTakesTheSearchResultAway)
{
    OnThePage([](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        window.ShowTextResult(L"Seldwyla", Degrees(47.309, 8.513));
        ASSERT_FALSE(window.GetFeatureLabel().IsEmpty());
        window.ChangeProduct(tdb::GetNullProduct(), {}, {});
        EXPECT_TRUE(window.GetFeatureLabel().IsEmpty()) << "a place of the town on another map";
    });
}

TEST_F(TownMap, ZoomingOutFullyShowsTheProductAndNoMore)
{
    OnThePage([](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        // Starts close in on the town, so that the wide view checked below has to come from
        // ZoomOutFully.
        ShowAt(window, Degrees(47.309, 8.513), 50);
        window.ZoomOutFully();
        const geo::Box_t view = window.GetProjector().GetMapBox();
        // The tile spans some 3.3 km by 2.5 km: the view holds it at a step of a few hundred metres, not of
        // thousands of kilometres.
        EXPECT_TRUE(view.Contains(Degrees(47.3200, 8.4920)) && view.Contains(Degrees(47.2980, 8.5360)));
        // The scale index is turned into the metres of its table step, because the limit is a
        // distance and not a position in the table.
        const auto step = window.GetScale().GetTable()[window.GetScale().GetScaleIndex()].metres;
        EXPECT_LE(step, 2000) << "the view reaches far past the product";
    });
}

} // namespace
} // namespace ko
