#include "upd/ErrorResponse.h"

#include "glo/Assert.h"
#include "upd/Strings.h"

#include <array>

namespace upd {

std::wstring ErrorResponse_t::GetMessage() const
{
    static constexpr std::array Messages{
        strings::NoDiskSpace,           strings::LocalFileProblem, strings::RequestProblem, strings::NoConnection,
        strings::InternetAccessProblem, strings::ProxyProblem,     strings::ServerProblem,  strings::UnknownProblem};
    const auto index = static_cast<std::size_t>(kind);
    glo::Assert(index < Messages.size());
    return win::ResourceString_t{Messages[index]}.GetText();
}

std::wstring ErrorResponse_t::GetMessageForUser() const
{
    if (kind == ErrorKind_t::InternetAccess && !detail.empty())
        return GetMessage() + L"\n\n" + detail;
    return GetMessage();
}

} // namespace upd
