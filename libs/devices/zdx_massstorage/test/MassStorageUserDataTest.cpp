/*
 * Sends waypoints, routes and tracks to sandbox units and receives them back, as GPX, as ADM and
 * from fitness history files. A description built by a helper decides which formats and places a
 * unit has; the test then sends or plants files, and ReadBack or a receive shows what they hold.
 * SendUserData and ReceiveUserData work with a phased progress, while SendUserDataGpx and
 * ReceiveUserDataToStore drive a recorded dialog. Free room is set on the unit's transfer before a
 * send. Where a send fails, the tests look for the exception and, for lack of room, the message,
 * and compare the old file byte for byte where one was there.
 */
#include "glo/Exception.h"
#include "glo/win/SmartTempFile.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zdx_userdata/Workers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace zdx {
namespace {

using testing::DataType;
using testing::DescribedFile;
using testing::DescriptionOf;
using testing::TestUnit_t;

constexpr std::string_view Gpx = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view Adm = "ADM 1.1 Default";

/// ADM at the defaults of a location that names only its extension, and GPX in a folder of its own.
std::string BothForms()
{
    return DescriptionOf({DataType("GPSData", {DescribedFile(Gpx, "<Path>Velmor/GPX</Path><BaseName>Current</BaseName>"
                                                                  "<FileExtension>gpx</FileExtension>"),
                                               DescribedFile(Adm, "<FileExtension>adm</FileExtension>")})});
}

/// The GPX file Velmor/GPX/Current.gpx, and the fitness history that the unit gives as the KWX files of
/// Velmor/History.
std::string GpxAndHistory()
{
    return DescriptionOf(
        {DataType("GPSData", {DescribedFile(Gpx, "<Path>Velmor/GPX</Path><BaseName>Current</BaseName>"
                                                 "<FileExtension>gpx</FileExtension>")}),
         DataType("FitnessHistory",
                  {DescribedFile("http://velmor.example/xmlschemas/KorrimoDatabase/v2",
                                 "<Path>Velmor/History</Path><FileExtension>kwx</FileExtension>", "OutputFromUnit")})});
}

/// Copies the example history to the unit as Velmor/History/a.kwx; the history folder.
std::filesystem::path PutHistory(const TestUnit_t& unit)
{
    // The folders are made first because copy_file does not create them. It also throws when the
    // target exists, so this can be called once for a unit.
    std::filesystem::path history = unit.GetFolder() / "Velmor" / "History";
    std::filesystem::create_directories(history);
    std::filesystem::copy_file(support::SourceFolder() / "examples" / "history.kwx", history / "a.kwx");
    return history;
}

// Reads the file with every kind asked for, whatever was sent, so that a kind that should have
// been left out would show in the returned store. The caller says which format it is; the content
// is not used to find out.
zgb::Database_t ReadBack(const std::wstring& path, bool adm)
{
    zgb::Database_t store = testing::MakeStore();
    thr::Progress_t progress;
    testing::RecordingMessageBox_t messageBox;
    if (adm)
        ReadAdmFile(messageBox, progress, thr::CancelRequestedFunctor_t{}, path, MakeAllItemKinds(true), store);
    else
        ReadGpxFile(progress, path, MakeAllItemKinds(true), store);
    return store;
}

TEST(MassStorageUserData, AUnitThatTakesBothFormsGetsAnImageAtTheDefaultsAndOneWithoutRoomKeepsTheOldOne)
{
    TestUnit_t unit{BothForms()};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 4);
    testing::RecordingMessageBox_t messageBox;
    thr::PhasedProgress_t<DevicePhase_t> progress;
    const thr::CancelRequestedFunctor_t cancel;
    unit.GetDevice().SendUserData(store, MakeAllItemKinds(true), cancel, progress, messageBox);

    // The description gives ADM no folder and no base name, so Velmor and Temp come from the
    // defaults.
    const std::filesystem::path image = unit.GetFolder() / "Velmor" / "Temp.adm";
    ASSERT_TRUE(std::filesystem::is_regular_file(image));
    // The unit takes GPX as well, but this road prefers the image, so the GPX folder must not even
    // have been created. The progress dialog's road, tested further down, sends GPX to a unit of
    // the same description.
    EXPECT_FALSE(std::filesystem::exists(unit.GetFolder() / "Velmor" / "GPX"));
    EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});
    const zgb::Database_t back = ReadBack(win::FromSystemPath(image.native()), true);
    EXPECT_EQ(back.GetWaypoints().size(), 4u);
    EXPECT_EQ(back.GetRoutes().size(), 1u);
    EXPECT_EQ(back.GetTracks().size(), 1u);
    EXPECT_TRUE(messageBox.texts.empty());

    // An image sized to the room that the old one leaves cannot hold much more.
    const std::string old = support::ReadFile(image);
    zgb::Database_t more = testing::MakeStore();
    testing::FillStore(more, 400, 30000);
    // With nothing free, the room is just what the old image gives back when it is replaced. That
    // image holds 4 waypoints and the new store is filled with 400.
    unit.GetTransfer().freeBytes = 0;
    EXPECT_THROW(unit.GetDevice().SendUserData(more, MakeAllItemKinds(true), cancel, progress, messageBox),
                 glo::ExitThread_t);
    // The same message box served the first send, which said nothing, so the one text belongs to
    // the refused send.
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0],
              L"There is not enough free disk space on Ridge 60.\nPlease free up some space and try again.");
    EXPECT_EQ(support::ReadFile(image), old);
}

TEST(MassStorageUserData, AGpxUnitGetsGpxAndTooLittleRoomOrACancelLeavesItsOldFile)
{
    TestUnit_t unit{DescriptionOf({DataType(
        "GPSData",
        {DescribedFile(Gpx,
                       "<Path>Velmor/GPX</Path><BaseName>Current</BaseName><FileExtension>GPX</FileExtension>")})})};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3);
    testing::RecordingMessageBox_t messageBox;
    thr::PhasedProgress_t<DevicePhase_t> progress;
    thr::CancelRequestedFunctor_t cancel;
    unit.GetDevice().SendUserData(store, {Waypoints}, cancel, progress, messageBox);
    const std::filesystem::path file = unit.GetFolder() / "Velmor" / "GPX" / "Current.GPX";
    const zgb::Database_t back = ReadBack(win::FromSystemPath(file.native()), false);
    EXPECT_EQ(back.GetWaypoints().size(), 3u);
    // The filled store has a route too, which the kinds of this send leave out.
    EXPECT_TRUE(back.GetRoutes().empty());

    // One byte too few beside the old file, and nothing is copied; with that byte the file goes.
    const std::string old = support::ReadFile(file);
    zgb::Database_t more = testing::MakeStore();
    testing::FillStore(more, 5);
    // Writes the same store and kinds to a temporary file to learn the size of the GPX file that
    // the device will have to place. This relies on the same input giving the same number of bytes
    // each time.
    const win::SmartTempFile_t probe{L"tmp"};
    WriteGpxFile(more, {Waypoints}, probe.GetPath());
    const auto needed = std::filesystem::file_size(win::ToSystemPath(probe.GetPath()));
    // The difference below is unsigned, so a new file no larger than the old one would wrap round
    // to a huge room and the refusal could not be tested.
    ASSERT_GT(needed, old.size());
    // With an old file of 600 bytes and a new one of 900, 299 free bytes are one too few and 300
    // are just enough, since the old file's bytes count as room.
    unit.GetTransfer().freeBytes = needed - old.size() - 1;
    EXPECT_THROW(unit.GetDevice().SendUserData(more, {Waypoints}, cancel, progress, messageBox), glo::ExitThread_t);
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(support::ReadFile(file), old);
    unit.GetTransfer().freeBytes = needed - old.size();
    unit.GetDevice().SendUserData(more, {Waypoints}, cancel, progress, messageBox);
    EXPECT_EQ(ReadBack(win::FromSystemPath(file.native()), false).GetWaypoints().size(), 5u);

    const std::string last = support::ReadFile(file);
    // The request is made before the send starts and the same functor was used by the sends above,
    // so this step has to come last.
    cancel.RequestCancel();
    EXPECT_THROW(unit.GetDevice().SendUserData(store, MakeAllItemKinds(true), cancel, progress, messageBox),
                 glo::Terminate_t);
    EXPECT_EQ(support::ReadFile(file), last);
}

TEST(MassStorageUserData, TheRoadOfTheProgressDialogSendsGpxAndEndsTheDialogWhenThereIsNoRoom)
{
    TestUnit_t unit{BothForms()};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3);
    testing::RecordingProgressDlg_t dialog;
    testing::RecordingMessageBox_t messageBox;
    const thr::CancelRequestedFunctor_t cancel;
    // SendUserDataGpx writes GPX although the unit also takes ADM, which SendUserData would choose
    // for it.
    unit.GetDevice().SendUserDataGpx(store, {Waypoints, Routes}, dialog, messageBox, cancel);
    const std::filesystem::path file = unit.GetFolder() / "Velmor" / "GPX" / "Current.gpx";
    EXPECT_EQ(ReadBack(win::FromSystemPath(file.native()), false).GetRoutes().size(), 1u);
    // The dialog shows the send as a link transfer: its line, the bar, and at the end the completion with OK.
    EXPECT_EQ(dialog.Heading(), L"");
    EXPECT_EQ(dialog.title, L"Transfer Complete");
    EXPECT_EQ(dialog.Status(), L"The data was successfully sent.");
    EXPECT_TRUE(dialog.finished);
    ASSERT_FALSE(dialog.positions.empty());
    EXPECT_NE(std::ranges::find(dialog.positions, 100), dialog.positions.end());
    // finished and ended are separate marks: a completed send leaves the dialog open with its
    // result, and the send without room below ends it. The same dialog is used for both, so ended
    // has to be false here for the later check to mean anything.
    EXPECT_FALSE(dialog.ended);

    unit.GetTransfer().freeBytes = 0;
    zgb::Database_t more = testing::MakeStore();
    testing::FillStore(more, 30);
    EXPECT_THROW(unit.GetDevice().SendUserDataGpx(more, {Waypoints}, dialog, messageBox, cancel), glo::ExitThread_t);
    EXPECT_EQ(messageBox.texts.size(), 1u);
    EXPECT_TRUE(dialog.ended);
}

TEST(MassStorageUserData, TracksComeFromTheFitnessHistoryAndAFileThatIsNoHistoryIsNamed)
{
    TestUnit_t unit{GpxAndHistory()};
    // No file has been put on the unit yet, so the capabilities cannot depend on what it holds.
    ASSERT_TRUE(unit.GetDevice().HasCapability(CapReceiveTracks));
    ASSERT_TRUE(unit.GetDevice().HasCapability(CapReceiveHistory));
    const std::filesystem::path history = PutHistory(unit);
    // Well-formed XML that is no history. It must cost the user one message that names the file,
    // and not the tracks of a.kwx beside it.
    support::WriteFile(history / "b.kwx", "<not/>");

    // The pointer starts out empty, and the receive puts a store into it.
    glo::AutoPtr_t<zgb::Database_t> received;
    testing::RecordingProgressDlg_t dialog;
    testing::RecordingMessageBox_t messageBox;
    unit.GetDevice().ReceiveUserDataToStore(received, {Tracks}, dialog, messageBox, thr::CancelRequestedFunctor_t{});
    EXPECT_FALSE(received->GetTracks().empty());
    // Tracks alone were asked for, so no other kind may slip in with them.
    EXPECT_TRUE(received->GetWaypoints().empty());
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_NE(messageBox.texts[0].find(L"b.kwx"), std::wstring::npos);
    EXPECT_FALSE(dialog.ended);
}

TEST(MassStorageUserData, AFileLargerThanAnyUnitWritesIsPassedOverAndTheOthersComeIn)
{
    TestUnit_t unit{GpxAndHistory()};
    // PutHistory returns Velmor/History, so its parent is Velmor, the folder that holds both the
    // GPX and the History files.
    const std::filesystem::path folder = PutHistory(unit).parent_path();
    // Hundreds of megabytes after a start that reads as XML, sparse here so that they cost the disk nothing: they
    // were copied off the unit, or read into memory whole, and then failed the receive or were named as damaged.
    for (const std::filesystem::path& huge : {folder / "GPX" / "Current.gpx", folder / "History" / "huge.kwx"}) {
        support::WriteFile(huge, "<?xml version='1.0'?>\n<gpx>");
        // Grows the file to 314,572,800 bytes. The added part reads as zeros, so the content stops
        // being XML right after the opening tag.
        std::filesystem::resize_file(huge, std::uint64_t{300} << 20);
    }

    glo::AutoPtr_t<zgb::Database_t> received;
    testing::RecordingProgressDlg_t dialog;
    testing::RecordingMessageBox_t messageBox;
    unit.GetDevice().ReceiveUserDataToStore(received, {Waypoints, Tracks}, dialog, messageBox,
                                            thr::CancelRequestedFunctor_t{});
    EXPECT_FALSE(received->GetTracks().empty());
    // A damaged history file is named to the user, as the test above shows, but one that is too
    // large is passed over without a word.
    EXPECT_TRUE(messageBox.texts.empty());

    // The second road, which fills a store of the caller's, has to pass over the same two files.
    zgb::Database_t store = testing::MakeStore();
    thr::PhasedProgress_t<DevicePhase_t> progress;
    unit.GetDevice().ReceiveUserData(store, {Waypoints, Tracks}, thr::CancelRequestedFunctor_t{}, progress, messageBox);
    EXPECT_FALSE(store.GetTracks().empty());
    EXPECT_TRUE(messageBox.texts.empty());
}

TEST(MassStorageUserData, AUnitWithoutAPlaceOrAFormatForUserDataRefusesASend)
{
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 1);
    testing::RecordingMessageBox_t messageBox;
    thr::PhasedProgress_t<DevicePhase_t> progress;
    const thr::CancelRequestedFunctor_t cancel;
    // The description has a place for user data, but its format is neither GPX nor ADM.
    TestUnit_t none{
        DescriptionOf({DataType("GPSData", {DescribedFile("Unknown", "<FileExtension>dat</FileExtension>")})})};
    EXPECT_THROW(none.GetDevice().SendUserData(store, {Waypoints}, cancel, progress, messageBox),
                 glo::CommunicationsError_t);
    // The format is known here, but the path climbs out of the unit's folder, so it does not count
    // as a place and the send is refused.
    TestUnit_t outside{DescriptionOf(
        {DataType("GPSData", {DescribedFile(Adm, "<Path>../../elsewhere</Path><FileExtension>adm</FileExtension>",
                                            "InputToUnit")})})};
    EXPECT_THROW(outside.GetDevice().SendUserData(store, {Waypoints}, cancel, progress, messageBox),
                 glo::CommunicationsError_t);
    // Kinds without user data write nothing.
    EXPECT_NO_THROW(none.GetDevice().SendUserData(store, {Maps}, cancel, progress, messageBox));
}

TEST(MassStorageUserData, TheFormatOfUserDataIsGpxBeforeAdmAndAnyOtherIsNamed)
{
    using ::testing::ThrowsMessage;
    // Asks for the direction to the unit, so files described only as output from the unit are left
    // out. The unit exists for the length of one call, and its description file is all that is
    // used.
    const auto format = [](const std::string& description) {
        TestUnit_t unit{description};
        return ChooseGpsDataFormat(unit.GetDevice().GetDescriptionFile(), ToUnit);
    };
    constexpr std::string_view Location = "<FileExtension>dat</FileExtension>";
    // The chosen format is compared as a plain number, so a change to the numbering of the formats
    // shows up here.
    constexpr int GpxForm = 0;
    constexpr int AdmForm = 1;
    EXPECT_EQ(format(BothForms()), GpxForm);
    EXPECT_EQ(format(DescriptionOf({DataType("GPSData", {DescribedFile(Adm, Location)})})), AdmForm);
    // An unknown identifier does no harm as long as a known one follows it.
    EXPECT_EQ(
        format(DescriptionOf({DataType("GPSData", {DescribedFile("Other", Location), DescribedFile(Adm, Location)})})),
        AdmForm);
    // With no known format among several, the message names the first in the description: Other,
    // not Third.
    EXPECT_THAT(
        [&] {
            format(DescriptionOf(
                {DataType("GPSData", {DescribedFile("Other", Location), DescribedFile("Third", Location)})}));
        },
        ThrowsMessage<glo::CommunicationsError_t>(::testing::StrEq("Unknown identifer: Other")));
    // A description without any GPSData gives the same message as one whose GPSData goes only the
    // other way, as the last check shows.
    EXPECT_THAT(
        [&] { format(DescriptionOf({DataType("SupplementalMaps", {DescribedFile("IMG", Location)})})); },
        ThrowsMessage<glo::CommunicationsError_t>(::testing::StrEq("No identifier provided for GPS data transfer")));
    // Only the files of the direction count.
    EXPECT_THAT(
        [&] { format(DescriptionOf({DataType("GPSData", {DescribedFile(Gpx, Location, "OutputFromUnit")})})); },
        ThrowsMessage<glo::CommunicationsError_t>(::testing::StrEq("No identifier provided for GPS data transfer")));
}

TEST(MassStorageUserData, ReceivingFromAnEmptyUnitSaysWhatItLacks)
{
    TestUnit_t unit{BothForms()};
    glo::AutoPtr_t<zgb::Database_t> received;
    testing::RecordingProgressDlg_t dialog;
    testing::RecordingMessageBox_t messageBox;
    // Nothing was written to the unit, so neither of its two places has a file. The user gets a
    // message first, and then the receive ends with ExitThread_t.
    EXPECT_THROW(unit.GetDevice().ReceiveUserDataToStore(received, {Waypoints, Tracks}, dialog, messageBox,
                                                         thr::CancelRequestedFunctor_t{}),
                 glo::ExitThread_t);
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0], L"The selected device has no waypoints or tracks on it.");
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.title, L"Receiving From " + unit.GetDevice().GetDescription());
    EXPECT_EQ(DescribeNothingReceived({Maps}), L"The selected device has no maps on it.");
    // The wording follows the number of kinds: one stands alone, two are joined by a plain "or",
    // and a longer list has commas with "or" before the last.
    EXPECT_EQ(DescribeNothingReceived({Maps, Waypoints, Routes, Tracks}),
              L"The selected device has no maps, waypoints, routes, or tracks on it.");
}

TEST(MassStorageUserData, AReceiveReadsTheNewerOfTheTwoFilesAndGpxWhenTheyAreAsOld)
{
    TestUnit_t unit{BothForms()};
    // The numbers of waypoints mark the files: a receive that gives 3 has read the GPX file, and
    // one that gives 5 the ADM file.
    zgb::Database_t three = testing::MakeStore();
    testing::FillStore(three, 3, 0);
    zgb::Database_t five = testing::MakeStore();
    testing::FillStore(five, 5, 0);
    const std::filesystem::path gpx = unit.GetFolder() / "Velmor" / "GPX" / "Current.gpx";
    const std::filesystem::path adm = unit.GetFolder() / "Velmor" / "Temp.adm";
    // This creates Velmor as well, which the ADM file needs too, as it goes directly into that
    // folder.
    std::filesystem::create_directories(gpx.parent_path());
    WriteGpxFile(three, MakeAllItemKinds(true), win::FromSystemPath(gpx.native()));
    testing::RecordingMessageBox_t messageBox;
    WriteAdmFile(messageBox, thr::CancelRequestedFunctor_t{}, five, MakeAllItemKinds(true), L"", {},
                 win::FromSystemPath(adm.native()));

    const auto receive = [&] {
        // Each receive gets a new store, so the waypoints of an earlier one are not counted again.
        zgb::Database_t store = testing::MakeStore();
        thr::PhasedProgress_t<DevicePhase_t> progress;
        unit.GetDevice().ReceiveUserData(store, {Waypoints}, thr::CancelRequestedFunctor_t{}, progress, messageBox);
        return store.GetWaypoints().size();
    };
    const auto now = std::filesystem::file_time_type::clock::now();
    // The times are set by hand because the files were written moments apart and their own times
    // would not give a sure order. With GPX an hour older, ADM wins and gives 5.
    std::filesystem::last_write_time(gpx, now - std::chrono::hours{1});
    std::filesystem::last_write_time(adm, now);
    EXPECT_EQ(receive(), 5u);
    // Both files now carry the very same time value, which is the tie that GPX wins with 3.
    std::filesystem::last_write_time(gpx, now);
    EXPECT_EQ(receive(), 3u);
    // Without the GPX file the ADM file is read again, so the preference holds only while both are
    // there.
    std::filesystem::remove(gpx);
    EXPECT_EQ(receive(), 5u);
}

} // namespace
} // namespace zdx
