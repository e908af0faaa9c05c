/*
 * Keeps the limits that a unit reports in an array of Count numbers, which the base template
 * reads, writes and compares. The derived classes add a packet id and give each position a
 * meaning. The order of their constructor arguments is the order of the array, and so of the
 * stream, and the getters depend on it.
 */
#pragma once

#include "iol/Packet.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ftx {

/// A packet in which a unit says how many things it has room for.
template <std::size_t Count>
class LimitsPacket_t : public iol::Packet_t {
public:
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    // Compares the limits alone; the base packet takes no part.
    bool operator==(const LimitsPacket_t& other) const { return limits_ == other.limits_; }

protected:
    // Protected, so that a packet gets its id and limits through a derived class.
    LimitsPacket_t(iol::PacketId_t id, const std::array<std::uint32_t, Count>& limits) : Packet_t(id), limits_(limits)
    {
    }

    std::array<std::uint32_t, Count> limits_;
};

class WorkoutLimits_t : public LimitsPacket_t<3> {
public:
    static constexpr iol::PacketId_t Id = 994;

    // All limits are 0 until ReadFrom fills them.
    WorkoutLimits_t() : WorkoutLimits_t(0, 0, 0) {}
    WorkoutLimits_t(std::uint32_t workouts, std::uint32_t unscheduledWorkouts, std::uint32_t occurrences)
        : LimitsPacket_t(Id, {workouts, unscheduledWorkouts, occurrences})
    {
    }

    std::uint32_t GetMaxWorkouts() const { return limits_[0]; }
    std::uint32_t GetMaxUnscheduledWorkouts() const { return limits_[1]; }
    std::uint32_t GetMaxOccurrences() const { return limits_[2]; }
};

/// The laps and points are those of all courses together.
class CourseLimits_t : public LimitsPacket_t<4> {
public:
    static constexpr iol::PacketId_t Id = 1066;

    CourseLimits_t() : CourseLimits_t(0, 0, 0, 0) {}
    CourseLimits_t(std::uint32_t courses, std::uint32_t laps, std::uint32_t points, std::uint32_t trackPoints)
        : LimitsPacket_t(Id, {courses, laps, points, trackPoints})
    {
    }

    // CourseLimits_t(10, 20, 30, 40) gives 10 here and 30 for the points.
    std::uint32_t GetMaxCourses() const { return limits_[0]; }
    std::uint32_t GetMaxCourseLaps() const { return limits_[1]; }
    std::uint32_t GetMaxCoursePoints() const { return limits_[2]; }
    std::uint32_t GetMaxCourseTrackPoints() const { return limits_[3]; }
};

} // namespace ftx
