#pragma once

// The finders of link units: those on USB, whose ids are settings (none without them), and those that answer on a
// serial port. The serial search asks every port at once on threads of its own from the moment its finder is made,
// so that the ports are asked while the other finders run; it is slow, and the search makes it only when asked.

#include "ioa/ProductData.h"
#include "ioa/Protocols.h"
#include "thr/Thread.h"
#include "zdx/Finders.h"
#include "zdx/SerialSearchSettings.h"
#include "zdx_gps/Gps.h"

#include <memory>
#include <string>
#include <vector>

namespace zdx {

class UsbFinder_t : public Finder_t {
public:
    /// One device for each unit that opens and identifies itself; a unit that fails is left out.
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

protected:
    virtual DevicePtr_t CreateDevice(const std::string& devicePath, const GpsIdentity_t& identity);
};

/// Asks the serial ports of the search settings whether a unit answers, one worker a port.
class SerialPortProbe_t {
public:
    /// A quick probe sends no wake-up sentence, waits less for each answer and for all of them.
    static constexpr iol::Timeout_t QuickTimeout = 667;
    static constexpr std::chrono::milliseconds QuickWait{3000};
    static constexpr std::chrono::milliseconds FullWait{10000};

    struct Result_t {
        std::wstring portName;
        GpsIdentity_t identity;
    };

    explicit SerialPortProbe_t(bool quick) : quick_{quick} {}
    ~SerialPortProbe_t() { StopWorkers(); }
    SerialPortProbe_t(const SerialPortProbe_t&) = delete;
    SerialPortProbe_t& operator=(const SerialPortProbe_t&) = delete;

    /// Starts a worker for each port.
    void Start(const std::vector<std::wstring>& ports);
    /// Waits for the answers, no longer than the probe's wait, stops the workers and returns the ports that
    /// answered, in port order.
    std::vector<Result_t> Collect();
    void StopWorkers();

private:
    struct Port_t;
    static void ProbePort(Port_t& port, const win::Event_t& stop);
    static void SendWakeUpSentence(const std::wstring& portName);

    bool quick_;
    std::vector<std::shared_ptr<Port_t>> ports_;
    std::vector<std::unique_ptr<win::WorkerThread_t>> workers_;
};

class SerialFinder_t : public Finder_t {
public:
    /// Starts the probe of the ports that the search settings name.
    explicit SerialFinder_t(bool firstSearch, const SerialSearchSettings_t& settings = GetSerialSearchSettings());
    SerialFinder_t(bool firstSearch, const std::vector<std::wstring>& ports);

    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

protected:
    virtual DevicePtr_t CreateDevice(const SerialPortProbe_t::Result_t& result);

private:
    std::unique_ptr<SerialPortProbe_t> probe_;
};

} // namespace zdx
