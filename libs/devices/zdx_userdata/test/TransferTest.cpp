/*
 * Runs the mass-storage transfer against a folder in a sandbox that plays the unit, and checks how
 * its failures reach the user. Tests of the fixture turn device paths into full ones with
 * GetFullPath and pass these to the write and receive calls, which refuse a path outside the root.
 * The fixture makes no unit folder, so a test must create it or is asking what happens without it.
 * Cancelling goes through one shared flag, which stays set once a progress has raised it. Sizes
 * near and above 32 bits come from sparse files, which take hardly any disk space.
 */
#include "zdx/Transfer.h"

#include "devicexml/testing/Samples.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "zdx/readers/VelmorDeviceFile.h"
#include "zdx/testing/CancelAfterFirst.h"
#include "zdx/testing/ProgressDialog.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/TransferLadder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdx {
namespace {

using testing::CancelAfterFirst_t;

TEST(InvalidFileOnDevice, IsALinkFailureThatNamesTheFileOnTheUnit)
{
    // EXPECT_THROW with the exact type would not show what matters here, that a handler for the
    // base class takes the failure. If the type no longer derived from CommunicationsError_t, the
    // second handler would swallow it and control would reach ADD_FAILURE.
    try {
        throw InvalidFileOnDevice_t{L"/GPX/Current.gpx"};
    } catch (const glo::CommunicationsError_t& failure) {
        // The path is kept beside the message, which stays empty, as for every failure about a file.
        EXPECT_EQ(failure.GetMessage(), L"");
        // Catching by reference keeps the dynamic type, so the cast finds the path; a failure of
        // another type would end the test with std::bad_cast.
        EXPECT_EQ(dynamic_cast<const InvalidFileOnDevice_t&>(failure).GetPath(), L"/GPX/Current.gpx");
        return;
    } catch (const glo::Exception_t&) {
    }
    ADD_FAILURE() << "transfer code that handles every link failure as one would miss it";
}

TEST(InvalidFileOnDevice, TellsTheUserWhichFileOfTheUnitIsInvalid)
{
    // Stands in for the user: it keeps each text and answers Ok at once, so the ladder never
    // waits.
    struct Told_t : tui::MessageBoxIntf_t {
        win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
        {
            texts.push_back(text);
            return win::Answer_t::Ok;
        }
        std::vector<std::wstring> texts;
    } told;
    testing::RecordingProgressDlg_t dialog;
    // The lambda plays the transfer and fails at once. The call has to return normally, as the
    // ladder turns the failure into a message and ends the dialog.
    RunTransferLadder(dio::UIAccessPoint_t{nullptr}, dialog, told,
                      [] { throw InvalidFileOnDevice_t{L"/GPX/Current.gpx"}; });
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find(L" /GPX/Current.gpx is invalid"), std::wstring::npos) << glo::ToUtf8(told.texts[0]);
    EXPECT_TRUE(dialog.ended);
}

// The members initialise each other in the order of their declaration: the folder, the unit below
// it, the root as text, then the transfer on that root. Reordering them would read a path before
// it is built.
class Transfer : public ::testing::Test {
protected:
    std::wstring Local(const std::filesystem::path& path) const { return win::FromSystemPath(path.native()); }

    std::filesystem::path folder_ = support::MakeFolder();
    std::filesystem::path unit_ = folder_ / "unit";
    // The closing slash belongs to the root, as expected paths are made by plain joining, such as
    // root_ + L"Velmor/a.fit".
    std::wstring root_ = Local(unit_) + L"/";
    MSDTransfer_t transfer_{root_, L"Stride 230"};
    // Never reset: a test that goes on after a cancel needs a functor of its own.
    thr::CancelRequestedFunctor_t cancel_;
};

TEST_F(Transfer, MapsDevicePathsBelowTheRootAndBackWithoutLeavingIt)
{
    std::filesystem::create_directories(unit_);
    // The link lies inside the unit but leads to its parent, so out/a.fit leaves the root without
    // any ".." in its text. A check of the text alone would let it through.
    std::filesystem::create_directory_symlink(folder_, unit_ / "out");
    EXPECT_EQ(transfer_.GetLocationName(), L"Stride 230");
    EXPECT_EQ(transfer_.GetFullPath(L""), root_);
    // Either slash, leading or absent, gives the same full path.
    for (const std::wstring devicePath : {L"\\Velmor\\a.fit", L"/Velmor/a.fit", L"Velmor/a.fit"})
        EXPECT_EQ(transfer_.GetFullPath(devicePath), root_ + L"Velmor/a.fit") << devicePath;
    EXPECT_EQ(transfer_.GetFullPath(L"Velmor/"), root_ + L"Velmor/");
    // An empty result is the refusal. The second path goes one folder down and two up, which ends
    // beside the unit.
    for (const std::wstring devicePath : {L"../a.fit", L"Velmor/../../a.fit", L"out/a.fit"})
        EXPECT_EQ(transfer_.GetFullPath(devicePath), L"") << devicePath;

    // The way back puts a slash before the device path, whichever form was given on the way there.
    EXPECT_EQ(transfer_.GetRelativePath(root_ + L"Velmor/a.fit"), L"/Velmor/a.fit");
    // Only the root as given counts; the comparison is exact.
    const std::wstring otherCase = Local(folder_) + L"/UNIT/Velmor/a.fit";
    // A path that is not below the root comes back unchanged, not empty.
    EXPECT_EQ(transfer_.GetRelativePath(otherCase), otherCase);

    support::WriteFile(unit_ / "Velmor/a.fit", "a");
    EXPECT_TRUE(transfer_.FileExists(L"/Velmor/a.fit", cancel_));
    EXPECT_TRUE(transfer_.FileExists(L"Velmor/", cancel_));
    // The empty device path is the root, which is there.
    EXPECT_TRUE(transfer_.FileExists(L"", cancel_));
    EXPECT_FALSE(transfer_.FileExists(L"/Velmor/b.fit", cancel_));
    // The file really exists, so the two answers of false come from the refusal to leave the root
    // and not from a missing file.
    support::WriteFile(folder_ / "secret", "s");
    EXPECT_FALSE(transfer_.FileExists(L"../secret", cancel_));
    EXPECT_FALSE(transfer_.FileExists(L"out/secret", cancel_));

    // The last part of the path counts as a file name: Velmor and Maps are made, Temp.img is not.
    transfer_.CreateFolders(L"Velmor/Maps/Temp.img");
    EXPECT_TRUE(std::filesystem::is_directory(unit_ / "Velmor/Maps"));
    EXPECT_FALSE(std::filesystem::exists(unit_ / "Velmor/Maps/Temp.img"));
    EXPECT_THROW(transfer_.CreateFolders(L"../elsewhere/x.img"), MSTORTroubleCommunicating_t);
}

TEST_F(Transfer, CountsTheFilesThatAWriteReplacesAsRoom)
{
    // A unit whose root has gone is out of reach, not out of room; a card then has no known room at all, and no
    // folder of it is made where it was mounted.
    EXPECT_THROW(transfer_.GetAvailableSpace(L"Velmor/Temp.adm"), MSTORTroubleCommunicating_t);
    EXPECT_FALSE(GetSpaceForFile(transfer_, L"Velmor/Temp.adm"));
    EXPECT_THROW(transfer_.CreateFolders(L"Velmor/Temp.adm"), MSTORTroubleCommunicating_t);
    EXPECT_FALSE(std::filesystem::exists(unit_));

    std::filesystem::create_directories(unit_ / "Velmor/Maps");
    // Sparse files: their sizes stand far above whatever else changes the free space meanwhile.
    constexpr std::uintmax_t Size = std::uintmax_t{1} << 36;
    // The names differ in the case of their extension, and both must match *.img on the unit.
    for (const char* name : {"a.img", "B.IMG"}) {
        support::WriteFile(unit_ / "Velmor/Maps" / name, "");
        std::filesystem::resize_file(unit_ / "Velmor/Maps" / name, Size);
    }
    // No file matches *.zmap, so this is the plain free space against which the others are
    // measured.
    const std::uint64_t none = *transfer_.GetAvailableSpace(L"Velmor/Maps/*.zmap");
    const std::uint64_t both = *transfer_.GetAvailableSpace(L"Velmor/Maps/*.img");
    const std::uint64_t slack = std::uint64_t{1} << 30;
    // Two files of 64 GiB must add 128 GiB, give or take the 1 GiB allowed for other use of the
    // disk meanwhile.
    EXPECT_GT(both - none, 2 * Size - slack);
    EXPECT_LT(both - none, 2 * Size + slack);
    // A write replaces a link, not what it leads to, whether inside the unit or outside it: a link frees nothing.
    support::WriteFile(folder_ / "outside.img", "");
    std::filesystem::resize_file(folder_ / "outside.img", Size);
    std::filesystem::create_symlink(folder_ / "outside.img", unit_ / "Velmor/Maps/c.img");
    std::filesystem::create_symlink("a.img", unit_ / "Velmor/Maps/d.img");
    // Counting what either link leads to would add another 64 GiB, 192 in all, far above the limit
    // of 129.
    EXPECT_LT(*transfer_.GetAvailableSpace(L"Velmor/Maps/*.img") - none, 2 * Size + slack);
    // A folder that is not there yet is asked of the nearest that is.
    EXPECT_LT(*transfer_.GetAvailableSpace(L"New/Folder/x.img"), none + slack);
    // A path out of the unit gives no value, where a missing root raises.
    EXPECT_FALSE(transfer_.GetAvailableSpace(L"../x.img"));
}

TEST_F(Transfer, AWriteIsWholeOrLeavesTheOldFileAndACancelRaises)
{
    std::filesystem::create_directories(unit_ / "Velmor");
    const std::wstring source = Local(support::WriteFile(folder_ / "map.img", std::string(3 << 20, 'n')));
    const std::wstring target = transfer_.GetFullPath(L"Velmor/Temp.img");
    support::WriteFile(unit_ / "Velmor/Temp.img", "old");

    fil::File_t file{source};
    thr::Progress_t progress{3 << 20};
    // The progress has to end at the full 3 MiB, so the pieces must add up to the size of the
    // file.
    transfer_.WriteFileSmallPieces(file, target, progress, cancel_);
    EXPECT_EQ(support::ReadFile(unit_ / "Velmor/Temp.img"), std::string(3 << 20, 'n'));
    EXPECT_EQ(progress.GetCurrent(), 3u << 20);

    support::WriteFile(unit_ / "Velmor/Temp.img", "old");
    // The first write left the file at its end; without the seek there would be nothing to copy
    // and no piece after which to cancel.
    file.Seek(0);
    CancelAfterFirst_t cancelling{cancel_};
    EXPECT_THROW(transfer_.WriteFile(file, target, cancelling, cancel_), glo::Terminate_t);
    EXPECT_EQ(support::ReadFile(unit_ / "Velmor/Temp.img"), "old");
    // One entry means that the cancelled write left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{unit_ / "Velmor"}, {}), 1);

    // cancel_ is set by now and would raise Terminate_t, so a fresh functor lets the refusals
    // below come from the paths.
    thr::CancelRequestedFunctor_t never;
    file.Seek(0);
    EXPECT_THROW(transfer_.WriteFile(file, Local(folder_ / "outside.img"), progress, never),
                 MSTORTroubleCommunicating_t);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "outside.img"));
    // WriteFile does not make the folder of its target; CreateFolders has to come first.
    EXPECT_THROW(transfer_.WriteFile(file, transfer_.GetFullPath(L"Missing/Temp.img"), progress, never),
                 MSTORTroubleCommunicating_t);
}

TEST_F(Transfer, ACopyPastFourGiBAdvancesItsProgressInTheScaleOfItsTotal)
{
    // A sparse file of 6 GiB counts in half bytes; the copy stops at a cancel after its first piece.
    const std::filesystem::path large = folder_ / "large.img";
    support::WriteFile(large, "");
    std::filesystem::resize_file(large, std::uint64_t{6} << 30);
    fil::File_t file{Local(large)};
    const std::uint64_t size = file.GetSize();
    // 6 GiB does not fit a 32-bit count, but half of it, 3221225472, does, hence a shift of 1.
    ASSERT_EQ(thr::GetProgressShift(size), 1);
    CancelAfterFirst_t cancelling{cancel_};
    cancelling.SetTotal(static_cast<std::uint32_t>(size >> 1));
    EXPECT_THROW(CopyStreamToFile(file, Local(folder_ / "copy.img"), cancelling, cancel_, 1 << 20), glo::Terminate_t);
    // One piece of 1 << 20 bytes advances the count by half as much, 1 << 19. Unscaled advances
    // would overrun the total halfway through the file.
    EXPECT_EQ(cancelling.GetCurrent(), 1u << 19);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "copy.img"));
}

TEST_F(Transfer, AReceivedFileCountsItsBytesInThePhaseOfItsKind)
{
    support::WriteFile(unit_ / "Velmor/GPX/Current.gpx", std::string(10, 'g'));
    const std::wstring local = Local(folder_ / "copy.gpx");
    struct Case_t {
        bool link;
        DevicePhase_t phase;
    };
    // Both ways of receiving must give the same counts and the same copy, and differ only in the
    // phase they start.
    for (const Case_t test : {Case_t{false, ReceivePhase}, Case_t{true, ReceiveLinkPhase}}) {
        thr::PhasedProgress_t<DevicePhase_t> progress;
        const std::wstring path = transfer_.GetFullPath(L"Velmor/GPX/Current.gpx");
        if (test.link)
            transfer_.ReceiveFileLinkPhase(path, local, progress, cancel_);
        else
            transfer_.ReceiveFile(path, local, progress, cancel_);
        EXPECT_EQ(progress.GetPhase(), test.phase);
        // The total is the size plus 2, so a copy of 10 bytes stands at 10 of 12 when it ends.
        EXPECT_EQ(progress.GetTotal(), 12u);
        EXPECT_EQ(progress.GetCurrent(), 10u);
        EXPECT_EQ(support::ReadFile(folder_ / "copy.gpx"), std::string(10, 'g'));
    }
    thr::PhasedProgress_t<DevicePhase_t> progress;
    EXPECT_THROW(transfer_.ReceiveFile(transfer_.GetFullPath(L"Velmor/none.gpx"), local, progress, cancel_),
                 glo::Exception_t);
    // The source is a full path outside the root, and is refused as such.
    EXPECT_THROW(transfer_.ReceiveFile(Local(folder_ / "map.img"), local, progress, cancel_),
                 MSTORTroubleCommunicating_t);

    // Sparse files at the edge of 32 bits: one just below 4 GiB is taken, its total held at the largest count, and
    // one of 4 GiB is refused by its own size. A cancel stops the first before its copy.
    const std::filesystem::path large = unit_ / "Velmor/GPX/Large.gpx";
    thr::CancelRequestedFunctor_t cancelled;
    cancelled.RequestCancel();
    // For the first size, adding 2 gives 1 << 32, one more than 32 bits hold, so the total stays
    // at 0xFFFFFFFF. The second size raises FileError_t even though the cancel is already
    // requested, so its size is checked before the cancel counts.
    for (const std::uint64_t size : {std::uint64_t{0xFFFFFFFE}, std::uint64_t{1} << 32}) {
        support::WriteFile(large, "");
        std::filesystem::resize_file(large, size);
        thr::PhasedProgress_t<DevicePhase_t> edge;
        std::wstring refused;
        try {
            transfer_.ReceiveFile(transfer_.GetFullPath(L"Velmor/GPX/Large.gpx"), local, edge, cancelled);
        } catch (const glo::Terminate_t&) {
            EXPECT_EQ(edge.GetPhase(), ReceivePhase) << size;
            EXPECT_EQ(edge.GetTotal(), 0xFFFFFFFFu) << size;
        } catch (const fil::FileError_t& failure) {
            refused = failure.GetMessage();
        }
        // The shift gives 0 for the first size, which must leave no message, and 1 for the second,
        // whose message must name the size in bytes.
        if (size >> 32 == 0)
            EXPECT_EQ(refused, L"") << size;
        else
            EXPECT_NE(refused.find(L"File size: " + std::to_wstring(size)), std::wstring::npos) << glo::ToUtf8(refused);
    }
}

TEST_F(Transfer, TheMapSetGoesToTheFirstLocationOfTheFirstIdentifierThatHasOne)
{
    const std::string description = R"(<?xml version="1.0" encoding="UTF-8"?>
<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2">
<Model><PartNumber>006-B0001-00</PartNumber><SoftwareVersion>250</SoftwareVersion><Description>D</Description></Model>
<Id>123</Id>
<MassStorageMode>
<DataType><Name>SupplementalMaps</Name>
<File><Specification><Identifier>IMG-Format1</Identifier></Specification>
<Location><Path>Maps</Path><FileExtension>img</FileExtension></Location>
<TransferDirection>InputToUnit</TransferDirection></File></DataType>
<UpdateFile><PartNumber>006-B0001-00</PartNumber><Version><Major>3</Major><Minor>20</Minor></Version></UpdateFile>
</MassStorageMode>
</Device>
)";
    const auto reader = VelmorDeviceFileFactory_t{}.Read(devicexml::testing::WriteUnit(root_, description));
    // The unit names no IMG, so the search goes on to IMG-Format1. The result joins its path,
    // Maps, with a file Temp that takes the extension given there.
    EXPECT_EQ(transfer_.GetMapSetPath(*reader, {L"IMG", L"IMG-Format1"}, ToUnit), root_ + L"Maps/Temp.img");
    // When none of the identifiers has a location, the call raises instead of returning an empty
    // path.
    EXPECT_THROW(transfer_.GetMapSetPath(*reader, {L"IMG"}, ToUnit), glo::Assert_t);
}

} // namespace
} // namespace zdx
