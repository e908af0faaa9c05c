#include "zdx_proxy/DeviceProxy.h"

#include "devicexml/PdaStatus.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/win/FileSystem.h"
#include "xml/Exception.h"

namespace zdx {

namespace {

/// Calls `use` with the status that the file holds now.
template <class Use>
auto WithStatus(const std::wstring& path, Use use)
{
    ps1::PdaStatusFile_t file{path};
    try {
        file.Read();
    } catch (const xml::Exception_t& error) {
        throw glo::CommunicationsError_t{error.GetMessage()};
    }
    // Another program writes the file: a root of another class is bad input, told as the failure to reach the
    // handheld that it is, not asserted as a fault of ours.
    const ps1::PdaStatus_t* status = file.GetStatus();
    if (!status)
        throw glo::CommunicationsError_t{L"Not a handheld status file: " + path};
    return use(*status);
}

} // namespace

DeviceProxy_t::DeviceProxy_t(std::wstring statusPath) : statusPath_(std::move(statusPath))
{
    glo::Assert(win::IsFile(statusPath_));
}

std::wstring DeviceProxy_t::GetDescription() const
{
    return WithStatus(statusPath_, [](const ps1::PdaStatus_t& status) {
        if (status.displayName)
            return *status.displayName;
        // The file's schema makes the display name and the description tokens, whose blanks the validating reader
        // collapses: both come without blanks at their ends and with runs of blanks made one, so that "Route  Software"
        // gives "Route", and one that begins with " Software" has lost its first blank by now and is kept whole.
        const std::wstring& product = status.productData.productDescription;
        return product.substr(0, product.find(L" Software"));
    });
}

std::uint32_t DeviceProxy_t::GetUnitId()
{
    return WithStatus(statusPath_, [](const ps1::PdaStatus_t& status) { return status.unitId; });
}

} // namespace zdx
