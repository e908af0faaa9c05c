#pragma once

#include "ftx/WorkoutContent.h"
#include "iol/Packet.h"

#include <cstddef>
#include <span>

namespace ftx {

/// A workout as it travels to and from a unit, alone or inside the record of a run.
class Workout_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 991;
    static constexpr std::size_t MaxSteps = 20;

    explicit Workout_t(WorkoutContent_t content = {});

    const WorkoutContent_t& GetContent() const { return content_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    /// Throws glo::OutOfRange_t for more than MaxSteps steps.
    void WriteTo(iol::FrameStream_t& stream) const override;

    /// Whether the repeats among the steps from `first` up to `end` nest, and none reaches back beyond `first`.
    static bool CheckRepeats(std::span<const WorkoutStep_t> steps, std::size_t first, std::size_t end);

    bool operator==(const Workout_t& other) const { return content_ == other.content_; }

private:
    WorkoutContent_t content_;
};

} // namespace ftx
