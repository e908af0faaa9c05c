#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/workout/Workout.h"
#include "fdb/workout/step/StepXml.h"
#include "glo/Date.h"
#include "glo/Text.h"

namespace fdb {

namespace {

xml::Extensions_t MakeExtensions(std::vector<wx1::Step_t> steps)
{
    wx1::Steps_t root;
    root.SetSchemaLocation(wx1::SchemaLocation);
    root.steps = std::move(steps);
    return {{xml::MakeWildcard(std::move(root))}};
}

} // namespace

template <class Element>
void Workout_t::ReadElement(const Element& element, const IncludeSchedule_t& includeSchedule)
{
    name_ = element.name.Get();
    notes_ = ReadOptionalNotes(element.notes);
    for (const auto& step : element.steps)
        steps_.push_back(MakeStep(step));
    if (includeSchedule.GetOr(false)) {
        for (const glo::Date_t& date : element.scheduledOn)
            schedule_.emplace(date);
    }
}

Workout_t::Workout_t(const ko2::Workout_t& element, const IncludeSchedule_t& includeSchedule)
    : CreatorHolder_t(Creator_t{element.creator})
{
    ReadElement(element, includeSchedule);
    if (const auto* extension = element.extensions ? element.extensions->Find<wx1::Steps_t>() : nullptr)
        MergeExtensionSteps(steps_, *extension);
}

Workout_t::Workout_t(const ko1::Workout_t& element, const IncludeSchedule_t& includeSchedule)
{
    ReadElement(element, includeSchedule);
}

Workout_t::Workout_t(const wd1::Workout_t& element, const IncludeSchedule_t& includeSchedule)
{
    ReadElement(element, includeSchedule);
}

ko2::Workout_t Workout_t::ToKwx(IncludeSchedule_t& includeSchedule, ftx::Sport_t sport) const
{
    ko2::Workout_t element;
    // Devices and older files give names longer than KWX holds, and refusing one would fail the whole export: the
    // name is cut to what the schema allows. An empty one is still refused, and before the user is asked about dates,
    // so that nobody answers for an export that then fails. So is one of blanks: the schema drops white space from the
    // ends of a name, and a reader would find it empty and refuse the whole file.
    const std::wstring name = xml::CutToLength(name_, kwx::common::MaxNameLength);
    element.name = ko2::RestrictedToken_t{glo::Trim(name).empty() ? std::wstring{} : name};
    element.notes = ToKwxNotes(notes_);
    element.creator = creator_.ToKwx();
    element.sport = ko2::Sport_t{ToToken(sport)};

    auto [steps, extensionSteps] = fdb::ToKwx(steps_);
    element.steps = std::move(steps);
    if (!extensionSteps.empty())
        element.extensions = MakeExtensions(std::move(extensionSteps));

    if (!schedule_.empty() && AskToExportSchedule(includeSchedule)) {
        for (const glo::Time_t& date : schedule_)
            element.scheduledOn.emplace_back(date.ToUtcDateTm());
    }
    return element;
}

} // namespace fdb
