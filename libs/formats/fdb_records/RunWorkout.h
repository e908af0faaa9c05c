#pragma once

#include "fdb_records/QuickWorkoutResults.h"
#include "ftx/Sport.h"
#include "ftx/Workout.h"
#include "glo/Optional.h"

#include <cstdint>

namespace fdb {

/// What a device says about one activity, apart from its laps and its track. Every activity is made from one.
struct RunWorkout_t {
    /// The bits of `programType`.
    struct Program_t {
        static constexpr std::int32_t PacePartner = 0x01;
        static constexpr std::int32_t Workout = 0x02;
        static constexpr std::int32_t QuickWorkout = 0x04;
        static constexpr std::int32_t Course = 0x08;
        static constexpr std::int32_t IntervalWorkout = 0x10;
        static constexpr std::int32_t AutoMultisport = 0x20;
    };

    /// Whether the activity is a leg of a multisport session.
    enum class Multisport_t { No, Yes, LastInSession };

    static constexpr std::int32_t NoTrack = -1;

    ftx::Sport_t sport = ftx::Sport_t::Running;
    std::int32_t programType = 0;
    Multisport_t multisport = Multisport_t::No;
    /// These three are keys into the tracks and laps that came in the same transfer.
    std::int32_t trackIndex = 0;
    std::int32_t firstLapIndex = 0;
    std::int32_t lastLapIndex = 0;
    glo::Optional_t<ftx::Workout_t> workout{};
    glo::Optional_t<QuickWorkoutResults_t> quickWorkoutResults{};

    bool operator==(const RunWorkout_t&) const = default;
};

} // namespace fdb
