/*
 * Simulates a USB unit that holds runs, laps and tracks. The Link functions each turn plain
 * numbers into records of an id and bytes, and StoreRuns links these by the track index and the
 * range of lap indices in the run record. The constructor plugs the unit into the bus, after which
 * it serves whatever has been stored in it.
 */
#include "fdx/testing/LinkUnit.h"

namespace fdx::testing {

using simunit::Bytes_t;
using simunit::Record_t;

std::vector<simunit::Protocol_t> FitnessProtocols()
{
    return {{'L', 1},    {'A', 10},   {'A', 100},  {'D', 108},  {'A', 903},  {'A', 1000}, {'D', 1009}, {'A', 906},
            {'D', 1015}, {'A', 302},  {'D', 311},  {'D', 304},  {'A', 1002}, {'D', 1008}, {'A', 1003}, {'D', 1003},
            {'A', 1005}, {'D', 1005}, {'A', 1006}, {'D', 1006}, {'A', 1007}, {'D', 1007}, {'A', 1008}, {'D', 1012}};
}

simunit::Config_t FitnessUnitConfig()
{
    // The version is given twice, as 260 and as "2.60" in the description; change both together.
    return {.productId = 484,
            .softwareVersion = 260,
            .descriptions = {"Simulated Trail Runner Software Version 2.60"},
            .protocols = FitnessProtocols(),
            .unitId = 3456789012};
}

Record_t LinkRun(std::uint16_t track, std::uint16_t firstLap, std::uint16_t lastLap, std::uint8_t sport,
                 std::uint8_t program, std::uint8_t multisport)
{
    // The order and width of these calls are the layout of the record: a field added or resized
    // shifts all that follow it.
    return {990, Bytes_t{}
                     .U16(track)
                     .U16(firstLap)
                     .U16(lastLap)
                     .U8(sport)
                     .U8(program)
                     .U8(multisport)
                     .U8(0)
                     .U16(0)
                     .U32(0)
                     .F32(0)};
}

Record_t LinkLap(std::uint16_t index, std::uint32_t start, std::uint32_t seconds, std::uint8_t intensity)
{
    // The start counts in seconds from LinkStart, the duration is stored in hundredths: 600
    // seconds give 60000, and the float after it 1500.
    return {149, Bytes_t{}
                     .U16(index)
                     .U16(0)
                     .U32(LinkStart + start)
                     .U32(seconds * 100)
                     .F32(2.5f * static_cast<float>(seconds))
                     .F32(4.5f)
                     .I32(0x7FFFFFFF)
                     .I32(0x7FFFFFFF)
                     .I32(0x7FFFFFFF)
                     .I32(0x7FFFFFFF)
                     .U16(50)
                     .U8(140)
                     .U8(160)
                     .U8(intensity)
                     .U8(85)
                     .U8(0)
                     .U8(0)
                     .U16(0)
                     .U16(0xFFFF)};
}

// Gives one more record than there are points, since the first carries only the index that LinkRun
// refers to as its track. Three points with an interval of 10 lie at 0, 10 and 20 seconds after
// the start.
std::vector<Record_t> LinkTrack(std::uint16_t index, std::uint32_t start, std::uint32_t points, std::uint32_t interval)
{
    std::vector<Record_t> records{{99, Bytes_t{}.U16(index)}};
    for (std::uint32_t point = 0; point < points; ++point) {
        Bytes_t bytes;
        bytes.I32(static_cast<std::int32_t>(560000000 + point * 1000))
            .I32(static_cast<std::int32_t>(110000000 + point * 500))
            .U32(LinkStart + start + point * interval)
            .F32(100)
            .F32(2.5f * static_cast<float>(point))
            .U8(130)
            .U8(85)
            .U8(0);
        records.push_back({34, bytes});
    }
    return records;
}

// Stores empty lists for the plans, so that a query for them is answered with nothing, and one
// record each as the reply to 454 and 565.
void LinkUnit_t::StoreEmptyPlans()
{
    for (const std::uint16_t command : {451, 452, 561, 562, 563})
        unit.Store(command, {});
    unit.StoreCourseTracks({}, 0);
    unit.Reply(454, {{994, Bytes_t{}.U32(100).U32(100).U32(100)}});
    unit.Reply(565, {{1066, Bytes_t{}.U32(100).U32(100).U32(100).U32(100000)}});
}

LinkUnit_t::LinkUnit_t(simunit::Config_t config, std::string devicePath)
    : path{std::move(devicePath)}, unit{std::move(config)}
{
    // Uses the member, as devicePath has been moved from by now.
    const auto end = bus->Plug(path);
    unit.ServeUsb(end.interruptSocket, end.bulkSocket);
}

// Needs minutes of at least 1, or a run's last lap would lie before its first, and an interval
// other than 0. For 2 runs of 25 minutes with an interval of 60, each has laps of 600, 600 and 300
// seconds and 26 points; the laps are 0 to 2 and 3 to 5.
void LinkUnit_t::StoreRuns(std::uint32_t count, std::uint32_t minutes, std::uint32_t interval)
{
    std::vector<Record_t> runs;
    std::vector<Record_t> laps;
    std::vector<Record_t> tracks;
    // Counts on through all runs, so that each lap index is used once.
    std::uint16_t lap = 0;
    for (std::uint32_t run = 0; run < count; ++run) {
        // Runs start one day apart.
        const std::uint32_t start = run * 86400;
        const std::uint16_t first = lap;
        for (std::uint32_t piece = 0; piece * 10 < minutes; ++piece)
            laps.push_back(
                LinkLap(lap++, start + piece * 600, std::min<std::uint32_t>(600, (minutes - piece * 10) * 60)));
        runs.push_back(LinkRun(static_cast<std::uint16_t>(run), first, static_cast<std::uint16_t>(lap - 1)));
        for (Record_t& record :
             LinkTrack(static_cast<std::uint16_t>(run), start, minutes * 60 / interval + 1, interval))
            tracks.push_back(std::move(record));
    }
    // Taken before the vector is moved away below. It includes the index record of each track, 54
    // in the example above, and must fit into 16 bits.
    const auto count16 = static_cast<std::uint16_t>(tracks.size());
    unit.StoreRuns(std::move(runs));
    unit.StoreLaps(std::move(laps));
    unit.StoreTrackPoints(std::move(tracks), count16);
}

} // namespace fdx::testing
