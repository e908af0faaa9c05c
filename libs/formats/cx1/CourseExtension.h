#pragma once

#include "glo/win/Resource.h"
#include "xml/Element.h"

namespace cx1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"CourseExtension/v1";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"CourseExtensionv1.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25661, "kwx_common/CourseExtensionv1.xsd"};

using xml::Extensions_t;

struct CourseLapExtension_t : xml::Root_t<CourseLapExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"CX";

    glo::Optional_t<std::uint16_t> avgWatts;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("AvgWatts", avgWatts);
        bind.Child("Extensions", extensions);
    }
};

} // namespace cx1
