#pragma once

#include "fit/Capabilities.h"
#include "fit/Message.h"
#include "fit/profile/Values.h"
#include "ftx/Sport.h"
#include "glo/Bytes.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace fit {

/// The kinds of data for which a file says which sensor supplied them.
enum class DataKind_t { Distance, Speed, Cadence, Altitude, HeartRate };
using SourceDeviceTypes_t = std::map<DataKind_t, DeviceType_t>;

/// Everything but running and cycling is "other".
ftx::Sport_t ToDeviceSport(Sport_t sport);

/// The bytes of one FIT file together with its messages. One thread at a time may use it, even to read.
class MessageParser_t {
public:
    MessageParser_t() = default;
    /// Decodes. Bad bytes throw nothing: HasErrors tells, and the messages before the fault are kept.
    explicit MessageParser_t(glo::Bytes_t bytes);
    /// Encodes.
    explicit MessageParser_t(std::vector<Message_t> messages);

    /// Becomes the parser of the rest of the stream. Throws BadStream_t, unchanged, when that cannot be read.
    void Read(bin::istream& stream);
    void Write(bin::ostream& stream) const;

    const glo::Bytes_t& GetData() const { return bytes_; }
    /// In file order.
    const std::vector<Message_t>& GetMessages() const { return messages_; }
    /// Where in GetMessages() those with the number lie, in file order.
    std::span<const std::uint32_t> GetPlaces(MessageNumber_t number) const;
    bool HasErrors() const { return hasErrors_; }
    /// 0 when the file is too short to have one.
    std::uint16_t GetProfileVersion() const;

    glo::Optional_t<Message_t> GetFileId() const;
    /// The first one that has a software version.
    glo::Optional_t<Message_t> GetFileCreator() const;
    glo::Optional_t<Message_t> GetDeviceInfo(std::uint8_t deviceIndex) const;
    /// From a device's settings file: the time offset of its other files (see ToTime).
    glo::Optional_t<std::uint32_t> GetUtcOffset() const;
    Capabilities_t GetCapabilities() const;

    std::vector<Message_t> GetSourceMessages() const;
    /// The sensors in use at that time; none before the file first names any. Asked for each record of a long
    /// recording, so it is not copied: it lasts as long as the parser, until it is read anew.
    const SourceDeviceTypes_t& GetSourceDeviceTypes(glo::Time_t time) const;
    /// The sport of the last session that had started by then; without a time, of the first. Other when there is
    /// none. The time offset of the first call serves all later ones.
    ftx::Sport_t GetSessionSport(double timeOffset, const glo::Optional_t<glo::Time_t>& time) const;

private:
    template <typename T>
    using Timeline_t = std::map<glo::Time_t, T>;

    void IndexMessages();
    template <typename Predicate_t>
    glo::Optional_t<Message_t> FindFirst(MessageNumber_t number, Predicate_t isWanted) const;
    template <typename T>
    glo::Optional_t<Message_t> FindFirstWith(const Field_t<T>& field) const;

    Timeline_t<SourceDeviceTypes_t> CollectSources() const;
    Timeline_t<ftx::Sport_t> CollectSports(double timeOffset) const;

    glo::Bytes_t bytes_;
    bool hasErrors_ = false;
    std::vector<Message_t> messages_;
    /// The places of the messages of each number that the file has. The questions about the few messages of one kind
    /// then pass over those alone, instead of over every record of a long recording.
    std::vector<std::pair<MessageNumber_t, std::vector<std::uint32_t>>> places_;
    mutable glo::Optional_t<Timeline_t<SourceDeviceTypes_t>> sources_;
    mutable glo::Optional_t<Timeline_t<ftx::Sport_t>> sports_;
};

} // namespace fit
