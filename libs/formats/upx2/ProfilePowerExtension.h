/*
 * Describes a small XML document whose single element says in which unit power zones are shown.
 */
#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace upx2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ProfileExtension/v2";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"UserProfilePowerExtensionv2.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25670, "kwx_common/ProfileExtensionv2.xsd"};

using kwx::common::Token_t;
using PowerType_t = xml::TokenOf_t<L"Percent FTP", L"Watts">;

/// How the user wants power zones shown.
struct ProfilePowerExtension_t : xml::Root_t<ProfilePowerExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"PowerExtension";

    // One of exactly two texts, "Percent FTP" with its space or "Watts"; another choice has to be
    // added to the token type above.
    PowerType_t type;

    void Members(auto& bind) { bind.Child("Type", type); }
};

} // namespace upx2
