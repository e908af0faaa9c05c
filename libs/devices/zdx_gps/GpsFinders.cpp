#include "zdx_gps/GpsFinders.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/ResourceString.h"
#include "glo/win/VersionInfo.h"
#include "ioa/Channel.h"
#include "ios/SerialLink.h"
#include "iou/Exception.h"
#include "iou/Units.h"
#include "spo/Enumeration.h"
#include "spo/SerialPort.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx/Strings.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace zdx {

void UsbFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox)
{
    std::map<std::uint32_t, iou::UnitInfo_t> units;
    std::vector<iou::UnopenedUnit_t> unopened;
    try {
        units = iou::EnumerateUnits(&unopened, win::ResourceString_t{strings::UnitId}.GetText());
    } catch (const iou::FutureApi_t&) {
        // A driver newer than this program: no unit on USB is tried, and the user is told what to get.
        messageBox.Show(
            win::ResourceString_t{strings::UsbDriverTooNew}.Format(win::VersionInfo_t::Get().GetProductName()));
        return;
    }
    // A unit that the system would not open for this user (no device rule, or another program holds it) is told
    // of with its reason rather than left out without a word: the user would otherwise see no unit and no cause.
    for (const iou::UnopenedUnit_t& unit : unopened)
        messageBox.Show(
            win::ResourceString_t{strings::UsbUnitNotOpened}.Format({glo::FromUtf8(unit.devicePath), unit.reason}));
    // In unit-id order: the system lists USB devices in no set order, so that the units come up alike in every search.
    for (const auto& [unitId, unit] : units) {
        try {
            const GpsIdentity_t identity{glo::FromUtf8(unit.displayName), unit.protocols, unit.productData};
            devices.push_back(CreateDevice(unit.devicePath, identity));
        } catch (const glo::CommunicationsError_t&) {
            // A unit whose protocols cannot be read is not offered.
        }
    }
}

DevicePtr_t UsbFinder_t::CreateDevice(const std::string& devicePath, const GpsIdentity_t& identity)
{
    return DevicePtr_t{new UsbGps_t{devicePath, identity}};
}

struct SerialPortProbe_t::Port_t {
    bool quick = false;
    std::wstring name;
    win::Event_t done{win::Event_t::Reset_t::Manual};
    std::mutex mutex;
    glo::Optional_t<Result_t> result;
};

void SerialPortProbe_t::Start(const std::vector<std::wstring>& ports)
{
    for (const std::wstring& name : ports) {
        auto port = std::make_shared<Port_t>();
        port->quick = quick_;
        port->name = name;
        ports_.push_back(port);
        workers_.push_back(
            std::make_unique<win::WorkerThread_t>([port](const win::Event_t& stop) { ProbePort(*port, stop); }));
    }
}

void SerialPortProbe_t::SendWakeUpSentence(const std::wstring& portName)
{
    static constexpr std::array<std::uint32_t, 8> Rates{4800, 9600, 2400, 19200, 1200, 38400, 600, 300};
    static constexpr std::string_view Sentence = "$PVLMO,,G\r\n";
    for (const std::uint32_t rate : Rates) {
        try {
            spo::SerialPort_t port{portName, {.baudRate = rate}};
            const thr::CancelRequestedFunctor_t never;
            port.Write({reinterpret_cast<const std::uint8_t*>(Sentence.data()), Sentence.size()}, 1000, never);
        } catch (...) {
            // A rate that the port refuses does not end the probe.
        }
    }
}

void SerialPortProbe_t::ProbePort(Port_t& port, const win::Event_t& stop)
{
    try {
        if (!port.quick)
            SendWakeUpSentence(port.name);
        thr::AbortSignaledFunctor_t cancel{stop};
        ios::SerialLink_t link{cancel, port.name, ios::SerialLink_t::StartRate};
        if (port.quick)
            link.defaultTimeout = QuickTimeout;
        ioa::Channel_t channel{link};
        Result_t result{port.name,
                        {channel.GetDisplayName(port.name), channel.GetProtocols(), channel.GetProductData()}};
        if (!stop.Wait(std::chrono::milliseconds{0})) {
            const std::scoped_lock lock{port.mutex};
            port.result = std::move(result);
        }
    } catch (const glo::CommunicationsError_t&) {
        if (!stop.Wait(std::chrono::milliseconds{0}))
            std::printf("Got comm error on port: %s\n", glo::ToUtf8(port.name).c_str());
    } catch (...) {
        // A probe runs on a thread of its own: whatever ends it, the port only counts as not found.
        if (!stop.Wait(std::chrono::milliseconds{0}))
            std::printf("Got unk error on port: %s\n", glo::ToUtf8(port.name).c_str());
    }
    port.done.Set();
}

std::vector<SerialPortProbe_t::Result_t> SerialPortProbe_t::Collect()
{
    const auto deadline = std::chrono::steady_clock::now() + (quick_ ? QuickWait : FullWait);
    for (const auto& port : ports_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        port->done.Wait(std::max(left, std::chrono::milliseconds{0}));
    }
    StopWorkers();
    std::vector<Result_t> results;
    for (const auto& port : ports_) {
        const std::scoped_lock lock{port->mutex};
        if (port->result)
            results.push_back(*port->result);
    }
    return results;
}

void SerialPortProbe_t::StopWorkers()
{
    // Each worker owns its port's record, so one that does not stop in time reads nothing that has gone.
    for (auto& worker : workers_)
        worker.reset();
    workers_.clear();
}

SerialFinder_t::SerialFinder_t(bool firstSearch, const SerialSearchSettings_t& settings)
    : SerialFinder_t(firstSearch, spo::GetPortsToSearch({.doSerial = settings.DoSerial().Get(),
                                                         .doAutoSerial = settings.DoAutoSerial().Get(),
                                                         .serialPort = settings.SerialPort().Get()}))
{
}

SerialFinder_t::SerialFinder_t(bool firstSearch, const std::vector<std::wstring>& ports)
    : probe_{std::make_unique<SerialPortProbe_t>(firstSearch)}
{
    probe_->Start(ports);
}

void SerialFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    glo::Assert(probe_ != nullptr);
    for (const SerialPortProbe_t::Result_t& result : probe_->Collect()) {
        try {
            devices.push_back(CreateDevice(result));
        } catch (const glo::CommunicationsError_t&) {
            // A unit whose protocol array is malformed is not offered; the units on the other ports still are,
            // which they would not be if the error ended this finder's part of the search.
        }
    }
}

DevicePtr_t SerialFinder_t::CreateDevice(const SerialPortProbe_t::Result_t& result)
{
    return DevicePtr_t{new SerialGps_t{result.portName, result.identity}};
}

} // namespace zdx
