/*
 * Reads a unit's recorded activity over the link into a history. The protocols that the unit
 * declares pick one of three forms, which fixes the packet types to decode and the order of the
 * transfers. A transfer sends a command, reads a count, takes the items and waits for the end that
 * names the command. The newer forms get their runs from the unit; the oldest builds them from its
 * laps and the tracks received just before.
 */
#include "ftx_link/Channel.h"

#include "ftx_link/ActivityPackets.h"
#include "glo/win/DebugServer.h"
#include "glo/win/StopWatch.h"
#include "ioa/Packets.h"
#include "thr/PhasedProgress.h"

#include <algorithm>
#include <set>

namespace ftx {

namespace {

using Types_t = ioa::Protocols_t::DataTypes_t;

// Track bytes of a legacy lap: below 253 the byte is a track index, 253 and 254 end a run that has
// no track, and 255 marks a lap whose run goes on, unless it is the last lap of the transfer.
constexpr std::uint8_t NoTrackLastLap = 255;
constexpr std::uint8_t FirstNoTrackByte = 253;

void SetPhase(Progress_t* progress, Phase_t phase, std::uint32_t total)
{
    if (progress)
        progress->SetPhase(phase, total);
}

void Advance(Progress_t* progress, std::uint32_t count)
{
    if (progress)
        progress->Advance(count);
}

/// Adds the points of a track; a track that comes in two pieces under one index keeps both, since dropping the
/// second piece would lose points of the activity that the unit recorded.
void Keep(History_t& history, std::int32_t index, std::vector<Trackpoint_t>& points)
{
    // Returning here keeps the index operator below from creating an empty track.
    if (points.empty())
        return;
    auto& track = history.tracks[index];
    if (track.empty())
        track = std::move(points);
    else
        track.insert(track.end(), points.begin(), points.end());
    // The contents of a moved-from vector are unspecified, so it is cleared before the caller
    // gathers the next track into it.
    points.clear();
}

} // namespace

// Each type set lists the alternatives for one data slot, so {1000, 1010} accepts either run type.
// The last form is not tested for: a unit that matches neither of the others is handled as D1009.
Channel_t::Variant_t Channel_t::ChooseVariant() const
{
    const auto& protocols = GetProtocols();
    if (protocols.SupportsProtocol({'A', 906}, {Types_t{906}}) &&
        protocols.SupportsProtocol({'A', 302}, {Types_t{311}, Types_t{301}}))
        return Variant_t::Legacy;
    if (protocols.SupportsProtocol({'A', 1000}, {Types_t{1000, 1010}}) &&
        protocols.SupportsProtocol({'A', 906}, {Types_t{1001}}) &&
        protocols.SupportsProtocol({'A', 302}, {Types_t{311}, Types_t{303}}))
        return Variant_t::D1000;
    return Variant_t::D1009;
}

std::uint16_t Channel_t::StartReceive(std::uint16_t command, Phase_t phase, Progress_t* progress)
{
    SendCommand(command);
    // The count is read before any item, because the loops that follow stop by it.
    const std::uint16_t count = ReceiveRecordCount();
    SetPhase(progress, phase, count);
    return count;
}

void Channel_t::EndReceive(std::uint16_t command)
{
    // Ends for other commands are passed over, but only for as long as one wait would last.
    const win::StopWatch_t watch;
    for (;;) {
        ioa::TransferCompletePacket_t complete;
        link_.GetPacket(complete);
        if (complete.GetValue() == command)
            return;
        // Tested only after an end for another command, so the right one is accepted even when the
        // time has run out meanwhile.
        if (link_.defaultTimeout != iol::NoTimeout && watch.GetElapsed() > link_.defaultTimeout)
            throw glo::Timeout_t{};
    }
}

void Channel_t::ReceiveFitnessData(History_t& history, Progress_t* progress)
{
    switch (ChooseVariant()) {
    case Variant_t::Legacy: {
        std::vector<std::int32_t> received;
        // Tracks must come before laps here: laps name tracks by index, and a last lap without one
        // takes its track from the list gathered in this step.
        ReceiveTracks(Variant_t::Legacy, history, progress, &received);
        ReceiveLegacyLaps(history, received, progress);
        return;
    }
    case Variant_t::D1000:
        if (GetProtocols().SupportsProtocol({'A', 1000}, {Types_t{1000}}))
            ReceiveRunsAndLaps<D1000Run_t, D1001Lap_t>(history, progress);
        else
            ReceiveRunsAndLaps<D1010Run_t, D1001Lap_t>(history, progress);
        ReceiveTracks(Variant_t::D1000, history, progress, nullptr);
        return;
    case Variant_t::D1009:
        if (GetProtocols().SupportsProtocol({'A', 906}, {Types_t{1011}}))
            ReceiveRunsAndLaps<D1009Run_t, D1011Lap_t>(history, progress);
        else
            ReceiveRunsAndLaps<D1009Run_t, D1015Lap_t>(history, progress);
        ReceiveTracks(Variant_t::D1009, history, progress, nullptr);
        return;
    }
}

template <class Run, class Lap>
void Channel_t::ReceiveRunsAndLaps(History_t& history, Progress_t* progress)
{
    const auto runs = StartReceive(commands::TransferRuns, Phase_t::ReceivingRuns, progress);
    for (std::uint16_t index = 0; index < runs; ++index) {
        Run run;
        link_.GetPacket(run);
        history.runs.push_back(run.GetRun());
        Advance(progress, 1);
    }
    EndReceive(commands::TransferRuns);

    const auto laps = StartReceive(commands::TransferLaps, Phase_t::ReceivingLaps, progress);
    for (std::uint16_t index = 0; index < laps; ++index) {
        Lap lap;
        link_.GetPacket(lap);
        // The map keeps the first lap under an index; a later one with the same index is ignored.
        history.laps.emplace(static_cast<std::int32_t>(lap.GetIndex()), lap.GetLap());
        Advance(progress, 1);
    }
    EndReceive(commands::TransferLaps);
}

void Channel_t::ReceiveTracks(Variant_t variant, History_t& history, Progress_t* progress,
                              std::vector<std::int32_t>* received)
{
    auto& log = win::DebugServer_t::Instance();
    const bool trace = variant == Variant_t::D1009 && log.IsEnabled();
    const std::uint16_t count = StartReceive(commands::TransferTracks, Phase_t::ReceivingTracks, progress);
    if (trace)
        log << "\nChannel_t::Receiving Trackpoints #" << count;

    // Points that arrive before any header are filed under track 0.
    std::int32_t current = 0;
    std::vector<Trackpoint_t> gathered;
    // The count is 16 bits, so this is bounded; a block may still bring more.
    gathered.reserve(count);
    // Files the gathered points under the current index, so it must run before that index changes.
    // The index is noted first, because Keep empties the buffer, and only once even if a track
    // comes in two pieces.
    const auto noteTrack = [&] {
        if (received && !gathered.empty() && std::ranges::find(*received, current) == received->end())
            received->push_back(current);
        Keep(history, current, gathered);
    };
    // A block may carry more points than were announced: the count ends at the announced number or beyond.
    std::uint64_t counted = 0;
    // Frames of other kinds are passed over, but a unit that sends nothing else gives up the wait in time.
    win::StopWatch_t sinceItem;
    while (counted < count) {
        if (link_.defaultTimeout != iol::NoTimeout && sinceItem.GetElapsed() > link_.defaultTimeout)
            throw glo::Timeout_t{};
        const iol::Frame_t frame = link_.ReceiveFrame(link_.defaultTimeout);
        if (trace)
            log << "\nChannel_t: Frame Id " << frame.GetId();
        if (frame.GetId() == HistoryTrackHeaderId) {
            noteTrack();
            TrackHeader_t header;
            header.Decode(frame);
            current = header.GetIndex();
            ++counted;
            Advance(progress, 1);
            if (trace)
                log << "\nChannel_t::Received a Trackpoint Header";
        } else if (frame.GetId() == HistoryTrackpointId) {
            if (variant == Variant_t::Legacy) {
                D301Trackpoint_t point;
                point.Decode(frame);
                gathered.push_back(point.GetPoint());
            } else if (variant == Variant_t::D1000) {
                D303Trackpoint_t point;
                point.Decode(frame);
                gathered.push_back(point.GetPoint());
            } else {
                D304Trackpoint_t point;
                point.Decode(frame);
                gathered.push_back(point.GetPoint());
            }
            ++counted;
            Advance(progress, 1);
            if (trace)
                log << "\nChannel_t::Received a Trackpoint Packet";
        } else if (frame.GetId() == ReceivedTrackpointsId && variant == Variant_t::D1009) {
            // A block counts as many items as it has points: with 5 announced, a header and a
            // block of 10 bring the count to 11 and end the loop.
            D1018Trackpoints_t block;
            block.Decode(frame);
            const auto& points = block.GetPoints();
            gathered.insert(gathered.end(), points.begin(), points.end());
            counted += points.size();
            Advance(progress, static_cast<std::uint32_t>(points.size()));
            if (trace)
                log << "\nChannel_t::Received a Trackpoint Container"
                    << "\nChannel_t::It contained " << points.size() << " Trackpoints";
        } else {
            if (trace)
                log << "\nChannel_t::Receiving Trackpoints Count: " << counted << " of " << count;
            continue;
        }
        // Only counted items get here. The continue above leaves the clock running, so other
        // frames cannot hold the loop open.
        sinceItem.Start();
        if (trace)
            log << "\nChannel_t::Receiving Trackpoints Count: " << counted << " of " << count;
    }
    EndReceive(commands::TransferTracks);
    // The last track has no header after it to file it, so that is done here.
    noteTrack();
}

void Channel_t::ReceiveLegacyLaps(History_t& history, std::vector<std::int32_t>& received, Progress_t* progress)
{
    const std::uint16_t count = StartReceive(commands::TransferLaps, Phase_t::ReceivingLaps, progress);
    std::int32_t firstLap = 0;
    for (std::uint16_t index = 0; index < count; ++index) {
        D906Lap_t lap;
        link_.GetPacket(lap);
        // The index of a D906 lap is its track byte, not a key, so the lap's place in the transfer
        // becomes the key.
        history.laps.emplace(index, lap.GetLap());
        const auto track = static_cast<std::uint8_t>(lap.GetIndex());
        const bool last = index + 1 == count;
        // This lap closes a run that began at firstLap. With tracks 3 and 7 received and lap bytes
        // 255, 255, 3, 255, the third lap closes a run of laps 0 to 2 on track 3; the last lap
        // closes a run of lap 3 alone, which takes track 7.
        if (track < NoTrackLastLap || last) {
            fdb::RunWorkout_t run;
            run.trackIndex = fdb::RunWorkout_t::NoTrack;
            if (track < FirstNoTrackByte) {
                run.trackIndex = track;
                // A track that a run has claimed leaves the list, so the fallback for the last lap
                // cannot pick it again.
                std::erase(received, std::int32_t{track});
            } else if (track == NoTrackLastLap && !received.empty()) {
                const auto largest = std::ranges::max_element(received);
                run.trackIndex = *largest;
                received.erase(largest);
            }
            run.firstLapIndex = firstLap;
            run.lastLapIndex = index;
            history.runs.push_back(std::move(run));
            firstLap = index + 1;
        }
        Advance(progress, 1);
    }
    EndReceive(commands::TransferLaps);
}

} // namespace ftx
