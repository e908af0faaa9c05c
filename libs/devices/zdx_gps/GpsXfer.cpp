/*
 * Runs one transfer between a unit and a store on a worker thread behind a progress dialog, and
 * also sends the command that turns a unit off. RunGpsTransfer hands its arguments to a
 * GpsXferThread_t, whose Run calls Transfer and turns exceptions into a message, a log entry or a
 * quiet end. Transfer takes the unit's lock, opens a link and a channel, narrows the kinds and
 * goes on to Receive or Send; link and lock are released before the finished phase is set. Maps go
 * first in both directions, and on a serial link SendAtMapUploadRate wraps their upload in a
 * change of line rate.
 */
#include "zdx_gps/GpsXfer.h"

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
#include "glo/win/SmartTempFile.h"
#include "glo/win/StopWatch.h"
#include "glo/win/StructuredException.h"
#include "ioa/Protocols.h"
#include "ioa/RegionInfo.h"
#include "iog/Exception.h"
#include "iog_store/Channel.h"
#include "iol/Exception.h"
#include "ios/SerialLink.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Strings.h"
#include "zdx_gps/Gps.h"
#include "zdx_gps/Strings.h"
#include "zdx_progress/ProgressThread.h"
#include "zdx_progress/Strings.h"
#include "zdx_userdata/Strings.h"
#include "zgb/Database.h"

#include <array>
#include <chrono>
#include <ios>
#include <new>
#include <stdexcept>
#include <thread>
#include <typeinfo>

namespace zdx {

namespace {

constexpr iol::Timeout_t SendTimeout = 15000;
constexpr std::uint16_t TurnOffCommand = 8;

// Going back to the starting rate after a map upload: the unit needs a moment at the new rate, then it is asked
// every little while until it answers, for so long at most.
constexpr std::chrono::milliseconds RestoreSettle{800};
constexpr std::chrono::milliseconds LineTestPause{200};
constexpr iol::Timeout_t LineTestTimeout = 200;
// Counted from after the settling time and looked at only when a test fails, so going back can
// take a little longer than this. With the 200 ms pauses alone about 50 tests would fit in; the
// wait for each answer lowers that number.
constexpr std::uint32_t RestoreLimitMs = 10000;

/// Keeps the time-out that the link of a channel has, and gives it back at the end of the scope.
class LinkTimeoutScope_t {
public:
    // Reads the time-out when it is made, so it has to be made before the link gets its new value;
    // otherwise that new value would be the one given back.
    explicit LinkTimeoutScope_t(const ioa::Channel_t& channel)
        : channel_{channel}, saved_{channel.GetLink().defaultTimeout}
    {
    }
    ~LinkTimeoutScope_t() { channel_.GetLink().defaultTimeout = saved_; }
    LinkTimeoutScope_t(const LinkTimeoutScope_t&) = delete;
    LinkTimeoutScope_t& operator=(const LinkTimeoutScope_t&) = delete;

private:
    // Held by reference: the channel and its link must outlive the scope.
    const ioa::Channel_t& channel_;
    iol::Timeout_t saved_;
};

/// One run of the worker, over the dialog's proxies.
class GpsXferThread_t {
public:
    GpsXferThread_t(const GpsXferArgs_t& args, const dio::UIAccessPoint_t& window)
        : args_{args}, window_{window}, dialog_{window}, messages_{window}
    {
    }

    // Ends the dialog after ExitThread_t and after the failures that it tells the user. After
    // Terminate_t, or an abort with an unlisted reason while the stop event is set, it leaves the
    // dialog alone.
    void Run(const win::Event_t& stop)
    {
        try {
            Transfer(stop);
        } catch (const glo::ExitThread_t&) {
            // By the convention of these transfers the user has had the message before this is
            // raised, so only the dialog is left to end.
            End();
        } catch (const glo::Terminate_t&) {
        } catch (const dio::Exception_t& failure) {
            // The dialog cannot be reached: it has ended, and no window may be opened from this thread.
            if (!stop.Wait(std::chrono::milliseconds{0}))
                err::LogNonfatalException(failure);
        } catch (const iol::Abort_t& abort) {
            // Reasons 1 and 2 are told even when a stop was requested; only the other reasons are
            // checked against the stop event.
            if (abort.GetReason() == 1)
                Tell(win::ResourceString_t{strings::UnitErrorStatus}.GetText());
            else if (abort.GetReason() == 2)
                Tell(win::ResourceString_t{strings::UnitCannotProgram}.GetText());
            else if (!stop.Wait(std::chrono::milliseconds{0}))
                // The user's own abort ends quietly; an abort that the user did not ask for would otherwise leave
                // the dialog open over a transfer that has stopped.
                Tell(win::ResourceString_t{strings::CommunicationError}.GetText());
        } catch (const glo::CommunicationsError_t&) {
            Tell(win::ResourceString_t{strings::CommunicationError}.GetText());
        } catch (const iog::SendLimitExceeded_t& failure) {
            Tell(failure.GetText());
        } catch (const iog::InvalidUserData_t& failure) {
            // The name arrives as narrow text in the default code page and is widened for the
            // messages below; the text for kind 3 takes no name.
            const std::wstring name = glo::ToWide(failure.GetText(), glo::DefaultCodePage);
            switch (failure.GetKind()) {
            case 0:
                Tell(win::ResourceString_t{strings::InvalidWaypoint}.Format(name));
                break;
            case 1:
                Tell(win::ResourceString_t{strings::InvalidRoute}.Format(name));
                break;
            case 2:
                Tell(win::ResourceString_t{strings::InvalidTrack}.Format(name));
                break;
            case 3:
                Tell(win::ResourceString_t{strings::InvalidActiveTrack}.GetText());
                break;
            default:
                // A kind beyond 0 to 3 is reported as a failed assertion, on the dialog's thread.
                Report([&] { err::ProxyFatalDialog_t{window_, glo::Assert_t{}}; });
            }
        } catch (...) {
            // Nothing may leave the worker thread: any failure is told in flight and the dialog ends. No window is
            // made on this thread, so also a failure of the system is reported on the dialog's thread.
            ReportFailureInFlight(window_);
            End();
        }
    }

private:
    void Transfer(const win::Event_t& stop)
    {
        thr::AbortSignaledFunctor_t cancel{stop};
        // The link may reset this object to go on talking to the unit after a cancel. The reset
        // does not reach the stop event, so whatever reads `cancel` directly still sees the
        // request.
        LinkCancel_t linkCancel{cancel};
        // Any direction other than ToUnit counts as a receive.
        const bool receiving = args_.direction != ToUnit;
        std::shared_ptr<GpsProgress_t> progress;
        glo::Optional_t<GpsProgressThread_t> shown;
        {
            // Channel, link and lock go in that order at the end of this block, also on an
            // exception, so the link closes while the unit is still locked.
            const std::scoped_lock lock{args_.unit->GetLock()};
            const std::unique_ptr<iol::Link_t> link = args_.unit->CreateLink(linkCancel);
            glo::Assert(link != nullptr);
            iog::Channel_t channel{*link};
            const ItemKinds_t kinds = SelectTransferKinds(args_.kinds, messages_, receiving, channel.GetProtocols());
            if (kinds.empty()) {
                End();
                return;
            }
            progress = std::make_shared<GpsProgress_t>();
            // Made only once there is something to move: a selection of which the unit can move
            // nothing has ended the dialog above without any progress.
            shown.Emplace(progress, receiving ? TransferKind_t::Receive : TransferKind_t::Send, window_, stop);
            std::this_thread::yield();
            const ioa::ProductData_t& product = channel.GetProductData();
            // Receive and Send both take the first description for the title, and front() on an
            // empty list would be undefined.
            glo::Assert(!product.descriptions.empty());
            if (const auto* serial = dynamic_cast<const ios::SerialLink_t*>(link.get()))
                ShowBaudRate(*serial);
            // Built on `cancel` and not on `linkCancel`, so that a step still raises Terminate_t
            // after the link has reset its own object.
            CheckedProgress_t<ioa::Phase_t> checked{cancel, progress.get()};
            if (receiving)
                Receive(channel, kinds, product, checked);
            else
                Send(channel, *link, kinds, product, checked, cancel);
        }
        // Set on the progress itself and not through `checked`, so a stop that comes after the
        // last step does not raise Terminate_t here. The unit is already unlocked during the wait
        // that follows.
        progress->SetPhase(ioa::Phase_t::Finished, 0);
        shown->WaitUntilEnded();
    }

    void Receive(iog::Channel_t& channel, const ItemKinds_t& kinds, const ioa::ProductData_t& product,
                 GpsProgress_t& progress)
    {
        dialog_.SetTitle(win::ResourceString_t{strings::ReceivingFrom}.Format(product.descriptions.front()));
        zgb::Database_t& store = *args_.store;
        // Emptied first, so that IsEmpty further down speaks of this transfer alone.
        store.Clear();
        bool before = false;
        // Pauses between two transfers, never before the first. For kinds 1 and 4 the waypoints
        // start at once, then comes one pause, then the tracks.
        const auto step = [&](auto receive) {
            if (before)
                channel.Pause();
            receive();
            before = true;
        };
        // False means that the user has been told why the maps cannot move; the other kinds are
        // then not received either.
        if (kinds.contains(0) && !ReceiveMaps(channel, store, progress, messages_, UnknownMapState_t::GoOn))
            throw glo::ExitThread_t{};
        // Maps do not go through `step`, so they are counted here to make the next kind pause
        // first.
        before = kinds.contains(0);
        if (kinds.contains(1))
            step([&] { channel.ReceiveWaypoints(store, progress); });
        if (kinds.contains(3))
            step([&] { channel.ReceiveRoutes(store, progress); });
        if (kinds.contains(4))
            step([&] { channel.ReceiveTracks(store, progress); });
        if (!store.IsEmpty())
            return;
        std::vector<std::wstring> words;
        static constexpr std::array<std::pair<int, win::String_t>, 4> Words{{{0, userdata::strings::MapsWord},
                                                                             {1, userdata::strings::WaypointsWord},
                                                                             {3, userdata::strings::RoutesWord},
                                                                             {4, userdata::strings::TracksWord}}};
        for (const auto& [kind, word] : Words)
            if (kinds.contains(kind))
                words.push_back(win::ResourceString_t{word}.GetText());
        // Guards the index below: with no words, size() - 1 would wrap round to a huge number.
        if (words.empty())
            return;
        // Picked by the number of words: kinds 1 and 3 give two words, hence index 1, the sentence
        // with two places to fill.
        static constexpr std::array<win::String_t, 4> Sentences{
            userdata::strings::NothingOfOne, userdata::strings::NothingOfTwo, userdata::strings::NothingOfThree,
            userdata::strings::NothingOfFour};
        messages_.Show(win::ResourceString_t{Sentences[words.size() - 1]}.Format(words), win::Buttons_t::Ok,
                       win::Icon_t::Warning);
        throw glo::ExitThread_t{};
    }

    void Send(iog::Channel_t& channel, iol::Link_t& link, const ItemKinds_t& kinds, const ioa::ProductData_t& product,
              GpsProgress_t& progress, const thr::CancelRequested_t& cancel)
    {
        dialog_.SetTitle(win::ResourceString_t{strings::SendingTo}.Format(product.descriptions.front()));
        // Must stand before the next line, which overwrites the value that it saves.
        const LinkTimeoutScope_t timeout{channel};
        link.defaultTimeout = SendTimeout;
        zgb::Database_t& store = *args_.store;
        bool before = false;
        if (kinds.contains(0)) {
            SendMaps(channel, product, progress, cancel);
            before = true;
        }
        const auto step = [&](auto send) {
            if (before)
                channel.Pause();
            send();
            before = true;
        };
        if (kinds.contains(1))
            step([&] { channel.SendWaypoints(store, progress); });
        if (kinds.contains(3))
            step([&] { channel.SendRoutes(store, progress); });
        if (kinds.contains(4))
            step([&] { channel.SendTracks(store, progress); });
    }

    /// The store's maps as one image in the unit's map memory.
    void SendMaps(iog::Channel_t& channel, const ioa::ProductData_t& product, GpsProgress_t& progress,
                  const thr::CancelRequested_t& cancel)
    {
        // Over a serial line the image's map partition takes all the room of the image.
        auto* serial = dynamic_cast<ios::SerialLink_t*>(&channel.GetLink());
        const win::SmartTempFile_t image{L"tmp"};
        const ioa::ZmapRgnInfo_t info = BuildMapImage(
            channel, *args_.store, progress, cancel, messages_, image.GetPath(), product.descriptions.front(),
            {.fillMedium = serial != nullptr, .keepRouting = DeviceSettings_t::Instance().routeCalcData.Get()},
            UnknownMapState_t::GoOn);
        // Declared after the temporary file, so the stream closes before the file's object is
        // destroyed.
        bin::ifstream stream{image.GetPath()};
        if (!stream)
            throw glo::Exception_t{L"The map image built for the unit cannot be opened: " + image.GetPath()};
        const auto size = glo::NumericCast<std::uint32_t>(fil::File_t{image.GetPath()}.GetSize());
        // Good for one call: it reads the stream from its start to its end and nothing rewinds it.
        const auto upload = [&] { channel.SendRegion(static_cast<std::int16_t>(info.region), size, stream, progress); };
        if (!serial) {
            upload();
            return;
        }
        // The chosen rate is checked where the map upload takes it, not when the run starts: the serial unit is
        // known by its link only once the link is open, and every other transfer runs at the starting rate.
        glo::Assert(args_.baudRate.IsPresent());
        SendAtMapUploadRate(
            *serial, channel.GetProtocols(), *args_.baudRate, cancel,
            [&](const std::wstring& text) { dialog_.SetControlText(tui::controls::Status, text); }, upload);
    }

    void ShowBaudRate(const ios::SerialLink_t& link)
    {
        dialog_.SetControlText(tui::controls::Status, win::ResourceString_t{strings::SerialBaudRate}.Format(
                                                          std::to_wstring(link.GetPortBaudRate())));
    }

    // Ends the dialog, or does nothing when it can no longer be reached, so the handlers in Run
    // can call it without a second failure.
    void End()
    {
        try {
            dialog_.End();
        } catch (const dio::Exception_t&) {
        }
    }

    // Shows a warning and then ends the dialog; when the message cannot reach the dialog, there is
    // no attempt to end it.
    void Tell(const std::wstring& text)
    {
        try {
            messages_.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
        } catch (const dio::Exception_t&) {
            return;
        }
        End();
    }

    template <class Report_t>
    void Report(Report_t report)
    {
        try {
            report();
        } catch (...) {
            // A report that cannot be shown still ends the dialog.
        }
        End();
    }

    GpsXferArgs_t args_;
    dio::UIAccessPoint_t window_;
    tui::ProxyProgressDlg_t dialog_;
    tui::ProxyMessageBox_t messages_;
};

} // namespace

// Calls the upload once, at `rate` if the unit lists protocol A1, else at the rate that the link
// already has. After success or ExitThread_t it brings the line back to the starting rate; other
// exceptions pass straight through.
void SendAtMapUploadRate(ios::SerialLink_t& link, const ioa::Protocols_t& protocols, std::uint32_t rate,
                         const thr::CancelRequested_t& cancel, const std::function<void(const std::wstring&)>& status,
                         const std::function<void()>& upload)
{
    const auto showRate = [&] {
        // Shows the rate that the link reports, not the one that was asked for.
        status(win::ResourceString_t{strings::SerialBaudRate}.Format(std::to_wstring(link.GetPortBaudRate())));
    };
    if (protocols.SupportsProtocol({'A', 1}) && link.GetPortBaudRate() != rate) {
        status(win::ResourceString_t{strings::NegotiatingBaudRate}.GetText());
        link.SetBaudRate(rate);
        showRate();
    }
    // Settles and tests the line even when the rate was never changed; only the switch of the port
    // depends on the current rate.
    const auto restore = [&] {
        if (link.GetPortBaudRate() != ios::SerialLink_t::StartRate) {
            link.SetPortBaudRate(ios::SerialLink_t::StartRate);
            showRate();
        }
        thr::Delay(RestoreSettle, cancel);
        const win::StopWatch_t watch;
        for (;;) {
            thr::Delay(LineTestPause, cancel);
            try {
                link.SendTestCommand(LineTestTimeout);
                return;
            } catch (const glo::Terminate_t&) {
                // A cancel ends the wait at once and is not taken for an unanswered test.
                throw;
            } catch (const glo::CommunicationsError_t&) {
                // Within the limit a failed test only leads to the next round; past it, the last
                // failure goes to the caller.
                if (watch.GetElapsed() > RestoreLimitMs)
                    throw;
            }
        }
    };
    try {
        upload();
    } catch (const glo::ExitThread_t&) {
        // Comes before the rethrow, so the caller gets ExitThread_t with the line already tested
        // at the starting rate. If going back fails, that failure is raised in its place.
        restore();
        throw;
    }
    restore();
}

void RunGpsTransfer(const GpsXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    glo::Assert(args.unit != nullptr && args.store != nullptr);
    GpsXferThread_t{args, window}.Run(stop);
}

// Sends the command over a link of its own, under the unit's lock and with no way to cancel. A
// communication error is dropped, so the caller cannot tell whether the unit received it.
void TurnOffGps(Gps_t& unit)
{
    try {
        const std::scoped_lock lock{unit.GetLock()};
        thr::CancelRequestedFunctor_t never;
        const std::unique_ptr<iol::Link_t> link = unit.CreateLink(never);
        ioa::Channel_t channel{*link};
        channel.SendCommand(TurnOffCommand);
    } catch (const glo::CommunicationsError_t&) {
    }
}

GpsXferDialogs_t& GpsXferDialogs()
{
    // Made at the first call and shared by all callers, which get a reference that they can
    // change.
    static GpsXferDialogs_t dialogs;
    return dialogs;
}

} // namespace zdx
