#pragma once

#include "fdb/Enumerations.h"
#include "fdb/Forward.h"
#include "fdb/workout/step/Variety.h"
#include "fit/profile/Values.h"
#include "ftx/WorkoutContent.h"
#include "glo/Assert.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

namespace fdb {

/// The numbers tag the targets in stored documents.
enum class TargetKind_t : std::uint8_t { HeartRate, Open, Speed, Cadence, Power };

/// The target fields of a unit's step record. Those that a target does not use are 0.
struct DeviceTarget_t {
    ftx::WorkoutStep_t::TargetType_t type;
    std::uint8_t zone = 0;
    float customLow = 0;
    float customHigh = 0;
};

struct FitTargetValues_t {
    fit::TargetType_t type;
    glo::Optional_t<std::uint32_t> value{}; ///< The zone.
    glo::Optional_t<std::uint32_t> customLow{};
    glo::Optional_t<std::uint32_t> customHigh{};
};

/// What the athlete keeps within during a step. Immutable, so it is never filled after it is made: "Factories.h"
/// makes one from an outside form, the record of a binary document among them (read whole there, after its kind), and
/// "StepXml.h" has the XML forms, as functions of their own rather than members, so that the values need none of the
/// schema bindings.
class Target_t {
public:
    virtual ~Target_t() = default;

    virtual glo::AutoPtr_t<Target_t> Clone() const = 0;
    virtual bool Equals(const Target_t& other) const = 0;
    virtual TargetKind_t GetKind() const = 0;

    /// What the step editor calls the kind.
    std::wstring GetTypeName() const;

    /// The kind, then the values.
    void Write(doc::VersionedOstream_t& document) const;

    /// Throws `UnsupportedTargetType_t` for power.
    virtual DeviceTarget_t ToDevice() const = 0;

    /// Throws `glo::OutOfRange_t` for a speed or cadence that the fields cannot hold.
    virtual FitTargetValues_t ToFit() const = 0;

private:
    virtual void WriteValues(doc::VersionedOstream_t& document) const = 0;
};

/// Either one of the zones of the user's profile, counted from 1, or a custom range.
template <class Self, class Type, class Value>
class ZoneTarget_t : public Variety_t<Target_t, Self> {
public:
    using Type_t = Type;
    using Value_t = Value;

    /// Zones count from 1, so a number below 1 names none and fails the assertion, 0 as well as a negative one.
    explicit ZoneTarget_t(int zone) : zone_(zone) { glo::Assert(zone > 0); }
    ZoneTarget_t(Type type, Value low, Value high) : range_(Range_t{type, low, high}) {}

    bool HasZone() const { return zone_ != 0; }
    /// 0 for a custom range.
    int GetZone() const { return zone_; }

    /// These three assert that the range is a custom one. The type is the unit of a heart-rate or power range and the
    /// view of a speed range: one template holds the three kinds of zone target, so each has one name for it.
    Type GetType() const { return range_->type; }
    Value GetLow() const { return range_->low; }
    Value GetHigh() const { return range_->high; }

    bool HasValuesOf(const ZoneTarget_t& other) const { return zone_ == other.zone_ && range_ == other.range_; }

private:
    struct Range_t {
        Type type;
        Value low;
        Value high;

        bool operator==(const Range_t&) const = default;
    };

    int zone_ = 0;
    glo::Optional_t<Range_t> range_;
};

class TargetHR_t final : public ZoneTarget_t<TargetHR_t, HRType_t, std::uint8_t> {
public:
    static constexpr int ZoneCount = 5;

    using ZoneTarget_t::ZoneTarget_t;

    TargetKind_t GetKind() const override { return TargetKind_t::HeartRate; }
    DeviceTarget_t ToDevice() const override;
    FitTargetValues_t ToFit() const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;
};

/// A custom range is in metres per second; its type only says how it is shown.
class TargetSpeed_t final : public ZoneTarget_t<TargetSpeed_t, SpeedType_t, float> {
public:
    static constexpr int ZoneCount = 10;

    using ZoneTarget_t::ZoneTarget_t;

    TargetKind_t GetKind() const override { return TargetKind_t::Speed; }
    DeviceTarget_t ToDevice() const override;
    FitTargetValues_t ToFit() const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;
};

class TargetPower_t final : public ZoneTarget_t<TargetPower_t, PowerType_t, std::uint16_t> {
public:
    static constexpr int ZoneCount = 7;

    using ZoneTarget_t::ZoneTarget_t;

    TargetKind_t GetKind() const override { return TargetKind_t::Power; }
    DeviceTarget_t ToDevice() const override;
    FitTargetValues_t ToFit() const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;
};

/// In revolutions per minute.
class TargetCadence_t final : public Variety_t<Target_t, TargetCadence_t> {
public:
    TargetCadence_t(float low, float high) : low_(low), high_(high) {}

    float GetLow() const { return low_; }
    float GetHigh() const { return high_; }
    bool HasValuesOf(const TargetCadence_t& other) const { return low_ == other.low_ && high_ == other.high_; }

    TargetKind_t GetKind() const override { return TargetKind_t::Cadence; }
    DeviceTarget_t ToDevice() const override;
    FitTargetValues_t ToFit() const override;

private:
    void WriteValues(doc::VersionedOstream_t& document) const override;

    float low_;
    float high_;
};

/// No target.
class TargetOpen_t final : public Variety_t<Target_t, TargetOpen_t> {
public:
    bool HasValuesOf(const TargetOpen_t&) const { return true; }

    TargetKind_t GetKind() const override { return TargetKind_t::Open; }
    DeviceTarget_t ToDevice() const override;
    FitTargetValues_t ToFit() const override;

private:
    void WriteValues(doc::VersionedOstream_t&) const override {}
};

} // namespace fdb
