#include "net/ServerSession.h"

#include "adm_checksum/LineEnds.h"
#include "glo/Text.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Registry.h"
#include "glo/win/SafeFile.h"
#include "glo/win/VersionInfo.h"
#include "net/Exception.h"
#include "net/Url.h"
#include "net/impl/ZHttpFile.h"
#include "xml/Document.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"

#include <utility>

namespace net {
namespace {

constexpr int TestAttempts = 4;

int FetchStatus(ZHttpFile& request, const thr::CancelRequested_t& cancel = thr::CancelRequestedFunctor_t{})
{
    request.SendRequest({}, cancel);
    return request.GetStatusCode();
}

std::string ToText(const xml::Wildcard_t& root)
{
    xml::OStringStream_t stream;
    root.WriteDocument(stream);
    return stream.GetText();
}

void ReadAnswer(const std::string& request, const std::string& answer, xml::Document_t& response,
                const xml::FactoryRegistry_t& registry, bool logged)
{
    win::DebugServer_t{L"XMLDebug.txt", logged} << request << answer;
    response = {};
    try {
        response.Read(xml::IStringStream_t{answer, registry});
    } catch (const xml::Exception_t&) {
        if (answer.starts_with("400"))
            throw InvalidRequest_t{EncodeText(request)};
        throw InvalidResponse_t{EncodeText(request), EncodeText(answer)};
    }
}

} // namespace

ServerSession_t::ServerSession_t() : session_{win::VersionInfo_t::Get().GetProductName()} {}

ServerSession_t::ServerSession_t(std::wstring agent, ServerName_t server) : session_{std::move(agent)}
{
    settings_.webServer = std::move(server);
}

glo::SmartPtr_t<BinaryHttpFile_t> ServerSession_t::CreateBinaryHttpFile()
{
    return glo::MakeSmart<BinaryHttpFile_t>(settings_.webServer, session_);
}

glo::SmartPtr_t<BinaryHttpFile_t> ServerSession_t::OpenBinaryHttpFile(Security_t security, std::wstring_view path)
{
    auto file = CreateBinaryHttpFile();
    file->OpenRequest(security, Verb_t::Get, path);
    return file;
}

glo::SmartPtr_t<TextHttpFile_t> ServerSession_t::CreateTextHttpFile()
{
    return glo::MakeSmart<TextHttpFile_t>(settings_.webServer, session_);
}

// The cancel is that of the thread that asks: four attempts against a server that does not answer can take minutes,
// and the owner of the update worker, or the error reporter with its deadline, must be able to end them.
bool ServerSession_t::TestConnection(const thr::CancelRequested_t& cancel)
{
    ZHttpFile request{session_, Verb_t::Get, settings_.testUrl};
    lastTestStatus_ = 0;
    for (int attempt = 0; attempt < TestAttempts; ++attempt) {
        try {
            lastTestStatus_ = 0;
            lastTestStatus_ = FetchStatus(request, cancel);
            if (lastTestStatus_ == StatusOk)
                return true;
        } catch (const glo::Exception_t&) {
            continue;
        }
    }
    return false;
}

bool ServerSession_t::TestConnectionWithProxyAuthentication(const thr::CancelRequested_t& cancel)
{
    ZHttpFile request{session_, Verb_t::Get, settings_.testUrl};
    lastTestStatus_ = 0;
    for (int attempt = 0; attempt < TestAttempts; ++attempt) {
        const int status = lastTestStatus_ = FetchStatus(request, cancel);
        if (status == StatusOk)
            return true;
        if (status == StatusProxyLoginRequired && !request.ShowProxyAuthenticationDialog(cancel))
            break;
    }
    return false;
}

void ServerSession_t::GetTextToFile(std::wstring_view serverPath, std::wstring_view filePath)
{
    // Secure like the posts: the text is the licence that the user accepts before an update is installed, and one
    // changed on its way would be agreed to in the maker's name.
    const std::string text =
        CreateTextHttpFile()->Request(Security_t::Secure, Verb_t::Get, serverPath, {}, thr::CancelRequestedFunctor_t{});
    win::WriteFileSafely(filePath, adm::LfToCrLf(text) + '\0');
}

void ServerSession_t::PostRequest(std::wstring_view path, const xml::Wildcard_t& request, xml::Document_t& response,
                                  const xml::FactoryRegistry_t& registry, const thr::CancelRequested_t& cancel)
{
    const std::string text = ToText(request);
    const std::string form = "req=" + EncodeText(text);
    // Secure, as every exchange of ours is: the update service's answer names the installer that is then run, and
    // an answer changed on its way would run someone else's program.
    ReadAnswer(text, CreateTextHttpFile()->Request(Security_t::Secure, Verb_t::Post, path, form, cancel), response,
               registry, win::Registry_t::Get().IsDebugShown());
}

void ServerSession_t::PostReport(std::wstring_view path, const xml::Wildcard_t& report, xml::Document_t& response,
                                 const xml::FactoryRegistry_t& registry, std::string_view subjectName,
                                 std::string_view subjectVersion)
{
    const std::string text = ToText(report);
    // The subject is encoded as well: a program name holding "&" or "=" would otherwise end its field early.
    const std::string form =
        "subject=" + EncodeText(subjectName) + " " + EncodeText(subjectVersion) + "&body=" + FormEncode(text);
    const thr::CancelRequestedFunctor_t never;
    // An error report is logged whatever the setting, so that one which went astray can still be found here.
    ReadAnswer(text, CreateTextHttpFile()->Request(Security_t::Secure, Verb_t::Post, path, form, never), response,
               registry, true);
}

} // namespace net
