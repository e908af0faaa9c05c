#include "net/Exception.h"

#include "glo/Encoding.h"

namespace net {
namespace {

std::wstring Line(std::wstring_view label, std::string_view text)
{
    return text.empty() ? std::wstring{} : std::wstring{label} + glo::ToWide(text, glo::AsciiCodePage) + L"\n";
}

} // namespace

InvalidResponse_t::InvalidResponse_t(std::string_view request, std::string_view response, std::source_location where)
    : Exception_t{Line(L"Request=", request) + Line(L"Response=", response), where}
{
}

InvalidRequest_t::InvalidRequest_t(std::string_view request, std::source_location where)
    : Exception_t{glo::ToWide(request, glo::AsciiCodePage), where}, request_{request}
{
}

} // namespace net
