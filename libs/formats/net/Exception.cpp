#include "net/Exception.h"

namespace net {
namespace {

std::string Line(std::string_view label, std::string_view text)
{
    return text.empty() ? std::string{} : std::string{label}.append(text) + "\n";
}

} // namespace

InvalidResponse_t::InvalidResponse_t(std::string_view request, std::string_view response, std::source_location where)
    : Exception_t{Line("Request=", request) + Line("Response=", response), where}
{
}

} // namespace net
