/*
 * Runs the readers of all three versions through the factory. Each test composes a description,
 * writes it as the unit's file into a folder of its own and compares what the reader answers. Most
 * texts start as version 2; the other cases come from replacing pieces of them, so that a version
 * 1 file is the same text with another namespace. Version 3 has texts of its own, since its root
 * is built differently. The tests of a new display name read the unit's file back from the folder,
 * because the name shows in the file and not in the reader that wrote it.
 */
#include "zdx/readers/VelmorDeviceFile.h"

#include "devicexml/testing/Samples.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "xml/testing/Texts.h"
#include "zdx/Exception.h"
#include "zdx/Transfer.h"
#include "zdx_massstorage/VelmorMassStorage.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace zdx {
namespace {

using xml::testing::Replaced;

/// A version 2 description with one data type "Maps" whose one file is given, and the rest as told.
std::string Description(std::string_view file, std::string_view massStorageRest = "", std::string_view afterId = "")
{
    // The placeholders are filled in the order of the text, not of the parameters: what follows
    // the Id, then the file, then the rest of the mass storage mode. The update file's 3.20
    // differs from the software version 250 on purpose of the checks below, which tell by the
    // number where a version came from.
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2" xmlns:o="urn:other">
<Model><PartNumber>006-B0001-00</PartNumber><SoftwareVersion>250</SoftwareVersion><Description>D</Description></Model>
<Id>123</Id>{}
<MassStorageMode>
<DataType><Name>Maps</Name><File>{}</File></DataType>{}
<UpdateFile><PartNumber>006-B0001-00</PartNumber><Version><Major>3</Major><Minor>20</Minor></Version></UpdateFile>
</MassStorageMode>
<VelmorMode><Protocols><Application Id="100"><DataType>110</DataType></Application></Protocols>
<MemoryRegion><Id>14</Id><IsErased>1</IsErased></MemoryRegion></VelmorMode>
<Extensions><Mystery xmlns="urn:unknown"><Inner a="1"/></Mystery></Extensions>
</Device>
)",
                       afterId, file, massStorageRest);
}

// The content of one File element. The direction is seen from the unit, so the default InputToUnit
// answers to ToUnit in the calls below.
std::string FileOf(std::string_view location, std::string_view identifier = "",
                   std::string_view direction = "InputToUnit")
{
    // Without an identifier the whole element is left out, which leaves an empty Specification and
    // not an empty Identifier.
    const std::string id = identifier.empty() ? "" : fmt::format("<Identifier>{}</Identifier>", identifier);
    return fmt::format("<Specification>{}</Specification><Location>{}</Location>"
                       "<TransferDirection>{}</TransferDirection>",
                       id, location, direction);
}

// GoogleTest makes a new fixture object for each test, so each test has its own folder. Several
// calls of Open within one test share it, and files that a test puts there stay for its later
// steps.
class Reader : public ::testing::Test {
protected:
    // Writes the text as the unit's file and reads it at once, so whatever a reader refuses is
    // thrown from here.
    VelmorDeviceFilePtr_t Open(const std::string& text)
    {
        return VelmorDeviceFileFactory_t{}.Read(devicexml::testing::WriteUnit(Folder(), text));
    }

    std::wstring Folder() const { return win::FromFilesystemPath(folder_) + L"/"; }

    std::filesystem::path folder_ = support::MakeFolder();
};

TEST_F(Reader, BuildsDevicePathsOnTheUnitAndRefusesThoseThatLeaveIt)
{
    // An empty list of paths means that the reader must refuse the location.
    struct Case_t {
        std::string location;
        std::string version;
        std::vector<std::wstring> paths;
    };
    // The first two rows differ in version alone: version 2 drops surplus slashes, while version 1
    // adds its own around "/A/B/" and gets "//A/B//C.D". A missing folder and base name come from
    // the call, giving "/Velmor/Temp.img". The last four would leave the unit: by percent-encoded
    // dots, which are seen only after decoding; by "A/../../x", which goes down one folder and up
    // two; by the base name; and by the extension.
    const std::vector<Case_t> cases{
        {"<Path>/A/B/</Path><BaseName>C</BaseName><FileExtension>D</FileExtension>", "v2", {L"/A/B/C.D"}},
        {"<Path>/A/B/</Path><BaseName>C</BaseName><FileExtension>D</FileExtension>", "v1", {L"//A/B//C.D"}},
        {"<Path>My%20Maps</Path><BaseName>C</BaseName><FileExtension>img</FileExtension>", "v2", {L"/My Maps/C.img"}},
        {"<FileExtension>img</FileExtension>", "v2", {L"/Velmor/Temp.img"}},
        {"<Path>%2E%2E/x</Path><BaseName>C</BaseName><FileExtension>img</FileExtension>", "v2", {}},
        {"<Path>A/../../x</Path><BaseName>C</BaseName><FileExtension>img</FileExtension>", "v2", {}},
        {"<Path>A</Path><BaseName>..</BaseName><FileExtension>img</FileExtension>", "v2", {}},
        {"<Path>A</Path><BaseName>C</BaseName><FileExtension>img/../../x</FileExtension>", "v2", {}},
    };
    for (const Case_t& test : cases) {
        std::string text = Description(FileOf(test.location));
        if (test.version == "v1")
            text = Replaced(text, "VelmorDevice/v2", "VelmorDevice/v1");
        const auto reader = Open(text);
        // The data type is called "Maps" in the file, so asking for "maps" also shows that case
        // does not matter here.
        EXPECT_EQ(reader->GetFilePaths(L"maps", L"", L"Velmor", L"Temp", ToUnit), test.paths) << test.location;
        // The file is declared for input alone, so the other direction has no paths.
        EXPECT_TRUE(reader->GetFilePaths(L"Maps", L"", L"Velmor", L"Temp", FromUnit).empty());
    }
}

TEST_F(Reader, FindsTheFilesOfAnOpenBaseNameBelowItsFolderOnly)
{
    // There is no BaseName, which leaves the name open: any file with the extension below the
    // folder may belong to the data type.
    const auto reader = Open(
        Description(FileOf("<Path>Velmor/Activities</Path><FileExtension>fit</FileExtension>", "", "OutputFromUnit")));
    const MSDTransfer_t transfer{Folder(), L"Unit"};
    // As long as the folder holds no such file, the answer is the one path built with the default
    // base name.
    EXPECT_EQ(reader->FindFiles(L"Maps", L"", L"Velmor", L"Temp", FromUnit, transfer),
              std::vector<std::wstring>{L"/Velmor/Activities/Temp.fit"});

    // One match lies in a subfolder and has its extension in capitals; "c.fit" lies one folder too
    // high and must not be found.
    support::WriteFile(folder_ / "Velmor/Activities/2026/a.FIT", "a");
    support::WriteFile(folder_ / "Velmor/Activities/b.fit", "b");
    support::WriteFile(folder_ / "Velmor/c.fit", "c");
    auto found = reader->FindFiles(L"Maps", L"", L"Velmor", L"Temp", FromUnit, transfer);
    // The order in which files are found is not part of the check.
    std::ranges::sort(found);
    // With real files present, the path with the default name "Temp" is no longer among the
    // answers.
    EXPECT_EQ(found, (std::vector<std::wstring>{L"/Velmor/Activities/2026/a.FIT", L"/Velmor/Activities/b.fit"}));
    EXPECT_EQ(reader->GetFilePatternsFromUnit(), std::set<std::wstring>{L"Velmor/Activities/*.fit"});
}

TEST_F(Reader, ComputesTheCapabilitiesOfEachVersion)
{
    const std::string plain = Description(FileOf("<FileExtension>img</FileExtension>", "IMG-Format1"));
    const KnownFileIdentifiers_t maps{{L"SupplementalMaps", {L"IMG", L"IMG-Format1", L"IMG-Format2"}}};
    const std::string supplemental = Replaced(plain, "<Name>Maps</Name>", "<Name>supplementalmaps</Name>");
    // The data type matches the key "SupplementalMaps" in spite of its small letters. The
    // identifier then decides between the sets: "IMG-Format1" brings 0, and "IMG" brings both 0
    // and 1.
    EXPECT_EQ(Open(supplemental)->GetCapabilities(maps), (std::set<int>{0, 9, 23, 26, 27}));
    EXPECT_EQ(Open(Replaced(supplemental, "IMG-Format1", "IMG"))->GetCapabilities(maps),
              (std::set<int>{0, 1, 9, 23, 26, 27}));
    // The known identifiers are compared exactly.
    EXPECT_EQ(Open(Replaced(supplemental, "IMG-Format1", "img"))->GetCapabilities(maps),
              (std::set<int>{9, 23, 26, 27}));

    const std::string noStorage = R"(<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2">
<Model><PartNumber>006-B0001-00</PartNumber><SoftwareVersion>250</SoftwareVersion><Description>D</Description></Model>
<Id>123</Id></Device>)";
    // Without a mass storage mode, version 2 loses 26 and 27, whereas version 1 keeps 26.
    EXPECT_EQ(Open(noStorage)->GetCapabilities(maps), (std::set<int>{9, 23}));
    EXPECT_EQ(Open(Replaced(noStorage, "v2", "v1"))->GetCapabilities(maps), (std::set<int>{9, 23, 26}));
    // The file lists no update file, so the unit's own part number is answered with its software
    // version.
    EXPECT_EQ(Open(noStorage)->GetUpdateFileVersion(L"006-B0001-00"), 250);

    const std::string asr = Replaced(plain, "<Name>Maps</Name>", "<Name>ASR</Name>");
    // 44 comes from the data type's name even when no identifiers are known, but not in version 1.
    EXPECT_TRUE(Open(asr)->GetCapabilities({}).contains(44));
    EXPECT_FALSE(Open(Replaced(asr, "v2", "v1"))->GetCapabilities({}).contains(44));

    const std::string bare = R"(<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v3">
<PartNumber>006-B0001-00</PartNumber></Device>)";
    const auto version3 = Open(bare);
    // Lacking the device extension, the reader still opens the file and answers with what the root
    // alone can tell.
    EXPECT_EQ(version3->GetCapabilities(maps), std::set<int>{23});
    EXPECT_FALSE(version3->GetDisplayName());
    EXPECT_EQ(version3->GetPartNumber(), L"006-B0001-00");
    EXPECT_TRUE(version3->GetUpdateFiles().GetEntries().empty());
}

TEST_F(Reader, NamesTheUnitAndItsUpdateFiles)
{
    const std::string text =
        Description(FileOf("<FileExtension>img</FileExtension>"),
                    "<DataType><Name>Other</Name><File>" +
                        FileOf("<Path>Other</Path><FileExtension>x</FileExtension>") + "</File></DataType>");
    const auto reader = Open(text);
    // Without a DisplayName in the file, the name is put together from the model's description and
    // the Id.
    EXPECT_EQ(*reader->GetDisplayName(), L"D (Unit ID 123)");
    // Major 3 and minor 20 become 3 * 100 + 20 = 320. A part number that the file does not list
    // gets 0.
    EXPECT_EQ(reader->GetUpdateFileVersion(L"006-B0001-00"), 320);
    EXPECT_EQ(reader->GetUpdateFileVersion(L"006-B0002-00"), 0);
    EXPECT_EQ(reader->GetUpdateFiles().GetEntries().at(0).version, 320);
    EXPECT_EQ(*reader->GetDataTypePath(L"Other", L""), L"Other");

    // Gives the existing entry a path and a file name, and adds a second entry with the same part
    // number, to show which of the two counts.
    const std::string twoUpdates = Replaced(text, "</UpdateFile>",
                                            "<Path>/First/</Path><FileName>a.rgn</FileName></UpdateFile>"
                                            "<UpdateFile><PartNumber>006-B0001-00</PartNumber><Version><Major>1</Major>"
                                            "<Minor>0</Minor></Version><Path>Second</Path></UpdateFile>");
    const auto updates = Open(twoUpdates);
    // The first entry wins, and the slash at the end of its folder is not doubled.
    EXPECT_EQ(updates->GetUpdateFilePath(L"006-B0001-00", L"Velmor", L"Update.rgn"), L"/First/a.rgn");
    // The search by folder and name ignores case as well as the slashes around the folder.
    EXPECT_EQ(*updates->FindUpdateFilePartNumber(L"first", L"A.RGN"), L"006-B0001-00");
    // The location, unlike the path above, joins the parts as they stand: "/First/", a slash and
    // "a.rgn" give "/First//a.rgn".
    EXPECT_EQ(*updates->GetUpdateFileLocation(L"006-b0001-00"), L"/First//a.rgn");

    const auto version3 = Open(devicexml::testing::Version3Description(77));
    EXPECT_EQ(version3->GetUpdateFileVersion(L"006-B0456-00"), 333);
    EXPECT_EQ(version3->GetSoftwareVersion(), 0);
    EXPECT_EQ(*version3->GetDisplayName(), L"Roadster 1000 (Unit ID 77)");
    // The identifier is the GPX namespace, and the file it selects has its folder in the
    // description but takes its place on the unit from the root.
    EXPECT_EQ(version3->GetFilePaths(L"GPSData", L"http://www.topografix.com/GPX/1/1", L"Velmor", L"Temp", ToUnit),
              std::vector<std::wstring>{L"/Velmor/GPX/Current.GPX"});
    EXPECT_EQ(version3->GetCapabilities(GetKnownFileIdentifiers()), (std::set<int>{2, 3, 4, 6, 7, 8, 9, 23, 26, 27}));
}

TEST_F(Reader, ANewDisplayNameKeepsEverythingElseOfTheFile)
{
    // The foreign element after the Id is there to be kept: it belongs to another namespace, as
    // the unknown extension does.
    const std::string text = Description(FileOf("<FileExtension>img</FileExtension>"), "", "<o:Serial>S-1</o:Serial>");
    const auto reader = Open(text);
    reader->SetDisplayName(L"Ann's unit");
    // The reader keeps the answers it read when it was opened; a new name is seen by opening the
    // file again.
    EXPECT_EQ(*reader->GetDisplayName(), L"D (Unit ID 123)");

    const auto again = Open(support::ReadFile(folder_ / "Velmor/VelmorDevice.xml"));
    EXPECT_EQ(*again->GetDisplayName(), L"Ann's unit");
    const std::string written = support::ReadFile(folder_ / "Velmor/VelmorDevice.xml");
    // Just two differences are allowed: the new element, which goes in front of MassStorageMode,
    // and the boolean, which is written back as "true" where the file had "1".
    const std::string expected = Replaced(Replaced(text, "<IsErased>1", "<IsErased>true"), "<MassStorageMode>",
                                          "<DisplayName>Ann's unit</DisplayName><MassStorageMode>");
    EXPECT_EQ(xml::testing::Outline(written), xml::testing::Outline(expected));
}

TEST_F(Reader, RefusesADescriptionLargerThanAnyUnitWritesWithoutReadingIt)
{
    const std::string text = Description(FileOf("<FileExtension>img</FileExtension>"));
    // The text opens without the padding, so the refusal below is due to the size alone.
    ASSERT_NO_THROW(Open(text));
    // The comment's filling already has as many bytes as the limit, so the markup around it takes
    // the file over. The text stays well-formed.
    const std::string padded =
        Replaced(text, "<Model>", "<!--" + std::string(MaxDescriptionFileBytes, 'x') + "--><Model>");
    try {
        Open(padded);
        FAIL();
    } catch (const InvalidVelmorDeviceFile_t& error) {
        // Other refusals have the same exception type; the message tells that this one is about
        // the size.
        EXPECT_NE(error.GetMessage().find(L"larger than any unit writes"), std::wstring::npos);
    }
}

TEST_F(Reader, RefusesWhatIsNoDeviceButFallsBackOverABrokenExtension)
{
    const std::string file = FileOf("<FileExtension>img</FileExtension>");
    // Two data types of the same name: version 2 refuses the file, while version 1 accepts it and
    // returns a path from each.
    const std::string twice = Description(file, "<DataType><Name>Maps</Name><File>" + file + "</File></DataType>");
    EXPECT_THROW(Open(twice), InvalidVelmorDeviceFile_t);
    EXPECT_EQ(Open(Replaced(twice, "v2", "v1"))->GetFilePaths(L"Maps", L"", L"F", L"B", ToUnit).size(), 2u);

    // A root that is well-formed but no device is told apart from a broken file by its message.
    try {
        Open(R"(<AppPathExtension xmlns="http://velmor.example/xmlschemas/VelmorMobileAppPathExtension/v1">
<Path>a</Path></AppPathExtension>)");
        FAIL();
    } catch (const InvalidVelmorDeviceFile_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Unsupported Schema");
    }
    EXPECT_THROW(Open(""), InvalidVelmorDeviceFile_t);
    EXPECT_THROW(Open(Replaced(twice, "<Model>", "<Modell>")), InvalidVelmorDeviceFile_t);

    // "svg" is not a file type that the extension's schema allows, and the rest of the description
    // is in order.
    const std::string brokenMaps =
        Replaced(Description(file), "<Mystery xmlns=\"urn:unknown\"><Inner a=\"1\"/></Mystery>",
                 "<CustomMapsExtension xmlns=\"http://velmor.example/xmlschemas/VelmorDeviceExtensions/CustomMaps/v1\">"
                 "<AllowedFileType>svg</AllowedFileType></CustomMapsExtension>");
    const auto reader = Open(brokenMaps);
    // The device is read in spite of the broken extension, which then counts as absent.
    EXPECT_EQ(reader->GetId(), 123u);
    EXPECT_FALSE(reader->GetCustomMapsExtension());
    reader->SetDisplayName(L"Renamed");
    const std::string written = support::ReadFile(folder_ / "Velmor/VelmorDevice.xml");
    EXPECT_NE(written.find("<AllowedFileType>svg</AllowedFileType>"), std::string::npos)
        << "a new name keeps the extensions that the fallback could not read";
    EXPECT_EQ(*Open(written)->GetDisplayName(), L"Renamed");
    // With "png" the same extension is read, so the one value was what broke it.
    EXPECT_TRUE(Open(Replaced(brokenMaps, "svg", "png"))->GetCustomMapsExtension());
}

TEST_F(Reader, ADescriptionWithoutMassStorageNamesNoFiles)
{
    const std::string version2 = R"(<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2">
<Model><PartNumber>006-B0001-00</PartNumber><SoftwareVersion>250</SoftwareVersion><Description>D</Description></Model>
<Id>123</Id></Device>)";
    // Without its device extension, which an Id beyond 32 bits makes unreadable, version 3 has no mode either.
    const std::string version3 =
        Replaced(devicexml::testing::Version3Description(), "<Id>3000000003</Id>", "<Id>13000000003</Id>");
    // 3000000003 is below 4294967296 and fits into 32 bits, 13000000003 does not. Both texts must
    // open and give empty answers instead of throwing.
    for (const std::string& text : {version2, version3}) {
        const auto reader = Open(text);
        EXPECT_TRUE(reader->GetUpdateFiles().GetEntries().empty());
        EXPECT_TRUE(reader->GetUpdateFilePartNumbers().empty());
        EXPECT_TRUE(reader->GetFilePatternsFromUnit().empty());
        EXPECT_TRUE(reader->GetFileIdentifiers(L"GPSData", FromUnit).empty());
        EXPECT_TRUE(reader->GetFilePaths(L"GPSData", L"", L"Velmor/GPX", L"Current", FromUnit).empty());
    }
}

} // namespace
} // namespace zdx
