/*
 * Tests how installed map products are found, converted and loaded, using real files in fresh
 * folders and registry keys below the maker's user key. The Bundles fixture writes product folders
 * and scans them with InstalledProducts_t, some tests adding keys of the mapping application; the
 * resulting maps are what ProductDir_t opens the tile files from. Product keys hold the family id
 * in the upper 16 bits and the product id in the lower 16. Whether a null product is allowed is a
 * global setting, so each test that builds a ProductDir_t sets it first.
 */
#include "tdb/InstalledProducts.h"
#include "tdb/BundleLocations.h"
#include "tdb/ProductDir.h"
#include "tdb/info/ProductInfoFile.h"
#include "tdb/testing/DescriptionFile.h"

#include "glo/Encoding.h"
#include "glo/bin/memstream.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace tdb {
namespace {

namespace fs = std::filesystem;
using test::Header;
using test::Leaf;

// Expected paths go through the same conversion as the folder handed to the scan, so that the two
// can be compared as text.
std::wstring Wide(const fs::path& path)
{
    return win::FromSystemPath(path.native());
}

// The family names an IDX beside its MDR because Family_t refuses a map index without a search
// index. The tile file need not exist for a scan, so many tests write this document alone.
std::string InfoV2(std::string_view familyId, std::string_view directory, std::string_view tdb,
                   std::string_view productId = "1")
{
    return std::string{"<?xml version=\"1.0\"?>\n<MapProduct xmlns=\"http://velmor.example/xmlschemas/MapProduct/v2\">"
                       "<Name>Europe</Name><DataFormat>NT</DataFormat><ID>"} +
           std::string{familyId} + "</ID><Files><File id=\"IDX\">Europe.idx</File><File id=\"MDR\">mdr</File>" +
           "</Files><SubProduct><Name>E</Name><ID>" + std::string{productId} +
           "</ID><BaseMap>Base</BaseMap><Directory>" + std::string{directory} + "</Directory><Files>" +
           "<File id=\"TDB\" unit_id=\"7\">" + std::string{tdb} + "</File><File id=\"Notice\">n.txt</File>" +
           "<File id=\"NoticeUtf8\">u.txt</File></Files></SubProduct></MapProduct>";
}

// It names no MDR and so needs no IDX. The format "Original" makes the product's isNT 0, where
// InfoV2 gives 1.
std::string InfoV1(std::string_view familyId, std::string_view directory, std::string_view tdb)
{
    return std::string{"<MapProduct xmlns=\"http://velmor.example/xmlschemas/MapProduct/v1\"><Name>Old</Name>"
                       "<DataFormat>Original</DataFormat><ID>"} +
           std::string{familyId} + "</ID><SubProduct><Name>A</Name><ID>1</ID><BaseMap>Base</BaseMap><TDB>" +
           std::string{tdb} + "</TDB><Directory>" + std::string{directory} +
           "</Directory><StartupLogo>logo.bmp</StartupLogo></SubProduct></MapProduct>";
}

/// A product found in the folder `product`, with its tile file `tdb` and its base map beside them.
void ExpectProductIn(const InstalledProduct_t& record, const std::wstring& product, const std::wstring& tdb)
{
    // The folder must end in a slash, since the file names are appended to it as they stand.
    EXPECT_EQ(record.directory, product);
    EXPECT_EQ(record.tdbPath, product + tdb);
    EXPECT_EQ(record.baseMapPath, product + L"Base/");
}

/// The files that the mapping application's keys point at, in a folder of their own.
struct ApplicationFiles_t {
    fs::path folder;
    std::wstring tdb;
    std::wstring base;
};

/// A tile file of `product` and an empty base map.
ApplicationFiles_t WriteApplicationFiles(std::uint32_t product)
{
    const fs::path folder = support::MakeFolder();
    return {folder, Wide(support::WriteFile(folder / "b.tdb", Header(product, "B"))),
            Wide(support::WriteFile(folder / "base.img", ""))};
}

/// The keys of the machine, where the mapping application lists what it installed.
win::RegKey_t MachineKey()
{
    return {win::MakerUserKey(), L"Machine", win::RegKey_t::Access_t::Create};
}

/// A family key of the mapping application's, with its id as it stores it: two raw bytes, not a number.
win::RegKey_t AddFamily(const win::RegKey_t& machine, std::wstring_view name, std::uint16_t id)
{
    win::RegKey_t family{machine, L"Ostrel\\Families\\" + std::wstring{name}, win::RegKey_t::Access_t::Create};
    // The bytes are taken from memory as they lie, so on a little-endian machine id 10 is stored
    // as 0A 00.
    family.WriteRaw(L"ID", win::RegType_t::Binary, glo::ByteView_t{reinterpret_cast<const std::uint8_t*>(&id), 2});
    return family;
}

/// A bundle folder of the user's, with nothing else to scan.
struct Bundles : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no test sees the product folders of
    // another.
    fs::path folder = support::MakeFolder();

    // Each call scans afresh, which lets a test repeat the scan under another locale. Without
    // `machine` only the bundle folder supplies products.
    InstalledProducts_t Scan(const glo::Optional_t<win::RegKey_t>& machine = {}) const
    {
        return InstalledProducts_t{BundleLocations_t{{.userFolder = Wide(folder)}}, machine};
    }
};

TEST(ProductDirectory, WithNothingInstalledOnlyTheNullProduct)
{
    SetNullProductAllowed(false);
    // An empty directory is an error unless the null product may fill it; below, the same
    // arguments succeed once it is allowed.
    EXPECT_THROW((ProductDir_t{{}, {}}), NoProductsInstalled_t);
    SetNullProductAllowed(true);
    const ProductDir_t directory{{}, {}};
    ASSERT_EQ(directory.GetProducts().size(), 1u);
    EXPECT_EQ(directory.GetProducts().begin()->first, 0u);
    EXPECT_EQ(directory.GetProduct(0).GetName(), L"No Map");
    try {
        directory.GetProduct(123);
        // Reached only when the lookup did not throw.
        FAIL();
    } catch (const ProductDir_t::ProductNotFound_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Product 123 not found.\n");
    }
}

TEST_F(Bundles, AProductFolderIsFoundWhateverTheCaseOfItsPaths)
{
    // The document writes "Maps\Europe" and "Europe.tdb", while the disk has "maps/europe" and
    // "EUROPE.TDB". The record must carry the spelling of the disk, or opening the file would fail
    // on a file system that minds case.
    support::WriteFile(folder / "Eu.zmap/info_v2.xml", InfoV2("2", "Maps\\Europe", "Europe.tdb"));
    // The name is stored as single bytes in code page 1250 and must come out as the Unicode name
    // expected of this product below.
    support::WriteFile(folder / "Eu.zmap/maps/europe/EUROPE.TDB",
                       Header(0x00020001, "\xa3\xf3\x64\x9f", 400, 1250) + Leaf(1, 0, 2, 2, 1, 1));
    support::WriteFile(folder / "Eu.zmap/maps/europe/Europe.IDX", "");
    // The ending alone does not make a product folder: this plain file must add nothing and must
    // not stop the scan.
    support::WriteFile(folder / "Other.zmap", "a file, not a folder");

    const InstalledProducts_t installed = Scan();
    ASSERT_EQ(installed.GetProducts().size(), 1u);
    // 131073 is 0x00020001, which is family 2 and product 1.
    const InstalledProduct_t& record = installed.GetProducts().at(131073);
    ExpectProductIn(record, Wide(folder / "Eu.zmap/maps/europe/"), L"EUROPE.TDB");
    EXPECT_EQ(record.isNT, 1);
    // The document lists both a Notice and a NoticeUtf8, and the code page shows that the UTF-8
    // one was taken.
    EXPECT_EQ(record.notice->codePage, glo::Utf8CodePage);
    const Family_t& family = installed.GetFamilies().at(2);
    // No such folder was written: the path is resolved and given its trailing slash without being
    // looked for.
    EXPECT_EQ(*family.mdr, Wide(folder / "Eu.zmap/mdr/"));

    SetNullProductAllowed(true);
    const ProductDir_t directory{installed.GetFamilies(), installed.GetProducts()};
    EXPECT_EQ(directory.GetProduct(131073).GetName(), L"\u0141\u00f3d\u017a");
    EXPECT_EQ(directory.GetProducts().size(), 2u) << "with the null product";
}

TEST_F(Bundles, AnInvalidSecondVersionFallsBackToTheFirst)
{
    // Well-formed XML in the right namespace, but without the elements the schema asks for, so
    // validation is what turns it down.
    support::WriteFile(folder / "A.zmap/info_v2.xml", "<MapProduct xmlns=\"http://velmor.example/xmlschemas/"
                                                      "MapProduct/v2\"><Name>N</Name></MapProduct>");
    support::WriteFile(folder / "A.zmap/info.xml", InfoV1("3", "Maps", "a.tdb"));
    const InstalledProducts_t installed = Scan();
    ASSERT_EQ(installed.GetProducts().size(), 1u);
    const InstalledProduct_t& record = installed.GetProducts().at(0x00030001);
    EXPECT_EQ(record.isNT, 0);
    // The logo is resolved against the product's Directory, not against the folder of the
    // information file.
    EXPECT_EQ(record.startupLogos, std::vector<std::wstring>{Wide(folder / "A.zmap/Maps/logo.bmp")});
}

TEST_F(Bundles, AProductWithoutADirectoryLiesInItsProductFolder)
{
    // With an empty directory the file name must be used alone; joined with a slash it would
    // become "/a.tdb", an absolute path.
    support::WriteFile(folder / "A.zmap/info.xml", InfoV1("3", "", "a.tdb"));
    const InstalledProducts_t installed = Scan();
    ASSERT_EQ(installed.GetProducts().size(), 1u);
    const InstalledProduct_t& record = installed.GetProducts().at(0x00030001);
    const std::wstring product = Wide(folder / "A.zmap/");
    ExpectProductIn(record, product, L"a.tdb");
    EXPECT_EQ(record.startupLogos, std::vector<std::wstring>{product + L"logo.bmp"});
}

TEST_F(Bundles, PathsOutOfTheProductFolderAndHugeIdsLeaveTheEntryOut)
{
    // The backslashes count as separators, so this directory climbs two levels and ends outside
    // A.zmap.
    support::WriteFile(folder / "A.zmap/info_v2.xml", InfoV2("2", "..\\..\\elsewhere", "x.tdb"));
    // An absolute path is refused before it is joined to the directory; otherwise it would turn
    // into a path below Maps.
    support::WriteFile(folder / "B.zmap/info_v2.xml", InfoV2("3", "Maps", "/etc/passwd"));
    // 70000 does not fit into 16 bits; cut down it would pass as family 4464.
    support::WriteFile(folder / "C.zmap/info_v2.xml", InfoV2("70000", "Maps", "x.tdb"));
    support::WriteFile(folder / "D.zmap/info_v2.xml", InfoV2("4", "Maps", "x.tdb"));
    // Replacing zero characters at position 0 inserts the word in front, so the text is no longer
    // XML.
    support::WriteFile(folder / "E.zmap/info_v2.xml", InfoV2("5", "Maps", "x.tdb").replace(0, 0, "broken"));
    const InstalledProducts_t installed = Scan();
    // Only D.zmap is left. Families are not counted here, because AddToMaps enters a family before
    // it resolves the paths of its products.
    ASSERT_EQ(installed.GetProducts().size(), 1u);
    EXPECT_TRUE(installed.GetProducts().contains(0x00040001));
}

TEST_F(Bundles, AnIdPastSixteenBitsIsNamedForWhatItNumbers)
{
    // The second case needs a valid family id, since the family's id is checked first and would
    // otherwise be the one reported.
    for (const auto& [family, product, named] :
         {std::tuple{"70000", "1", L"family id 70000"}, std::tuple{"2", "70001", L"product id 70001"}}) {
        support::WriteFile(folder / "A.zmap/info_v2.xml", InfoV2(family, "Maps", "x.tdb", product));
        // New maps in each round, because a family that was added stays in them even when one of
        // its products throws.
        FamilyMap_t families;
        ProductMap_t products;
        try {
            ProductInfoFile_t{Wide(folder / "A.zmap")}.AddToMaps(families, products);
            ADD_FAILURE() << named;
        } catch (const BadProductInstallation_t& error) {
            // Only the part that names the id is compared, so the rest of the message may change
            // freely.
            EXPECT_NE(error.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(error.GetMessage());
        }
    }
}

TEST_F(Bundles, AFolderWithoutAReadableInformationFileIsTheSubjectOfItsFailure)
{
    fs::create_directories(folder / "\xc3\x9c.zmap");
    support::WriteFile(folder / "V.zmap/info.xml", InfoV1("3", "M", "a.tdb").replace(0, 0, "broken"));
    // One folder holds no information file, the other a damaged one; both must end in the same
    // kind of failure.
    for (const char* name : {"\xc3\x9c.zmap", "V.zmap"}) {
        try {
            // The constructor reads the file, so it throws here and AddToMaps is not needed.
            const ProductInfoFile_t file{Wide(folder / name)};
            ADD_FAILURE() << name;
        } catch (const BadProductInstallation_t& error) {
            EXPECT_EQ(error.GetSubject(), win::WithTrailingSlash(Wide(folder / name)));
            // "info_v2.xml" does not contain this text, so a match proves that the message names
            // the older file as well.
            EXPECT_NE(error.GetMessage().find(L"info.xml"), std::wstring::npos) << name;
        }
    }
}

TEST_F(Bundles, TheFirstFolderOfAFamilyWinsAndShortcutsAreFollowed)
{
    const fs::path elsewhere = support::MakeFolder();
    support::WriteFile(elsewhere / "info_v2.xml", InfoV2("8", "M", "a.tdb"));
    fs::create_directory_symlink(elsewhere, folder / "A.lnk");
    // This link leads to the document itself, not to a folder, and must not add a third product.
    fs::create_symlink(elsewhere / "info_v2.xml", folder / "B.lnk");
    support::WriteFile(folder / "B.zmap/info_v2.xml", InfoV2("7", "M", "b.tdb", "2"));
    // Product 3 has a key of its own, 0x00070003, so it is missing only because family 7 is
    // already known from B.zmap.
    support::WriteFile(folder / "C.zmap/info_v2.xml", InfoV2("7", "M", "c.tdb", "3"));

    const InstalledProducts_t installed = Scan();
    ASSERT_EQ(installed.GetProducts().size(), 2u);
    EXPECT_EQ(installed.GetProducts().at(0x00070002).tdbPath, Wide(folder / "B.zmap/M/b.tdb"));
    // The path is that of the link's target, not one below A.lnk.
    EXPECT_EQ(installed.GetProducts().at(0x00080001).tdbPath, Wide(elsewhere / "M/a.tdb"));
}

TEST_F(Bundles, BundleFamiliesHideThoseOfTheMappingApplication)
{
    support::WriteFile(folder / "A.zmap/info_v2.xml", InfoV2("2", "M", "a.tdb"));
    const auto [files, tdb, base] = WriteApplicationFiles(0x00020005);
    // Three registry entries below share this file. Its header says 0x00090001, yet Roads is
    // recorded as 0x000A0001: the key comes from the family's id and the name of the sub-key.
    const std::wstring other = Wide(support::WriteFile(files / "c.tdb", Header(0x00090001, "C")));

    const win::RegKey_t machine = MachineKey();
    // Returns the product's key so that a caller can write a further value into it, as Charts
    // does.
    const auto product = [&](std::wstring_view path, const std::wstring& file, std::uint16_t id) {
        win::RegKey_t sub{AddFamily(machine, path, id), L"1", win::RegKey_t::Access_t::Create};
        sub.WriteString(L"TDB", file);
        sub.WriteString(L"Bmap", base);
        sub.WriteString(L"Loc", Wide(files));
        return sub;
    };
    product(L"Europe", tdb, 2);
    // The value is written as a string, which is not the type the scan expects, and this costs the
    // whole family.
    product(L"Charts", other, 9).WriteString(L"Partial Install", L"yes");
    product(L"Roads", other, 10);
    // A product listed outside any family: its key is the plain number 12, and its name is made
    // from that number.
    const win::RegKey_t single{machine, L"Ostrel\\Products\\12", win::RegKey_t::Access_t::Create};
    single.WriteString(L"TDB", other);
    single.WriteString(L"Bmap", base);
    single.WriteString(L"Loc", Wide(files));

    const InstalledProducts_t installed = Scan(machine);
    // The application's Europe has the same key through its sub-key "1", so the origin tells which
    // of the two records was kept.
    EXPECT_EQ(installed.GetProducts().at(0x00020001).origin, 1);
    EXPECT_FALSE(installed.GetProducts().contains(0x00020005)) << "the bundle's family wins";
    EXPECT_FALSE(installed.GetFamilies().contains(9)) << "a value of the wrong type drops its family";
    EXPECT_EQ(installed.GetProducts().at(0x000A0001).name, L"Roads");
    EXPECT_EQ(installed.GetProducts().at(12).name, L"Product 12");
    EXPECT_EQ(installed.GetProducts().at(12).onOtherDrive, 0);
}

TEST_F(Bundles, ASecondProductOfTheSameNumberIsReadTooAndCanDropItsFamily)
{
    const auto [files, tdb, base] = WriteApplicationFiles(0x00030001);
    const win::RegKey_t machine = MachineKey();
    const win::RegKey_t family = AddFamily(machine, L"Ferries", 3);
    for (const std::wstring name : {L"1", L"1 old"}) {
        const win::RegKey_t sub{family, name, win::RegKey_t::Access_t::Create};
        sub.WriteString(L"TDB", tdb);
        sub.WriteString(L"Loc", Wide(files));
        // Only the sub-key "1" is complete. The other one lacks its base map, and that drops the
        // family together with the good product.
        if (name == L"1")
            sub.WriteString(L"Bmap", base);
    }
    const InstalledProducts_t installed = Scan(machine);
    EXPECT_FALSE(installed.GetFamilies().contains(3))
        << "the sub-key \"1 old\" names product 1 too, and has no base map";
    EXPECT_FALSE(installed.GetProducts().contains(0x00030001));
}

TEST_F(Bundles, OfTwoFamiliesOfOneIdTheSameWinsInEveryLanguage)
{
    const auto [files, tdb, base] = WriteApplicationFiles(0x00030001);
    const win::RegKey_t machine = MachineKey();
    // Turkish takes "I" for the capital of a dotless "i", which comes before "i" there.
    for (const std::wstring name : {L"Iz", L"ia"}) {
        // Ignoring case, "ia" comes before "Iz" because a precedes z. Ordering by character code
        // would put "Iz" first, as would Turkish case rules, so either would change the winner.
        const win::RegKey_t sub{AddFamily(machine, name, 3), L"1", win::RegKey_t::Access_t::Create};
        sub.WriteString(L"TDB", tdb);
        sub.WriteString(L"Bmap", base);
        sub.WriteString(L"Loc", Wide(files));
    }
    EXPECT_EQ(Scan(machine).GetFamilies().at(3).name, L"ia");
    for (const char* locale : support::OtherLocales) {
        // Lives until the end of the loop body, so the scan itself runs under this locale and not
        // only the comparison.
        const support::ScopedLocale_t local{locale};
        const InstalledProducts_t installed = Scan(machine);
        EXPECT_EQ(installed.GetFamilies().at(3).name, L"ia") << locale;
        EXPECT_EQ(installed.GetProducts().at(0x00030001).name, L"ia") << locale;
    }
}

TEST_F(Bundles, ADamagedProductIsReportedAndTheOthersLoad)
{
    const fs::path files = support::MakeFolder();
    ProductMap_t installed;
    // Stores a tile file under a key chosen by the test, so that the key and the product number in
    // the header can disagree. The directory is made from the file name to tell the error lines
    // apart.
    const auto add = [&](std::uint32_t key, const std::string& name, const std::string& bytes) {
        InstalledProduct_t record;
        record.tdbPath = Wide(support::WriteFile(files / name, bytes));
        record.directory = L"/maps/" + glo::FromUtf8(name);
        installed.emplace(key, record);
    };
    add(1, "reversed.tdb", Header(1, "R") + Leaf(11, 10, 1, 1, 0, 0) + test::Composite(10));
    // The key is 2 and the header says 3. This pair is accepted, and the product is then found
    // under 3.
    add(2, "three.tdb", Header(3, "Three"));
    // 500 is refused while 499 in "fine.tdb" is accepted, which fixes the limit between them.
    add(4, "new.tdb", Header(4, "New", 500));
    // Key 5 against header 6 is a mismatch without the exception made for 2 and 3.
    add(5, "wrong.tdb", Header(6, "Wrong"));
    add(7, "fine.tdb", Header(7, "Fine", 499));
    // An empty record has no directory, so its error line ends after the colon.
    installed.emplace(8, InstalledProduct_t{});
    test::Bytes_t oldest;
    oldest.U32(9).U16(100).Text("Unknown Roads");
    add(9, "oldest.tdb", test::Record('P', oldest));

    SetNullProductAllowed(false);
    // The constructor writes the reports, so capturing has to start before the directory is built.
    testing::internal::CaptureStderr();
    const ProductDir_t directory{{}, installed};
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Bad Product Installation: /maps/reversed.tdb\nBad Product Installation: /maps/new.tdb\n"
                      "Bad Product Installation: /maps/wrong.tdb\nBad Product Installation: \n"
                      "Bad Product Installation: /maps/oldest.tdb\n")
        << "a header of the oldest form names a product that is not known";
    // Seven records went in and five were reported. The null product is switched off and does not
    // add to the count.
    ASSERT_EQ(directory.GetProducts().size(), 2u);
    EXPECT_EQ(directory.GetProduct(3).GetName(), L"Three") << "products 2 and 3 stand for each other";
    EXPECT_EQ(directory.GetProduct(7).GetName(), L"Fine");
}

TEST(Families, AMapIndexNeedsASearchIndexAndLaneAssistAFile)
{
    EXPECT_THROW((Family_t{1, L"F", 0, L"/mdr/", {}, {}, {}}), BadProductInstallation_t);
    try {
        // Built a second time because EXPECT_THROW checks only the type, while the subject and the
        // empty message matter too.
        Family_t{1, L"F", 0, L"/mdr/", {}, {}, {}};
    } catch (const BadProductInstallation_t& failure) {
        EXPECT_EQ(failure.GetSubject(), L"F");
        EXPECT_EQ(failure.GetMessage(), L"");
    }
    // The lane assist file does not exist, and the family is still built, only without it.
    const Family_t family{1, L"F", 0, L"/mdr/", L"/x.idx", L"/x.trf", {}, L"/missing.jcv"};
    EXPECT_TRUE(family.HasSearchIndex());
    EXPECT_FALSE(family.laneAssist);
    EXPECT_EQ(Family_t{}.name, L"No Map");

    const fs::path folder = support::MakeFolder();
    const std::string typ = (folder / "s.typ").string();
    support::WriteFile(typ, "");
    test::Bytes_t cached;
    // The order is id, name, origin and then eight paths: MDR, IDX, TRF, TYP, lane assist and
    // three more. An empty text stands for an absent path.
    cached.U16(4).Text("F\xc3\xa9").I32(1).Text("/mdr/").Text("").Text("").Text(typ).Text("");
    cached.Text("").Text("").Text("");
    bin::imemstream stream{cached.bytes.data(), cached.bytes.size()};
    Family_t read;
    read.Read(stream);
    EXPECT_EQ(read.id, 4);
    EXPECT_EQ(read.name, L"F\u00e9");
    // Read accepts an MDR without an IDX, the very pair that the constructor refuses above.
    EXPECT_EQ(*read.mdr, L"/mdr/") << "without the checks of the constructor";
    EXPECT_FALSE(read.idx);
    EXPECT_EQ(*read.typ, glo::FromUtf8(typ));

    // Only the draw styles are looked for; a path that names nothing leaves them absent, and an empty one too.
    support::WriteFile(folder / "Stile \xc3\xbc.typ", "");
    struct Case_t {
        std::string typ;
        bool kept;
    };
    // The second case is a folder and is kept too: the path has to exist, but need not be a file.
    for (const Case_t& c :
         {Case_t{typ, true}, Case_t{folder.string(), true}, Case_t{(folder / "Stile \xc3\xbc.typ").string(), true},
          Case_t{(folder / "missing.typ").string(), false}, Case_t{"", false}}) {
        test::Bytes_t record;
        record.U16(4).Text("F").I32(1).Text("").Text("/x.idx").Text("/missing.trf").Text(c.typ).Text("");
        record.Text("").Text("").Text("");
        bin::imemstream input{record.bytes.data(), record.bytes.size()};
        Family_t family;
        family.Read(input);
        EXPECT_EQ(family.typ.IsPresent(), c.kept) << c.typ;
        // EXPECT_EQ does not end the test on failure, so the value is tested again before it is
        // dereferenced.
        if (c.kept && family.typ)
            EXPECT_EQ(*family.typ, glo::FromUtf8(c.typ));
        EXPECT_EQ(family.trf.GetOr(L""), L"/missing.trf") << "the other paths are taken as they stand";
    }
}

// Counts the changes and records the removed ids, so a test can tell the two notifications apart.
struct Listener_t : ProductDirListener_t {
    std::vector<std::uint32_t> removed;
    int changes = 0;
    void OnProductsChanged() override { ++changes; }
    void OnProductRemoved(const std::uint32_t& id) override { removed.push_back(id); }
};

TEST(ProductDirectory, RemovingAProductTakesItsFamilyAndTellsTheListeners)
{
    const fs::path files = support::MakeFolder();
    ProductMap_t installed;
    FamilyMap_t families;
    // Two products of one family, so that removing the first leaves one behind whose family is
    // gone.
    for (const std::uint32_t key : {0x00020001u, 0x00020002u}) {
        InstalledProduct_t record;
        record.tdbPath = Wide(support::WriteFile(files / std::to_string(key), Header(key, "P")));
        installed.emplace(key, record);
    }
    families.emplace(2, Family_t{2, L"F", 1, {}, {}, {}, {}});
    SetNullProductAllowed(true);
    ProductDir_t directory{families, installed};
    Listener_t listener;
    directory.AddListener(&listener);
    // Adding the same listener twice must not notify it twice; the single change counted below
    // proves it.
    directory.AddListener(&listener);
    EXPECT_THROW(directory.AddListener(nullptr), glo::Assert_t);

    // Removing the null product counts as a change, but it is not reported as a removed product.
    directory.RemoveProduct(0);
    EXPECT_TRUE(listener.removed.empty());
    EXPECT_EQ(listener.changes, 1);
    directory.RemoveProduct(0x00020001);
    EXPECT_EQ(listener.removed, std::vector<std::uint32_t>{0x00020001});
    // The family goes with the first of its products, even though 0x00020002 is still in the
    // directory.
    EXPECT_FALSE(directory.HasFamilyOf(0x00020002));
    // This was the last product, and the null product was removed earlier, so nothing remains to
    // fall back on.
    EXPECT_THROW(directory.RemoveProduct(0x00020002), NoProductsInstalled_t);
    // The product is gone although the call threw.
    EXPECT_TRUE(directory.GetProducts().empty());
    // The removals of 0 and 0x00020001 make two; the one that threw sent no change notification.
    EXPECT_EQ(listener.changes, 2);
}

} // namespace
} // namespace tdb
