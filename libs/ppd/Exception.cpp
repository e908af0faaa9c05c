/*
 * Builds the exceptions for a remote connection. The Error_t constructors read the remote API's
 * last error once and pass it down as a Last_t, so the system message, the sub-id and the stored
 * code agree. Exception_t then ends the text with the connection's name.
 */
#include "ppd/Exception.h"

#include "ppd/Connection.h"
#include "win/Error.h"

#include <string>

namespace ppd {

namespace {

// Without an API the answer is 0, for which WithSystemMessage adds nothing.
std::uint32_t LastError()
{
    RemoteApiIntf_t* api = GetRemoteApi();
    return api ? api->GetLastError() : 0;
}

std::wstring WithSystemMessage(std::uint32_t error, std::wstring_view message)
{
    std::wstring text{message};
    // The cast turns codes from 0x80000000 up negative, while the sub-id shows the same code
    // unsigned.
    if (error != 0)
        text += L"\n" + win::FormatSystemMessage(static_cast<int>(error));
    return text;
}

} // namespace

Exception_t::Exception_t(std::source_location where) : Exception_t(std::wstring_view{}, {}, where) {}

Exception_t::Exception_t(std::wstring_view message, std::source_location where) : Exception_t(message, {}, where) {}

Exception_t::Exception_t(std::wstring_view message, std::string_view subId, std::source_location where)
    : glo::CommunicationsError_t(message, subId, where), displayName_(GetConnection().GetName())
{
    AppendMessage(L"\n" + displayName_);
}

Error_t::Error_t(std::source_location where) : Error_t(Last_t{LastError()}, {}, where) {}

Error_t::Error_t(std::wstring_view message, std::source_location where) : Error_t(Last_t{LastError()}, message, where)
{
}

// The result only goes into the text; the stored code is still the last error.
Error_t::Error_t(Result_t result, std::wstring_view message, std::source_location where)
    : Error_t(Last_t{LastError()}, std::wstring{message} + L"\nInvoke Result: " + std::to_wstring(result), where)
{
}

Error_t::Error_t(Last_t last, std::wstring_view message, std::source_location where)
    : Exception_t(WithSystemMessage(last.error, message), std::to_string(last.error), where), error_(last.error)
{
}

} // namespace ppd
