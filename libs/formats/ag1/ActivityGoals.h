#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace ag1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ActivityGoals/v1";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"ActivityGoalExtensionv1.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 25665, "kwx_common/ActivityGoalsv1.xsd"};

using kwx::common::Token_t;
using xml::Extensions_t;

using Sport_t = xml::TokenOf_t<L"Running", L"Biking", L"Other", L"All">;
using Measure_t = xml::TokenOf_t<L"DistanceMeters", L"TimeSeconds", L"NumberOfSessions", L"Calories">;
using RecurrenceCode_t = xml::TokenOf_t<L"Once", L"Daily", L"Weekly", L"Monthly", L"Yearly", L"Custom">;
using DaysCount_t = xml::Range_t<xml::unsignedShortConverter_t, 1, 365>;

struct Period_t {
    glo::Time_t startDateTime;
    glo::Optional_t<glo::Time_t> endDateTime;
    RecurrenceCode_t recurrence;
    glo::Optional_t<DaysCount_t> daysPerPeriod;

    void Members(auto& bind)
    {
        bind.Child("StartDateTime", startDateTime);
        bind.Child("EndDateTime", endDateTime);
        bind.Attribute("Recurrence", recurrence);
        bind.Attribute("DaysPerPeriod", daysPerPeriod);
    }
};

/// How much of a measure to reach within a period, and how much has been reached.
struct ActivityGoal_t {
    std::wstring name;
    Period_t period;
    glo::Optional_t<xml::Extensions_t> extensions;
    Sport_t sport;
    Measure_t measure;
    float target = 0;
    float current = 0;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Period", period);
        bind.Child("Extensions", extensions);
        bind.Attribute("Sport", sport);
        bind.Attribute("Measure", measure);
        bind.Attribute("Target", target);
        bind.Attribute("Current", current);
    }
};

struct ActivityGoals_t : xml::Root_t<ActivityGoals_t, Namespace> {
    static constexpr std::wstring_view RootName = L"ActivityGoals";

    xml::Vector_t<ActivityGoal_t> activityGoals;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("ActivityGoal", activityGoals);
        bind.Child("Extensions", extensions);
    }
};

} // namespace ag1
