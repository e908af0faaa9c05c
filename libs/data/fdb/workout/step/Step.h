#pragma once

#include "fdb/Forward.h"
#include "fdb/workout/step/Duration.h"
#include "fdb/workout/step/Target.h"
#include "fdb/workout/step/Variety.h"
#include "ftx/Intensity.h"
#include "ftx/WorkoutContent.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/PointerVector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fdb {

class StepList_t;

/// How deep the repeats of a workout that comes from outside may nest. The readers recurse once for each repeat, and
/// a damaged or made-up file of a few kilobytes could nest deep enough to exhaust the stack; no unit or editor nests
/// more than a few.
inline constexpr int MaxRepeatDepth = 64;

/// One entry of a workout: a stretch of exercise, or the repetition of other steps.
///
/// Every outside format but the stored document lists the steps flat, a repeat behind the steps that it repeats.
class Step_t {
public:
    virtual ~Step_t() = default;
    Step_t& operator=(const Step_t&) = delete;

    virtual glo::AutoPtr_t<Step_t> Clone() const = 0;
    virtual bool Equals(const Step_t& other) const = 0;
    virtual bool IsRepeat() const = 0;

    const Duration_t& GetDuration() const { return *duration_; }

    /// The steps that are repeated. Asserts that this is a repeat.
    virtual const StepList_t& GetSteps() const;
    virtual StepList_t& GetSteps();

    /// This step and all below it.
    virtual int CountSteps() const = 0;

    virtual void Write(doc::VersionedOstream_t& document) const = 0;

    /// The record of this step alone, which is to take `position` (from 1) in the flat list. Power becomes an open
    /// duration or target. Throws `UnsupportedRepeatStep_t`, and `glo::OutOfRange_t` for a time that is too long.
    virtual ftx::WorkoutStep_t ToDevice(int position) const = 0;

    /// Appends this step and all below it to the step messages of one workout, numbering them by their place.
    /// Throws `UnsupportedFitWorkoutStep_t` for a repeat of nothing, and `glo::OutOfRange_t`.
    virtual void AppendFitMessages(std::vector<fit::Message_t>& messages) const = 0;

protected:
    explicit Step_t(glo::AutoPtr_t<Duration_t> duration);
    Step_t(const Step_t& other) : duration_(other.duration_->Clone()) {}

private:
    glo::AutoPtr_t<Duration_t> duration_;
};

/// Steps in the order in which they are done. It is a value: copies are deep, and equality is that of the steps.
class StepList_t : public glo::PointerVector_t<Step_t> {
public:
    StepList_t() = default;
    StepList_t(const StepList_t& other);
    StepList_t(StepList_t&&) = default;
    StepList_t& operator=(const StepList_t& other) { return *this = StepList_t{other}; }
    StepList_t& operator=(StepList_t&&) = default;
    ~StepList_t() = default;

    /// At every depth, repeats included; an empty place counts nothing.
    int CountSteps() const;

    /// The count, then each step.
    void Write(doc::VersionedOstream_t& document) const;

    bool operator==(const StepList_t& other) const;
};

class LeafStep_t final : public Variety_t<Step_t, LeafStep_t> {
public:
    /// Asserts that there are a duration and a target.
    LeafStep_t(glo::AutoPtr_t<Duration_t> duration, glo::AutoPtr_t<Target_t> target,
               ftx::Intensity_t intensity = ftx::Intensity_t::Active, glo::Optional_t<std::wstring> name = {});
    LeafStep_t(const LeafStep_t& other);

    const Target_t& GetTarget() const { return *target_; }
    ftx::Intensity_t GetIntensity() const { return intensity_; }
    bool IsResting() const { return intensity_ == ftx::Intensity_t::Resting; }
    const glo::Optional_t<std::wstring>& GetName() const { return name_; }

    bool HasValuesOf(const LeafStep_t& other) const;

    bool IsRepeat() const override { return false; }
    int CountSteps() const override { return 1; }
    void Write(doc::VersionedOstream_t& document) const override;
    ftx::WorkoutStep_t ToDevice(int position) const override;
    void AppendFitMessages(std::vector<fit::Message_t>& messages) const override;

private:
    glo::AutoPtr_t<Target_t> target_;
    ftx::Intensity_t intensity_;
    glo::Optional_t<std::wstring> name_;
};

/// Repeats its steps a number of times or, when its duration is not the open one, until that is met.
class RepeatStep_t final : public Variety_t<Step_t, RepeatStep_t> {
public:
    /// The count that a repeat with a condition is given where one is needed.
    static constexpr std::uint8_t DefaultRepetitions = 2;

    explicit RepeatStep_t(std::uint8_t repetitions, glo::AutoPtr_t<Duration_t> condition = {}, StepList_t steps = {});

    std::uint8_t GetRepetitions() const { return repetitions_; }
    bool HasRepeatCondition() const { return GetDuration().GetKind() != DurationKind_t::Open; }

    /// The steps go behind those that it has already.
    void SetSteps(StepList_t steps);

    /// The counts of two repeats with conditions do not matter.
    bool HasValuesOf(const RepeatStep_t& other) const;

    bool IsRepeat() const override { return true; }
    const StepList_t& GetSteps() const override { return steps_; }
    StepList_t& GetSteps() override { return steps_; }
    int CountSteps() const override { return 1 + steps_.CountSteps(); }
    void Write(doc::VersionedOstream_t& document) const override;
    ftx::WorkoutStep_t ToDevice(int position) const override;
    void AppendFitMessages(std::vector<fit::Message_t>& messages) const override;

private:
    std::uint8_t repetitions_;
    StepList_t steps_;
};

} // namespace fdb
