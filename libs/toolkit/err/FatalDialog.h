#pragma once

#include "err_log/Failure.h"

#include <string>

namespace err {

class ClientError_t;

class FatalDialogIntf_t {
public:
    virtual ~FatalDialogIntf_t() = default;

    /// Logs the failure with its dump and tells the user. Returns when the user has closed the dialog.
    virtual void Report(const Failure_t& failure) = 0;
};

/// What shows an error to the user. Both operations are modal.
class DialogIntf_t {
public:
    virtual ~DialogIntf_t() = default;

    /// For a failure that could not be logged.
    virtual void ShowText(const Failure_t& failure) = 0;

    /// `logText` is the whole log, as UTF-8 XML.
    virtual void ShowReport(const ClientError_t& entry, const std::string& logText) = 0;
};

/// The program's error dialog: start-up says `err::GetDialog() = &err::GetFallbackDialog()`. While it is null,
/// errors are logged but not shown.
DialogIntf_t*& GetDialog();

/// Reports an error that the program cannot recover from, on the user-interface thread; workers use
/// ProxyFatalDialog_t. It never throws: whatever fails on the way, the user still sees the plain facts.
///
/// Built from an exception it reports at once, so a handler is just `err::FatalDialog_t{error};`.
class FatalDialog_t final : public FatalDialogIntf_t {
public:
    FatalDialog_t() = default;

    /// These two write a dump now if the exception brings none.
    explicit FatalDialog_t(const glo::Exception_t& exception);
    explicit FatalDialog_t(const std::exception& exception,
                           std::source_location caughtAt = std::source_location::current());

    /// Names the place of the catch rather than that of the throw.
    FatalDialog_t(std::source_location caughtAt, const glo::Exception_t& exception);

    /// The one way in, also for a caller that has its own dump: a report's only attachment is the failure's dump,
    /// so there is no second entry that takes a list of files.
    void Report(const Failure_t& failure) noexcept override;
};

} // namespace err
