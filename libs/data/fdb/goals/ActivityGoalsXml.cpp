#include "fdb/goals/ActivityGoals.h"

#include "ag1/ActivityGoals.h"
#include "glo/TwoWayLookupTable.h"

#include <string>

namespace fdb {
namespace {

using Goal_t = ftx::ActivityGoal_t;

// The model's values and the schema's tokens. Only the writing of goals needs them, as nothing reads a goals file
// back into the model, so they stay here, and each lookup returns the checked value of the schema's type.
template <class Enumeration>
using Tokens_t = glo::TwoWayLookupTable_t<Enumeration, std::wstring>;

ag1::RecurrenceCode_t RecurrenceToken(Goal_t::RecurrenceCode_t recurrence)
{
    using enum Goal_t::RecurrenceCode_t;
    static const Tokens_t<Goal_t::RecurrenceCode_t> tokens{{Once, L"Once"},     {Daily, L"Daily"},
                                                           {Weekly, L"Weekly"}, {Monthly, L"Monthly"},
                                                           {Yearly, L"Yearly"}, {Custom, L"Custom"}};
    return ag1::RecurrenceCode_t{tokens.GetB(recurrence)};
}

ag1::Measure_t MeasureToken(Goal_t::Measure_t measure)
{
    using enum Goal_t::Measure_t;
    static const Tokens_t<Goal_t::Measure_t> tokens{{DistanceMeters, L"DistanceMeters"},
                                                    {TimeSeconds, L"TimeSeconds"},
                                                    {NumberOfSessions, L"NumberOfSessions"},
                                                    {Calories, L"Calories"}};
    return ag1::Measure_t{tokens.GetB(measure)};
}

ag1::Sport_t SportToken(Goal_t::Sport_t sport)
{
    using enum Goal_t::Sport_t;
    static const Tokens_t<Goal_t::Sport_t> tokens{
        {Running, L"Running"}, {Biking, L"Biking"}, {Other, L"Other"}, {All, L"All"}};
    return ag1::Sport_t{tokens.GetB(sport)};
}

ag1::ActivityGoal_t ToElement(const Goal_t& goal)
{
    ag1::ActivityGoal_t element;
    element.name = goal.name;
    element.period.startDateTime = goal.startDate;
    element.period.endDateTime = goal.endDate;
    element.period.recurrence = RecurrenceToken(goal.recurrence);
    if (goal.recurrenceDays)
        element.period.daysPerPeriod = ag1::DaysCount_t{*goal.recurrenceDays};
    element.sport = SportToken(goal.sport);
    element.measure = MeasureToken(goal.measure);
    // The schema holds both amounts as floats: a count past 2^24 is written rounded to the nearest float.
    element.target = static_cast<float>(goal.target);
    element.current = static_cast<float>(goal.current);
    return element;
}

} // namespace

ag1::ActivityGoals_t ActivityGoals_t::ToXml() const
{
    ag1::ActivityGoals_t root;
    root.SetSchemaLocation(ag1::SchemaLocation);
    for (const Goal_t& goal : goals)
        root.activityGoals.push_back(ToElement(goal));
    return root;
}

xml::Extensions_t ActivityGoals_t::ToKwxExtensions() const
{
    return {{xml::MakeWildcard(ToXml())}};
}

} // namespace fdb
