#include "zdx_palm/PalmXfer.h"

#include "dio/Exception.h"
#include "dsk/Errors.h"
#include "err_log/Nonfatal.h"
#include "glo/Assert.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/VersionInfo.h"
#include "mic/MapImage.h"
#include "mic/Strings.h"
#include "plm/HotSync.h"
#include "plm/Pdb.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Strings.h"
#include "zdx_palm/Strings.h"
#include "zdx_progress/ProgressThread.h"
#include "zdx_userdata/Strings.h"

#include <chrono>
#include <memory>

namespace zdx {

namespace {

using Phase_t = PalmProgressThread_t::Phase_t;
using PalmProgress_t = thr::PhasedProgress_t<Phase_t>;

/// The name under which the internal storage keeps the map database.
constexpr std::wstring_view DatabaseName = L"ZMAPSUPP";
constexpr std::uint64_t FourGiB = std::uint64_t{1} << 32;

/// The stages of the map image as phases of the send.
class MapPhases_t final : public mic::MapImagePhaseChangeIntf_t {
public:
    explicit MapPhases_t(PalmProgress_t& progress) : progress_{progress} {}

    void OnIndexPhase() override { progress_.SetPhase(Phase_t::BuildingIndex, 0); }
    void OnTrafficPhase() override { progress_.SetPhase(Phase_t::BuildingTraffic, 0); }
    void OnWritePhase() override { progress_.SetPhase(Phase_t::BuildingMapSet, 0); }

private:
    PalmProgress_t& progress_;
};

/// One run of the worker, over the dialog's proxies.
class PalmXferThread_t {
public:
    PalmXferThread_t(const PalmXferArgs_t& args, const dio::UIAccessPoint_t& window)
        : args_{args}, window_{window}, dialog_{window}, messages_{window}
    {
    }

    void Run(const win::Event_t& stop)
    {
        try {
            auto progress = std::make_shared<PalmProgress_t>();
            const PalmProgressThread_t shown{progress, TransferKind_t::Send, window_, stop};
            dialog_.SetTitle(win::ResourceString_t{strings::SendingTo}.Format(
                win::ResourceString_t{palm::strings::ProductTitle}.GetText()));
            const thr::AbortSignaledFunctor_t cancel{stop};
            Transfer(cancel, *progress);
            progress->SetPhase(Phase_t::Finished, 0);
            shown.WaitUntilEnded();
        } catch (const glo::ExitThread_t&) {
            End();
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
        // An interrupted run leaves nothing that would block the next one.
        win::DeleteFile(GetQueuedDatabasePath());
        win::DeleteFile(GetQueuedImagePath());
    }

private:
    void Transfer(const thr::CancelRequested_t& cancel, PalmProgress_t& progress)
    {
        glo::Assert(args_.store != nullptr);
        // No scratch file is made before the estimate: nothing would ever read or write it.
        const bool keepRouting = DeviceSettings_t::Instance().routeCalcData.Get();
        std::uint64_t estimate = 0;
        try {
            estimate = mic::EstimateMapImageSize(*args_.store, true, false, !keepRouting);
        } catch (const dsk::ExceededMaxDiskSize_t&) {
            Tell(win::ResourceString_t{mic::strings::MapSetAbove4Gb}.Format(win::VersionInfo_t::Get().GetProductName()),
                 win::Icon_t::Warning);
        }
        // Paths here have no drive letter: the image's folder stands for the disk, both in the free-space checks
        // and in the messages and the image builder's destination name.
        const std::wstring folder = win::SplitPath_t{args_.imagePath}.GetFolder();
        const std::uint64_t free = win::GetFreeDiskSpaceOfPath(args_.imagePath);
        // A disk with 4 GiB or more free has room for any image, which is smaller than that.
        if (free < FourGiB && free < 2 * estimate)
            Tell(win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(folder), win::Icon_t::Warning);

        MapPhases_t phases{progress};
        mic::CreateMapImage(messages_, progress, cancel, phases, args_.imagePath, *args_.store, folder,
                            glo::Optional_t<std::uint64_t>{free}, true, false, false, keepRouting);
        if (win::GetFreeDiskSpaceOfPath(args_.imagePath) < win::GetFileSize(args_.imagePath))
            Tell(win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(folder), win::Icon_t::Warning);

        progress.SetPhase(Phase_t::QueueingMapSet, 0);
        if (args_.storageLocation != win::ResourceString_t{palm::strings::InternalStorage}.GetText()) {
            const plm::UserId_t user = plm::GetUserId(args_.userName);
            const plm::SlotId_t slot = plm::FindSlot(user, args_.storageLocation);
            const std::wstring queued = GetQueuedImagePath();
            if (!win::MoveFile(args_.imagePath, queued))
                throw win::FileError_t{queued};
            Queue(queued, [&] { plm::InstallFileToSlot(user, slot, queued); });
        } else {
            const std::wstring queued = GetQueuedDatabasePath();
            plm::ImgToPdb(args_.imagePath, queued, std::wstring{DatabaseName});
            Queue(queued, [&] { plm::InstallFile(args_.userName, queued); });
        }
    }

    /// Puts the file into the queue, which keeps a copy of its own.
    template <class Install_t>
    void Queue(const std::wstring& queued, Install_t install)
    {
        try {
            install();
        } catch (const plm::Error_t& failure) {
            win::DeleteFile(queued);
            const win::String_t* text =
                failure.GetCode() == plm::results::CannotRemoveQueued ? &palm::strings::CannotRemoveQueued
                : failure.GetCode() == plm::results::BufferTooSmall   ? &palm::strings::CannotQueue
                                                                      : nullptr;
            if (!text)
                throw;
            Tell(win::ResourceString_t{*text}.Format(
                     {win::VersionInfo_t::Get().GetProductName(), win::SplitPath_t{queued}.GetFullName()}),
                 win::Icon_t::Error);
        }
        win::DeleteFile(queued);
    }

    /// Shows the message and leaves the run.
    [[noreturn]] void Tell(const std::wstring& text, win::Icon_t icon)
    {
        messages_.Show(text, win::Buttons_t::Ok, icon);
        throw glo::ExitThread_t{};
    }

    void End()
    {
        try {
            dialog_.End();
        } catch (const dio::Exception_t&) {
        }
    }

    PalmXferArgs_t args_;
    dio::UIAccessPoint_t window_;
    tui::ProxyProgressDlg_t dialog_;
    tui::ProxyMessageBox_t messages_;
};

} // namespace

std::wstring GetQueuedImagePath()
{
    static const std::wstring path = win::GetApplicationTempDirectory() + L"ZMAPSUPP.IMG";
    return path;
}

std::wstring GetQueuedDatabasePath()
{
    static const std::wstring path = win::GetApplicationTempDirectory() + L"ZMAPSUPP.PDB";
    return path;
}

void RunPalmTransfer(const PalmXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    PalmXferThread_t{args, window}.Run(stop);
}

PalmXferDialogs_t& PalmXferDialogs()
{
    static PalmXferDialogs_t dialogs;
    return dialogs;
}

} // namespace zdx
