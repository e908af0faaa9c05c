#include "upd/ServerSession.h"

#include "upd/Exceptions.h"
#include "upd/Registry.h"
#include "xml/Document.h"
#include "xml/OStream.h"

namespace upd {

std::string ToText(const xml::Wildcard_t& root)
{
    xml::OStringStream_t stream;
    root.WriteDocument(stream);
    return stream.GetText();
}

updpc2::Responses_t ServerSession_t::QueryPcSoftwareUpdates(const updpc2::Requests_t& request,
                                                            const thr::CancelRequested_t& cancel)
{
    xml::Document_t answer;
    PostRequest(GetUpdateUrlPath() + GetApplicationUpdateServletName(), request, answer, updpc2::CreateRegistry(),
                cancel);
    if (const auto* responses = answer.GetRoot().Find<updpc2::Responses_t>())
        return *responses;
    throw InvalidResponse_t{request.requests.empty() ? std::wstring{} : request.requests.front().partNumber.Get(),
                            ToText(request), answer.GetRoot() ? ToText(*answer.GetRoot()) : std::string{}};
}

updunit3::Responses_t ServerSession_t::QueryUnitSoftwareUpdates(const updunit3::Requests_t& request,
                                                                const thr::CancelRequested_t& cancel)
{
    // Cancellable like the other, so that leaving the program is never held up.
    xml::Document_t answer;
    PostRequest(GetUpdateUrlPath() + GetUnitUpdateServletName(), request, answer, updunit3::CreateRegistry(), cancel);
    if (const auto* responses = answer.GetRoot().Find<updunit3::Responses_t>())
        return *responses;
    // A unit's failure carries neither its part number nor the texts of the query and its answer, only what was wrong.
    throw InvalidResponse_t::Because(L"The update service did not answer the unit query with its responses");
}

} // namespace upd
