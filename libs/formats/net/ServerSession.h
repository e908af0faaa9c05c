#pragma once

#include "glo/NonCopyable.h"
#include "glo/SmartPtr.h"
#include "net/BinaryHttpFile.h"
#include "net/ServerSettings.h"
#include "net/TextHttpFile.h"
#include "net/ZInternetSession.h"
#include "thr/CancelRequested.h"

#include <string>
#include <string_view>

namespace xml {
class Document_t;
class FactoryRegistry_t;
class Wildcard_t;
} // namespace xml

namespace net {

/// A conversation with one web server, on one thread. Its own exchanges all go over HTTPS, and fail as `HttpFile_t`
/// does.
class ServerSession_t : glo::NonCopyable_t {
public:
    /// With the server of `GetServerSettings`, under the product's name.
    ServerSession_t();
    ServerSession_t(std::wstring agent, ServerName_t server);

    glo::SmartPtr_t<BinaryHttpFile_t> CreateBinaryHttpFile();
    /// With a GET request open.
    glo::SmartPtr_t<BinaryHttpFile_t> OpenBinaryHttpFile(Security_t security, std::wstring_view path);
    glo::SmartPtr_t<TextHttpFile_t> CreateTextHttpFile();

    /// Whether the settings' test URL answers with status 200 in one of four attempts. Never raises; a cancel gives
    /// false.
    bool TestConnection(const thr::CancelRequested_t& cancel = thr::CancelRequestedFunctor_t{});
    /// The same, but it asks the user for a proxy's login and lets transport failures out; a cancel raises
    /// `glo::Terminate_t`.
    bool TestConnectionWithProxyAuthentication(const thr::CancelRequested_t& cancel = thr::CancelRequestedFunctor_t{});

    /// Replaces the file by the text, with "\r\n" for every line end and a zero byte after the last.
    void GetTextToFile(std::wstring_view serverPath, std::wstring_view filePath);

    /// Posts the document as the form field "req", and reads the answer with the registry's schemas. An answer that is
    /// no such document raises `InvalidRequest_t` if it begins with "400", else `InvalidResponse_t`.
    void PostRequest(std::wstring_view path, const xml::Wildcard_t& request, xml::Document_t& response,
                     const xml::FactoryRegistry_t& registry,
                     const thr::CancelRequested_t& cancel = thr::CancelRequestedFunctor_t{});
    /// The same with the fields "subject" and "body".
    void PostReport(std::wstring_view path, const xml::Wildcard_t& report, xml::Document_t& response,
                    const xml::FactoryRegistry_t& registry, std::string_view subjectName,
                    std::string_view subjectVersion);

    const ServerSettings_t& GetSettings() const { return settings_; }
    /// The status of the last answer to a connection test; 0 before one, or when there was none.
    int GetLastTestStatus() const { return lastTestStatus_; }

private:
    ZInternetSession session_;
    ServerSettings_t settings_ = GetServerSettings();
    int lastTestStatus_ = 0;
};

} // namespace net
