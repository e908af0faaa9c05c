#pragma once

#include "glo/Exception.h"
#include "ioa/Protocols.h"
#include "iol/Packet.h"
#include "zgb/Keys.h"
#include "zgb/Track.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zgb {
class Database_t;
}

namespace iog {

inline constexpr iol::PacketId_t TrackPointId = 34;
inline constexpr iol::PacketId_t TrackHeaderId = 99;

/// A point that has no usable position. Says whether it began a new piece of the track.
class TrackPositionUnknown_t : public glo::Exception_t {
public:
    explicit TrackPositionUnknown_t(bool newTrack, std::source_location where = std::source_location::current())
        : glo::Exception_t(where), newTrack_(newTrack)
    {
    }

    bool IsNewTrack() const { return newTrack_; }

private:
    bool newTrack_;
};

/// A track point record: D300 to D304.
class TrackPointRecord_t : public iol::Packet_t {
public:
    enum class Kind_t { D300, D301, D302, D303, D304 };

    explicit TrackPointRecord_t(Kind_t kind);

    /// Raises `glo::OutOfRange_t` for a time that units cannot hold.
    void FromDatabase(const zgb::TrackPoint_t& point, bool newTrack);
    /// Raises `InvalidUserData_t` (D300 to D302) or `TrackPositionUnknown_t` (D303, D304) for a latitude beyond a
    /// pole.
    void ToDatabase(zgb::TrackPoint_t& point, bool& newTrack) const;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::uint32_t time = 0;
    float altitude;
    float depth;
    float temperature;
    float distance;
    std::uint8_t heartRate = 0;
    std::uint8_t cadence = 255;
    std::uint8_t sensor = 0;
    std::uint8_t newTrack = 0;

private:
    Kind_t kind_;
};

/// A track header record: D310 and D312 (a name, a colour and whether it shows), D311 (an index).
class TrackHeaderRecord_t : public iol::Packet_t {
public:
    enum class Kind_t { D310, D311, D312 };

    explicit TrackHeaderRecord_t(Kind_t kind);

    void FromDatabase(const zgb::TrackId_t& key, const zgb::Track_t& track);
    void ToDatabase(std::string& name, zgb::TrackId_t& key, zgb::Track_t& track) const;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::uint8_t display = 0;
    std::int32_t colour;
    std::string identifier;
    std::uint16_t index = 0;

private:
    Kind_t kind_;
};

std::unique_ptr<TrackPointRecord_t> CreateTrackPointType(std::uint16_t dataType);
std::unique_ptr<TrackHeaderRecord_t> CreateTrackHeaderType(std::uint16_t dataType);

/// A received track that could not be stored under its strict name: the name as the unit sent it, the key and the
/// track, kept to be stored at the end of the receive.
struct UnstoredTrack_t {
    std::string name;
    zgb::TrackId_t key;
    zgb::Track_t track;
};

/// Stores a track received under the application protocol `entry`: A301 numbers its name past those taken, A302
/// makes a taken name unique. The protocol array that holds the entry is not needed: the entry alone decides.
/// Throws `ioa::Exception_t` for any other protocol.
void StoreReceivedTrack(const ioa::Protocol_t& entry, const zgb::TrackId_t& key, int& counter,
                        const zgb::Track_t& track, zgb::Database_t& store);

/// The key's name becomes `name` read strictly in the user's code page, and the track is stored. When the name
/// cannot be read, or the system refuses it, the track goes to `unstored` instead; other errors pass.
void StoreReceivedTrackByName(const ioa::Protocol_t& entry, const std::string& name, zgb::TrackId_t key, int& counter,
                              const zgb::Track_t& track, zgb::Database_t& store,
                              std::vector<UnstoredTrack_t>& unstored);

/// The first of "name", "name 001", "name 002" ... that no track of the store has. The counter, which the caller
/// keeps for each name, goes on from the number last given, so that naming many tracks stays linear.
zgb::TrackId_t MakeNumberedTrackId(const zgb::Database_t& store, const zgb::TrackId_t& base, int& counter);

} // namespace iog
