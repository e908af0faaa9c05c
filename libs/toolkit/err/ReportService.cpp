#include "err/ReportService.h"

#include "err_log/DispatchResponse.h"
#include "err_log/LogFile.h"
#include "err_log/Schemas.h"
#include "glo/Encoding.h"
#include "glo/Host.h"
#include "net/ServerSession.h"
#include "net/Url.h"
#include "thr/CancelRequested.h"
#include "xml/Document.h"

#include <chrono>

namespace err {
namespace {

constexpr const wchar_t* DispatchHost = L"reports." GLO_MAKER_HOST;
constexpr const wchar_t* DispatchPath = L"/emailDispatch/servlet/EmailDispatch";
// The probe runs before the error dialog appears, so all its attempts together get a bound: a network that never
// answers must not keep the user from seeing the error.
constexpr std::chrono::seconds ProbeTimeout{3};

class ProbeDeadline_t : public thr::CancelRequestedFunctor_t {
public:
    bool IsCancelRequested() const override { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + ProbeTimeout;
};

bool Post(const LogFile_t& log)
{
    const ClientError_t newest = log.GetLastError();
    xml::FactoryRegistry_t registry;
    AddDispatchResponseSchema(registry);

    xml::Document_t answer;
    net::ServerSession_t session{newest.GetApplicationName(), {DispatchHost, net::HttpsPort}};
    session.PostReport(DispatchPath, log.GetReport(), answer, registry,
                       glo::ToNarrow(newest.GetApplicationName(), glo::DefaultCodePage),
                       glo::ToNarrow(newest.GetVersionText(), glo::DefaultCodePage));
    const auto* response = answer.GetRoot().Find<re1::ErrorResponseElement>();
    return response && response->responseCode == 0;
}

} // namespace

bool CanSendErrorReport()
{
    try {
        return net::ServerSession_t{}.TestConnection(ProbeDeadline_t{});
    } catch (const glo::Exception_t&) {
        return false;
    }
}

// Every failure, also one before the post, is a report not sent: the dialog then offers the log for copying, where an
// exception would end the very dialog that tells of an error. A log without an entry, which the form for an error
// that could not be logged may meet, has nothing to send. An entry without a new description is already as it is
// stored, so the file is written again only with one.
bool SendErrorReport(const std::wstring& email, const std::wstring& description)
{
    try {
        LogFile_t log;
        if (log.IsEmpty())
            return false;
        if (!description.empty()) {
            ClientError_t newest = log.GetLastError();
            newest.SetUserDescription(description);
            log.ReplaceLastError(newest);
        }
        if (!email.empty())
            log.SetUserEmail(email);
        if (!Post(log))
            return false;
        log.Clear();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace err
