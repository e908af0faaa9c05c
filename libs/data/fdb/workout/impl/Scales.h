#pragma once

#include "fdb/Enumerations.h"
#include "ftx/WorkoutContent.h"

#include <cstdint>

namespace fdb::scales {

// From the model's units to those of FIT steps.
inline constexpr std::uint32_t CentimetersPerMeter = 100;
inline constexpr double MillisecondsPerSecond = 1000;
inline constexpr float MillimetersPerMeter = 1000;

/// One mile an hour, in metres per second. It stands in for a bound of a speed range that is missing or not allowed.
inline constexpr double FallbackSpeed = 0.44704;

/// Units and FIT files hold a heart rate or a power as one number: a percentage up to the offset, and beyond it the
/// absolute value plus the offset.
template <class Type>
struct LevelCode_t;

template <>
struct LevelCode_t<HRType_t> {
    static constexpr HRType_t Percent = HRType_t::PercentMax;
    static constexpr HRType_t Absolute = HRType_t::BeatsPerMinute;
    static constexpr std::uint32_t Offset = ftx::WorkoutStep_t::BeatsPerMinuteOffset;
};

template <>
struct LevelCode_t<PowerType_t> {
    static constexpr PowerType_t Percent = PowerType_t::PercentFtp;
    static constexpr PowerType_t Absolute = PowerType_t::Watts;
    static constexpr std::uint32_t Offset = 1000;
};

template <class Type>
constexpr std::uint32_t EncodeLevel(Type type, std::uint32_t value)
{
    return type == LevelCode_t<Type>::Absolute ? value + LevelCode_t<Type>::Offset : value;
}

template <class Type, class Number>
struct Level_t {
    Type type;
    Number value;
};

template <class Type, class Number>
constexpr Level_t<Type, Number> DecodeLevel(Number code)
{
    constexpr auto Offset = static_cast<Number>(LevelCode_t<Type>::Offset);
    if (code > Offset)
        return {LevelCode_t<Type>::Absolute, static_cast<Number>(code - Offset)};
    return {LevelCode_t<Type>::Percent, code};
}

} // namespace fdb::scales
