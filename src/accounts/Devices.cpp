/*
 * Adds devices to the fds database, either from a found device's full description or from just a
 * unit id and a name. Both paths treat a returned id of 0 as failure, and only a nonzero id can
 * become the current device.
 */
#include "accounts/Database.h"

#include "glo/Assert.h"
#include "glo/NumberText.h"
#include "glo/win/VersionInfo.h"

namespace ko {
namespace {

/// Row 1 of `Manufacturers`.
constexpr fds::Id_t OwnManufacturerId = 1;
constexpr std::uint16_t HundredthsPerUnit = 100;

fds::Database_t::OptionalText_t TextUnlessEmpty(const std::wstring& text)
{
    if (text.empty())
        return {};
    return text;
}

} // namespace

// Splits the number by quotient and remainder: 305 gives major 3 and minor 5.
std::wstring FormatSoftwareVersion(std::uint16_t hundredths)
{
    // Arithmetic on uint16_t yields int, which braces would refuse to narrow without the casts.
    const win::VersionInfo_t::FileVersion_t version{.major = static_cast<std::uint16_t>(hundredths / HundredthsPerUnit),
                                                    .minor =
                                                        static_cast<std::uint16_t>(hundredths % HundredthsPerUnit)};
    return version.ToString();
}

bool Database_t::AddDevice(const FoundDevice_t& device, const std::wstring& name,
                           const glo::Optional_t<std::string>& guid)
{
    if (guid) {
        // user_ is dereferenced next, so a user must already be open.
        glo::Assert(IsUserOpen());
        if (*guid != user_->guid)
            SelectUser(*guid);
    }
    if (HasDevice(device.unitId))
        return false;

    // An empty name falls back to the description; this comes first because deviceName may fall
    // back to the result.
    const std::wstring friendlyName = name.empty() ? device.description : name;
    const std::wstring deviceName = device.deviceName.empty() ? friendlyName : device.deviceName;
    // An absent version stays absent instead of being formatted as zero.
    const glo::Optional_t<std::wstring> version =
        device.softwareVersion ? glo::Optional_t<std::wstring>{FormatSoftwareVersion(*device.softwareVersion)}
                               : glo::Optional_t<std::wstring>{};
    const fds::Id_t id = fds::Database_t::Instance().AddDevice(
        device.unitId, friendlyName, deviceName, TextUnlessEmpty(device.partNumber), OwnManufacturerId, version, {});
    if (id != 0)
        SetCurrentDevice(id);
    return id != 0;
}

bool Database_t::RegisterDevice(std::uint32_t unitId, const std::wstring& name, bool makeCurrent)
{
    // Without a name, the unit id's digits serve as one.
    const std::wstring deviceName = name.empty() ? glo::ToWString(unitId) : name;
    const fds::Id_t id = fds::Database_t::Instance().AddDevice(unitId, {}, deviceName, {}, {}, {}, {});
    if (id == 0)
        return false;
    // The record is read again either way, so that the new device is known at once.
    if (makeCurrent)
        SetCurrentDevice(id);
    else
        RefreshCurrentUser();
    return true;
}

} // namespace ko
