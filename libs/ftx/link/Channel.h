#pragma once

#include "fdb/records/RunWorkout.h"
#include "ftx/Lap.h"
#include "ftx/Phase.h"
#include "ftx/Trackpoint.h"
#include "glo/NonCopyable.h"
#include "ioa/Channel.h"

#include <cstdint>
#include <map>
#include <vector>

namespace thr {
template <class Phase>
class PhasedProgress_t;
}

namespace ftx {

using Progress_t = thr::PhasedProgress_t<Phase_t>;

/// What a unit's history holds: the runs in the order they came, and the laps and tracks they name by key.
struct History_t {
    std::vector<fdb::RunWorkout_t> runs;
    std::map<std::int32_t, Lap_t> laps;
    std::map<std::int32_t, std::vector<Trackpoint_t>> tracks;
};

/// The fitness transfers of a unit on a serial or USB link. One transfer a channel, on the thread that owns the link.
///
/// A receive of command C sends C, reads the announced count of items and waits for the end that names C; a send
/// announces its count, sends the items and ends with C. The progress, when given, hears each phase and item. A
/// unit that stops answering gives `glo::Timeout_t`, a cancel `glo::Terminate_t`, and an item that its packet
/// refuses `iol::BadFrame_t`; what came before a failure stays in the results.
class Channel_t : public ioa::Channel_t, glo::NonCopyable_t {
public:
    /// Identifies the unit (see `ioa::Channel_t`).
    explicit Channel_t(iol::Link_t& link) : ioa::Channel_t(link) {}

    /// Fills the history, in the form that the unit's protocols say.
    void ReceiveFitnessData(History_t& history, Progress_t* progress = nullptr);

private:
    enum class Variant_t { Legacy, D1000, D1009 };

    Variant_t ChooseVariant() const;
    /// Sends the command and returns the count that the unit announces.
    std::uint16_t StartReceive(std::uint16_t command, Phase_t phase, Progress_t* progress);
    /// Waits for the end that names the command, passing over others.
    void EndReceive(std::uint16_t command);
    void ReceiveTracks(Variant_t variant, History_t& history, Progress_t* progress,
                       std::vector<std::int32_t>* received);
    void ReceiveLegacyLaps(History_t& history, std::vector<std::int32_t>& received, Progress_t* progress);
    template <class Run, class Lap>
    void ReceiveRunsAndLaps(History_t& history, Progress_t* progress);
};

namespace commands {
inline constexpr std::uint16_t TransferLaps = 117;
inline constexpr std::uint16_t TransferRuns = 450;
inline constexpr std::uint16_t TransferTracks = 6;
} // namespace commands

} // namespace ftx
