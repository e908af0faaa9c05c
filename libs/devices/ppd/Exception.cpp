/*
 * Builds the handheld errors through chained constructors that end in two: one copies the
 * handheld's name and adds it to the text, the other stores the last error and adds the system's
 * message for it. The bodies run from the base outwards, which gives the message its order.
 */
#include "ppd/Exception.h"

#include "glo/win/Error.h"
#include "ppd/Connection.h"

#include <string>

namespace ppd {

namespace {

// Gives 0 when no interface is installed; the error then has sub-id "0" and no system message.
std::uint32_t LastError()
{
    RemoteApiIntf_t* api = GetRemoteApi();
    return api ? api->GetLastError() : 0;
}

} // namespace

Exception_t::Exception_t(std::source_location where) : Exception_t(std::wstring_view{}, {}, where) {}

Exception_t::Exception_t(std::wstring_view message, std::source_location where) : Exception_t(message, {}, where) {}

Exception_t::Exception_t(Extended_t, std::wstring_view extension, std::source_location where) : Exception_t(where)
{
    AppendMessage(extension);
}

Exception_t::Exception_t(std::wstring_view message, std::string_view subId, std::source_location where)
    : glo::CommunicationsError_t(message, subId, where), displayName_(GetConnection().GetName())
{
    AppendMessage(L"\n" + displayName_);
}

// The last error is read while the arguments are evaluated, before the base class is built, so
// nothing the base constructors do can replace it.
Error_t::Error_t(std::source_location where) : Error_t(Last_t{LastError()}, {}, where) {}

Error_t::Error_t(std::wstring_view message, std::source_location where) : Error_t(Last_t{LastError()}, message, where)
{
}

Error_t::Error_t(Result_t result, std::wstring_view extension, std::source_location where)
    : Error_t(Last_t{LastError()}, {}, where)
{
    AppendMessage(L"\nInvoke Result: " + std::to_wstring(result));
    AppendMessage(extension);
}

Error_t::Error_t(Last_t last, std::wstring_view message, std::source_location where)
    : Exception_t(message, std::to_string(last.error), where), error_(last.error)
{
    if (error_ != 0)
        AppendMessage(L"\n" + win::FormatSystemMessage(static_cast<int>(error_)));
}

} // namespace ppd
