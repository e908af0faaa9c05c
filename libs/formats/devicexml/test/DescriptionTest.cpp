/*
 * Checks that device descriptions and PDA status files turn into typed elements and back into
 * equivalent XML. The tests read a text with a registry of root factories, look into the typed
 * root, and in the round trips compare the outline of what Write produced with the outline of the
 * source. Refused input is made by changing a valid sample with Replaced and handing it to
 * ParseErrorOf, where a non-empty result means that the text was rejected. The fragments passed to
 * Replaced therefore have to stay in step with the sample texts, here and in Samples.cpp.
 */
#include "devicexml/Description.h"
#include "devicexml/Extensions.h"
#include "devicexml/PdaStatus.h"
#include "devicexml/testing/Samples.h"
#include "glo/win/Path.h"

#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/UnknownWildcard.h"
#include "xml/testing/Texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using xml::testing::Outline;
using xml::testing::Read;
using xml::testing::Replaced;
using xml::testing::Write;

// Gathers the awkward cases in one valid document: a prefixed default vocabulary, a comment inside
// a text, an empty element, a foreign element after the id, and extensions both known and unknown.
// The round trip below replaces fragments of this text, so a change here has to be repeated there.
constexpr std::string_view Full = R"(<?xml version="1.0" encoding="UTF-8"?>
<d:Device xmlns:d="http://velmor.example/xmlschemas/VelmorDevice/v2" xmlns:o="urn:other">
<d:Model><d:PartNumber>006-B0123-00</d:PartNumber><d:SoftwareVersion>320</d:SoftwareVersion>
<d:Description>Unit<!-- the model --> A</d:Description>
<d:Extensions><AppPathExtension xmlns="http://velmor.example/xmlschemas/VelmorMobileAppPathExtension/v1"><Path>App/Nav.exe</Path></AppPathExtension></d:Extensions>
</d:Model>
<d:Id>123</d:Id>
<o:Serial>ABC</o:Serial>
<d:DisplayName></d:DisplayName>
<d:MassStorageMode>
<d:DataType><d:Name>GPSData</d:Name><d:File><d:Specification><d:Identifier>GPX</d:Identifier></d:Specification>
<d:Location><d:FileExtension>gpx</d:FileExtension></d:Location><d:TransferDirection>InputOutput</d:TransferDirection></d:File></d:DataType>
<d:UpdateFile><d:PartNumber>006-B0123-00</d:PartNumber><d:Version><d:Major>65535</d:Major><d:Minor>0</d:Minor></d:Version></d:UpdateFile>
</d:MassStorageMode>
<d:VelmorMode><d:Protocols><d:Application Id="1000"/><d:Application Id="1001"><d:DataType>110</d:DataType></d:Application></d:Protocols>
<d:MemoryRegion><d:Id>14</d:Id><d:IsErased>1</d:IsErased><d:IsRemoved>0</d:IsRemoved></d:MemoryRegion></d:VelmorMode>
<d:Extensions>
<DeviceExtension xmlns="http://velmor.example/xmlschemas/VelmorDeviceExtensions/v2"><Ifix>7</Ifix><PhoneNumber/><IMEI>49-015420-323751-8</IMEI>
<ActiveItem><Name>Maps</Name><Location><FileExtension>img</FileExtension></Location></ActiveItem></DeviceExtension>
<CustomMapsExtension xmlns="http://velmor.example/xmlschemas/VelmorDeviceExtensions/CustomMaps/v1"><AllowedFileType>png</AllowedFileType><AllowedFileType>jpg</AllowedFileType><AllowedFileType>png</AllowedFileType></CustomMapsExtension>
<Mystery xmlns="urn:unknown"><Inner/></Mystery>
</d:Extensions>
</d:Device>
)";

TEST(DeviceDescription, ReadsEveryPartOfAVersion2RootWhateverThePrefixesAndComments)
{
    const xml::WildcardPtr_t root = Read(std::string{Full}, devicexml::MakeAllRootFactories());
    const auto& device = root.Get<MSTOR2::Device_t>();
    // The comment splits the text into "Unit" and " A"; the reader has to join both pieces.
    EXPECT_EQ(device.model.description, L"Unit A");
    EXPECT_EQ(device.id, 123u);
    // An element that is present but empty gives an optional holding an empty string, which
    // differs from an absent element.
    ASSERT_TRUE(device.displayName);
    EXPECT_EQ(*device.displayName, L"");
    // The Serial element belongs to another namespace, so it lands in the list of foreign elements
    // and not in a named member.
    ASSERT_EQ(device.further.size(), 1u);
    EXPECT_EQ(device.massStorageMode->dataTypes.at(0).files.at(0).transferDirection, L"InputOutput");
    EXPECT_FALSE(device.massStorageMode->dataTypes.at(0).files.at(0).location.path);
    // 65535 is the largest value that the 16-bit field can hold.
    EXPECT_EQ(device.massStorageMode->updateFiles.at(0).version.major, 65535);
    // Index 1 is application 1001; application 1000 comes first and carries no data types.
    EXPECT_EQ(device.velmorMode->protocols.applications.at(1).dataTypes, std::vector<std::uint16_t>{110});
    // The sample says 1, which XML Schema accepts as a boolean just like the word true.
    EXPECT_TRUE(*device.velmorMode->memoryRegions.at(0).isErased);
    // This extension hangs on the model, not on the device, whose own extensions follow.
    EXPECT_EQ(device.model.extensions->Find<zmapx1::AppPathExtension_t>()->path, L"App/Nav.exe");
    const auto& extensions = device.extensions->elements;
    ASSERT_EQ(extensions.size(), 3u);
    EXPECT_EQ(extensions[0].Get<mstordx2::DeviceExtension_t>().imei,
              glo::Optional_t<std::wstring>{L"49-015420-323751-8"});
    // Order and repetition both survive: png appears twice because the element list is not a set.
    EXPECT_EQ(extensions[1].Get<mstorcm1::CustomMapsExtension_t>().allowedFileTypes,
              (std::vector<std::wstring>{L"png", L"jpg", L"png"}));
    // An element of a namespace without a factory does not make reading fail; it is held by a
    // placeholder type.
    EXPECT_TRUE(extensions[2].Is<xml::UnknownWildcard_t>());
}

TEST(DeviceDescription, WritesBackWhatItReadInSchemaOrderButDropsUnknownElements)
{
    const xml::WildcardPtr_t root = Read(std::string{Full}, devicexml::MakeAllRootFactories());
    // Writing from a copy shows that copying the device carries its extension elements along.
    const MSTOR2::Device_t copy = root.Get<MSTOR2::Device_t>();
    const std::string written = Write(copy);
    // The expected text is the source with each permitted difference applied: the two elements of
    // unknown namespaces vanish, booleans become words, and the comment is gone.
    std::string expected = Replaced(std::string{Full}, "<Mystery xmlns=\"urn:unknown\"><Inner/></Mystery>", "");
    expected = Replaced(expected, "<o:Serial>ABC</o:Serial>", "");
    expected = Replaced(expected, "<d:IsErased>1", "<d:IsErased>true");
    expected = Replaced(expected, "<d:IsRemoved>0", "<d:IsRemoved>false");
    expected = Replaced(expected, "Unit<!-- the model --> A", "Unit A");
    EXPECT_EQ(Outline(written), Outline(expected));
    // What was written is valid again.
    EXPECT_NO_THROW(Read(written, devicexml::MakeAllRootFactories()));
}

TEST(DeviceDescription, ValidationKeepsTheRulesOfEachVersion)
{
    const std::string twice = devicexml::testing::FitUnitDescription();
    // Renaming the third data type gives two entries called FIT_TYPE_4 and leaves the rest of the
    // document valid.
    const std::string doubled =
        Replaced(twice, "<DataType><Name>FIT_TYPE_5</Name>", "<DataType><Name>FIT_TYPE_4</Name>");
    const auto registry = devicexml::MakeAllRootFactories();
    EXPECT_NE(xml::testing::ParseErrorOf(doubled, registry), "");
    // Only the namespace changes, so the same doubled name that version 2 refuses is shown to be
    // legal in version 1.
    const std::string version1 = Replaced(doubled, "VelmorDevice/v2", "VelmorDevice/v1");
    const xml::WildcardPtr_t root = Read(version1, registry);
    // The entries are FITBinary, FIT_TYPE_4 and the renamed one, which makes index 2 the
    // duplicate.
    EXPECT_EQ(root.Get<MSTOR1::Device_t>().massStorageMode->dataTypes.at(2).name, L"FIT_TYPE_4");

    // Each pair breaks one rule: the case of a transfer direction, the case of a part number, a
    // name that must not be empty, and the order in which DisplayName has to follow Id. The
    // message names the pair that slipped through.
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"InputToUnit", "inputtounit"},
                                                          {"006-B0123-00", "006-b0123-00"},
                                                          {"<Name>FITBinary</Name>", "<Name></Name>"},
                                                          {"<Id>", "<DisplayName>x</DisplayName><Id>"}}) {
        EXPECT_NE(xml::testing::ParseErrorOf(Replaced(twice, from, to), registry), "") << from;
    }
}

TEST(DeviceDescription, Version3KeepsItsDeviceInTheExtensionOfVersion4)
{
    const xml::WildcardPtr_t root = Read(devicexml::testing::Version3Description(9), devicexml::MakeAllRootFactories());
    const auto& device = root.Get<MSTOR3::Device_t>();
    EXPECT_EQ(device.partNumber, L"006-B0456-00");
    // Find returns a pointer that can be null, so the assertion must end the test before the
    // extension is used.
    const auto* extension = device.extensions->Find<mstordx4::DeviceExtension_t>();
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->id, 9u);
    // Version 4 lists its components as texts, here "2" and "40", where versions 1 and 2 have the
    // numbers Major and Minor.
    EXPECT_EQ(extension->massStorageMode->updateFiles.at(0).version.components,
              (std::vector<std::wstring>{L"2", L"40"}));
    EXPECT_EQ(Outline(Write(device)), Outline(devicexml::testing::Version3Description(9)));
}

TEST(DeviceDescription, TheExtensionOfVersion4RefusesADataTypeNamedTwiceAndAModeMayHaveNone)
{
    const auto registry = devicexml::MakeAllRootFactories();
    const std::string version3 = devicexml::testing::Version3Description(9);
    // The fragment ends with the UpdateFile tag that it replaces, so the new data type is inserted
    // in front of the update file. An empty Specification is allowed because both of its parts are
    // optional, which leaves the repeated name GPSData as the broken rule.
    const std::string again = "<DataType><Name>GPSData</Name><File><Specification/><Location><FileExtension>gpx"
                              "</FileExtension></Location><TransferDirection>InputToUnit</TransferDirection></File>"
                              "</DataType><UpdateFile>";
    EXPECT_NE(xml::testing::ParseErrorOf(Replaced(version3, "<UpdateFile>", again), registry), "");

    std::string bare = version3;
    // Cuts from the first DataType up to, but not including, the UpdateFile. Both tags must occur
    // in the sample: without a DataType the erase would throw, and without an UpdateFile it would
    // remove everything to the end.
    bare.erase(bare.find("<DataType>"), bare.find("<UpdateFile>") - bare.find("<DataType>"));
    const xml::WildcardPtr_t root = Read(bare, registry);
    // The reference points into the tree owned by root, so root has to outlive it.
    const auto& mode = *root.Get<MSTOR3::Device_t>().extensions->Find<mstordx4::DeviceExtension_t>()->massStorageMode;
    EXPECT_TRUE(mode.dataTypes.empty());
    EXPECT_EQ(mode.updateFiles.size(), 1u);
    EXPECT_EQ(Outline(Write(root.Get<MSTOR3::Device_t>())), Outline(bare));
}

TEST(DeviceDescription, AnApplicationProtocolOrADataTypeOfOneTwiceIsRefused)
{
    const auto registry = devicexml::MakeAllRootFactories();
    // The mode goes directly behind MassStorageMode because the schema fixes the order of the
    // children.
    const auto withMode = [](const std::string& protocols) {
        return Replaced(devicexml::testing::FitUnitDescription(), "</MassStorageMode>\n",
                        "</MassStorageMode>\n<VelmorMode><Protocols>" + protocols + "</Protocols></VelmorMode>");
    };
    // Data type numbers must be unique within one application only, so 5 under both 1 and 2 is
    // valid, while application numbers must be unique among all applications of the unit.
    const struct {
        std::string protocols;
        bool valid;
    } cases[]{
        {R"(<Application Id="1"><DataType>5</DataType></Application><Application Id="2"><DataType>5</DataType></Application>)",
         true},
        {R"(<Application Id="1"/><Application Id="1"/>)", false},
        {R"(<Application Id="1"><DataType>5</DataType><DataType>5</DataType></Application>)", false},
    };
    // An empty parse error means accepted, so emptiness is compared with the expected validity.
    for (const auto& [protocols, valid] : cases)
        EXPECT_EQ(xml::testing::ParseErrorOf(withMode(protocols), registry).empty(), valid) << protocols;
}

TEST(PdaStatus, ReadsTheHandheldAndRefusesABrokenFile)
{
    constexpr std::string_view Status = R"(<PdaStatus xmlns="http://velmor.example/xmlschemas/PdaStatus/v1">
<ProtocolCapabilities><Link Id="1"/><Application Id="10"/><Application Id="100"><Data Id="110"/><Data Id="109"/></Application></ProtocolCapabilities>
<ProductData><ProductId>412</ProductId><SoftwareVersion>250</SoftwareVersion><ProductDescription>Route Planner Software Version 2.50</ProductDescription></ProductData>
<UnitId>77</UnitId>
<TawsParams><TawsPartNumber>006-D1234</TawsPartNumber><DatabaseRegion>3</DatabaseRegion></TawsParams>
</PdaStatus>)";
    const auto registry = ps1::MakeRootFactories();
    const xml::WildcardPtr_t root = Read(std::string{Status}, registry);
    const auto& status = root.Get<ps1::PdaStatus_t>();
    EXPECT_EQ(status.unitId, 77u);
    EXPECT_FALSE(status.displayName);
    EXPECT_TRUE(status.protocolCapabilities.applications.at(0).data.empty());
    // Application 100 lists 110 before 109, and the second entry shows that the order is kept.
    EXPECT_EQ(status.protocolCapabilities.applications.at(1).data.at(1).id, 109);
    EXPECT_EQ(status.tawsParams.at(0).databaseRegion, 3);
    EXPECT_EQ(Outline(Write(status)), Outline(std::string{Status}));
    EXPECT_NE(xml::testing::ParseErrorOf(Replaced(std::string{Status}, "006-D1234", "006-d1234"), registry), "");
    // In a status file a data type is a Data element with an Id attribute; the number as element
    // text is refused.
    EXPECT_NE(
        xml::testing::ParseErrorOf(Replaced(std::string{Status}, "<Data Id=\"110\"/>", "<Data>110</Data>"), registry),
        "");

    // Handheld software adds elements of its own after the unit id and after the terrain databases.
    const std::string extended =
        Replaced(Replaced(std::string{Status}, "<UnitId>77</UnitId>", "<UnitId>77</UnitId><o:Mode xmlns:o=\"urn:o\"/>"),
                 "</TawsParams>", "</TawsParams><o:Terrain xmlns:o=\"urn:o\"/><DisplayName>Nav</DisplayName>");
    const xml::WildcardPtr_t more = Read(extended, registry);
    // The two places for foreign elements have a list each, so that writing can put them back on
    // the right side of the TawsParams.
    EXPECT_EQ(more.Get<ps1::PdaStatus_t>().further.size(), 1u);
    EXPECT_EQ(more.Get<ps1::PdaStatus_t>().furtherAfterTawsParams.size(), 1u);
    EXPECT_EQ(more.Get<ps1::PdaStatus_t>().displayName.GetOr(L""), L"Nav");
}

TEST(PdaStatus, WritesBackTheElementsOfHandheldSoftwareWholeAndInTheirPlaces)
{
    // Foreign elements with attributes, nested content and repetition stand in both places, so a
    // loss of content or of order would show in the outline.
    const std::string status = R"(<PdaStatus xmlns="http://velmor.example/xmlschemas/PdaStatus/v1" xmlns:o="urn:o">
<ProtocolCapabilities><Application Id="10"/></ProtocolCapabilities>
<ProductData><ProductId>412</ProductId><SoftwareVersion>250</SoftwareVersion><ProductDescription>Nav Software</ProductDescription></ProductData>
<UnitId>77</UnitId>
<o:Mode Level="2"><o:Inner>first</o:Inner></o:Mode>
<TawsParams><TawsPartNumber>006-D1234</TawsPartNumber><DatabaseRegion>3</DatabaseRegion></TawsParams>
<TawsParams><TawsPartNumber>006-D9999</TawsPartNumber><DatabaseRegion>4</DatabaseRegion></TawsParams>
<o:Terrain><o:Inner>second</o:Inner></o:Terrain><o:Terrain/>
<DisplayName>Nav</DisplayName>
</PdaStatus>)";
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "PdaStatusRoundTrip.xml";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream{path, std::ios::binary} << status;
    ps1::PdaStatusFile_t file{win::FromFilesystemPath(path)};
    file.Read();
    // The file is gone before the status is examined, so everything compared below must already be
    // in memory.
    std::filesystem::remove(path);
    const ps1::PdaStatus_t& read = *file.GetStatus();
    EXPECT_EQ(Outline(Write(read)), Outline(status));
    // A copy is written the same way.
    const ps1::PdaStatus_t copy = read;
    EXPECT_EQ(Outline(Write(copy)), Outline(status));

    // Without terrain databases every foreign element stands after the unit id.
    const std::string plain = Replaced(Replaced(status, "<o:Mode", "<o:Terrain/><o:Mode"),
                                       "<TawsParams><TawsPartNumber>006-D1234</TawsPartNumber><DatabaseRegion>3</"
                                       "DatabaseRegion></TawsParams>\n<TawsParams><TawsPartNumber>006-D9999</"
                                       "TawsPartNumber><DatabaseRegion>4</DatabaseRegion></TawsParams>\n",
                                       "");
    // The stream is built by hand here because keeping unknown elements has to be switched on
    // before the root is read. With no TawsParams to divide them, four foreign elements stand in a
    // row: an empty Terrain, Mode, and the two original Terrains.
    xml::IStringStream_t stream{plain, ps1::MakeRootFactories()};
    stream.KeepUnknownElements();
    xml::WildcardPtr_t root;
    root.Read(stream);
    EXPECT_EQ(Outline(Write(root.Get<ps1::PdaStatus_t>())), Outline(plain));
}

} // namespace
