#pragma once

#include "fdb_records/RunWorkout.h"
#include "ftx/Lap.h"
#include "ftx/Trackpoint.h"
#include "iol/Packet.h"

#include <cstdint>
#include <vector>

// The packets in which a fitness unit reports its history: runs, laps, track headers and track points. Most only
// come from the unit; their Encode fails an assertion. Each Decode replaces what the packet held, or raises
// `iol::BadFrame_t` and keeps it.

namespace ftx {

inline constexpr iol::PacketId_t RunId = 990;
inline constexpr iol::PacketId_t LapId = 149;
inline constexpr iol::PacketId_t HistoryTrackHeaderId = 99;
inline constexpr iol::PacketId_t CourseTrackHeaderId = 1064;
inline constexpr iol::PacketId_t HistoryTrackpointId = 34;
inline constexpr iol::PacketId_t CourseTrackpointId = 1065;
inline constexpr iol::PacketId_t ReceivedTrackpointsId = 1510;
inline constexpr iol::PacketId_t SentTrackpointsId = 1511;

class RunPacket_t : public iol::Packet_t {
public:
    RunPacket_t() : iol::Packet_t(RunId) {}

    const fdb::RunWorkout_t& GetRun() const { return run_; }

    void WriteTo(iol::FrameStream_t& stream) const override;

protected:
    fdb::RunWorkout_t run_;
};

/// Program types 0 to 31, with a workout for 2 and quick-workout results for 1.
struct D1000Run_t : RunPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

/// Program types as bits, a multisport flag, and 16-bit indices.
struct D1009Run_t : RunPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

/// Program types 0 to 3 and a multisport flag.
struct D1010Run_t : RunPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

/// A lap and its index: the lap's key for D1001, D1011 and D1015; for D906 the byte that names its track.
class LapPacket_t : public iol::Packet_t {
public:
    explicit LapPacket_t(Lap_t lap = MakeEmptyLap(), std::uint32_t index = 0)
        : iol::Packet_t(LapId), lap_(lap), index_(index)
    {
    }

    /// Starts now, with nothing else.
    static Lap_t MakeEmptyLap();

    const Lap_t& GetLap() const { return lap_; }
    std::uint32_t GetIndex() const { return index_; }

    void WriteTo(iol::FrameStream_t& stream) const override;

protected:
    Lap_t lap_;
    std::uint32_t index_;
};

struct D906Lap_t : LapPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

struct D1001Lap_t : LapPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

struct D1011Lap_t : LapPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

/// D1011 with the fat calories.
struct D1015Lap_t : LapPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

/// Starts the points of one track.
class TrackHeader_t : public iol::Packet_t {
public:
    explicit TrackHeader_t(std::uint16_t index = 0, iol::PacketId_t id = HistoryTrackHeaderId)
        : iol::Packet_t(id), index_(index)
    {
    }

    std::uint16_t GetIndex() const { return index_; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    std::uint16_t index_;
};

class TrackpointPacket_t : public iol::Packet_t {
public:
    explicit TrackpointPacket_t(iol::PacketId_t id = HistoryTrackpointId) : iol::Packet_t(id) {}

    /// Now, with nothing else.
    static Trackpoint_t MakeEmptyPoint();

    const Trackpoint_t& GetPoint() const { return point_; }

    void WriteTo(iol::FrameStream_t& stream) const override;

protected:
    Trackpoint_t point_ = MakeEmptyPoint();
};

struct D301Trackpoint_t : TrackpointPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

struct D303Trackpoint_t : TrackpointPacket_t {
    void ReadFrom(iol::FrameStream_t& stream) override;
};

/// 23 bytes, with distance, cadence and the sensor; also sent, with the courses.
class D304Trackpoint_t : public TrackpointPacket_t {
public:
    static constexpr std::size_t Size = 23;

    explicit D304Trackpoint_t(iol::PacketId_t id = HistoryTrackpointId) : TrackpointPacket_t(id) {}
    D304Trackpoint_t(const Trackpoint_t& point, iol::PacketId_t id) : TrackpointPacket_t(id) { point_ = point; }

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    /// One point in this layout; false when it cannot be read or has no time.
    static bool Read(iol::FrameStream_t& stream, Trackpoint_t& point);
    /// Raises `glo::OutOfRange_t` for a time that units cannot hold.
    static void Write(iol::FrameStream_t& stream, const Trackpoint_t& point);
};

/// Many D304 points in one packet, each padded to 24 bytes.
class D1018Trackpoints_t : public iol::Packet_t {
public:
    explicit D1018Trackpoints_t(iol::PacketId_t id = ReceivedTrackpointsId, std::vector<Trackpoint_t> points = {})
        : iol::Packet_t(id), points_(std::move(points))
    {
    }

    const std::vector<Trackpoint_t>& GetPoints() const { return points_; }

    /// The count is checked against the bytes there are before anything is reserved.
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    std::vector<Trackpoint_t> points_;
};

} // namespace ftx
