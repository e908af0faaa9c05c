#pragma once

#include "dio/Proxy.h"
#include "err/FatalDialog.h"

namespace err {

inline const dio::ObjectKey_t FatalDialogKey{"FatalDialogClass"};

/// Lets a worker report a fatal error through its progress dialog, and wait until the user has seen it. The
/// constructors that take an error report at once, so that a worker's handler is one line:
///
///     catch (const glo::Exception_t& error) {
///         err::ProxyFatalDialog_t{window, error};
///     }
///
/// Throws dio::Exception_t when the progress dialog has gone.
class ProxyFatalDialog_t : public dio::Proxy_t<FatalDialogIntf_t> {
public:
    explicit ProxyFatalDialog_t(const dio::UIAccessPoint_t& window) : Proxy_t({FatalDialogKey, window}) {}

    /// At the place where it was thrown, with its dump.
    ProxyFatalDialog_t(const dio::UIAccessPoint_t& window, const glo::Exception_t& exception)
        : ProxyFatalDialog_t(window)
    {
        Report(Failure_t{exception});
    }

    /// At the place where it was caught, without a dump.
    ProxyFatalDialog_t(const dio::UIAccessPoint_t& window, std::source_location caughtAt,
                       const glo::Exception_t& exception)
        : ProxyFatalDialog_t(window)
    {
        Failure_t failure = Failure_t{exception}.At(caughtAt);
        failure.miniDumpPath.clear();
        Report(failure);
    }

    ProxyFatalDialog_t(const dio::UIAccessPoint_t& window, const std::exception& exception,
                       std::source_location caughtAt = std::source_location::current())
        : ProxyFatalDialog_t(window)
    {
        Report(Failure_t{exception, caughtAt});
    }

    ProxyFatalDialog_t(const dio::UIAccessPoint_t& window, std::wstring message,
                       std::source_location caughtAt = std::source_location::current())
        : ProxyFatalDialog_t(window)
    {
        Report(Failure_t{std::move(message), caughtAt});
    }

    void Report(const Failure_t& failure) override { Call<&FatalDialogIntf_t::Report>(failure); }
};

} // namespace err
