#include "fdb/conversion/Tokens.h"
#include "fdb/workout/step/StepXml.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

namespace fdb {

namespace {

namespace common = kwx::common;

/// The schemas put no bound on speeds and cadences, and a double beyond the range of a float has no float to become:
/// such a value is held as the largest float of its sign.
float ToFloat(double value)
{
    return static_cast<float>(
        std::clamp<double>(value, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()));
}

HRType_t GetHeartRateType(const auto& heartRate)
{
    // The workout database's heart rates are types of their own, built on those of KWX.
    return heartRate.Visit([]<class T>(const T&) {
        return std::is_base_of_v<common::HeartRateAsPercentOfMax_t, T> ? HRType_t::PercentMax
                                                                       : HRType_t::BeatsPerMinute;
    });
}

/// The number in a heart rate or a power, whatever its unit.
template <class Value>
Value GetLevel(const auto& holder)
{
    return holder.Visit([](const auto& element) -> Value { return element.value; });
}

/// The visitor of the duration elements of every schema. The bindings hold an abstract element as a holder of the
/// classes that its schema allows, so this one visitor, with the one of the targets below, takes the elements of the
/// three schemas by their classes for the duration and target factories of the XML forms. A class that a schema
/// lacks, a cadence target of the workout database for one, cannot reach them, and an element of no known class is
/// refused by the binding when it is read, so neither needs a case for "any other".
struct DurationReader_t {
    using Result_t = glo::AutoPtr_t<Duration_t>;

    Result_t operator()(const common::Time_t& time) const { return glo::MakeAuto<DurationTime_t>(time.seconds); }

    Result_t operator()(const common::Distance_t& distance) const
    {
        return glo::MakeAuto<DurationDistance_t>(distance.meters);
    }

    Result_t operator()(const common::CaloriesBurned_t& burned) const
    {
        return glo::MakeAuto<DurationCalories_t>(burned.calories);
    }

    Result_t operator()(const common::UserInitiated_t&) const { return glo::MakeAuto<DurationOpen_t>(); }

    template <class ValuePtr>
    Result_t operator()(const common::HeartRateAbove_t<ValuePtr>& above) const
    {
        return MakeHeartRate(true, above.heartRate);
    }

    template <class ValuePtr>
    Result_t operator()(const common::HeartRateBelow_t<ValuePtr>& below) const
    {
        return MakeHeartRate(false, below.heartRate);
    }

    static Result_t MakeHeartRate(bool above, const auto& heartRate)
    {
        return glo::MakeAuto<DurationHR_t>(above, GetHeartRateType(heartRate), GetLevel<std::uint8_t>(heartRate));
    }
};

/// The visitor of the target elements of every schema, and of the zones in them.
struct TargetReader_t {
    using Result_t = glo::AutoPtr_t<Target_t>;

    Result_t operator()(const common::None_t&) const { return glo::MakeAuto<TargetOpen_t>(); }

    Result_t operator()(const common::Cadence_t& cadence) const
    {
        return glo::MakeAuto<TargetCadence_t>(ToFloat(cadence.low), ToFloat(cadence.high));
    }

    template <class ZonePtr>
    Result_t operator()(const common::Speed_t<ZonePtr>& speed) const
    {
        return OpenIfNone(TargetFactory::SpeedFromXml(speed));
    }

    template <class ZonePtr>
    Result_t operator()(const common::HeartRate_t<ZonePtr>& heartRate) const
    {
        return OpenIfNone(TargetFactory::HeartRateFromXml(heartRate));
    }

    Result_t operator()(const common::PredefinedSpeedZone_t& zone) const { return MakeZone<TargetSpeed_t>(zone); }
    Result_t operator()(const common::PredefinedHeartRateZone_t& zone) const { return MakeZone<TargetHR_t>(zone); }
    Result_t operator()(const wx1::PredefinedPowerZone_t& zone) const { return MakeZone<TargetPower_t>(zone); }

    Result_t operator()(const common::CustomSpeedZone_t& zone) const
    {
        return glo::MakeAuto<TargetSpeed_t>(FromToken<SpeedType_t>(zone.viewAs), ToFloat(zone.lowInMetersPerSecond),
                                            ToFloat(zone.highInMetersPerSecond));
    }

    template <class ValuePtr>
    Result_t operator()(const common::CustomHeartRateZone_t<ValuePtr>& zone) const
    {
        const HRType_t type = GetHeartRateType(zone.low);
        if (type != GetHeartRateType(zone.high))
            return glo::MakeAuto<TargetOpen_t>();
        return glo::MakeAuto<TargetHR_t>(type, GetLevel<std::uint8_t>(zone.low), GetLevel<std::uint8_t>(zone.high));
    }

    Result_t operator()(const wx1::CustomPowerZone_t& zone) const
    {
        const PowerType_t type = zone.low.Is<wx1::PowerInWatts_t>() ? PowerType_t::Watts : PowerType_t::PercentFtp;
        return glo::MakeAuto<TargetPower_t>(type, GetLevel<std::uint16_t>(zone.low),
                                            GetLevel<std::uint16_t>(zone.high));
    }

    template <class Target>
    static Result_t MakeZone(const auto& zone)
    {
        return glo::MakeAuto<Target>(glo::NarrowCast<int>(zone.number.Get()));
    }

    static Result_t OpenIfNone(Result_t target) { return target ? std::move(target) : glo::MakeAuto<TargetOpen_t>(); }
};

/// The schemas allow a zone of any kind in a target of any kind: one of another kind gives none, and so does a
/// heart-rate zone whose bounds have different units, which the visitor reads as open.
glo::AutoPtr_t<Target_t> ReadZone(const auto& zone, TargetKind_t kind)
{
    glo::AutoPtr_t<Target_t> target = zone.Visit(TargetReader_t{});
    if (target->GetKind() != kind)
        return {};
    return target;
}

glo::AutoPtr_t<Step_t> MakeLeaf(const auto& element, glo::AutoPtr_t<Duration_t> duration,
                                glo::AutoPtr_t<Target_t> target)
{
    glo::Optional_t<std::wstring> name;
    if (element.name)
        name = element.name->Get();
    return glo::MakeAuto<LeafStep_t>(std::move(duration), std::move(target),
                                     FromToken<ftx::Intensity_t>(element.intensity), std::move(name));
}

/// `depth` is the number of repeats around the step.
template <class Step>
glo::AutoPtr_t<Step_t> ReadStep(const common::AbstractStepPtr_t<Step>& element, int depth)
{
    if (element.template Is<Step>()) {
        const Step& leaf = element.template Get<Step>();
        return MakeLeaf(leaf, DurationFactory::FromXml(leaf.duration), TargetFactory::FromXml(leaf.target));
    }

    if (depth >= MaxRepeatDepth)
        throw glo::OutOfRange_t{L"The repeats of the workout nest too deeply"};
    const auto& repeat = element.template Get<common::Repeat_t<Step>>();
    StepList_t children;
    for (const auto& child : repeat.children)
        children.push_back(ReadStep<Step>(child, depth + 1));
    return glo::MakeAuto<RepeatStep_t>(glo::NarrowCast<std::uint8_t>(repeat.repetitions.Get()), nullptr,
                                       std::move(children));
}

/// Appends the places of the steps in the order of their numbers.
void ListSteps(StepList_t& steps, std::vector<glo::AutoPtr_t<Step_t>*>& places)
{
    for (auto& step : steps) {
        if (step->IsRepeat())
            ListSteps(step->GetSteps(), places);
        places.push_back(&step);
    }
}

} // namespace

#define FDB_XML_FACTORIES(Schema)                                                                                      \
    glo::AutoPtr_t<Duration_t> DurationFactory::FromXml(const Schema::DurationPtr_t& element)                          \
    {                                                                                                                  \
        return element.Visit(DurationReader_t{});                                                                      \
    }                                                                                                                  \
    glo::AutoPtr_t<Target_t> TargetFactory::FromXml(const Schema::TargetPtr_t& element)                                \
    {                                                                                                                  \
        return element.Visit(TargetReader_t{});                                                                        \
    }                                                                                                                  \
    glo::AutoPtr_t<Target_t> TargetFactory::SpeedFromXml(const Schema::Speed_t& element)                               \
    {                                                                                                                  \
        return ReadZone(element.speedZone, TargetKind_t::Speed);                                                       \
    }                                                                                                                  \
    glo::AutoPtr_t<Target_t> TargetFactory::HeartRateFromXml(const Schema::HeartRate_t& element)                       \
    {                                                                                                                  \
        return ReadZone(element.heartRateZone, TargetKind_t::HeartRate);                                               \
    }

FDB_XML_FACTORIES(ko2)
FDB_XML_FACTORIES(ko1)
FDB_XML_FACTORIES(wd1)

#undef FDB_XML_FACTORIES

glo::AutoPtr_t<Step_t> MakeStep(const ko2::AbstractStepPtr_t& element)
{
    return ReadStep<ko2::Step_t>(element, 0);
}

glo::AutoPtr_t<Step_t> MakeStep(const ko1::AbstractStepPtr_t& element)
{
    return ReadStep<ko1::Step_t>(element, 0);
}

glo::AutoPtr_t<Step_t> MakeStep(const wd1::AbstractStepPtr_t& element)
{
    return ReadStep<wd1::Step_t>(element, 0);
}

void MergeExtensionSteps(StepList_t& steps, const wx1::Steps_t& extension)
{
    std::vector<glo::AutoPtr_t<Step_t>*> places;
    ListSteps(steps, places);
    for (const wx1::Step_t& element : extension.steps) {
        const std::size_t index = element.stepId.Get() - 1;
        if (index < places.size() && !(*places[index])->IsRepeat())
            *places[index] = MakeLeaf(element, element.duration.Visit(DurationReader_t{}),
                                      element.target.powerZone.Visit(TargetReader_t{}));
    }
}

} // namespace fdb
