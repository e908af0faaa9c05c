/*
 * Describes the client profile as plain structs, each of which names its XML parts once in
 * Members. The profile holds assessments, and each of these holds its heart-rate zones and a list
 * of burn bands. The binder that is passed in decides what is done with each pair of name and
 * field.
 */
#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace nlf1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ClientProfile/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25655, "kwx_common/ClientProfilev1.xsd"};

using kwx::common::AssessmentType_t;
using SexType_t = kwx::common::Gender_t;
using NameType_t = xml::Text_t<xml::Length_t<0, 30>>;

/// The limits of the five heart-rate zones, in beats per minute.
struct HRZoneData_t {
    std::uint32_t zone1Lo = 0;
    std::uint32_t zone1Hi = 0;
    std::uint32_t zone2Lo = 0;
    std::uint32_t zone2Hi = 0;
    std::uint32_t zone3Lo = 0;
    std::uint32_t zone3Hi = 0;
    std::uint32_t zone4Lo = 0;
    std::uint32_t zone4Hi = 0;
    std::uint32_t zone5Lo = 0;
    std::uint32_t zone5Hi = 0;

    // A template on the binder, so one list serves every kind of binder that offers Child. A new
    // field must be added here as well, or the XML will not carry it.
    void Members(auto& bind)
    {
        bind.Child("Zone1Lo", zone1Lo);
        bind.Child("Zone1Hi", zone1Hi);
        bind.Child("Zone2Lo", zone2Lo);
        bind.Child("Zone2Hi", zone2Hi);
        bind.Child("Zone3Lo", zone3Lo);
        bind.Child("Zone3Hi", zone3Hi);
        bind.Child("Zone4Lo", zone4Lo);
        bind.Child("Zone4Hi", zone4Hi);
        bind.Child("Zone5Lo", zone5Lo);
        bind.Child("Zone5Hi", zone5Hi);
    }
};

/// The kilocalories burned per minute within one band of heart rates.
struct BurnData_t {
    std::uint32_t loHR = 0;
    std::uint32_t hiHR = 0;
    double fatKCalMin = 0;
    double totalKCalMin = 0;

    void Members(auto& bind)
    {
        bind.Child("LoHR", loHR);
        bind.Child("HiHR", hiHR);
        bind.Child("FatKCalMin", fatKCalMin);
        bind.Child("TotalKCalMin", totalKCalMin);
    }
};

// The zones are a single child, while the burn data is a list with an entry for each band of heart
// rates.
struct AssessmentData_t {
    glo::Time_t date;
    AssessmentType_t type;
    HRZoneData_t hrZones;
    xml::Vector_t<BurnData_t> calorieBurnData;

    void Members(auto& bind)
    {
        bind.Child("Date", date);
        bind.Child("Type", type);
        bind.Child("HRZones", hrZones);
        bind.Child("CalorieBurnData", calorieBurnData);
    }
};

/// The fitness assessments of a New Leaf file, which is a KWX v2 file with this extension.
struct ClientProfile_t : xml::Root_t<ClientProfile_t, Namespace> {
    // The name of the outermost element, within Namespace.
    static constexpr std::wstring_view RootName = L"ClientProfile";

    NameType_t firstName;
    NameType_t lastName;
    SexType_t sex;
    glo::Date_t dob;
    double weightKg = 0;
    xml::Vector_t<AssessmentData_t> assessments;
    // Optional, so a missing version can be told from version 0.
    glo::Optional_t<std::uint32_t> version;

    void Members(auto& bind)
    {
        bind.Child("FirstName", firstName);
        bind.Child("LastName", lastName);
        bind.Child("Sex", sex);
        bind.Child("DOB", dob);
        bind.Child("WeightKg", weightKg);
        // The element's name is in the singular, although the field holds the whole list.
        bind.Child("Assessment", assessments);
        // The one value bound as an attribute of the root and not as an element inside it.
        bind.Attribute("Version", version);
    }
};

} // namespace nlf1
