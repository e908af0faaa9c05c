#pragma once

#include "net/ServerSession.h"
#include "upd/updpc2/PcSoftwareUpdate.h"
#include "upd/updunit3/UnitSoftwareUpdate.h"

namespace upd {

/// The exchanges with the update service, over HTTPS to the server of the settings. For one thread, and one check.
///
/// Both raise what `net::ServerSession_t::PostRequest` raises, and `InvalidResponse_t` for an answer that is valid
/// but not a Responses document of the protocol asked.
class ServerSession_t : public net::ServerSession_t {
public:
    using net::ServerSession_t::ServerSession_t;

    updpc2::Responses_t QueryPcSoftwareUpdates(const updpc2::Requests_t& request, const thr::CancelRequested_t& cancel);
    updunit3::Responses_t QueryUnitSoftwareUpdates(const updunit3::Requests_t& request,
                                                   const thr::CancelRequested_t& cancel);
};

/// The document as text.
std::string ToText(const xml::Wildcard_t& root);

} // namespace upd
