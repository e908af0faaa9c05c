#include "fdb/workout/step/Step.h"

#include "glo/Assert.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fdb {

Step_t::Step_t(glo::AutoPtr_t<Duration_t> duration) : duration_(std::move(duration))
{
    glo::Assert(duration_ != nullptr);
}

const StepList_t& Step_t::GetSteps() const
{
    glo::FailAssertion();
}

StepList_t& Step_t::GetSteps()
{
    glo::FailAssertion();
}

// The steps are copied one by one below, each as its own kind; the base would copy the pointers alone.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
StepList_t::StepList_t(const StepList_t& other) : glo::PointerVector_t<Step_t>()
{
    reserve(other.size());
    for (const auto& step : other)
        push_back(step->Clone());
}

int StepList_t::CountSteps() const
{
    int count = 0;
    for (const auto& step : *this) {
        if (step)
            count += step->CountSteps();
    }
    return count;
}

bool StepList_t::operator==(const StepList_t& other) const
{
    return std::ranges::equal(*this, other, [](const auto& a, const auto& b) { return a->Equals(*b); });
}

LeafStep_t::LeafStep_t(glo::AutoPtr_t<Duration_t> duration, glo::AutoPtr_t<Target_t> target, ftx::Intensity_t intensity,
                       glo::Optional_t<std::wstring> name)
    : Variety_t(std::move(duration)), target_(std::move(target)), intensity_(intensity), name_(std::move(name))
{
    glo::Assert(target_ != nullptr);
}

LeafStep_t::LeafStep_t(const LeafStep_t& other)
    : Variety_t(other), target_(other.target_->Clone()), intensity_(other.intensity_), name_(other.name_)
{
}

bool LeafStep_t::HasValuesOf(const LeafStep_t& other) const
{
    return GetDuration().Equals(other.GetDuration()) && target_->Equals(*other.target_) &&
           intensity_ == other.intensity_ && name_ == other.name_;
}

RepeatStep_t::RepeatStep_t(std::uint8_t repetitions, glo::AutoPtr_t<Duration_t> condition, StepList_t steps)
    : Variety_t(condition ? std::move(condition) : DurationOpen_t{}.Clone()),
      repetitions_(repetitions),
      steps_(std::move(steps))
{
}

void RepeatStep_t::SetSteps(StepList_t steps)
{
    std::ranges::move(steps, std::back_inserter(steps_));
}

// The conditions are compared whichever of the two is asked, so that a counted repeat never equals one until a
// condition: asked only from the counted side, a workout changed from the one into the other would count as the one
// stored already, and the change would be dropped as a duplicate.
bool RepeatStep_t::HasValuesOf(const RepeatStep_t& other) const
{
    return steps_ == other.steps_ && GetDuration().Equals(other.GetDuration()) &&
           (HasRepeatCondition() || repetitions_ == other.repetitions_);
}

} // namespace fdb
