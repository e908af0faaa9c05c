#include "upd/testing/UpdateService.h"

#include "glo/PercentEncoding.h"
#include "thr/MessageLoop.h"
#include "upd/Paths.h"
#include "upd/Registry.h"
#include "upd/ServerSession.h"
#include "win/RegKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace upd::testing {

using namespace std::chrono_literals;

ProgramIdentity_t MakeProgram(Version_t version, std::wstring buildType)
{
    return {L"Korrimo", L"100-A0001-00", version, std::move(buildType), 1033};
}

updpc2::Update_t MakeUpdate(Version_t version, std::wstring buildType, std::wstring location, std::uint32_t kilobytes,
                            std::wstring changes)
{
    return {{},
            {version.major, version.minor, version.build, version.revision, updpc2::BuildType_t{buildType}},
            std::move(changes),
            {std::move(location), kilobytes}};
}

updpc2::Response_t MakeResponse(std::wstring partNumber, std::vector<updpc2::Update_t> updates)
{
    return {updpc2::PartNumber_t{partNumber}, {}, std::move(updates)};
}

std::string ToText(std::vector<updpc2::Response_t> responses)
{
    updpc2::Responses_t document;
    document.responses = std::move(responses);
    return upd::ToText(document);
}

void ForgetUpdates()
{
    const win::RegKey_t key = win::ApplicationSettingsKey();
    for (const std::wstring_view name : Registry_t::GetNames()) {
        if (key.HasValue(name))
            key.DeleteValue(name);
    }
    Registry_t::Reload();
    const std::filesystem::path folder = std::filesystem::path{GetDownloadPath(L"")};
    std::filesystem::remove_all(folder);
}

UpdateService_t::UpdateService_t()
{
    ForgetUpdates();
    server_.Answer("/", {{}});
}

void UpdateService_t::Offer(std::vector<updpc2::Response_t> responses)
{
    Answer({.body = ToText(std::move(responses))});
}

void UpdateService_t::Answer(net::LoopbackServer_t::Response_t response)
{
    server_.Answer(std::string{QueryPath}, {std::move(response)});
}

void UpdateService_t::ServeInstaller(net::LoopbackServer_t::Response_t response)
{
    server_.Answer(std::string{InstallerPath}, {std::move(response)});
}

std::vector<std::string> UpdateService_t::GetQueries() const
{
    std::vector<std::string> queries;
    for (const auto& request : server_.GetRequests()) {
        if (request.path == QueryPath) {
            EXPECT_TRUE(request.body.starts_with("req=")) << request.body;
            EXPECT_TRUE(request.secure);
            queries.push_back(glo::PercentDecode(request.body.substr(4)));
        }
    }
    return queries;
}

bool UpdateService_t::WasAsked(std::string_view path) const
{
    const auto paths = server_.GetRequestedPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

void PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "waited in vain";
            return;
        }
        thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
    }
}

void PumpFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        thr::PumpMessagesUntil(end);
}

bool Recorder_t::Heard(std::string_view what) const
{
    return std::find(heard.begin(), heard.end(), what) != heard.end();
}

} // namespace upd::testing
