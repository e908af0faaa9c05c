#include "zdx_card/DcpXfer.h"

#include "adm/Exception.h"
#include "dio/Exception.h"
#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "err_log/Nonfatal.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "glo/bin/fstream.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/ResourceString.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/VersionInfo.h"
#include "mic/MapImage.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"
#include "usb/DataCard.h"
#include "usb/DcpMedia.h"
#include "usb/Exceptions.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Names.h"
#include "zdx_card/CardPhases.h"
#include "zdx_card/DcpProgressThread.h"
#include "zdx_card/Strings.h"
#include "zdx_userdata/AdmImage.h"
#include "zdx_userdata/MapSet.h"
#include "zdx_userdata/Strings.h"
#include "zgb/Database.h"

#include <array>
#include <cerrno>
#include <memory>
#include <optional>

namespace zdx {

namespace {

constexpr std::uint32_t ReadCacheBlocks = 8;
constexpr std::uint32_t WriteCacheBlocks = 32;

using CardProgress_t = usb::CardProgress_t;

/// One run of the worker, over the dialog's proxies.
class DcpXferThread_t {
public:
    DcpXferThread_t(const DcpXferArgs_t& args, const dio::UIAccessPoint_t& window)
        : args_{args}, window_{window}, dialog_{window}, messages_{window}
    {
    }

    void Run(const win::Event_t& stop)
    {
        try {
            Transfer(stop);
        } catch (const glo::ExitThread_t&) {
            End();
        } catch (const usb::DataCardMissing_t&) {
            Tell(win::ResourceString_t{card::strings::NoCard}.GetText());
        } catch (const usb::DataCardUnknown_t& failure) {
            Tell(win::ResourceString_t{card::strings::UnknownCard}.GetText() + failure.GetMessage());
        } catch (const usb::EzUsbDeviceError_t& failure) {
            // The codes are the system's: ECANCELED where the pipes were aborted, which means that the transfer was
            // stopped and the dialog has gone already, and ENOENT where no programmer has the name.
            if (failure.GetCode() == ECANCELED)
                return;
            if (failure.GetCode() == ENOENT)
                Tell(win::ResourceString_t{card::strings::ProgrammerNotFound}.GetText());
            else
                Tell(win::ResourceString_t{card::strings::ProgrammerTrouble}.GetText() + failure.GetSystemMessage());
        } catch (const usb::CardCorrupted_t&) {
            Tell(win::ResourceString_t{card::strings::CardCannotBeRead}.GetText());
        } catch (const glo::Terminate_t&) {
        } catch (const dio::Exception_t& failure) {
            // The dialog cannot be reached: it has ended, and no window may be opened from this thread, so the
            // failure goes to the log, unless the stop of the dialog's close explains it.
            if (!stop.Wait(std::chrono::milliseconds{0}))
                err::LogNonfatalException(failure);
        } catch (...) {
            // Nothing may leave the worker thread: any other failure is told in flight and the dialog ends. No
            // window is made on this thread, so also a failure of the system is reported on the dialog's thread.
            ReportFailureInFlight(window_);
            End();
        }
    }

private:
    void Transfer(const win::Event_t& stop)
    {
        thr::AbortSignaledFunctor_t cancel{stop};
        const bool receiving = args_.direction != ToUnit;
        auto progress = std::make_shared<CardProgress_t>();
        DcpProgressThread_t shown{args_.devicePath, progress,
                                  receiving ? TransferKind_t::Receive : TransferKind_t::Send, window_, stop};
        if (receiving)
            Receive(cancel, *progress);
        else
            Send(cancel, *progress);
        progress->SetPhase(usb::Phase_t::Done, 0);
        shown.WaitUntilEnded();
    }

    glo::SmartPtr_t<mpl::DcpMedia_t> OpenMedia(const thr::CancelRequested_t& cancel, bool readOnly) const
    {
        return glo::SmartPtr_t<mpl::DcpMedia_t>{new mpl::DcpMedia_t{args_.devicePath, cancel, readOnly}};
    }

    void Send(const thr::CancelRequested_t& cancel, CardProgress_t& progress)
    {
        const std::uint64_t capacity = CheckPreprogrammed(cancel);
        if (args_.kinds.contains(0))
            SendMaps(cancel, progress, capacity);
        if (args_.kinds.contains(1) || args_.kinds.contains(3) || args_.kinds.contains(4))
            SendUserData(cancel, progress);
    }

    /// Asks twice before the maker's maps are erased. Returns the card's usable bytes.
    std::uint64_t CheckPreprogrammed(const thr::CancelRequested_t& cancel)
    {
        bool preProgrammed = false;
        std::uint64_t capacity = 0;
        {
            const auto media = OpenMedia(cancel, true);
            // All of the usable bytes, not their low 32 bits: of a card of 4 GiB or more those would leave the map
            // set almost no room. An image that large still cannot be written, and is refused once it is built.
            capacity = media->GetSize();
            try {
                preProgrammed = glo::MakeSmart<dsk::Disk_t>(media, ReadCacheBlocks)->IsPreprogrammed();
            } catch (const dsk::BadStream_t&) {
            }
        }
        // The questions come once the card is let go: they may wait on the user for any time, the programmer is
        // not held meanwhile, and nothing was changed on the card that a closing would have to keep.
        if (preProgrammed) {
            for (const auto& question : {userdata::strings::EraseMapData, userdata::strings::EraseMapDataCaution})
                if (messages_.Show(win::ResourceString_t{question}.GetText(), win::Buttons_t::YesNoDefaultNo,
                                   win::Icon_t::Warning) != win::Answer_t::Yes)
                    throw glo::ExitThread_t{};
        }
        return capacity;
    }

    void SendMaps(const thr::CancelRequested_t& cancel, CardProgress_t& progress, std::uint64_t capacity)
    {
        CardMapPhaseChange_t<usb::Phase_t> phases{progress};
        const win::SmartTempFile_t image{L"img"};
        mic::CreateMapImage(messages_, progress, cancel, phases, image.GetPath(), *args_.store,
                            win::ResourceString_t{card::strings::DataCardProgrammer}.GetText(),
                            glo::Optional_t<std::uint64_t>{capacity}, true, false, false,
                            DeviceSettings_t::Instance().routeCalcData.Get());
        const auto size = glo::NumericCast<std::uint32_t>(fil::File_t{image.GetPath()}.GetSize());
        usb::DataCard_t card{cancel, args_.devicePath};
        bin::ifstream writing{image.GetPath()};
        glo::Assert(static_cast<bool>(writing));
        card.EraseAll(progress);
        card.WriteAll(writing, size, progress);
        bin::ifstream verifying{image.GetPath()};
        glo::Assert(static_cast<bool>(verifying));
        if (!card.Verify(verifying, size, progress)) {
            Show(win::ResourceString_t{card::strings::MapSetNotVerified}.GetText());
            throw glo::ExitThread_t{};
        }
    }

    void SendUserData(const thr::CancelRequested_t& cancel, CardProgress_t& progress)
    {
        CardAdmPhaseChange_t<usb::Phase_t> phases{progress};
        const auto media = OpenMedia(cancel, false);
        glo::SmartPtr_t<dsk::Disk_t> disk;
        try {
            disk = glo::MakeSmart<dsk::Disk_t>(media, WriteCacheBlocks);
        } catch (const dsk::BadStream_t&) {
            dsk::Geometry_t geometry;
            try {
                geometry = dsk::MakeGeometry(media->GetSize());
            } catch (const glo::OutOfRange_t&) {
                Show(win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(
                    win::ResourceString_t{card::strings::DataCardProgrammer}.GetText()));
                throw glo::ExitThread_t{};
            }
            disk = glo::MakeSmart<dsk::Disk_t>(media, WriteCacheBlocks, geometry);
        }
        try {
            WriteAdmImage(progress, phases, *args_.store, args_.kinds, *disk);
        } catch (const dsk::DiskFull_t&) {
            Show(win::ResourceString_t{card::strings::CardFull}.GetText());
            throw glo::ExitThread_t{};
        }
        disk->Flush();
        media->Flush();
    }

    void Receive(const thr::CancelRequested_t& cancel, CardProgress_t& progress)
    {
        zgb::Database_t& store = *args_.store;
        store.Clear();
        try {
            const auto media = OpenMedia(cancel, true);
            const auto disk = glo::MakeSmart<dsk::Disk_t>(media, ReadCacheBlocks);
            if (args_.kinds.contains(0))
                ReceiveMaps(*disk, store);
            if (args_.kinds.contains(1) || args_.kinds.contains(3) || args_.kinds.contains(4))
                ReceiveUserData(*disk, store, progress);
        } catch (const dsk::BadStream_t&) {
            Show(win::ResourceString_t{card::strings::CardHasNoData}.GetText());
            throw glo::ExitThread_t{};
        }
        if (!store.IsEmpty())
            return;
        static constexpr std::array<std::pair<int, win::String_t>, 4> Words{{{0, userdata::strings::MapsWord},
                                                                             {1, userdata::strings::WaypointsWord},
                                                                             {3, userdata::strings::RoutesWord},
                                                                             {4, userdata::strings::TracksWord}}};
        static constexpr std::array<win::String_t, 4> Sentences{
            userdata::strings::NothingOfOne, userdata::strings::NothingOfTwo, userdata::strings::NothingOfThree,
            userdata::strings::NothingOfFour};
        std::vector<std::wstring> words;
        for (const auto& [kind, word] : Words)
            if (args_.kinds.contains(kind))
                words.push_back(win::ResourceString_t{word}.GetText());
        // A selection of none of these kinds has nothing to miss.
        if (words.empty())
            return;
        Show(win::ResourceString_t{Sentences[words.size() - 1]}.Format(words));
        throw glo::ExitThread_t{};
    }

    /// The map list of the image's first partition, from its map-set file, named in exactly this case.
    void ReceiveMaps(dsk::Disk_t& disk, zgb::Database_t& store)
    {
        // An image without partitions holds no map list, as one without the file.
        if (disk.GetPartitionCount() == 0)
            return;
        for (dsk::File_t& file : disk.GetPartition(0).GetRootDirectory()) {
            if (file.GetName() != names::MapSetFile)
                continue;
            file.Open(dsk::File_t::Mode_t::Read);
            const win::SmartTempFile_t copy{L"opk"};
            file.ExportToHostFile(copy.GetPath());
            // The report names the file that could not be read.
            if (!ReadMapSetFile(copy.GetPath(), store))
                throw glo::Exception_t{L"The map-set file " + file.GetName() + L" of the card cannot be read"};
            return;
        }
    }

    void ReceiveUserData(dsk::Disk_t& disk, zgb::Database_t& store, CardProgress_t& progress)
    {
        CardAdmPhaseChange_t<usb::Phase_t> phases{progress};
        try {
            ReadAdmImage(progress, phases, disk, args_.kinds, store);
        } catch (const fil::BadFilePosition_t&) {
            Show(win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
        } catch (const adm::InvalidFileFormat_t&) {
            Show(win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
        } catch (const adm::VersionMismatch_t&) {
            Show(win::ResourceString_t{userdata::strings::CardTooNew}.Format(
                win::VersionInfo_t::Get().GetProductName()));
        }
    }

    void Show(const std::wstring& text) { messages_.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning); }

    void End()
    {
        try {
            dialog_.End();
        } catch (const dio::Exception_t&) {
        }
    }

    /// A message, then the end of the dialog; a message that cannot be shown ends nothing more.
    void Tell(const std::wstring& text)
    {
        try {
            Show(text);
        } catch (...) {
            // A message that cannot be shown leaves the dialog to its own end.
            return;
        }
        End();
    }

    DcpXferArgs_t args_;
    dio::UIAccessPoint_t window_;
    tui::ProxyProgressDlg_t dialog_;
    tui::ProxyMessageBox_t messages_;
};

} // namespace

void RunDcpTransfer(const DcpXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    glo::Assert(args.store != nullptr);
    DcpXferThread_t{args, window}.Run(stop);
}

DcpXferDialogs_t& DcpXferDialogs()
{
    static DcpXferDialogs_t dialogs;
    return dialogs;
}

} // namespace zdx
