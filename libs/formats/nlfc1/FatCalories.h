/*
 * Maps an XML document to one 16-bit number: the root element FatCalories has a child Value, and
 * Members ties that child's name to the field, which stays 0 until set.
 */
#pragma once

#include "glo/win/Resource.h"
#include "xml/Element.h"

namespace nlfc1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"FatCalories/v1";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"fatcalorieextensionv1.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25656, "kwx_common/FatCaloriesv1.xsd"};

/// The calories of a lap that came from fat.
struct FatCalories_t : xml::Root_t<FatCalories_t, Namespace> {
    static constexpr std::wstring_view RootName = L"FatCalories";

    std::uint16_t value = 0;

    void Members(auto& bind) { bind.Child("Value", value); }
};

} // namespace nlfc1
