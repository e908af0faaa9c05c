#pragma once

#include "err_log/ApplicationErrors.h"
#include "err_log/Attachment.h"
#include "err_log/Failure.h"

namespace err {

/// One entry of the error log: a failure, with the time and a description of this program and this computer.
///
/// An attachment that cannot be read is left out, and characters that XML cannot hold are replaced. Building an entry
/// throws glo::OutOfRange_t when the program's own build type or part number is malformed.
class ClientError_t {
public:
    ClientError_t(const Failure_t& failure, const Attachments_t& attachments);

    /// For a nonfatal error, whose place is told in words.
    ClientError_t(const std::wstring& location, const std::wstring& message, const Attachments_t& attachments);

    explicit ClientError_t(ae1::Error_t error) : error_(std::move(error)) {}

    // The entry is held by value and always has its application, so neither it nor the name can be missing, and
    // no query needs to check for them.
    const ae1::Error_t& GetError() const { return error_; }
    const std::wstring& GetApplicationName() const { return error_.application.name; }

    void SetUserDescription(const glo::Optional_t<std::wstring>& description);
    void SetUserEmail(const std::wstring& address);

    /// "2.4.1" for a release, otherwise "2.4.1.7 Beta".
    std::wstring GetVersionText() const;

    /// The entry as the error dialog shows it. Each item begins with a line feed.
    std::wstring ToDisplayText() const;

private:
    std::wstring GetVersionNumber() const;

    ae1::Error_t error_;
};

/// What the error dialog shows when not even an entry could be made.
std::wstring ToDisplayText(const Failure_t& failure);

} // namespace err
