/*
 * Moves maps, waypoints, routes and tracks between a database and a GPS unit on a USB or serial
 * link, and answers short questions about the unit. Ask and Transfer both take the unit's lock,
 * open a link through the subclass's CreateLink and drop it when they end, so their exchanges with
 * one unit never overlap. Send and Receive hand Transfer their steps; the public entry points
 * differ in the progress they show and the store they fill. Failures that Transfer handles end in
 * ExitThread_t, which callers must let pass.
 */
#include "zdx_gps/Gps.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"
#include "glo/Optional.h"
#include "glo/bin/fstream.h"
#include "glo/fil/File.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/VersionInfo.h"
#include "ioa/Channel.h"
#include "ioa/LegacyProducts.h"
#include "ioa/ProductInventory.h"
#include "ioa/RegionInfo.h"
#include "iog/Exception.h"
#include "iog_store/Channel.h"
#include "iol/Exception.h"
#include "ios/SerialLink.h"
#include "iou/UsbLink.h"
#include "mic/MapImage.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx/Strings.h"
#include "zdx_gps/GpsXfer.h"
#include "zdx_gps/Strings.h"
#include "zdx_progress/ProgressAdapter.h"
#include "zdx_userdata/MapSet.h"
#include "zdx_userdata/Strings.h"
#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

#include <array>
#include <thread>

namespace zdx {

namespace {

// Transfer puts this on the link for sends only; a receive keeps the timeout that the link came
// with.
constexpr iol::Timeout_t SendTimeout = 15000;

/// The maker's part numbers of unit software begin so.
constexpr std::wstring_view PartNumberPrefix = L"100-B";

void Tell(tui::MessageBoxIntf_t& messageBox, const std::wstring& text)
{
    messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
}

/// Reports the phases and counts of a link transfer to the progress of the device transfer as well.
class ForwardedProgress_t final : public GpsProgress_t {
public:
    // Keeps only a reference, so the target must outlive this object. The senders and receivers
    // below create it on the stack for the length of one call.
    explicit ForwardedProgress_t(thr::PhasedProgress_t<DevicePhase_t>& target) : target_{target} {}

    void SetPhase(ioa::Phase_t phase, std::uint32_t total) override
    {
        GpsProgress_t::SetPhase(phase, total);
        target_.SetPhase(phase, total);
    }
    void SetCurrent(std::uint32_t value) override
    {
        GpsProgress_t::SetCurrent(value);
        target_.SetCurrent(GetCurrent());
    }
    // The target is given the position that the base class holds after the step, not the step
    // itself, so the two displays cannot drift apart.
    void Advance(std::uint32_t amount) override
    {
        GpsProgress_t::Advance(amount);
        target_.SetCurrent(GetCurrent());
    }
    void SetTotal(std::uint32_t value) override
    {
        GpsProgress_t::SetTotal(value);
        target_.SetTotal(value);
    }

private:
    thr::PhasedProgress_t<DevicePhase_t>& target_;
};

// The kinds here are numbered apart from the item kinds of a transfer: 0 is a waypoint here, but
// maps there. An active track has no name to fill in. Any other number is a broken rule of the
// program, so a new kind needs its own case.
std::wstring DescribeInvalidItem(const iog::InvalidUserData_t& failure)
{
    const std::wstring name = glo::ToWide(failure.GetText(), glo::DefaultCodePage);
    switch (failure.GetKind()) {
    case 0:
        return win::ResourceString_t{strings::InvalidWaypoint}.Format(name);
    case 1:
        return win::ResourceString_t{strings::InvalidRoute}.Format(name);
    case 2:
        return win::ResourceString_t{strings::InvalidTrack}.Format(name);
    case 3:
        return win::ResourceString_t{strings::InvalidActiveTrack}.GetText();
    default:
        glo::FailAssertion();
    }
}

} // namespace

// A request already made wins over events that are set, and returns without waiting. Otherwise
// apart_ decides who waits: the caller's object, which can end the wait by its own cancel, or a
// plain wait on the events and the timeout. During that plain wait a new request goes unnoticed
// until the next call.
thr::WaitResult_t LinkCancel_t::WaitForAny(std::span<const win::Event_t> events,
                                           std::chrono::milliseconds timeout) const
{
    if (requested_)
        return {thr::WaitResult_t::Kind_t::Cancelled};
    if (!apart_)
        return caller_.WaitForAny(events, timeout);
    if (const glo::Optional_t<std::size_t> set = win::WaitForAny(events, timeout))
        return {thr::WaitResult_t::Kind_t::Signalled, *set};
    return {thr::WaitResult_t::Kind_t::TimedOut};
}

// Transfer clones the cancel object it is given, so a LinkCancel_t must not be passed to Send or
// Receive.
std::unique_ptr<thr::CancelRequested_t> LinkCancel_t::Clone()
{
    glo::FailAssertion();
}

std::unique_ptr<const thr::CancelRequested_t> LinkCancel_t::CloneConst() const
{
    glo::FailAssertion();
}

// Pads to at least four digits: 75 gives 100-B0075-00, while 12345 stays as it is and gives
// 100-B12345-00.
std::wstring MakeSoftwarePartNumber(std::uint16_t number)
{
    std::wstring digits = std::to_wstring(number);
    // The test also guards the subtraction, which is unsigned and would wrap round to a huge count
    // for five digits.
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), L'0');
    return std::wstring{PartNumberPrefix} + digits + L"-00";
}

ItemKinds_t SelectTransferKinds(const ItemKinds_t& selection, tui::MessageBoxIntf_t& messageBox, bool receiving,
                                const ioa::Protocols_t& protocols)
{
    ItemKinds_t supported;
    if (SupportsTrackTransfer(protocols))
        supported.insert(4);
    if (SupportsRouteTransfer(protocols))
        supported.insert(3);
    if (SupportsProximityWaypointTransfer(protocols))
        supported.insert(2);
    if (SupportsWaypointTransfer(protocols))
        supported.insert(1);
    if (SupportsMapTransfer(protocols))
        supported.insert(0);

    ItemKinds_t result;
    ItemKinds_t missing;
    for (const int kind : selection)
        (supported.contains(kind) ? result : missing).insert(kind);
    // Receive has no step for proximity waypoints, so their absence is not reported. Asking for
    // them alone from a unit without them gives an empty result and no message.
    if (receiving)
        missing.erase(2);
    if (!missing.empty()) {
        // Indexed by kind, so the order must follow the kind numbers 0 to 4.
        static constexpr std::array<win::String_t, 5> lines{strings::MissingMaps, strings::MissingWaypoints,
                                                            strings::MissingProximity, strings::MissingRoutes,
                                                            strings::MissingTracks};
        std::wstring text = win::ResourceString_t{strings::CannotTransfer}.GetText();
        int number = 0;
        for (const int kind : missing) {
            // A number that names no kind has no line to show; it is not transferred either.
            if (kind < 0 || kind >= static_cast<int>(lines.size()))
                continue;
            // The number counts the lines shown, not the kinds looked at, so a skipped kind leaves
            // no gap.
            text += std::to_wstring(++number) + win::ResourceString_t{lines[kind]}.GetText();
        }
        text += win::ResourceString_t{strings::CannotTransferEnd}.Format(win::VersionInfo_t::Get().GetProductName());
        Tell(messageBox, text);
    }
    return result;
}

// Returns true if the map transfer may go on; before returning false it has either told the reason
// or had No for an answer. Unstated and values without a case fall out of the switch, and there
// the last argument decides between going on and an exception.
bool CheckMapRegion(const ioa::ZmapRgnInfo_t& info, bool receiving, tui::MessageBoxIntf_t& messageBox,
                    UnknownMapState_t unknown)
{
    using State_t = ioa::ZmapRgnInfo_t::MemoryState_t;
    switch (info.memoryState) {
    case State_t::Unstated:
        break;
    case State_t::NotSupported:
    case State_t::NotSupportedEither:
        Tell(messageBox, win::ResourceString_t{strings::NoMapTransfer}.GetText());
        return false;
    case State_t::NoCard:
        Tell(messageBox, win::ResourceString_t{strings::NoMapMemory}.GetText());
        return false;
    case State_t::Preprogrammed:
        // Receiving erases nothing, so the question is for sends only.
        if (receiving)
            return true;
        // No is the default button, and only that answer stops the send; any other counts as
        // consent.
        return messageBox.Show(win::ResourceString_t{userdata::strings::EraseMapData}.GetText(),
                               win::Buttons_t::YesNoDefaultNo, win::Icon_t::Warning) != win::Answer_t::No;
    }
    if (unknown == UnknownMapState_t::GoOn)
        return true;
    throw glo::OutOfRange_t{L"The unit's map memory is in state " +
                            std::to_wstring(static_cast<unsigned>(info.memoryState)) +
                            L", which is none that this program knows"};
}

// Fetches the unit's map-set file into a temporary file and reads it into the store from there.
// False means that CheckMapRegion refused and nothing was received; a file that cannot be read is
// an exception instead.
bool ReceiveMaps(iog::Channel_t& channel, zgb::Database_t& store, GpsProgress_t& progress,
                 tui::MessageBoxIntf_t& messageBox, UnknownMapState_t unknown)
{
    ioa::ZmapRgnInfo_t info;
    channel.GetRegionInfo(info);
    if (!CheckMapRegion(info, true, messageBox, unknown))
        return false;
    const win::SmartTempFile_t mapSet{L"tmp"};
    // The two units are the file received and the file read, each counted by an Advance(1) below.
    // A further step would need a higher total.
    progress.SetPhase(ioa::Phase_t::UserData, 2);
    channel.ReceiveProductList(mapSet.GetPath(), progress);
    progress.Advance(1);
    if (!ReadMapSetFile(mapSet.GetPath(), store))
        throw glo::Exception_t{L"The map-set file that the unit sent cannot be read"};
    progress.Advance(1);
    return true;
}

namespace {

/// The stages of a map image as phases of a link transfer.
class PhaseChange_t final : public mic::MapImagePhaseChangeIntf_t {
public:
    // The progress is held by reference and must outlive the image build. Its phases are set with
    // a total of 0.
    explicit PhaseChange_t(GpsProgress_t& progress) : progress_{progress} {}
    void OnIndexPhase() override { progress_.SetPhase(ioa::Phase_t::BuildingIndex, 0); }
    void OnTrafficPhase() override { progress_.SetPhase(ioa::Phase_t::BuildingTraffic, 0); }
    void OnWritePhase() override { progress_.SetPhase(ioa::Phase_t::BuildingMapSet, 0); }

private:
    GpsProgress_t& progress_;
};

} // namespace

// Asks the unit about its map memory first, so that a refusal or too many maps ends the work
// before the costly build. Both cases throw ExitThread_t once the user has been dealt with, so
// callers add no message. The region info is returned because the sender needs its region number.
ioa::ZmapRgnInfo_t BuildMapImage(iog::Channel_t& channel, zgb::Database_t& store, GpsProgress_t& progress,
                                 const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
                                 const std::wstring& path, const std::wstring& destination,
                                 const MapImageChoice_t& choice, UnknownMapState_t unknown)
{
    ioa::ZmapRgnInfo_t info;
    channel.GetRegionInfo(info);
    if (!CheckMapRegion(info, false, messageBox, unknown))
        throw glo::ExitThread_t{};
    const std::size_t maps = store.GetMaps().size();
    // Exactly as many maps as secondValue still pass. With 2,100 maps and a limit of 2,000, the
    // message names the 100 that are too many. The subtraction is unsigned and holds only inside
    // this branch.
    if (maps > info.secondValue) {
        Tell(messageBox, win::ResourceString_t{strings::TooManyMaps}.Format(std::to_wstring(maps - info.secondValue)));
        throw glo::ExitThread_t{};
    }
    PhaseChange_t phases{progress};
    // The image is fitted to this unit: its memory size and whether it lists protocol A914 go into
    // the build. An image made for one unit should therefore not be reused for another.
    mic::CreateMapImage(messageBox, progress, cancel, phases, path, store, destination,
                        glo::Optional_t<std::uint64_t>{info.memorySize},
                        channel.GetProtocols().SupportsProtocol({'A', 914}), choice.fillMedium,
                        choice.includeJunctionViews, choice.keepRouting);
    return info;
}

// Builds the whole image in a temporary file, then sends it as one region. The file object has to
// stay alive until SendRegion returns, as the stream reads from its path.
void Gps_t::SendMaps(iog::Channel_t& channel, zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                     GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox, const MapImageChoice_t& choice)
{
    const win::SmartTempFile_t image{L"tmp"};
    const ioa::ZmapRgnInfo_t info = BuildMapImage(channel, store, progress, cancel, messageBox, image.GetPath(),
                                                  GetDescription(), choice, UnknownMapState_t::Raise);
    // Measured only after the build, when the file is complete. SendRegion takes the size as 32
    // bits, so the largest image that can be stated is 4,294,967,295 bytes.
    const auto size = glo::NumericCast<std::uint32_t>(fil::File_t{image.GetPath()}.GetSize());
    bin::ifstream stream{image.GetPath()};
    if (!stream)
        throw glo::Exception_t{L"The map image built for the unit cannot be opened: " + image.GetPath()};
    channel.SendRegion(static_cast<std::int16_t>(info.region), size, stream, progress);
}

Gps_t::~Gps_t() = default;

// A unit that stated no descriptions gives an empty text, not an error.
std::wstring Gps_t::GetProductDescription() const
{
    return productData_.descriptions.empty() ? std::wstring{} : productData_.descriptions.front();
}

// Must run before capabilities are queried; UsbGps_t does it in its constructor. What the finders
// detect is extended by two fixed rules: legacy products get CapA901, and each unit gets
// CapSoftwareUpdate.
void Gps_t::Init(const ioa::Protocols_t& protocols, const ioa::ProductData_t& productData,
                 const CapabilitiesFinderList_t& finders)
{
    FindCapabilities(finders, protocols, capabilities_);
    productData_.productId = productData.productId;
    productData_.softwareVersion = productData.softwareVersion;
    productData_.descriptions = productData.descriptions;
    if (ioa::IsLegacyAvdProduct(productData_.productId))
        capabilities_.insert(CapA901);
    capabilities_.insert(CapSoftwareUpdate);
}

// Runs one request on a link of its own and returns the answer by value, so nothing returned
// refers to the channel by way of a reference type. Locals die in reverse order: the channel and
// the link go first, then the cancel object that the link was given, and the lock last. Declaring
// the lock later would let another request in before this link is gone.
template <class Request>
auto Gps_t::Ask(Request request)
{
    const std::scoped_lock lock{lock_};
    thr::CancelRequestedFunctor_t never;
    const std::unique_ptr<iol::Link_t> link = CreateLink(never);
    glo::Assert(link != nullptr);
    ioa::Channel_t channel{*link};
    return request(channel);
}

// Opens no link for a unit without a map capability. The check runs after Ask has returned, so
// neither the lock nor the link is held while the user reads a message or answers the erase
// question.
bool Gps_t::CanSendMaps(tui::MessageBoxIntf_t& messageBox)
{
    if (!HasCapability(CapSendMaps) && !HasCapability(CapSendMapsFormat2))
        return false;
    // Asked under the unit's lock like every other request: a second link opened beside a running transfer would
    // break into its exchange with the unit.
    ioa::ZmapRgnInfo_t info;
    Ask([&](ioa::Channel_t& channel) { channel.GetRegionInfo(info); });
    return CheckMapRegion(info, false, messageBox);
}

// Neither checks capabilities nor shows messages; a unit that cannot be reached is reported by the
// exception that leaves Ask.
std::uint64_t Gps_t::GetMapCapacity()
{
    ioa::ZmapRgnInfo_t info;
    Ask([&](ioa::Channel_t& channel) { channel.GetRegionInfo(info); });
    return info.memorySize;
}

ioa::ProductInventory_t Gps_t::GetUpdateFiles()
{
    ioa::ProductInventory_t inventory;
    Ask([&](ioa::Channel_t& channel) { channel.GetProductInventory(inventory); });
    return inventory;
}

std::uint32_t Gps_t::GetUnitId()
{
    return Ask([](ioa::Channel_t& channel) { return channel.GetUnitId(); });
}

glo::Time_t Gps_t::GetTime()
{
    const ioa::TimeData_t time = Ask([](ioa::Channel_t& channel) { return channel.GetTime(); });
    return glo::Time_t{time.year, time.month, time.day, time.hour, time.minute, time.second};
}

void Gps_t::SetDisplayName(const std::wstring& name)
{
    Ask([&](ioa::Channel_t& channel) { channel.SetUnitName(name); });
}

std::uint32_t Gps_t::GetDisconnectTimeout()
{
    return Ask([](ioa::Channel_t& channel) { return channel.GetDeviceDisconnectTimeout(); });
}

ioa::InitFixData_t Gps_t::GetInitFixData()
{
    // Only the request itself may fail quietly: a unit that cannot be reached at all is the caller's to hear of, and
    // so is a failed assertion, which is a fault of this program and no answer of the unit's.
    return Ask([](ioa::Channel_t& channel) {
        ioa::InitFixData_t data;
        try {
            channel.RequestInitFixData(data);
        } catch (const glo::Assert_t&) {
            throw;
        } catch (const std::exception&) {
            // A fresh object rather than data, which a request that failed halfway may have filled
            // in part.
            return ioa::InitFixData_t{};
        }
        return data;
    });
}

// The frame around each send and receive: lock, link, choice of kinds, then the caller's work. An
// empty choice and the failures caught below leave as ExitThread_t, those with a text after
// telling it; other exceptions pass through unchanged. Code after a call to Transfer therefore
// runs only when the work was completed.
template <class Work>
void Gps_t::Transfer(const ItemKinds_t& selection, bool receiving, const thr::CancelRequested_t& cancel,
                     tui::MessageBoxIntf_t& messageBox, Work work)
{
    // Takes a function rather than a finished text, so that a failure while loading or formatting
    // the text is swallowed here too and still ends in ExitThread_t.
    const auto tellAndEnd = [&](auto describe) {
        try {
            Tell(messageBox, describe());
        } catch (const glo::Assert_t&) {
            throw;
        } catch (...) {
            // Telling is best effort, but for a broken rule of ours: the thread leaves either way.
        }
        throw glo::ExitThread_t{};
    };
    try {
        // Taken inside the try block, so lock and link are already gone when a handler below shows
        // its message; an open message box does not block other requests. The message about
        // missing kinds is different: it appears while both are held.
        const std::scoped_lock lock{lock_};
        // The link may reset the request it was given, as an abort does; a clone keeps that to this transfer.
        const std::unique_ptr<thr::CancelRequested_t> linkCancel = const_cast<thr::CancelRequested_t&>(cancel).Clone();
        const std::unique_ptr<iol::Link_t> link = CreateLink(*linkCancel);
        glo::Assert(link != nullptr);
        iog::Channel_t channel{*link};
        const ItemKinds_t kinds = SelectTransferKinds(selection, messageBox, receiving, channel.GetProtocols());
        // SelectTransferKinds has already dealt with the message, so the thread just ends.
        if (kinds.empty())
            throw glo::ExitThread_t{};
        // Set after the channel has been made and before the first item goes out, so it covers the
        // sending itself.
        if (!receiving)
            link->defaultTimeout = SendTimeout;
        work(kinds, channel);
    } catch (const iol::Abort_t& abort) {
        // Only reasons 1 and 2 have a text. An abort for any other reason ends the thread without
        // a message.
        if (abort.GetReason() == 1)
            tellAndEnd([] { return win::ResourceString_t{strings::UnitErrorStatus}.GetText(); });
        if (abort.GetReason() == 2)
            tellAndEnd([] { return win::ResourceString_t{strings::UnitCannotProgram}.GetText(); });
        throw glo::ExitThread_t{};
    } catch (const glo::CommunicationsError_t&) {
        tellAndEnd([] { return win::ResourceString_t{strings::CommunicationError}.GetText(); });
    } catch (const iog::SendLimitExceeded_t& failure) {
        tellAndEnd([&] { return failure.GetText(); });
    } catch (const iog::InvalidUserData_t& failure) {
        tellAndEnd([&] { return DescribeInvalidItem(failure); });
    }
}

void Gps_t::SendUserDataWithProgress(zgb::Database_t& store, const ItemKinds_t& kinds,
                                     const thr::CancelRequested_t& cancel, GpsProgress_t& progress,
                                     tui::MessageBoxIntf_t& messageBox)
{
    Send(store, kinds, cancel, progress, messageBox, {.includeJunctionViews = true});
}

// The common path of all sends. The order is fixed as maps, waypoints, routes, tracks, with a
// pause between steps but none before the first: {0, 1, 3} gives maps, pause, waypoints, pause,
// routes.
void Gps_t::Send(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                 GpsProgress_t& shown, tui::MessageBoxIntf_t& messageBox, const MapImageChoice_t& choice)
{
    CheckedProgress_t<ioa::Phase_t> progress{cancel, &shown};
    Transfer(kinds, false, cancel, messageBox, [&](const ItemKinds_t& chosen, iog::Channel_t& channel) {
        bool before = false;
        if (chosen.contains(0)) {
            SendMaps(channel, store, cancel, progress, messageBox, choice);
            before = true;
        }
        // A new kind should be sent through this helper, as a direct call would leave out the
        // pause before it.
        const auto step = [&](auto send) {
            if (before)
                channel.Pause();
            send();
            before = true;
        };
        // Proximity waypoints travel with the waypoints: a choice of them alone still sends them.
        if (chosen.contains(1) || chosen.contains(2))
            step([&] { channel.SendWaypoints(store, progress); });
        if (chosen.contains(3))
            step([&] { channel.SendRoutes(store, progress); });
        if (chosen.contains(4))
            step([&] { channel.SendTracks(store, progress); });
        // Reached only if each step returned; an abort or a failure leaves the progress in the
        // phase where it stopped.
        progress.SetPhase(ioa::Phase_t::Finished, 0);
    });
}

void Gps_t::ReceiveUserDataInto(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                                GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox)
{
    Receive(store, kinds, cancel, progress, messageBox, [](const ItemKinds_t&) {});
}

// Runs the chosen steps in a fixed order, then calls beforeFinish with the kinds that the unit
// supports, and only then reports Finished. The callback runs with the lock and the link still
// held and is skipped if a step throws. Kind 2 has no step here, so choosing it alone receives
// nothing but still reaches the callback.
void Gps_t::Receive(zgb::Database_t& store, const ItemKinds_t& selection, const thr::CancelRequested_t& cancel,
                    GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox,
                    const std::function<void(const ItemKinds_t&)>& beforeFinish)
{
    Transfer(selection, true, cancel, messageBox, [&](const ItemKinds_t& chosen, iog::Channel_t& channel) {
        bool before = false;
        const auto step = [&](auto receive) {
            if (before)
                channel.Pause();
            receive();
            before = true;
        };
        // Maps that the unit's memory refuses are passed over after their message; the next kind still pauses.
        if (chosen.contains(0))
            step([&] { ReceiveMaps(channel, store, progress, messageBox); });
        if (chosen.contains(1))
            step([&] { channel.ReceiveWaypoints(store, progress); });
        if (chosen.contains(3))
            step([&] { channel.ReceiveRoutes(store, progress); });
        if (chosen.contains(4))
            step([&] { channel.ReceiveTracks(store, progress); });
        beforeFinish(chosen);
        progress.SetPhase(ioa::Phase_t::Finished, 0);
    });
}

// The wrapper lets Send work with link phases while the caller's device progress sees the same
// phases and counts.
void Gps_t::SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox)
{
    ForwardedProgress_t forwarded{progress};
    Send(store, kinds, cancel, forwarded, messageBox, {.includeJunctionViews = true});
}

void Gps_t::ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                            thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox)
{
    ForwardedProgress_t forwarded{progress};
    ReceiveUserDataInto(store, kinds, cancel, forwarded, messageBox);
}

void Gps_t::SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& progress,
                            tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel)
{
    IOAProgressAdapter_t shown{progress, 0, GetDescription()};
    // Whether routing data stay in the map image follows the user's device setting, read at the
    // moment of the send.
    Send(store, kinds, cancel, shown, messageBox, {.keepRouting = DeviceSettings_t::Instance().routeCalcData.Get()});
}

// Replaces whatever store the result held before the transfer starts, so the old one is lost even
// if the receive fails, and the new one then holds what had arrived. The returned reference points
// into the result and is valid only as long as that keeps the store.
zgb::Database_t& Gps_t::ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                               tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                               const thr::CancelRequested_t& cancel)
{
    const zgb::WaypointPreferences_t& preferences = zgb::WaypointPreferences_t::Instance();
    result.Reset(new zgb::Database_t{preferences.GetDefaultNamePrefix(), preferences.GetMaxNameLength()});
    IOAProgressAdapter_t shown{progress, 1, GetDescription()};
    // What did not come is told while the dialog still shows the receive, and only of the kinds that the unit moves:
    // the others have been named as missing.
    Receive(*result, kinds, cancel, shown, messageBox, [&](const ItemKinds_t& chosen) {
        // One item of any kind is enough to keep quiet; the message is for a receive that brought
        // nothing at all.
        if (!result->IsEmpty())
            return;
        static constexpr std::array<std::pair<int, win::String_t>, 4> Words{{{0, userdata::strings::MapsWord},
                                                                             {1, userdata::strings::WaypointsWord},
                                                                             {3, userdata::strings::RoutesWord},
                                                                             {4, userdata::strings::TracksWord}}};
        // Chosen by the number of words: waypoints and routes make two, so index 1 picks
        // NothingOfTwo. The list must be as long as Words.
        static constexpr std::array<win::String_t, 4> Sentences{
            userdata::strings::NothingOfOne, userdata::strings::NothingOfTwo, userdata::strings::NothingOfThree,
            userdata::strings::NothingOfFour};
        std::vector<std::wstring> words;
        for (const auto& [kind, word] : Words)
            if (chosen.contains(kind))
                words.push_back(win::ResourceString_t{word}.GetText());
        // With only kind 2 chosen there are no words, and the index would wrap below zero.
        if (!words.empty())
            Tell(messageBox, win::ResourceString_t{Sentences[words.size() - 1]}.Format(words));
    });
    return *result;
}

// Leaves the transfer to the dialogs and turns their false result into IncompleteTransfer_t, so a
// normal return means that the send was completed.
void Gps_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    GpsXferArgs_t args{.unit = this, .store = &store, .direction = ToUnit, .kinds = kinds};
    // Only a serial unit has a baud rate to pass on; for others the field keeps its default.
    if (auto* serial = dynamic_cast<SerialGps_t*>(this))
        args.baudRate = serial->GetChosenBaudRate();
    if (!RunXferDialogs(GpsXferDialogs(), args))
        throw IncompleteTransfer_t{};
}

// The store belongs to the unit, and the caller gets a reference to it. The next call replaces the
// store, so a reference from an earlier receive must not be kept beyond that.
zgb::Database_t& Gps_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    const zgb::WaypointPreferences_t& preferences = zgb::WaypointPreferences_t::Instance();
    received_.Reset(new zgb::Database_t{preferences.GetDefaultNamePrefix(), preferences.GetMaxNameLength()});
    GpsXferArgs_t args{.unit = this, .store = received_.Get(), .direction = FromUnit, .kinds = kinds};
    if (auto* serial = dynamic_cast<SerialGps_t*>(this))
        args.baudRate = serial->GetChosenBaudRate();
    const bool done = RunXferDialogs(GpsXferDialogs(), args);
    // Also after a transfer that failed or was aborted: the store keeps what came before the end and stays with the
    // unit, and a transaction left open would carry its changes into whatever is done with the store next.
    received_->EndTransaction();
    // Thrown only after the transaction has been closed above.
    if (!done)
        throw IncompleteTransfer_t{};
    return *received_;
}

// The identity was gathered beforehand, so capabilities are known after construction without
// opening a link.
UsbGps_t::UsbGps_t(std::string devicePath, const GpsIdentity_t& identity, const CapabilitiesFinderList_t& finders)
    : devicePath_{std::move(devicePath)}, description_{identity.description}
{
    Init(identity.protocols, identity.productData, finders);
}

std::unique_ptr<iol::Link_t> UsbGps_t::CreateLink(thr::CancelRequested_t& cancel)
{
    return std::make_unique<iou::UsbLink_t>(cancel, devicePath_);
}

// Asks the link itself and not a channel, so it cannot go through Ask and has to take the unit's
// lock on its own. The cancel object comes before the link, which is given it and is destroyed
// first.
std::uint32_t UsbGps_t::GetUnitId()
{
    const std::scoped_lock lock{GetLock()};
    thr::CancelRequestedFunctor_t never;
    iou::UsbLink_t link{never, devicePath_};
    return link.GetUnitId();
}

std::unique_ptr<iol::Link_t> SerialGps_t::CreateLink(thr::CancelRequested_t& cancel)
{
    return std::make_unique<ios::SerialLink_t>(cancel, portName_);
}

// One capability with a panel is enough; an empty set gives false.
bool SerialGps_t::HasSettingsPanel(const std::set<int>& capabilities)
{
    return std::any_of(capabilities.begin(), capabilities.end(),
                       [this](int number) { return HasSettingsPanelFor(number); });
}

// The full list of capabilities that bring a settings panel for a serial unit. A new one has to be
// added here, or HasSettingsPanel will not count it.
bool SerialGps_t::HasSettingsPanelFor(int capability)
{
    return capability == CapSendMaps || capability == CapA907 || capability == CapFastSerial13 ||
           capability == CapA901 || capability == CapA901D902;
}

} // namespace zdx
