#pragma once

#include "ftx/Sport.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ftx {

/// The athlete's profile as a unit holds it.
struct UserProfile_t {
    enum class Gender_t { Female, Male };

    static constexpr std::size_t HeartRateZoneCount = 5;
    static constexpr std::size_t SpeedZoneCount = 10;
    static constexpr std::uint8_t DefaultMaximumHeartRate = 185;

    /// In beats per minute.
    struct HeartRateZone_t {
        std::uint8_t low = 0;
        std::uint8_t high = 0;

        bool operator==(const HeartRateZone_t&) const = default;
    };

    /// In metres per second.
    struct SpeedZone_t {
        float low = 0;
        float high = 0;
        std::wstring name{};

        bool operator==(const SpeedZone_t&) const = default;
    };

    using HeartRateZones_t = std::array<HeartRateZone_t, HeartRateZoneCount>;
    using SpeedZones_t = std::array<SpeedZone_t, SpeedZoneCount>;

    /// The settings for one sport.
    struct Activity_t {
        std::uint8_t maximumHeartRate = DefaultMaximumHeartRate;
        float gearWeight = 0; ///< Kilograms.
        HeartRateZones_t heartRateZones{};
        SpeedZones_t speedZones{};
        Sport_t sport = Sport_t::Other;
        glo::Optional_t<std::uint8_t> restingHeartRate{};

        bool operator==(const Activity_t&) const = default;
    };

    std::uint16_t birthYear = 1970;
    std::uint8_t birthMonth = 1;
    std::uint8_t birthDay = 1;
    float weight = 0; ///< Kilograms.
    Gender_t gender = Gender_t::Male;
    std::vector<Activity_t> activities{}; ///< In the order of Sport_t. A unit sends and expects all three.
    glo::Optional_t<glo::Time_t> timeStamp{};

    bool operator==(const UserProfile_t&) const = default;
};

/// That many records with every value at its default, the sport too.
inline std::vector<UserProfile_t::Activity_t> MakeDefaultDeviceActivities(std::size_t count)
{
    return std::vector<UserProfile_t::Activity_t>(count);
}

} // namespace ftx
