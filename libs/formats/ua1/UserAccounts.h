/*
 * Describes an XML document of user accounts as plain structs, nested from the root through the
 * accounts to their devices. Each struct's Members passes the binder its fields together with
 * their element or attribute names, so one list of names serves whatever binder is given.
 */
#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Version.h"
#include "xml/Element.h"

namespace ua1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"UserAccounts/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25659, "kwx_common/UserAccountsv1.xsd"};

using kwx::common::Version_t;
using xml::Extensions_t;

struct Device_t {
    // Has no unset state, unlike the optional fields below: a device that was never filled has
    // unit id 0.
    std::uint32_t unitId = 0;
    std::wstring name;
    glo::Optional_t<std::uint16_t> productId;
    glo::Optional_t<Version_t> version;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("UnitId", unitId);
        bind.Child("Name", name);
        bind.Child("ProductID", productId);
        bind.Child("Version", version);
        bind.Child("Extensions", extensions);
    }
};

struct UserAccount_t {
    xml::Vector_t<Device_t> devices;
    glo::Optional_t<Extensions_t> extensions;
    std::wstring accountName;

    void Members(auto& bind)
    {
        bind.Child("Device", devices);
        bind.Child("Extensions", extensions);
        // The only attribute of this document; the other fields are child elements.
        bind.Attribute("AccountName", accountName);
    }
};

/// User accounts with the devices registered to each.
struct UserAccounts_t : xml::Root_t<UserAccounts_t, Namespace> {
    // The root element is called Accounts, unlike both the type and the namespace.
    static constexpr std::wstring_view RootName = L"Accounts";

    xml::Vector_t<UserAccount_t> accounts;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Account", accounts);
        bind.Child("Extensions", extensions);
    }
};

} // namespace ua1
