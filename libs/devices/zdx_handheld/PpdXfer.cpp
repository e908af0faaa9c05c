/*
 * Runs one transfer on the worker thread of the device's own dialog. RunPpdTransfer checks the
 * store and hands over to a thread object, whose Run calls Transfer and turns each kind of
 * exception into a message, a log entry or a silent end. Transfer makes a device of its own,
 * starts the progress thread and lets a PpdExchange_t do the steps for the chosen kinds, maps
 * first. The worker and the progress thread share one progress object, and both are given the same
 * stop event. Map images are built into a temporary file and then streamed in blocks.
 */
#include "zdx_handheld/PpdXfer.h"

#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "err_log/Nonfatal.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"
#include "glo/Optional.h"
#include "glo/bin/fstream.h"
#include "glo/fil/File.h"
#include "glo/win/CodePage.h"
#include "iog/Exception.h"
#include "mic/MapImage.h"
#include "ppd/Exception.h"
#include "ppd_page/SettingsDialog.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Strings.h"
#include "zdx_handheld/PpdExchange.h"
#include "zdx_progress/ProgressThread.h"
#include "zgb/Database.h"

#include <array>
#include <chrono>
#include <memory>

namespace zdx {

namespace {

using PpdProgress_t = thr::PhasedProgress_t<ioa::Phase_t>;

/// The stages of a map image as phases of the transfer.
class PhaseChange_t final : public mic::MapImagePhaseChangeIntf_t {
public:
    explicit PhaseChange_t(PpdProgress_t& progress) : progress_{progress} {}
    // The callbacks bring no amount of work, so these phases start with a total of 0.
    void OnIndexPhase() override { progress_.SetPhase(ioa::Phase_t::BuildingIndex, 0); }
    void OnTrafficPhase() override { progress_.SetPhase(ioa::Phase_t::BuildingTraffic, 0); }
    void OnWritePhase() override { progress_.SetPhase(ioa::Phase_t::BuildingMapSet, 0); }

private:
    PpdProgress_t& progress_;
};

/// One run of the worker, over the dialog's proxies.
class PpdXferThread_t {
public:
    PpdXferThread_t(const PpdXferArgs_t& args, const dio::UIAccessPoint_t& window)
        : args_{args}, window_{window}, dialog_{window}, messages_{window}
    {
    }

    // The kind of exception decides how the dialog ends. ExitThread_t means that the user has
    // already been told, so the dialog is just ended; Terminate_t comes from a cancel and is
    // dropped without a message. By the time a handler runs, Transfer's device and progress thread
    // are already destroyed.
    void Run(const win::Event_t& stop)
    {
        try {
            Transfer(stop);
        } catch (const glo::ExitThread_t&) {
            End();
        } catch (const glo::Terminate_t&) {
        } catch (const dio::Exception_t& failure) {
            // The dialog cannot be reached: it has ended, and no window may be opened from this thread, so the
            // failure goes to the log, unless the stop of the dialog's close explains it.
            if (!stop.Wait(std::chrono::milliseconds{0}))
                err::LogNonfatalException(failure);
        } catch (const ppd::Exception_t& failure) {
            // After these two failures no new initialisation is requested; after any other device
            // failure the shared connection is asked to initialise again.
            const bool other = !dynamic_cast<const ppd::InitializationError_t*>(&failure) &&
                               !dynamic_cast<const ppd::UnknownApiVersion_t*>(&failure);
            Tell(ppd::DescribeFailure(failure), win::Icon_t::Error);
            if (other)
                ppd::GetConnection().RequestReinitialise();
        } catch (const iog::InvalidUserData_t& failure) {
            const std::wstring name = glo::ToWide(failure.GetText(), win::GetUserAnsiCodePage());
            static constexpr std::array<win::String_t, 3> Texts{strings::InvalidWaypoint, strings::InvalidRoute,
                                                                strings::InvalidTrack};
            // The kind is an index into the three texts, so 1 picks the route text. It is checked
            // on both sides first, and any other value is reported as a broken rule instead.
            if (failure.GetKind() >= 0 && failure.GetKind() < static_cast<int>(Texts.size())) {
                Tell(win::ResourceString_t{Texts[static_cast<std::size_t>(failure.GetKind())]}.Format(name),
                     win::Icon_t::Warning);
            } else {
                try {
                    const glo::Assert_t broken{};
                    const err::ProxyFatalDialog_t told{window_, broken};
                } catch (...) {
                    // The report of a broken rule is best effort: the dialog ends whether it could be shown or not.
                }
                End();
            }
        } catch (...) {
            // Nothing may leave the worker thread: any failure is told in flight and the dialog ends. A system
            // error too goes to the dialog's thread through the proxy rather than into a report opened here, since
            // no window may be opened from this thread.
            ReportFailureInFlight(window_);
            End();
        }
    }

private:
    void Transfer(const win::Event_t& stop)
    {
        // Made anew for this run and destroyed when Transfer is left. A failure to make it is told
        // by Run.
        const std::unique_ptr<ppd::Device_t> device = ppd::CreateDevice();
        const ioa::ProductData_t product = device->GetUnitInfo();
        // Comes after the unit was asked for its description, so a handheld that does not answer
        // is told even when nothing was chosen.
        if (args_.kinds.empty()) {
            End();
            return;
        }
        const bool receiving = args_.direction != ToUnit;
        auto progress = std::make_shared<PpdProgress_t>();
        glo::Optional_t<PpdProgressThread_t> shown;
        // Declared after the device and the progress, so when an exception leaves Transfer the
        // progress thread object is destroyed before either of them.
        shown.Emplace(progress, receiving ? TransferKind_t::Receive : TransferKind_t::Send, window_, stop);
        thr::AbortSignaledFunctor_t cancel{stop};
        // A unit that gives no description is named with an empty text rather than read past its list.
        const std::wstring name = product.descriptions.empty() ? std::wstring{} : product.descriptions.front();
        dialog_.SetTitle(win::ResourceString_t{receiving ? strings::ReceivingFrom : strings::SendingTo}.Format(name));
        PpdExchange_t exchange{*device, *progress, cancel};
        if (receiving)
            Receive(exchange, *progress);
        else
            Send(exchange, *device, *progress, cancel, name);
        // Must come before the Finished phase: a transfer that left something out leaves here by
        // exception, and Run then ends the dialog instead of letting it close with OK.
        if (exchange.IsIncomplete()) {
            messages_.Show(DescribeIncompletePpdTransfer(ppd::GetConnection().GetName()), win::Buttons_t::Ok,
                           win::Icon_t::Error);
            throw glo::ExitThread_t{};
        }
        // Finished has to be set before the wait, since it tells the progress thread that the work
        // is over. Waiting here keeps that thread's object alive until it has ended the dialog.
        progress->SetPhase(ioa::Phase_t::Finished, 0);
        shown->WaitUntilEnded();
    }

    void ClearDetailText() { dialog_.SetControlText(tui::controls::Status, L""); }

    void Send(PpdExchange_t& exchange, ppd::Device_t& device, PpdProgress_t& progress,
              const thr::CancelRequested_t& cancel, const std::wstring& name)
    {
        ClearDetailText();
        zgb::Database_t& store = *args_.store;
        // Kind 0 is maps, 1 waypoints with category names, 4 tracks, here and in Receive. A
        // location is required only when maps are chosen.
        if (args_.kinds.contains(0)) {
            glo::Assert(args_.location.IsPresent());
            SendPpdMapImage(exchange, device, progress, cancel, messages_, *args_.store, *args_.location,
                            args_.temporaryPath, name);
        }
        if (args_.kinds.contains(1))
            exchange.SendWaypoints(store);
        if (args_.kinds.contains(4))
            exchange.SendTracks(store);
    }

    void Receive(PpdExchange_t& exchange, PpdProgress_t&)
    {
        ClearDetailText();
        zgb::Database_t& store = *args_.store;
        // The store must start empty: ReceiveWaypoints keeps entries that are already there, and
        // the check at the end takes any content as received.
        store.Clear();
        if (args_.kinds.contains(0)) {
            glo::Assert(args_.location.IsPresent());
            exchange.ReceiveMapSet(store, *args_.location);
        }
        if (args_.kinds.contains(1))
            exchange.ReceiveWaypoints(store, true);
        if (args_.kinds.contains(4))
            exchange.ReceiveTracks(store);
        // Runs before Transfer asks whether the exchange is incomplete, so a receive that lost
        // everything is told as one that brought nothing.
        CheckSomethingReceived(store, args_.kinds, messages_);
    }

    // Called from Run's handlers, where another exception would leave the worker thread. A dialog
    // that can no longer be reached is therefore ignored.
    void End()
    {
        try {
            dialog_.End();
        } catch (const dio::Exception_t&) {
        }
    }

    // Shows the text first and ends the dialog after it, because the message box is reached
    // through that same dialog.
    void Tell(const std::wstring& text, win::Icon_t icon)
    {
        try {
            messages_.Show(text, win::Buttons_t::Ok, icon);
        } catch (const dio::Exception_t&) {
            // The dialog is gone: there is nothing left to end.
            return;
        }
        End();
    }

    // A copy, but the store is held by pointer and stays the caller's; it must outlive the run.
    PpdXferArgs_t args_;
    dio::UIAccessPoint_t window_;
    tui::ProxyProgressDlg_t dialog_;
    tui::ProxyMessageBox_t messages_;
};

} // namespace

void SendPpdMapImage(PpdExchange_t& exchange, ppd::Device_t& device, thr::PhasedProgress_t<ioa::Phase_t>& progress,
                     const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox, zgb::Database_t& store,
                     const ppd::NalveStorageLocation_t& location, const std::wstring& temporaryPath,
                     const std::wstring& name)
{
    // The protocols are asked for only when the device lists some; without a list the image is
    // made as for a handheld that lacks this one.
    const bool imageProtocol = device.HasProtocols() && device.GetProtocols().SupportsProtocol({'A', 914});
    const glo::Optional_t<std::uint64_t> free = location.GetFreeSpace();
    glo::Assert(free.IsPresent());
    // The room already used counts as available too: 300 MB free and 200 MB used allow an image of
    // 500 MB.
    const std::uint64_t capacity = *free + location.GetUsedSpace();
    PhaseChange_t phases{progress};
    mic::CreateMapImage(messageBox, progress, cancel, phases, temporaryPath, store, name,
                        glo::Optional_t<std::uint64_t>{capacity}, imageProtocol, false, false,
                        DeviceSettings_t::Instance().routeCalcData.Get());
    // The size can be read only now that CreateMapImage has written the file. It has to fit into
    // 32 bits, as the device and the progress take it in that width.
    const auto size = glo::NumericCast<std::uint32_t>(fil::File_t{temporaryPath}.GetSize());
    // Opened before the location is, so a file that cannot be read fails before the device starts
    // a write.
    bin::ifstream stream{temporaryPath};
    if (!stream)
        throw glo::FileError_t{temporaryPath};
    progress.SetPhase(ioa::Phase_t::UserData, size);
    // Announces the exact size; the loop below then writes just as many bytes.
    device.OpenLocationForWrite(location, size);
    std::array<std::uint8_t, PpdMapBlock> block;
    // An image of 12000 bytes goes as 5120, 5120 and 1760. The cancel is asked for before each
    // block, through the exchange, so that the open write stream is abandoned.
    for (std::uint32_t left = size; left > 0;) {
        exchange.CheckCancel();
        const std::uint32_t wanted = std::min(PpdMapBlock, left);
        const std::size_t read = stream.ReadSome(block.data(), wanted);
        if (stream.IsBad())
            throw glo::FileError_t{temporaryPath};
        // A short read would send leftover bytes of the block before as map data, so it counts as
        // a broken rule.
        glo::Assert(read == wanted);
        device.Write(block.data(), wanted);
        progress.Advance(wanted);
        left -= wanted;
    }
}

void RunPpdTransfer(const PpdXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    // Send and Receive use the store without a check of their own.
    glo::Assert(args.store != nullptr);
    PpdXferThread_t{args, window}.Run(stop);
}

// One object for the whole program, made on the first call, so the dialogs set at start-up are the
// ones that later callers find.
PpdXferDialogs_t& PpdXferDialogs()
{
    static PpdXferDialogs_t dialogs;
    return dialogs;
}

} // namespace zdx
