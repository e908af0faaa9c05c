#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace upx1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ProfileExtension/v1";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"UserProfilePowerExtensionv1.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25663, "kwx_common/ProfileExtensionv1.xsd"};

using kwx::common::PowerZoneNumbers_t;

/// Functional threshold power, in watts. A file may hold any number; the program writes only these.
using FTPValue_t = xml::Range_t<xml::unsignedShortConverter_t, 20, 1000>;

/// The bounds are in watts.
struct ProfilePowerZone_t {
    PowerZoneNumbers_t number;
    std::uint16_t low = 0;
    std::uint16_t high = 0;

    void Members(auto& bind)
    {
        bind.Child("Number", number);
        bind.Child("Low", low);
        bind.Child("High", high);
    }
};

struct ProfilePowerZones_t : xml::Root_t<ProfilePowerZones_t, Namespace> {
    static constexpr std::wstring_view RootName = L"PowerZones";

    glo::Optional_t<FTPValue_t> ftp;
    xml::Vector_t<ProfilePowerZone_t> powerZones;

    void Members(auto& bind)
    {
        bind.Child("FTP", ftp);
        bind.Child("PowerZone", powerZones);
    }
};

} // namespace upx1
