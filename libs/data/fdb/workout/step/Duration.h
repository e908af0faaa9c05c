#pragma once

#include "fdb/Enumerations.h"
#include "fdb/Forward.h"
#include "fdb/workout/step/Variety.h"
#include "fit/profile/Values.h"
#include "ftx/WorkoutContent.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

namespace fdb {

/// The numbers tag the durations in stored documents.
enum class DurationKind_t : std::uint8_t {
    Distance,
    Time,
    HeartRateAbove,
    HeartRateBelow,
    Calories,
    Open,
    PowerAbove,
    PowerBelow,
};

/// The duration fields of a unit's step record.
struct DeviceDuration_t {
    ftx::WorkoutStep_t::DurationType_t type;
    std::uint16_t value = 0;
};

/// FIT has one set of duration types for steps and another for the conditions of repeats.
enum class DurationRole_t { EndsStep, EndsRepeat };

struct FitDurationValue_t {
    fit::DurationType_t type;
    glo::Optional_t<std::uint32_t> value{};
};

/// What ends a step, or the repetition of several. Immutable. "Factories.h" makes one from an outside form, and
/// "StepXml.h" has the XML forms, as functions of their own rather than members, so that the values need none of the
/// schema bindings.
class Duration_t {
public:
    virtual ~Duration_t() = default;

    virtual glo::AutoPtr_t<Duration_t> Clone() const = 0;
    virtual bool Equals(const Duration_t& other) const = 0;
    virtual DurationKind_t GetKind() const = 0;

    /// What the step editor calls the kind.
    std::wstring GetTypeName() const;

    /// The kind, then the values.
    void Write(doc::VersionedOstream_t& document) const;

    /// Throws `UnsupportedDurationType_t` for power, and `glo::OutOfRange_t` for a time that 16 bits cannot hold.
    virtual DeviceDuration_t ToDevice() const = 0;

    /// Throws `glo::OutOfRange_t` for a time that the field cannot hold.
    virtual FitDurationValue_t ToFit(DurationRole_t role) const = 0;

private:
    virtual void WriteValues(doc::VersionedOstream_t& document) const = 0;
};

class DurationDistance_t final : public Variety_t<Duration_t, DurationDistance_t> {
public:
    explicit DurationDistance_t(std::uint16_t meters) : meters_(meters) {}

    std::uint16_t GetMeters() const { return meters_; }
    bool HasValuesOf(const DurationDistance_t& other) const { return meters_ == other.meters_; }

    DurationKind_t GetKind() const override { return DurationKind_t::Distance; }
    DeviceDuration_t ToDevice() const override;
    FitDurationValue_t ToFit(DurationRole_t role) const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;

    std::uint16_t meters_;
};

class DurationTime_t final : public Variety_t<Duration_t, DurationTime_t> {
public:
    explicit DurationTime_t(double seconds) : seconds_(seconds) {}

    double GetSeconds() const { return seconds_; }
    /// Times less than a tenth of a millisecond apart are the same.
    bool HasValuesOf(const DurationTime_t& other) const;

    DurationKind_t GetKind() const override { return DurationKind_t::Time; }
    DeviceDuration_t ToDevice() const override;
    FitDurationValue_t ToFit(DurationRole_t role) const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;

    double seconds_;
};

class DurationCalories_t final : public Variety_t<Duration_t, DurationCalories_t> {
public:
    explicit DurationCalories_t(std::uint16_t calories) : calories_(calories) {}

    std::uint16_t GetCalories() const { return calories_; }
    bool HasValuesOf(const DurationCalories_t& other) const { return calories_ == other.calories_; }

    DurationKind_t GetKind() const override { return DurationKind_t::Calories; }
    DeviceDuration_t ToDevice() const override;
    FitDurationValue_t ToFit(DurationRole_t role) const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;

    std::uint16_t calories_;
};

/// Until the lap button is pressed.
class DurationOpen_t final : public Variety_t<Duration_t, DurationOpen_t> {
public:
    bool HasValuesOf(const DurationOpen_t&) const { return true; }

    DurationKind_t GetKind() const override { return DurationKind_t::Open; }
    DeviceDuration_t ToDevice() const override;
    FitDurationValue_t ToFit(DurationRole_t role) const override;

private:
    void WriteValues(doc::VersionedOstream_t&) const override {}
};

/// Until a measured value gets above or below a level, whose unit is given by the type.
template <class Self, class Type, class Value>
class LevelDuration_t : public Variety_t<Duration_t, Self> {
public:
    using Type_t = Type;
    using Value_t = Value;

    LevelDuration_t(bool above, Type type, Value value) : above_(above), type_(type), value_(value) {}

    bool IsAbove() const { return above_; }
    Type GetType() const { return type_; }
    Value GetValue() const { return value_; }

    bool HasValuesOf(const LevelDuration_t& other) const
    {
        return above_ == other.above_ && type_ == other.type_ && value_ == other.value_;
    }

private:
    bool above_;
    Type type_;
    Value value_;
};

class DurationHR_t final : public LevelDuration_t<DurationHR_t, HRType_t, std::uint8_t> {
public:
    using LevelDuration_t::LevelDuration_t;

    DurationKind_t GetKind() const override;
    DeviceDuration_t ToDevice() const override;
    FitDurationValue_t ToFit(DurationRole_t role) const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;
};

class DurationPower_t final : public LevelDuration_t<DurationPower_t, PowerType_t, std::uint16_t> {
public:
    using LevelDuration_t::LevelDuration_t;

    DurationKind_t GetKind() const override;
    DeviceDuration_t ToDevice() const override;
    FitDurationValue_t ToFit(DurationRole_t role) const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;
};

} // namespace fdb
