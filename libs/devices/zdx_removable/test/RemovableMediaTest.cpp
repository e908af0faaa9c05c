/*
 * Exercises sending to, receiving from and inspecting a removable card, with a sandbox folder
 * standing in for the card's root. The fixture gives the device a transfer object and keeps a raw
 * pointer to it, so that a test can change the free space or call the transfer directly. Message
 * boxes and progress dialogs are recorded, which lets a test count the messages and compare their
 * text. User data travels as two files, userdata.adm and userdata.gpx, while maps sit in an image
 * that is itself a formatted disk. Tests of failures look at the type of the exception and often
 * at what is left on the card.
 */
#include "zdx_removable/RemovableMedia.h"
#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "dsk/File.h"
#include "dsk/FileMedia.h"
#include "dsk/Sizing.h"
#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Drives.h"
#include "zdx/testing/ProgressDialog.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_removable/RemovableMediaFinder.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zdx_userdata/Workers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zdx {
namespace {

/// Makes the card's map image anew at that path: a disk of one partition whose root holds one file.
void WriteMapImage(const std::filesystem::path& image, const wchar_t* name, std::string_view content)
{
    // On an empty card the image's folder is not there yet. A test may call this twice for one
    // path, so the earlier image is removed first; removing a file that does not exist is no
    // error.
    std::filesystem::create_directories(image.parent_path());
    std::filesystem::remove(image);
    const auto disk =
        glo::MakeSmart<dsk::Disk_t>(glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{
                                        win::FromSystemPath(image.native()), dsk::FileMedia_t::Mode_t::Create}},
                                    8, dsk::MakeGeometry(1 << 20));
    // The partition takes all the free sectors, and it is formatted before its root directory is
    // asked for a file.
    dsk::Partition_t& partition =
        disk->CreatePartition(L"MAPS", dsk::PartitionSize_t::FromSectors(disk->GetFreeSectors()));
    partition.FormatDefault();
    dsk::File_t file{name, partition.GetRootDirectory(), dsk::File_t::Mode_t::Write};
    // The length goes along with the data, so content with zero bytes in it, such as the map
    // records further down, is written whole.
    file.Write(content.data(), static_cast<std::uint32_t>(content.size()));
    // Closing comes before the flush, so that whatever the close still writes to the disk is
    // flushed to the image too.
    file.Close();
    disk->Flush();
}

// Sets up a device over a sandbox folder, with recorders for what the user is told. The tests
// change the card in two ways: through files below Folder(), and through card_.
class RemovableMedia : public ::testing::Test {
protected:
    RemovableMedia()
    {
        auto card = glo::MakeAuto<testing::RoomTransfer_t>(root_, L"Card");
        // The pointer is taken before the move, which hands the transfer over to the device. So
        // card_ only borrows it and is good for as long as device_ lives.
        card_ = card.Get();
        device_ = glo::SmartPtr_t<RemovableMedia_t>{
            new RemovableMedia_t{L"Card", glo::AutoPtr_t<MSTORTransferIntf_t>{std::move(card)}}};
    }

    // root_ ends in a slash, and appending to the resulting path with `/` adds no second one.
    std::filesystem::path Folder() const { return win::ToSystemPath(root_); }

    // The trailing slash belongs to the root: the message about too little space is compared with
    // root_ exactly as it stands here.
    std::wstring root_ = win::FromSystemPath(support::MakeFolder().native()) + L"/";
    testing::RoomTransfer_t* card_;
    glo::SmartPtr_t<RemovableMedia_t> device_;
    testing::RecordingMessageBox_t messageBox_;
    // Outlives the calls it is passed to, so a test can ask afterwards which phase a transfer
    // ended in.
    thr::PhasedProgress_t<DevicePhase_t> progress_;
    thr::CancelRequestedFunctor_t cancel_;
};

// Reads both files back with their own readers after a full send, repeats the send with routes
// alone, and then sets the file times to see which file a receive takes.
TEST_F(RemovableMedia, ASendWritesBothFormsThatReadBackTheSameItems)
{
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 5);
    device_->SendUserData(store, MakeAllItemKinds(true), cancel_, progress_, messageBox_);
    const std::filesystem::path adm = Folder() / "velmor" / "userdata" / "userdata.adm";
    const std::filesystem::path gpx = Folder() / "velmor" / "GPX" / "userdata.gpx";
    // The two readers take different parameters, so the flag picks the reader as well as the path.
    // A new store in each pass keeps the items of one form from counting for the other.
    for (const bool isAdm : {true, false}) {
        zgb::Database_t back = testing::MakeStore();
        thr::Progress_t progress;
        const std::wstring path = win::FromSystemPath((isAdm ? adm : gpx).native());
        if (isAdm)
            ReadAdmFile(messageBox_, progress, cancel_, path, MakeAllItemKinds(true), back);
        else
            ReadGpxFile(progress, path, MakeAllItemKinds(true), back);
        EXPECT_EQ(back.GetWaypoints().size(), 5u) << isAdm;
        EXPECT_EQ(back.GetRoutes().size(), 1u) << isAdm;
        EXPECT_EQ(back.GetTracks().size(), 1u) << isAdm;
    }
    EXPECT_EQ(progress_.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

    // Routes alone keep the waypoints that they use.
    device_->SendUserData(store, {Routes}, cancel_, progress_, messageBox_);
    zgb::Database_t routes = testing::MakeStore();
    thr::Progress_t progress;
    // Asks for all kinds although routes alone were sent: that the tracks are missing must come
    // from the file, not from a filter in the reader.
    ReadGpxFile(progress, win::FromSystemPath(gpx.native()), MakeAllItemKinds(true), routes);
    // The route uses three of the five waypoints; the other two are left out.
    EXPECT_EQ(routes.GetWaypoints().size(), 3u);
    EXPECT_TRUE(routes.GetTracks().empty());

    // The newer file is read back; GPX when they are as old.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Both files get the very same time value, because the send wrote them at moments that may
    // differ. This makes the tie certain.
    std::filesystem::last_write_time(adm, now);
    std::filesystem::last_write_time(gpx, now);
    EXPECT_EQ(device_->ChooseUserDataFile(), UserDataGpxPath);
    // GPX is now five minutes older, so the choice turns to the ADM file.
    std::filesystem::last_write_time(gpx, now - std::chrono::minutes{5});
    EXPECT_EQ(device_->ChooseUserDataFile(), UserDataAdmPath);
    // This receive reads the ADM file, which the second send has replaced too: three waypoints and
    // the route come back, not the five of the first send.
    zgb::Database_t received = testing::MakeStore();
    device_->ReceiveUserData(received, MakeAllItemKinds(true), cancel_, progress_, messageBox_);
    EXPECT_EQ(received.GetWaypoints().size(), 3u);
    EXPECT_EQ(received.GetRoutes().size(), 1u);
}

TEST_F(RemovableMedia, AFileOneByteLargerThanTheRoomIsRefusedAndTheOldOneKept)
{
    // A file exactly as large as the room fits, and one byte more does not. An empty room means
    // that the space is not known, and this counts as enough.
    EXPECT_TRUE(HasRoomFor(1000u, 1000));
    EXPECT_FALSE(HasRoomFor(1000u, 1001));
    EXPECT_TRUE(HasRoomFor({}, 1001));
    EXPECT_TRUE(HasRoomFor(0x100000000ULL, 0x100000001ULL));

    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 5);
    // Writing the same waypoints to a scratch file first tells how many bytes the GPX file will
    // take, so the room can be set to the byte.
    const win::SmartTempFile_t probe{L"gpx"};
    WriteGpxFile(store, {Waypoints}, probe.GetPath());
    const auto size = std::filesystem::file_size(win::ToSystemPath(probe.GetPath()));
    const std::filesystem::path gpx = Folder() / "velmor" / "GPX" / "userdata.gpx";
    support::WriteFile(gpx, "old");

    // The 3 bytes of the old file count as room, since the new file replaces it. For a file of
    // 1000 bytes, 996 free bytes and these 3 make 999, one too few; the later send with 997 free
    // bytes has exactly 1000 and goes through.
    card_->freeBytes = size - 1 - 3;
    EXPECT_THROW(device_->SendUserDataFile(store, {Waypoints}, cancel_, progress_, messageBox_, UserDataGpxPath),
                 glo::ExitThread_t);
    // An assertion that ends the test, because the next check indexes the first text and would
    // read past an empty list.
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0],
              L"There is not enough free disk space on " + root_ + L".\nPlease free up some space and try again.");
    EXPECT_EQ(support::ReadFile(gpx), "old");

    card_->freeBytes = size - 3;
    device_->SendUserDataFile(store, {Waypoints}, cancel_, progress_, messageBox_, UserDataGpxPath);
    EXPECT_EQ(std::filesystem::file_size(gpx), size);
}

TEST_F(RemovableMedia, ACardPulledOutIsAskedForAgainAndNothingLandsWhereItWas)
{
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2);
    // Removing the root folder plays the card being pulled out.
    std::filesystem::remove_all(Folder());
    EXPECT_THROW(device_->SendUserDataFile(store, {Waypoints}, cancel_, progress_, messageBox_, UserDataGpxPath),
                 glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_TRUE(messageBox_.texts[0].starts_with(L"There was a problem communicating with the removable media.\n\n"
                                                 L"Please ensure that the removable media is inserted correctly."));
    // The send must not create the missing folders of its target path: that would bring the root
    // back as an ordinary folder and put the data there instead of on a card.
    EXPECT_FALSE(std::filesystem::exists(Folder()));
}

// Covers the send with a dialog and the one without, since both must stop with a single message
// before anything is made on the card.
TEST_F(RemovableMedia, ACardWhoseFreeSpaceCannotBeReadIsToldOfAndGetsNoUserData)
{
    /// A card that mounts but cannot say how much room it has.
    struct Card_t : testing::RoomTransfer_t {
        using RoomTransfer_t::RoomTransfer_t;
        // Throws rather than returning an empty value. Empty would mean an unknown size, which
        // HasRoomFor lets pass, whereas this failure has to stop the send.
        glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring&) const override
        {
            throw MSTORTroubleCommunicating_t{L"The card's file system cannot be asked"};
        }
    };
    // The fixture's device has a card that can report its space, so this test makes its own. It
    // uses the same root, so Folder() still names the right place.
    const glo::SmartPtr_t<RemovableMedia_t> device{
        new RemovableMedia_t{L"Card", glo::AutoPtr_t<MSTORTransferIntf_t>{glo::MakeAuto<Card_t>(root_, L"Card")}}};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3);
    const win::Event_t abort{win::Event_t::Reset_t::Manual};
    for (const bool withDialog : {false, true}) {
        SCOPED_TRACE(withDialog);
        // The message box is shared by both passes; without clearing it the second pass would
        // count two texts.
        messageBox_.texts.clear();
        testing::RecordingProgressDlg_t dialog;
        if (withDialog)
            EXPECT_THROW(device->SendUserDataWithProgressDialog(store, {Waypoints}, dialog, messageBox_, abort),
                         glo::ExitThread_t);
        else
            EXPECT_THROW(device->SendUserDataFile(store, {Waypoints}, cancel_, progress_, messageBox_, UserDataGpxPath),
                         glo::ExitThread_t);
        ASSERT_EQ(messageBox_.texts.size(), 1u);
        EXPECT_TRUE(messageBox_.texts[0].starts_with(L"There was a problem communicating with the removable media."));
        // In the pass without a dialog nothing touches this object, so it must still say that it
        // has not ended.
        EXPECT_EQ(dialog.ended, withDialog);
        // Not even the folder exists, so the question about space comes before the first change to
        // the card.
        EXPECT_FALSE(std::filesystem::exists(Folder() / "velmor"));
    }
}

// Calls the copy itself, with a cancel that is already requested when it begins, and then looks at
// both the old file and its folder.
TEST_F(RemovableMedia, ACancelledCopyLeavesTheCardsFileWhole)
{
    support::WriteFile(Folder() / "velmor" / "userdata" / "userdata.adm", "old image");
    // 5 << 19 is 2,621,440 bytes, so the source is far larger than the file it would replace.
    const std::filesystem::path big = support::WriteFile(support::MakeFolder() / "big.adm", std::string(5 << 19, 'b'));
    fil::File_t source{win::FromSystemPath(big.native())};
    cancel_.RequestCancel();
    EXPECT_THROW(CopyToRemovableMedia(source, *card_, UserDataAdmPath, progress_, cancel_), glo::Terminate_t);
    EXPECT_EQ(support::ReadFile(Folder() / "velmor" / "userdata" / "userdata.adm"), "old image");
    // One entry means that the old file stands alone: no partly written file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{Folder() / "velmor" / "userdata"},
                            std::filesystem::directory_iterator{}),
              1);
}

// The message is put together from the kinds that were asked for, here waypoints and tracks, and
// the dialog must be ended although the receive leaves by an exception.
TEST_F(RemovableMedia, ReceivingFromAnEmptyCardEndsTheDialogWithWhatItLacks)
{
    testing::RecordingProgressDlg_t dialog;
    const win::Event_t abort{win::Event_t::Reset_t::Manual};
    EXPECT_THROW(device_->ReceiveUserDataWithProgressDialog({Waypoints, Tracks}, dialog, messageBox_, abort),
                 glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"The selected device has no waypoints or tracks on it.");
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.title, L"Receiving From Card");
}

TEST_F(RemovableMedia, ASendWithAProgressDialogWritesBothFormsWhileItSaysThatItTransfersUserData)
{
    /// Keeps every text of the line that names the phase, not only the last.
    struct Dialog_t : testing::RecordingProgressDlg_t {
        void SetControlText(std::string_view control, const std::wstring& text) override
        {
            // The base class still gets each text, because Detail() and Status() are asked of the
            // same dialog later. Empty heading texts are not recorded, as clearing the line starts
            // no phase.
            RecordingProgressDlg_t::SetControlText(control, text);
            if (control == tui::controls::Heading && !text.empty())
                phases.push_back(text);
        }
        std::vector<std::wstring> phases;
    } dialog;
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3);
    const win::Event_t abort{win::Event_t::Reset_t::Manual};
    device_->SendUserDataWithProgressDialog(store, {Waypoints, Routes, Tracks}, dialog, messageBox_, abort);
    EXPECT_TRUE(messageBox_.texts.empty());
    EXPECT_TRUE(std::filesystem::exists(Folder() / "velmor" / "userdata" / "userdata.adm"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "velmor" / "GPX" / "userdata.gpx"));
    // Exactly one entry: the two files are written under a single heading, which is not set again
    // for the second one.
    EXPECT_THAT(dialog.phases, ::testing::ElementsAre(L"Transferring user data..."));
    EXPECT_EQ(dialog.Detail(), L"");
    EXPECT_EQ(dialog.title, L"Transfer Complete");
    EXPECT_EQ(dialog.Status(), L"The data was successfully sent.");
    EXPECT_TRUE(dialog.finished);
}

// Goes through the states of the image's place in turn: no image, a damaged one, and one that
// needs the user's consent. The later steps build on the files that the earlier ones left.
TEST_F(RemovableMedia, MapsAreListedAndAnImageThatCameWithTheCardIsReplacedOnlyAfterTwoYeses)
{
    EXPECT_EQ(device_->GetCapabilities().size(), 18u);
    // With no image on the card there is nothing to lose, so maps may be sent without a question.
    EXPECT_TRUE(device_->ListMapImages().empty());
    EXPECT_TRUE(device_->CanSendMaps(messageBox_));
    EXPECT_TRUE(messageBox_.texts.empty());

    // Two different folders and an ending in capitals: both images have to be listed. The folder
    // is spelled Velmor here and velmor in other tests, and the device has to find an image under
    // either spelling.
    support::WriteFile(Folder() / "Velmor" / "a.img", "a");
    support::WriteFile(Folder() / "Map" / "b.IMG", "b");
    EXPECT_EQ(device_->ListMapImages().size(), 2u);

    // A damaged image goes without a question.
    const std::filesystem::path image = Folder() / "Velmor" / "zmapsupp.img";
    support::WriteFile(image, "not an image");
    EXPECT_TRUE(device_->CanSendMaps(messageBox_));
    EXPECT_TRUE(messageBox_.texts.empty());

    {
        // Built here and not with WriteMapImage, because CreatePartition gets an additional
        // `false` and the root holds no file. The block gives up its hold on the disk before the
        // device reads the image.
        std::filesystem::remove(image);
        const auto disk =
            glo::MakeSmart<dsk::Disk_t>(glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{
                                            win::FromSystemPath(image.native()), dsk::FileMedia_t::Mode_t::Create}},
                                        8, dsk::MakeGeometry(1 << 20));
        disk->CreatePartition(L"MAPS", dsk::PartitionSize_t::FromSectors(disk->GetFreeSectors()), false)
            .FormatDefault();
        disk->Flush();
    }
    // The answers are given in this order: yes to the first question, no to the caution that
    // follows. One no is enough to refuse.
    messageBox_.answers = {win::Answer_t::Yes, win::Answer_t::No};
    EXPECT_FALSE(device_->CanSendMaps(messageBox_));
    ASSERT_EQ(messageBox_.texts.size(), 2u);
    EXPECT_TRUE(messageBox_.texts[0].starts_with(L"You are about to erase map data"));
    EXPECT_TRUE(messageBox_.texts[1].starts_with(L"CAUTION"));
    // Cleared so that the next count is that of the second attempt alone, where a no to the first
    // question means that the caution is not shown.
    messageBox_.texts.clear();
    messageBox_.answers = {win::Answer_t::No};
    EXPECT_FALSE(device_->CanSendMaps(messageBox_));
    EXPECT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_TRUE(device_->CanSendMaps(messageBox_));

    card_->freeBytes = 500;
    // The present image counts as room because new maps replace it: 500 free bytes and an image of
    // 2000 bytes would give 2500.
    EXPECT_EQ(device_->GetMapCapacity(), 500u + std::filesystem::file_size(image));
}

TEST_F(RemovableMedia, AMapImageThatCannotBeReadStopsTheTransferAsAFailedCard)
{
    // Whether it came with the card cannot be told, so it is not overwritten without the questions. A FIFO in the
    // image's place is no directory, yet the reader refuses it as it refuses a file that it may not open, and for
    // every user: the superuser, who opens any file, too.
    const std::filesystem::path image = Folder() / "velmor" / "zmapsupp.img";
    std::filesystem::create_directories(image.parent_path());
    // Ends the test on failure: without the FIFO there would be no image at all, and a send would
    // meet no obstacle.
    ASSERT_EQ(::mkfifo(image.c_str(), 0600), 0);
    zgb::Database_t store = testing::MakeStore();
    const RemovableMediaXferArgs_t args{&store, ToUnit, {Maps}, root_};
    // SendToCard is given the root and not the fixture's device, so what is set on card_ has no
    // part in this.
    EXPECT_THROW(SendToCard(args, messageBox_, cancel_, progress_), RemovableMediaDeviceError_t);
    // Nor can its maps be received: the card is told of as a card, not as a unit.
    const RemovableMediaXferArgs_t receive{&store, FromUnit, {Maps}, root_};
    EXPECT_THROW(ReceiveFromCard(receive, messageBox_, cancel_, progress_), RemovableMediaDeviceError_t);
    // Neither attempt has removed or replaced what stood in the image's place.
    EXPECT_TRUE(std::filesystem::is_fifo(image));
}

/// Leaves this process without a folder for its scratch files while it lives: where they would go, a file stands.
class NoScratchFolder_t {
public:
    NoScratchFolder_t()
    {
        // The folder is moved, not deleted, so its content survives. With a plain file under its
        // name, creating anything below that path fails, for the superuser as well.
        std::filesystem::rename(folder_, aside_);
        support::WriteFile(folder_, "");
    }
    NoScratchFolder_t(const NoScratchFolder_t&) = delete;
    NoScratchFolder_t& operator=(const NoScratchFolder_t&) = delete;
    ~NoScratchFolder_t()
    {
        // The file has to go first, since a folder cannot be renamed onto a file.
        std::filesystem::remove(folder_);
        std::filesystem::rename(aside_, folder_);
    }

private:
    // Both paths are worked out before the constructor's body runs, thus before the folder is
    // moved. The move is a rename, which needs both places on one file system.
    std::filesystem::path folder_ =
        std::filesystem::path{win::ToSystemPath(win::GetApplicationTempDirectory())}.parent_path();
    std::filesystem::path aside_ = support::MakeFolder() / "aside";
};

TEST_F(RemovableMedia, AFailureOfTheComputerIsNoFailureOfTheCardWhenSendingButIsWhileReadingTheCardsFile)
{
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2);
    // Puts a file on the card while scratch files still work; the receive at the end needs it to
    // get as far as copying.
    SendToCard({&store, ToUnit, {Waypoints}, root_}, messageBox_, cancel_, progress_);
    ASSERT_TRUE(std::filesystem::exists(Folder() / "velmor" / "GPX" / "userdata.gpx"));

    // From here to the end of the test no scratch file can be made.
    const NoScratchFolder_t noScratch;
    // Names the side that a failure is blamed on. The card's error is caught first, so it would
    // count as the card's even if it were a kind of win::Error_t; other exceptions pass through
    // and fail the test.
    const auto failureOf = [](const auto& run) -> std::string {
        try {
            run();
        } catch (const RemovableMediaDeviceError_t&) {
            return "card";
        } catch (const win::Error_t&) {
            return "computer";
        }
        return "none";
    };
    // The user data to send is written on the computer first: the card has not been touched.
    EXPECT_EQ(failureOf([&] {
                  SendToCard({&store, ToUnit, {Waypoints}, root_}, messageBox_, cancel_, progress_);
              }),
              "computer");
    // What is read off the card goes through a copy of its file, whose failure is one of reading the card.
    EXPECT_EQ(failureOf([&] {
                  ReceiveFromCard({&store, FromUnit, {Waypoints}, root_}, messageBox_, cancel_, progress_);
              }),
              "card");
}

// Three images are tried: one with the name in capitals, one with it in small letters, and one
// that is no disk. They give the content, nothing at all, and an exception that names the image.
TEST_F(RemovableMedia, TheMapSetFileComesOutOfAMapImageByItsExactName)
{
    const std::filesystem::path image = Folder() / "velmor" / "zmapsupp.img";
    const win::SmartTempFile_t local{L"opk"};
    const thr::CancelRequestedFunctor_t cancel;
    WriteMapImage(image, L"OSTRELPK.OPK", "map set");
    card_->ExtractMapSetFile(win::FromSystemPath(image.native()), local.GetPath(), cancel);
    EXPECT_EQ(support::ReadFile(win::ToSystemPath(local.GetPath())), "map set");

    // The result of the first extraction must go, or it would look as if the second had written a
    // file. A name that differs in case alone is not taken, and that is no error.
    std::filesystem::remove(win::ToSystemPath(local.GetPath()));
    WriteMapImage(image, L"ostrelpk.opk", "map set");
    card_->ExtractMapSetFile(win::FromSystemPath(image.native()), local.GetPath(), cancel);
    EXPECT_FALSE(std::filesystem::exists(win::ToSystemPath(local.GetPath())));

    support::WriteFile(image, std::string(4096, 'x'));
    EXPECT_THAT(
        [&] { card_->ExtractMapSetFile(win::FromSystemPath(image.native()), local.GetPath(), cancel); },
        ::testing::Throws<MSTORBadStream_t>(::testing::Property(
            &MSTORBadStream_t::GetMessage, ::testing::HasSubstr(L"The map image " + win::FromFilesystemPath(image)))));
}

// The first receive fills the store with two maps; the second uses the same store and an image
// whose record is cut short.
TEST_F(RemovableMedia, AReceiveReadsTheMapsOfTheCardsImageAndSaysSoWhenItHasNone)
{
    // Builds one record: the letter L, the payload's length in two bytes, low byte first, then the
    // payload. For map 1, "North", the payload has 8 + 7 + 6 + 5 + 8 = 34 bytes, each text counted
    // with its closing zero, so the length bytes are 0x22 and 0x00. Two bytes allow at most
    // 65,535.
    const auto record = [](std::uint32_t map, const std::string& name) {
        std::string payload;
        // Writes the low byte first: 1234, which is 0x4D2, becomes D2 04 00 00.
        const auto u32 = [&](std::uint32_t value) {
            for (int shift = 0; shift < 32; shift += 8)
                payload += static_cast<char>(value >> shift);
        };
        u32(1234);
        u32(map);
        for (const std::string& text : {std::string{"Region"}, name, std::string{"2026"}})
            payload += text + '\0';
        u32(7);
        u32(0);
        return std::string{"L"} + static_cast<char>(payload.size()) + static_cast<char>(payload.size() >> 8) + payload;
    };
    const std::filesystem::path image = Folder() / "velmor" / "zmapsupp.img";
    zgb::Database_t store = testing::MakeStore();
    RemovableMediaXferArgs_t args{&store, FromUnit, {Maps}, root_};
    WriteMapImage(image, L"OSTRELPK.OPK", record(1, "North") + record(2, "South"));
    ReceiveFromCard(args, messageBox_, cancel_, progress_);
    EXPECT_EQ(store.GetMaps().size(), 2u);
    EXPECT_TRUE(messageBox_.texts.empty());

    // The record ends after the first of its two length bytes, so no map can be read from it.
    WriteMapImage(image, L"OSTRELPK.OPK", "L\x40");
    EXPECT_THROW(ReceiveFromCard(args, messageBox_, cancel_, progress_), glo::ExitThread_t);
    // The two maps of the first receive are gone too; a receive that finds none does not leave the
    // old ones standing.
    EXPECT_TRUE(store.GetMaps().empty());
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"The selected device has no maps on it.");
}

TEST(RemovableMediaFinder, ListsADriveThatIsNotReadyOnlyWhenAskedTo)
{
    const std::wstring stick = win::FromSystemPath(support::MakeFolder().native()) + L"/";
    // This folder is not created, which makes the drive one that is listed but not ready.
    const std::wstring reader = stick + L"no card/";
    Drives_t& drives = Drives_t::Instance();
    // Clears and lists the drives again in each call, so both searches start from the same two
    // drives and differ in the flag alone.
    const auto find = [&](bool notReady) {
        drives.Clear();
        drives.List({{stick, L"Stick"}, {reader, L"Card Reader"}});
        RemovableMediaFinder_t finder{notReady};
        testing::RecordingMessageBox_t messageBox;
        Devices_t found;
        finder.Find(found, messageBox);
        std::vector<std::wstring> names;
        for (const auto& device : found)
            names.push_back(device->GetDescription());
        EXPECT_TRUE(messageBox.texts.empty());
        return names;
    };
    EXPECT_THAT(find(false), ::testing::ElementsAre(L"Stick"));
    EXPECT_THAT(find(true), ::testing::ElementsAre(L"Stick", L"Card Reader"));

    // The searches above left the process-wide drive list filled. Resetting any one finder of this
    // type, even a temporary one, has to drop it.
    RemovableMediaFinder_t{false}.Reset();
    EXPECT_FALSE(drives.IsListed()) << "the next search lists the drives anew";
}

} // namespace
} // namespace zdx
