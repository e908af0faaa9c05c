#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace nlfcb1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"CalorieBurnData/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25667, "kwx_common/CalorieBurnDatav1.xsd"};

using kwx::common::AssessmentType_t;

/// The tenths of a kilocalorie burned per minute from a heart rate upwards.
struct BurnData_t {
    std::uint8_t loHR = 0;
    std::uint8_t fatKCalMinTenths = 0;
    std::uint16_t totalKCalMinTenths = 0;

    void Members(auto& bind)
    {
        bind.Child("LoHR", loHR);
        bind.Child("FatKCalMinTenths", fatKCalMinTenths);
        bind.Child("TotalKCalMinTenths", totalKCalMinTenths);
    }
};

struct AssessmentData_t {
    AssessmentType_t type;
    xml::Vector_t<BurnData_t> burnData;

    void Members(auto& bind)
    {
        bind.Child("Type", type);
        bind.Child("BurnData", burnData);
    }
};

/// The results of fitness assessments, as a user profile carries them.
struct CalorieBurnData_t : xml::Root_t<CalorieBurnData_t, Namespace> {
    static constexpr std::wstring_view RootName = L"CalorieBurnData";

    xml::Vector_t<AssessmentData_t> assessmentData;

    void Members(auto& bind) { bind.Child("AssessmentData", assessmentData); }
};

} // namespace nlfcb1
