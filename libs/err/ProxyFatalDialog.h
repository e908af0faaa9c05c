#pragma once

#include "dio/Proxy.h"
#include "err/FatalDialog.h"

namespace err {

inline const dio::ObjectKey_t FatalDialogKey{"FatalDialogClass"};

/// Lets a worker report a fatal error through its progress dialog, and wait until the user has seen it:
///
///     catch (const glo::Exception_t& error) {
///         err::ProxyFatalDialog_t{window}.Report(err::Failure_t{error});
///     }
///
/// Throws dio::Exception_t when the progress dialog has gone.
class ProxyFatalDialog_t : public dio::Proxy_t<FatalDialogIntf_t> {
public:
    explicit ProxyFatalDialog_t(const dio::UIAccessPoint_t& window) : Proxy_t({FatalDialogKey, window}) {}

    void Report(const Failure_t& failure) override { Call<&FatalDialogIntf_t::Report>(failure); }
};

} // namespace err
