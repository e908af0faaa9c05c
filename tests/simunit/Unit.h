#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A simulated unit. It identifies itself, answers the small questions, sends what a test stored for each command
// and keeps what the host sends. It speaks the serial line over a pseudo-terminal and the USB packets over the
// two sockets of a plugged unit (one transfer a packet, led by the byte 'D').

namespace simunit {

struct Protocol_t {
    char tag = 'A';
    std::uint16_t number = 0;
};

/// One packet: its id and its data bytes as they go on the wire.
struct Record_t {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const Record_t&) const = default;
};

/// What the host sent in one transfer: the count it announced, the records, and the command it closed with.
struct Batch_t {
    std::uint16_t announced = 0;
    std::vector<Record_t> records;
    std::uint16_t completeCommand = 0;
};

struct Config_t {
    std::uint16_t productId = 1;
    std::int16_t softwareVersion = 100;
    std::vector<std::string> descriptions{"Simulated Unit Software Version 1.00"};
    /// None: the unit sends no protocol array.
    std::optional<std::vector<Protocol_t>> protocols = std::vector<Protocol_t>{{'L', 1}, {'A', 10}, {'A', 1}};
    std::uint32_t unitId = 3456789012;
    /// Empty: the unit does not answer the name request.
    std::string unitName;
    /// USB: the limit it reports, header included; 0 never answers the question.
    std::uint32_t packetLimit = 1024;
    /// USB: whether it starts a session when asked.
    bool startsSession = true;
};

/// Little-endian helpers for tests that write records by hand.
struct Bytes_t {
    std::vector<std::uint8_t> bytes;

    Bytes_t& U8(std::uint8_t value);
    Bytes_t& U16(std::uint16_t value);
    Bytes_t& U32(std::uint32_t value);
    Bytes_t& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    Bytes_t& F32(float value);
    Bytes_t& F64(double value);
    /// The bytes and a zero.
    Bytes_t& Text(std::string_view text);
    /// Exactly `size` bytes: the text, cut or filled up with zeros.
    Bytes_t& Field(std::string_view text, std::size_t size);
    Bytes_t& Raw(const std::vector<std::uint8_t>& more);

    operator std::vector<std::uint8_t>() const { return bytes; }
};

class Unit_t {
public:
    explicit Unit_t(Config_t config = {});
    Unit_t(const Unit_t&) = delete;
    Unit_t& operator=(const Unit_t&) = delete;
    /// Stops serving and closes its ends.
    ~Unit_t();

    const Config_t& GetConfig() const { return config_; }

    /// What the unit sends when the host gives the command: a records packet with the count, the records, and a
    /// transfer-complete packet naming the command. Without records it sends only the count and the end. The
    /// count is that of the records unless given: a block of track points counts as its points.
    void Store(std::uint16_t command, std::vector<Record_t> records, std::optional<std::uint16_t> count = {});
    /// What the unit answers to a packet id other than a command: the replies in order, without framing.
    void Answer(std::uint16_t packetId, std::vector<Record_t> replies);
    /// What the unit answers to a command with a reply of its own, without a records packet: the profile, limits.
    void Reply(std::uint16_t command, std::vector<Record_t> replies);

    // The stores of a unit, by the commands that ask for them.
    void StoreRuns(std::vector<Record_t> runs) { Store(450, std::move(runs)); }
    void StoreLaps(std::vector<Record_t> laps) { Store(117, std::move(laps)); }
    /// Headers and points or blocks of points; the count is that of headers and points.
    void StoreTrackPoints(std::vector<Record_t> records, std::uint16_t count) { Store(6, std::move(records), count); }
    void StoreWorkouts(std::vector<Record_t> workouts) { Store(451, std::move(workouts)); }
    void StoreWorkoutOccurrences(std::vector<Record_t> occurrences) { Store(452, std::move(occurrences)); }
    void StoreCourses(std::vector<Record_t> courses) { Store(561, std::move(courses)); }
    void StoreCourseLaps(std::vector<Record_t> laps) { Store(562, std::move(laps)); }
    void StoreCoursePoints(std::vector<Record_t> points) { Store(563, std::move(points)); }
    void StoreCourseTracks(std::vector<Record_t> records, std::uint16_t count)
    {
        Store(564, std::move(records), count);
    }
    void StoreProfile(Record_t profile) { Reply(453, {std::move(profile)}); }
    void StoreWaypoints(std::vector<Record_t> waypoints) { Store(7, std::move(waypoints)); }
    void StoreProximityWaypoints(std::vector<Record_t> waypoints) { Store(3, std::move(waypoints)); }
    void StoreRoutes(std::vector<Record_t> records) { Store(4, std::move(records)); }
    /// GPS tracks share the command of track points.
    void StoreTracks(std::vector<Record_t> records) { Store(6, std::move(records)); }

    /// The transfers the host has sent so far.
    std::vector<Batch_t> GetReceived() const;
    /// Waits up to `timeoutMs` for at least `count` transfers.
    bool WaitForReceived(std::size_t count, int timeoutMs = 5000) const;
    /// Every packet the host sent, as it came.
    std::vector<Record_t> GetPackets() const;
    /// Waits up to `timeoutMs` for a packet of the id. Over USB the host hears nothing back for most packets, so a
    /// send can return before the unit has read its last ones.
    bool WaitForPacket(std::uint16_t id, int timeoutMs = 5000) const;

    /// Serves the USB ends of a plugged unit on a thread of its own, and takes them over.
    void ServeUsb(int interruptSocket, int bulkSocket);
    /// Opens a pseudo-terminal, serves its master side and returns the path of the terminal to open.
    std::string ServeSerial();

    /// From now on the unit answers nothing, as if it hung.
    void GoSilent() { silent_ = true; }

private:
    using Records_t = std::shared_ptr<const std::vector<Record_t>>;
    /// The replies to one packet. They point into what the unit holds, so that a long store goes out uncopied.
    using Replies_t = std::vector<std::shared_ptr<const Record_t>>;

    void HandlePacket(const Record_t& packet, Replies_t& replies);
    void RunUsb();
    void RunSerial();
    void SendUsb(const Replies_t& replies);
    void SendSerial(const Record_t& record);
    void SendSerialBlock(const Record_t& record);
    void WaitForSegmentReply();
    void WriteSerialFrame(std::uint16_t id, const std::vector<std::uint8_t>& data);
    bool FeedSerial(std::uint8_t byte, Record_t& frame, bool& bad);
    void HandleSerialFrame(const Record_t& frame);
    std::optional<Record_t> ReadSerialFrame(int timeoutMs);

    Config_t config_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::uint16_t, std::pair<Records_t, std::uint16_t>> stores_;
    std::map<std::uint16_t, Records_t> answers_;
    std::map<std::uint16_t, Records_t> commandReplies_;
    std::vector<Batch_t> received_;
    std::vector<Record_t> packets_;
    std::optional<Batch_t> incoming_;
    std::atomic<bool> silent_ = false;

    int stopRead_ = -1;
    int stopWrite_ = -1;
    int interruptSocket_ = -1;
    int bulkSocket_ = -1;
    int master_ = -1;
    int slave_ = -1;
    std::thread thread_;

    // The serial decoder.
    int state_ = 0;
    std::vector<std::uint8_t> block_;
    /// Decoded from the line and not yet looked at.
    std::deque<Record_t> pendingFrames_;
    /// Data that came while the unit waited for an acknowledgement, for the main loop.
    std::deque<Record_t> deferred_;
    std::vector<std::uint8_t> segment_;
    std::uint16_t segmentId_ = 0;
    std::uint32_t segmentLeft_ = 0;
    std::uint8_t segmentNumber_ = 0;
};

} // namespace simunit
