#pragma once

#include "glo/win/Error.h"
#include "net/Exception.h"

#include <source_location>
#include <string>
#include <string_view>

namespace upd {

/// The service's answer cannot be used. The message has the "Request=" and "Response=" lines of the texts given.
class InvalidResponse_t : public net::InvalidResponse_t {
public:
    explicit InvalidResponse_t(std::wstring_view partNumber = {}, std::string_view request = {},
                               std::string_view response = {},
                               std::source_location where = std::source_location::current())
        : net::InvalidResponse_t{request, response, where}, partNumber_{partNumber}
    {
    }

    /// An answer refused for a reason that no request and response texts show; the reason is the message.
    static InvalidResponse_t Because(std::wstring_view reason, std::wstring_view partNumber = {},
                                     std::source_location where = std::source_location::current())
    {
        InvalidResponse_t failure{partNumber, {}, {}, where};
        failure.AppendMessage(reason);
        return failure;
    }

    /// Empty when none applies.
    const std::wstring& GetPartNumber() const { return partNumber_; }

private:
    std::wstring partNumber_;
};

/// A file of the update on this computer could not be handled. Carries the system's error.
GLO_EXCEPTION(UpdateFailure_t, win::Error_t);

/// The installer could not be started.
GLO_EXCEPTION(UpdateLaunchException_t, glo::Exception_t);

} // namespace upd
