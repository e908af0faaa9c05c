#pragma once

#include "fdb/Enumerations.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sentences with which the step editor says what a step does. No value is checked or rounded.

namespace fdb {

/// "80%" or "150 bpm".
std::wstring FormatHeartRateValue(std::uint8_t value, HRType_t type);
/// "75% FTP" or "200 watts".
std::wstring FormatPowerValue(std::uint16_t value, PowerType_t type);
/// The number and the word for its unit. Distances here are in the user's miles or kilometres.
std::vector<std::wstring> FormatDistanceWithUnit(double distance);

// "Go ..."
std::wstring DescribeTimeDuration(std::wstring_view time);
std::wstring DescribeDistanceDuration(double distance);
std::wstring DescribeCaloriesDuration(std::uint16_t calories);
std::wstring DescribeHeartRateDuration(std::uint8_t heartRate, HRType_t type, bool above);
std::wstring DescribePowerDuration(std::uint16_t power, PowerType_t type, bool above);
std::wstring DescribeLapButtonDuration();

// "Repeat the steps below ...:"
std::wstring DescribeRepeatCount(std::uint8_t count);
std::wstring DescribeTimeRepeat(std::wstring_view time);
std::wstring DescribeDistanceRepeat(double distance);
std::wstring DescribeCaloriesRepeat(std::uint16_t calories);
std::wstring DescribeHeartRateRepeat(std::uint8_t heartRate, HRType_t type, bool above);
std::wstring DescribePowerRepeat(std::uint16_t power, PowerType_t type, bool above);

// "Try to keep ..."
std::wstring DescribeHeartRateZoneTarget(unsigned zone);
std::wstring DescribePowerZoneTarget(unsigned zone);
std::wstring DescribeSpeedZoneTarget(unsigned zone, std::wstring_view zoneName);
std::wstring DescribeHeartRateRangeTarget(std::uint8_t low, std::uint8_t high, HRType_t type);
std::wstring DescribePowerRangeTarget(std::uint16_t low, std::uint16_t high, PowerType_t type);
/// The bounds come as the user sees them, and are given the user's unit of pace or speed.
std::wstring DescribeSpeedRangeTarget(std::wstring_view low, std::wstring_view high, SpeedType_t type);
std::wstring DescribeCadenceRangeTarget(float low, float high);

std::wstring JoinStepDescription(std::wstring_view duration, std::wstring_view target);

} // namespace fdb
