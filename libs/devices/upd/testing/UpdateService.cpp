/*
 * Plays the update service for tests: it builds offers, writes them as XML by joining strings, and
 * has a loopback server return them. Offer turns responses into text through ToText and passes it
 * to Answer, which sets what the server returns on the query path; GetQueries and WasAsked read
 * back what the server received. Constructing the service first clears stored settings and
 * downloads, so that nothing from an earlier test carries over. The two pumps run the thread's
 * message loop, so that posted calls can arrive while a test waits.
 */
#include "upd/testing/UpdateService.h"

#include "glo/Encoding.h"
#include "glo/Host.h"
#include "glo/PercentEncoding.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "thr/MessageLoop.h"
#include "upd/Paths.h"
#include "upd/Registry.h"
#include "xml/Escape.h"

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
            {version.major, version.minor, version.build, version.revision, updpc2::BuildType_t{std::move(buildType)}},
            std::move(changes),
            {std::move(location), kilobytes}};
}

updpc2::Response_t MakeResponse(std::wstring partNumber, std::vector<updpc2::Update_t> updates)
{
    return {updpc2::PartNumber_t{std::move(partNumber)}, {}, std::move(updates)};
}

namespace {

// Takes content that is markup already and inserts it unescaped, which is what lets elements nest.
// Plain text has to come in as wide characters, through the overload that escapes it.
std::string Element(std::string_view name, std::string_view content)
{
    return "<" + std::string{name} + ">" + std::string{content} + "</" + std::string{name} + ">";
}

std::string Element(std::string_view name, std::wstring_view text)
{
    return Element(name, xml::EscapeText(text));
}

std::string Element(std::string_view name, std::int64_t number)
{
    return Element(name, std::to_string(number));
}

/// The element when it is there.
std::string OptionalElement(std::string_view name, const glo::Optional_t<std::wstring>& text)
{
    // Only an absent value leaves the element out; a value that is present but empty still gives
    // an element with nothing in it.
    return text ? Element(name, std::wstring_view{*text}) : std::string{};
}

std::string Document(std::string_view schema, std::string_view content)
{
    // The macro is a string literal that fuses with its neighbours, and the schema argument
    // completes the namespace. That must equal the Namespace constant of the matching header, or
    // the document does not validate.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Responses xmlns=\"" GLO_SCHEMA_ROOT + std::string{schema} +
           "\">" + std::string{content} + "</Responses>\n";
}

std::string VersionText(const updpc2::Version_t& version)
{
    // Same names and order as the Members of updpc2::Version_t.
    return Element("Version",
                   Element("VersionMajor", version.versionMajor) + Element("VersionMinor", version.versionMinor) +
                       Element("BuildMajor", version.buildMajor) + Element("BuildMinor", version.buildMinor) +
                       Element("BuildType", version.buildType.Get()));
}

} // namespace

std::string ToText(const std::vector<updpc2::Response_t>& responses)
{
    // Written out element by element as the service sends it, so that a misreading of the schema by the program's
    // reader or writer cannot hide behind the same misreading here.
    std::string text;
    // An empty list still gives a complete document, whose Responses element is empty. A response
    // without updates gets no Update element, which is how the service says that nothing newer
    // exists.
    for (const updpc2::Response_t& response : responses) {
        std::string content = Element("RequestedPartNumber", response.requestedPartNumber.Get());
        content += OptionalElement("AdditionalInfo", response.additionalInfo);
        for (const updpc2::Update_t& update : response.updates) {
            std::string offer = OptionalElement("AdditionalInfo", update.additionalInfo);
            offer += VersionText(update.version);
            offer += Element("ChangeDescriptionFile", update.changeDescriptionFile);
            offer += Element("UpdateFile",
                             Element("Location", update.updateFile.location) + Element("Size", update.updateFile.size));
            content += Element("Update", offer);
        }
        text += Element("Response", content);
    }
    return Document("PcSoftwareUpdate/v2", text);
}

std::string ToUnitText(const std::vector<updunit3::Response_t>& responses)
{
    std::string text;
    for (const updunit3::Response_t& response : responses) {
        std::string content = Element("RequestedPartNumber", response.requestedPartNumber.Get());
        content += Element("LicenseLocation", response.licenseLocation);
        content += OptionalElement("AdditionalInfo", response.additionalInfo);
        for (const updunit3::Update_t& update : response.updates) {
            std::string offer = Element("Description", update.description.Get());
            // RegionId_t is a std::int8_t, a character type; widened here, region 14 is written as
            // the digits 14.
            offer += Element("RequestedRegionId", std::int64_t{update.requestedRegionId});
            offer += OptionalElement("AdditionalInfo", update.additionalInfo);
            offer += Element("Version", Element("VersionMajor", update.version.versionMajor) +
                                            Element("VersionMinor", update.version.versionMinor) +
                                            Element("BuildType", update.version.buildType.Get()));
            // OptionalElement takes optional plain strings only, so the two optional texts of
            // NonEmptyString_t are tested and unwrapped here.
            if (update.changeDescription)
                offer += Element("ChangeDescription", update.changeDescription->Get());
            if (update.notes)
                offer += Element("Notes", update.notes->Get());
            offer += Element("UpdateFile", Element("Location", update.updateFile.location) +
                                               Element("Size", update.updateFile.size) +
                                               OptionalElement("MD5Sum", update.updateFile.md5Sum));
            content += Element("Update", offer);
        }
        text += Element("Response", content);
    }
    return Document("UnitSoftwareUpdate/v3", text);
}

void ForgetUpdates()
{
    const win::RegKey_t key = win::ApplicationSettingsKey();
    for (const std::wstring_view name : Registry_t::GetNames()) {
        if (key.HasValue(name))
            key.DeleteValue(name);
    }
    // Comes after the deletions, so that the settings are read again without the deleted values.
    Registry_t::Reload();
    const std::filesystem::path folder = win::ToFilesystemPath(GetDownloadPath(L""));
    // Removes the folder itself with all it holds. A folder that does not exist is no error, but
    // one that cannot be removed throws.
    std::filesystem::remove_all(folder);
}

UpdateService_t::UpdateService_t()
{
    ForgetUpdates();
    // Gives the server a default response on the root path only; the query and installer paths get
    // theirs from Answer and ServeInstaller.
    server_.Answer("/", {{}});
}

void UpdateService_t::Offer(const std::vector<updpc2::Response_t>& responses)
{
    Answer({.body = ToText(responses)});
}

// Call it directly for what Offer cannot express, such as a body that is not XML or the text from
// ToUnitText.
void UpdateService_t::Answer(net::LoopbackServer_t::Response_t response)
{
    server_.Answer(std::string{QueryPath}, {std::move(response)});
}

void UpdateService_t::ServeInstaller(net::LoopbackServer_t::Response_t response)
{
    // Only makes the file available. The program learns of it from an offer whose location is
    // InstallerUrl, the default in MakeUpdate.
    server_.Answer(std::string{InstallerPath}, {std::move(response)});
}

std::vector<std::string> UpdateService_t::GetQueries() const
{
    std::vector<std::string> queries;
    for (const auto& request : server_.GetRequests()) {
        // Requests for other paths, such as the installer, are no queries and are passed over.
        if (request.path == QueryPath) {
            // A failed expectation marks the test as failed but does not stop the loop, so the
            // query is still decoded and returned.
            EXPECT_TRUE(request.body.starts_with("req=")) << request.body;
            EXPECT_TRUE(request.secure);
            // Drops the four characters of "req=" and decodes the rest: "req=%3CRequests%3E"
            // becomes "<Requests>".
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
    // The condition is tested before the deadline, so one that already holds returns without
    // running any messages. After a timeout the caller carries on with the condition unmet, as
    // ADD_FAILURE does not end the test.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "waited in vain";
            return;
        }
        // Pumps in slices of 20 ms, so that the condition is looked at again soon after a message
        // has changed something.
        thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
    }
}

void PumpFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        thr::PumpMessagesUntil(end);
}

// Compares whole names, so "Available" does not match a recorded "Available+".
bool Recorder_t::Heard(std::string_view what) const
{
    return std::find(heard.begin(), heard.end(), what) != heard.end();
}

} // namespace upd::testing
