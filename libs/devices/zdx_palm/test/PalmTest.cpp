// Palm handhelds over the simulated vendor software.

#include "zdx_palm/Palm.h"
#include "zdx_palm/PalmFinder.h"

#include "glo/Encoding.h"
#include "glo/bin/fstream.h"
#include "glo/bin/record.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "glo/win/Folders.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "plm/HotSync.h"
#include "plm/testing/SimulatedDesktop.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "zdx/Exception.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zgb/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zdx {
namespace {

using plm::testing::SimulatedDesktop_t;

/// The machine's settings with the product line's key, or without it.
class MachineSettings_t {
public:
    // The comma operator writes the settings file first and then yields the folder's path, so the
    // file is in place before XDG_CONFIG_DIRS points at it. Without the product line the file
    // still exists, but with another key under Velmor.
    explicit MachineSettings_t(bool productLine)
        : folder_(support::MakeFolder()),
          variable_("XDG_CONFIG_DIRS",
                    (support::WriteFile(folder_ / "Velmor/settings.conf",
                                        productLine ? "[Software\\Velmor\\Tarvo]\nInstalled=dword:1\n"
                                                    : "[Software\\Velmor\\Other]\nInstalled=dword:1\n"),
                     folder_.string()))
    {
    }

private:
    // Stays declared before `variable_`: members are initialized in this order, and the variable's
    // initializer already uses the folder.
    std::filesystem::path folder_;
    support::ScopedVariable_t variable_;
};

// The unit id is above 2147483647, the largest signed 32-bit value, so a reader that parses it as
// a signed number fails the test.
constexpr std::string_view StatusWithProtocols = R"(<PdaStatus xmlns="http://velmor.example/xmlschemas/PdaStatus/v1">
<ProtocolCapabilities><Application Id="100"><Data Id="109"/></Application><Application Id="301"><Data Id="310"/><Data Id="301"/></Application><Application Id="900"/><Application Id="903"/></ProtocolCapabilities>
<ProductData><ProductId>412</ProductId><SoftwareVersion>250</SoftwareVersion><ProductDescription>Handheld</ProductDescription></ProductData>
<UnitId>3000000007</UnitId>
<DisplayName>Trail</DisplayName>
</PdaStatus>)";

// Puts a simulated desktop with two users in place of the real one and catches message boxes, so
// that a test runs without windows. Both replacements are program-wide; the destructor puts back
// what was there before.
class Palm : public ::testing::Test {
protected:
    Palm()
    {
        desktop_->rootFolder = win::ToSystemPath(win::FromSystemPath(support::MakeFolder().native()) + L"/");
        // Bo stands before Ann here, while the finder test expects Ann first, so a finder that
        // merely keeps this order fails.
        desktop_->users = {{.id = 8, .name = "Bo", .folder = "BoF"}, {.id = 7, .name = "Ann", .folder = "AnnF"}};
        previous_ = plm::SetDesktop(desktop_);
        // Answers Ok at once and keeps the text for the checks. The handler captures `this`, so it
        // must be taken out before the fixture is gone.
        box_ = win::SetMessageBoxHandler([this](const win::MessageBox_t& box) {
            texts_.push_back(box.text);
            return win::Answer_t::Ok;
        });
    }
    ~Palm() override
    {
        win::SetMessageBoxHandler(box_);
        plm::SetDesktop(previous_);
        // Holds for each test of the fixture; `desktop_` still owns the simulation after the
        // previous desktop is back.
        EXPECT_EQ(desktop_->unloadedCalls, 0);
    }

    // Gives Bo a status file and registers OMST. A test that assigns `conduits` afterwards
    // replaces the whole set and has to name OMST again.
    void WriteStatus(std::string_view status)
    {
        desktop_->conduits.insert("OMST");
        support::WriteFile(win::ToSystemPath(plm::GetPdaStatusFilePath(L"Bo")), status);
    }

    std::shared_ptr<SimulatedDesktop_t> desktop_ = std::make_shared<SimulatedDesktop_t>();
    std::shared_ptr<plm::DesktopIntf_t> previous_;
    win::MessageBoxHandler_t box_;
    std::vector<std::wstring> texts_;
    // Handed to the finder as an argument, whereas `texts_` takes what reaches the program-wide
    // handler.
    testing::RecordingMessageBox_t messageBox_;
};

TEST_F(Palm, TheFinderListsEachUserOnlyWithTheProductLinesKey)
{
    Devices_t devices;
    {
        // The inner block ends these settings before the next ones are made, so the two scoped
        // values of the variable never overlap.
        const MachineSettings_t settings{false};
        PalmDeviceFinder_t{}.Find(devices, messageBox_);
        EXPECT_TRUE(devices.empty());
    }
    const MachineSettings_t settings{true};
    PalmDeviceFinder_t{}.Find(devices, messageBox_);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->GetDescription(), L"Nimbrel (Ann)");
    EXPECT_EQ(devices[1]->GetDescription(), L"Nimbrel (Bo)");

    // The product line's key is still set here, so the missing library alone accounts for the
    // empty list.
    desktop_->missing = {plm::Library_t::InstallAide};
    // Emptied first, so that the check below speaks of this search and not of the two devices
    // found before.
    devices.clear();
    PalmDeviceFinder_t{}.Find(devices, messageBox_);
    EXPECT_TRUE(devices.empty());
}

TEST_F(Palm, ItsCapabilitiesComeFromTheStatusFileOrElseFromTheRegisteredConduits)
{
    desktop_->conduits = {"NTRK", "rgnL"};
    // No status file has been written yet, so the name falls back to the product's, and the
    // capabilities come from the two conduits alone.
    const Palm_t unread{L"Bo"};
    EXPECT_EQ(unread.GetDescription(), L"Nimbrel (Bo)");
    EXPECT_EQ(unread.GetCapabilities(), (std::set<int>{CapSendMaps, CapReceiveTracks, CapA901, CapA901D902}));

    WriteStatus(StatusWithProtocols);
    // Drops rgnL, yet CapSendMaps is still expected below: with a status file, the capability no
    // longer hangs on that conduit. OMST is named again because the assignment replaces the set.
    desktop_->conduits = {"OMST", "NTRK"};
    Palm_t read{L"Bo"};
    EXPECT_EQ(read.GetDescription(), L"Trail (Bo)");
    EXPECT_EQ(read.GetUnitId(), 3000000007u);
    const std::set<int>& capabilities = read.GetCapabilities();
    EXPECT_TRUE(capabilities.contains(CapSendMaps));
    EXPECT_FALSE(capabilities.contains(CapMapSupport));
    EXPECT_TRUE(capabilities.contains(CapUnitId));
    EXPECT_TRUE(capabilities.contains(CapSendWaypoints));
    EXPECT_TRUE(capabilities.contains(CapReceiveTracks));
    // What an unregistered conduit would bring is taken away; a registered one adds nothing.
    for (const int number : {CapA650, CapA901, CapA901D902})
        EXPECT_FALSE(capabilities.contains(number)) << number;

    // One wanted capability that concerns the storage location is enough for a panel; waypoints
    // and map support bring none.
    EXPECT_TRUE(read.HasSettingsPanel({CapSendCustomPoi}));
    EXPECT_FALSE(read.HasSettingsPanel({CapSendWaypoints, CapMapSupport}));

    // The same object returned 3000000007 above. Once the file holds no id it must throw, rather
    // than answer with the earlier value.
    WriteStatus("<PdaStatus/>");
    EXPECT_THROW(read.GetUnitId(), glo::CommunicationsError_t);
}

TEST_F(Palm, AReceiveRefusesAFileOfAnotherVersionAndTellsOfNoTracks)
{
    Palm_t palm{L"Bo"};
    // Bo has no track file in his settings yet. The user gets one message and the caller still
    // gets an exception, so an empty receive never passes for a finished one.
    EXPECT_THROW(palm.ReceiveUserDataInDialog({4}), IncompleteTransfer_t);
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_EQ(texts_[0], L"The selected device has no tracks on it.");

    const std::filesystem::path file = support::MakeFolder() / "Tracks.zgb";
    // User 8 is Bo, the one `palm` was made for. The setting is changed after `palm` was made, and
    // the receives below must pick it up.
    desktop_->FindUser(8)->settings["TrackConduit"]["FileName"] = file.string();
    // Replaces the file with a header and nothing after it. The stream is closed before the lambda
    // returns, so the receive that follows reads the complete header.
    const auto write = [&](const doc::FileHeader_t& header) {
        bin::ofstream out{win::FromSystemPath(file.native())};
        doc::WriteFileHeader(out, header);
        out.Close();
    };
    // A file of this release holds no item here, so nothing arrives; one that a newer release wrote is refused even
    // at the same versions, as are files of a later header or store version.
    write(zgb::GetStoreFileHeader());
    // Cleared before each receive, so that a count of one means exactly one message from that
    // call.
    texts_.clear();
    EXPECT_THROW(palm.ReceiveUserDataInDialog({4}), IncompleteTransfer_t);
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_EQ(texts_[0], L"The selected device has no tracks on it.");

    doc::FileHeader_t newer = zgb::GetStoreFileHeader();
    const auto release = newer.buildInfo.version;
    // The sum is computed as an int, hence the cast back to 16 bits. Only the release changes; the
    // header and store versions stay those of this program.
    newer.buildInfo.version = static_cast<std::uint16_t>(release + 1);
    write(newer);
    texts_.clear();
    // The two audiences get different texts: the exception names the file and both release
    // numbers, while the user's message speaks only of a different version.
    EXPECT_THAT([&] { palm.ReceiveUserDataInDialog({4}); },
                ::testing::ThrowsMessage<IncompleteTransfer_t>(
                    ::testing::HasSubstr("Tracks.zgb was written by release " + std::to_string(release + 1) +
                                         " of the program, newer than " + std::to_string(release))));
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_NE(texts_[0].find(L"cannot open this data because it was created for a different version"),
              std::wstring::npos);

    struct Case_t {
        std::uint16_t headerVersion;
        std::uint16_t dataVersion;
    };
    // Each case raises one number and leaves the other: 103 with 109 tests the header version, 102
    // with 110 the store version. A check that looks at only one of them fails a case.
    for (const Case_t& test : {Case_t{103, 109}, Case_t{102, 110}}) {
        doc::FileHeader_t header = zgb::GetStoreFileHeader();
        header.headerVersion = test.headerVersion;
        header.dataVersion = test.dataVersion;
        write(header);
        texts_.clear();
        EXPECT_THAT([&] { palm.ReceiveUserDataInDialog({4}); },
                    ::testing::ThrowsMessage<IncompleteTransfer_t>(
                        ::testing::HasSubstr("Tracks.zgb is of header version " + std::to_string(test.headerVersion) +
                                             " and store version " + std::to_string(test.dataVersion))));
        ASSERT_EQ(texts_.size(), 1u);
        EXPECT_NE(texts_[0].find(L"cannot open this data because it was created for a different version"),
                  std::wstring::npos);
    }
}

TEST_F(Palm, AReceiveReadsTheTrackConduitsFileAndRefusesOneWithoutAStoreHeader)
{
    const std::filesystem::path file = support::MakeFolder() / "Tracks.zgb";
    desktop_->FindUser(8)->settings["TrackConduit"]["FileName"] = file.string();
    // A stored-data file of one map, as the conduit writes it: the header, a map record and the end marker.
    bin::stringstream bytes;
    // The order of the writes is the layout of the file: header, map record, end record.
    doc::WriteFileHeader(bytes, zgb::GetStoreFileHeader());
    bin::record_t map{'L'};
    // Set before the texts are streamed in, so that the record has its code page when it takes
    // them.
    map.SetCodePage(glo::Utf8CodePage);
    map << std::uint32_t{12} << std::uint32_t{34};
    // The second text, "Trail map", is the one that must come back as the map's name; "Roads" in
    // its place would show that the fields were read out of order.
    for (const wchar_t* text : {L"Roads", L"Trail map", L""})
        map << std::wstring_view{text};
    bin::WriteRecord(bytes, map);
    bin::record_t end{'X'};
    end << std::string_view{"EndOfFile"};
    bin::WriteRecord(bytes, end);
    const glo::Bytes_t& stored = bytes.GetBytes();
    support::WriteFile(file, std::string(stored.begin(), stored.end()));
    Palm_t palm{L"Bo"};
    // A reference, not a copy, so its contents are checked before the same `palm` receives again.
    const zgb::Database_t& received = palm.ReceiveUserDataInDialog({4});
    ASSERT_EQ(received.GetMaps().size(), 1u);
    EXPECT_EQ(received.GetMaps().begin()->GetName().GetText(), L"Trail map");
    EXPECT_TRUE(texts_.empty());

    // The signature and header version, then a record of another kind where the data version belongs.
    support::WriteFile(file, std::string("QmFx\x66\x00\x02\x00\x00\x00Xyz", 13));
    // The bytes written above hold zeros, so their length of 13 is given explicitly; taken as a
    // plain C string they would end after five. The broken header must lead to the version
    // message, not to the one about no tracks.
    EXPECT_THROW(palm.ReceiveUserDataInDialog({4}), IncompleteTransfer_t);
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_NE(texts_[0].find(L"cannot open this data because it was created for a different version"),
              std::wstring::npos);
}

} // namespace
} // namespace zdx
