/*
 * Checks how installed map products are found: one test builds a bundle folder and a machine-wide
 * settings file, then follows both into the process-wide product directory. The products flow from
 * those files through the first Instance() call into the tile and folder lookups. That directory
 * is shared state, so the files, the environment variable and the null-product switch must all be
 * in place before it is first asked for. The other test checks which bundle folders are listed, in
 * what order and without repeats.
 */
#include "tdb/BundleLocations.h"
#include "tdb/InstalledProducts.h"
#include "tdb/Product.h"
#include "tdb/ProductDir.h"
#include "tdb/testing/DescriptionFile.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tdb {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path)
{
    return win::FromSystemPath(path.native());
}

TEST(ProcessDirectory, JoinsTheBundlesAndTheMappingApplication)
{
    // A bundle product in the user's folder.
    const fs::path maps{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    // The outer ID 3 and the inner ID 1 combine as 3 << 16 | 1 = 0x00030001, the id that the
    // header in a.tdb also carries.
    support::WriteFile(maps / "A.zmap/info.xml",
                       "<MapProduct xmlns=\"http://velmor.example/xmlschemas/MapProduct/v1\"><Name>Old</Name>"
                       "<DataFormat>Original</DataFormat><ID>3</ID><TYP>styles.typ</TYP><SubProduct><Name>A</Name>"
                       "<ID>1</ID><BaseMap>Base</BaseMap><TDB>a.tdb</TDB><Directory>M</Directory></SubProduct>"
                       "</MapProduct>");
    support::WriteFile(maps / "A.zmap/M/a.tdb", test::Header(0x00030001, "Bundle"));

    // A partly installed product of the mapping application, which only an administrator could have written.
    const fs::path files = support::MakeFolder();
    support::WriteFile(files / "p.tdb", test::Header(12, "Partial"));
    support::WriteFile(files / "base.img", "");
    // The tile files stay empty because the tile numbers come from the names alone.
    for (const char* tile : {"00000017.img", "42.IMG", "base.img", "7x.img", " 12.img", "0x1F.img"})
        support::WriteFile(files / "tiles" / tile, "");
    const fs::path machine = support::MakeFolder();
    support::WriteFile(machine / "Velmor/settings.conf",
                       "[Software\\Velmor\\Ostrel\\Products\\12]\nTDB=text:" + (files / "p.tdb").string() +
                           "\nBmap=text:" + (files / "base.img").string() + "\nLoc=text:" + (files / "tiles").string() +
                           "\nPartial Install=hex:01\n");
    // XDG_CONFIG_DIRS lists the machine-wide configuration folders, so the settings above read as
    // an administrator's. The variable holds only while this object lives.
    const support::ScopedVariable_t machineSettings{"XDG_CONFIG_DIRS", machine.string()};

    SetNullProductAllowed(true);
    // Find() only looks and never creates, so it gives null until Instance() has built the
    // directory, and the same object afterwards.
    EXPECT_EQ(ProductDir_t::Find(), nullptr);
    ProductDir_t& directory = ProductDir_t::Instance();
    EXPECT_EQ(ProductDir_t::Find(), &directory);
    // The three are product 12 from the settings, 0x00030001 from the bundle, and the null product
    // 0 allowed above.
    ASSERT_EQ(directory.GetProducts().size(), 3u);
    EXPECT_EQ(directory.GetProduct(12).GetName(), L"Partial");
    EXPECT_TRUE(directory.GetProduct(12).IsPartial());

    const InstalledTiles_t tiles = GetInstalledTiles(12);
    EXPECT_FALSE(tiles.complete);
    // Six files give five numbers: reading stops at the first character that is no digit, so "7x"
    // is 7, while "base" and "0x1F" both come to 0.
    EXPECT_EQ(tiles.tiles, (std::set<std::uint32_t>{0, 7, 12, 17, 42})) << "decimal, after any blanks";
    EXPECT_TRUE(GetInstalledTiles(0x00030001).complete);
    EXPECT_THROW(GetInstalledTiles(99), ProductNotFound_t);
    EXPECT_THROW(GetInstalledTiles(99), ProductNotFound_t) << "a failed lookup keeps nothing";

    // A removal is tried on a directory of the same products: the program's own one outlives this test.
    ProductDir_t same{InstalledProducts_t::Instance().GetFamilies(), InstalledProducts_t::Instance().GetProducts()};
    same.RemoveProduct(0);
    EXPECT_EQ(same.GetProducts().size(), 2u);

    const BundleLocations_t program{{.programFolder = Wide(maps)}};
    // The path is put together from the bundle folder, its Directory "M" and its BaseMap "Base".
    // The same bundle given as the user's folder is not considered, hence the throw below.
    EXPECT_EQ(program.FindBundleProductFolder(), Wide(maps / "A.zmap/M/Base/"));
    EXPECT_THROW(BundleLocations_t{{.userFolder = Wide(maps)}}.FindBundleProductFolder(), ProductNotFound_t);
}

TEST(BundleLocations, OnlyFoldersThatExistAreListedOnce)
{
    const fs::path a = support::MakeFolder();
    const fs::path b = support::MakeFolder();
    const BundleLocations_t locations{{.programFolder = Wide(a),
                                       .currentFolder = Wide(a),
                                       .userFolder = Wide(b / "missing"),
                                       .allUsersFolder = Wide(b)}};
    // Of four candidates two remain: the current folder repeats the program folder, whose kind
    // wins because it comes first, and the missing user folder is dropped.
    ASSERT_EQ(locations.GetLocations().size(), 2u);
    EXPECT_EQ(locations.GetLocations()[0].kind, BundleLocation_t::Kind_t::Program);
    EXPECT_EQ(locations.GetLocations()[1].kind, BundleLocation_t::Kind_t::AllUsers);
    EXPECT_EQ(locations.GetLocations()[1].folder, win::WithTrailingSlash(Wide(b)));

    // A folder named twice in other cases is one, in every locale.
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        // Both spellings are created so that, on a case-sensitive file system, neither is dropped
        // merely for not existing.
        fs::create_directories(a / "Imagery");
        fs::create_directories(a / "imagery");
        const BundleLocations_t twice{{.programFolder = Wide(a / "Imagery"), .currentFolder = Wide(a / "imagery")}};
        EXPECT_EQ(twice.GetLocations().size(), 1u) << locale;
    }

    const auto candidates = BundleLocations_t::GetCandidates();
    EXPECT_TRUE(candidates.userFolder.ends_with(L"Maps/"));
    EXPECT_TRUE(candidates.programFolder.ends_with(L"Maps/"));
}

} // namespace
} // namespace tdb
