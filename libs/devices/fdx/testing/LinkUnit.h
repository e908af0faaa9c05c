#pragma once

#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"

#include <cstdint>
#include <string>
#include <vector>

// A simulated fitness unit on the socket bus of USB, and the records of its history, written by hand.
namespace fdx::testing {

/// In the unit's time: seconds since the end of 1989.
inline constexpr std::uint32_t LinkStart = 1000000000;

/// History of the newer runs, workouts, courses and the profile, the unit id and the waypoints.
std::vector<simunit::Protocol_t> FitnessProtocols();

/// A run of the newer form: its track, its laps, sport 0 running, 1 biking, and the multisport state 0, 1 or 2.
simunit::Record_t LinkRun(std::uint16_t track, std::uint16_t firstLap, std::uint16_t lastLap, std::uint8_t sport = 0,
                          std::uint8_t program = 0, std::uint8_t multisport = 0);
/// A lap of `seconds`, beginning `start` seconds after `LinkStart`, resting when `intensity` is 1.
simunit::Record_t LinkLap(std::uint16_t index, std::uint32_t start, std::uint32_t seconds, std::uint8_t intensity = 0);
/// The header of a track, then its points every `interval` seconds from `start`.
std::vector<simunit::Record_t> LinkTrack(std::uint16_t index, std::uint32_t start, std::uint32_t points,
                                         std::uint32_t interval = 1);

/// Plugs a unit with these protocols in at `path`; the bus is the process's while the object lives.
struct LinkUnit_t {
    explicit LinkUnit_t(simunit::Config_t config, std::string path = "/dev/bus/usb/001/009");
    /// Unplugs first: a unit still sending to a host that stopped reading is released so.
    ~LinkUnit_t() { Unplug(); }
    LinkUnit_t(const LinkUnit_t&) = delete;
    LinkUnit_t& operator=(const LinkUnit_t&) = delete;

    /// Runs of `minutes` a day apart from `LinkStart`, each with a lap every ten minutes and a track point every
    /// `interval` seconds. A transfer counts at most 65535 headers and points.
    void StoreRuns(std::uint32_t count, std::uint32_t minutes = 60, std::uint32_t interval = 1);

    /// No workouts, dates or courses, and room for 100 of each, as a send first asks.
    void StoreEmptyPlans();

    void Unplug() { bus->Unplug(path); }

    iou::testing::InstalledSocketBus_t bus;
    std::string path;
    simunit::Unit_t unit;
};

/// The settings that let the system's search take the socket bus's units for the maker's.
simunit::Config_t FitnessUnitConfig();

} // namespace fdx::testing
