#pragma once

#include "net/testing/LoopbackServer.h"
#include "upd/SoftwareUpdateObserver.h"
#include "upd/Update.h"
#include "upd/updpc2/PcSoftwareUpdate.h"
#include "upd/updunit3/UnitSoftwareUpdate.h"

#include <functional>
#include <string>
#include <vector>

namespace upd::testing {

/// Korrimo 3.6.5.0, a release.
ProgramIdentity_t MakeProgram(Version_t version = {3, 6, 5, 0}, std::wstring buildType = L"Release");

inline constexpr std::wstring_view InstallerUrl = L"https://velmor.example/downloads/Korrimo.exe";
inline constexpr std::string_view InstallerPath = "/downloads/Korrimo.exe";
/// A harmless program.
inline constexpr std::string_view InstallerBody = "#!/bin/sh\nexit 0\n";

updpc2::Update_t MakeUpdate(Version_t version, std::wstring buildType = L"Release",
                            std::wstring location = std::wstring{InstallerUrl}, std::uint32_t kilobytes = 1,
                            std::wstring changes = L"Faster maps.\nNew watch faces.");
updpc2::Response_t MakeResponse(std::wstring partNumber, std::vector<updpc2::Update_t> updates = {});
/// The service's answer that offers these, written by hand from the schema: none of the program's XML code makes it.
std::string ToText(const std::vector<updpc2::Response_t>& responses);
/// The unit update service's answer that offers these, written by hand in the same way.
std::string ToUnitText(const std::vector<updunit3::Response_t>& responses);

/// The update service on loopback, over HTTPS with a certificate of its own, which answers every check with what it
/// was last told. While it lives, no request leaves the machine.
class UpdateService_t {
public:
    static constexpr std::string_view QueryPath = "/support/PCSoftwareUpdate.jsp";

    /// Reachable, with no answer yet, to a program that has never looked for updates: without settings of updates,
    /// and with an empty download folder.
    UpdateService_t();

    void Offer(const std::vector<updpc2::Response_t>& responses);
    void Answer(net::LoopbackServer_t::Response_t response);
    void ServeInstaller(net::LoopbackServer_t::Response_t response = {.body = std::string{InstallerBody}});

    /// The documents posted, each decoded from its form.
    std::vector<std::string> GetQueries() const;
    bool WasAsked(std::string_view path) const;

    net::LoopbackServer_t& GetServer() { return server_; }

private:
    net::LoopbackServer_t server_;
};

/// Forgets the settings of updates, and empties the download folder.
void ForgetUpdates();

/// Runs the thread's calls until the condition holds; fails the test after half a minute.
void PumpUntil(const std::function<bool()>& condition);
/// Runs them for a while.
void PumpFor(std::chrono::milliseconds duration);

/// Notes what it hears, by name.
class Recorder_t : public SoftwareUpdateObserver_t {
public:
    void UpdateReady() override { heard.push_back("UpdateReady"); }
    void UpdateAvailable(bool download) override { heard.push_back(download ? "Available+" : "Available"); }
    void NoUpdateAvailable() override { heard.push_back("NoUpdate"); }
    void CheckFailed() override { heard.push_back("Failed"); }

    bool Heard(std::string_view what) const;

    std::vector<std::string> heard;
};

} // namespace upd::testing
