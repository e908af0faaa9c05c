/*
 * Holds a FIT file both as bytes and as decoded messages, and answers questions about them. Either
 * constructor makes the one form from the other and then calls IndexMessages, which records the
 * places of the messages by number. Lookups go through GetPlaces and so meet the messages in file
 * order. The timelines of data sources and sports are built at the first question and kept. Index
 * and timelines describe messages_ as it was, so Read replaces the whole object instead of
 * changing a part.
 */
#include "fit/MessageParser.h"

#include "fit/Exception.h"
#include "fit/Time.h"
#include "fit/codec/Decoder.h"
#include "fit/codec/Encoder.h"
#include "fit/codec/Format.h"
#include "fit/profile/Fields.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "ioa/UnitTime.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fit {

namespace {

/// The device type of each device index. As in GetDeviceInfo, the first message about a device counts.
using DeviceTypes_t = std::map<std::uint8_t, glo::Optional_t<DeviceType_t>>;

// Pairs each kind of data with the data_source field that holds the index of its device.
// ResolveSources loops over this table, so a new kind needs only a new row.
constexpr std::pair<DataKind_t, Field_t<std::uint8_t>> SourceFields[] = {
    {DataKind_t::Distance, data_source::DistanceDevice},   {DataKind_t::Speed, data_source::SpeedDevice},
    {DataKind_t::Cadence, data_source::CadenceDevice},     {DataKind_t::Altitude, data_source::AltitudeDevice},
    {DataKind_t::HeartRate, data_source::HeartRateDevice},
};

constexpr ftx::Sport_t OtherSport = ftx::Sport_t::Other;

// Finds the last entry at or before the time. With entries at 10 and 20, time 15 gives the first,
// time 20 the second and time 5 gives beforeFirst. The result is a reference into the map or to
// beforeFirst, so it must not outlive either.
template <typename T>
const T& GetInForce(const std::map<glo::Time_t, T>& timeline, glo::Time_t time, const T& beforeFirst)
{
    const auto next = timeline.upper_bound(time);
    return next == timeline.begin() ? beforeFirst : std::prev(next)->second;
}

DeviceTypes_t CollectDeviceTypes(const std::vector<Message_t>& messages, std::span<const std::uint32_t> places)
{
    DeviceTypes_t types;
    for (const std::uint32_t place : places) {
        const Message_t& message = messages[place];
        // Messages without an index are skipped. One with an index but no type still claims its
        // index, and a later message that has the type does not fill it in.
        if (const auto index = message.Get(device_info::DeviceIndex))
            types.try_emplace(*index, message.Get(device_info::DeviceType));
    }
    return types;
}

SourceDeviceTypes_t ResolveSources(const Message_t& dataSource, const DeviceTypes_t& deviceTypes)
{
    SourceDeviceTypes_t sources;
    for (const auto& [kind, field] : SourceFields) {
        const auto device = deviceTypes.find(dataSource.GetRaw(field));
        // A kind whose device is unknown or has no type is left out, so the result may be empty.
        if (device != deviceTypes.end() && device->second)
            sources.emplace(kind, *device->second);
    }
    return sources;
}

// Checks the stream even when nothing is available, so that a stream that has already failed is
// reported and not taken for an empty file.
glo::Bytes_t ReadRest(bin::istream& stream)
{
    glo::Bytes_t bytes;
    if (stream.Available() > 0)
        bytes = stream.ReadBytes(stream.Available());
    if (!stream) {
        // The text says where the stream failed, for a log or a caller that shows it: an empty one would tell nothing.
        const std::int64_t offset = stream.TellG();
        throw BadStream_t{offset < 0
                              ? std::wstring{L"The stream of the FIT file is unreadable"}
                              : L"The stream of the FIT file is unreadable at offset " + std::to_wstring(offset)};
    }
    return bytes;
}

} // namespace

ftx::Sport_t ToDeviceSport(Sport_t sport)
{
    switch (sport) {
    case Sport_t::Running:
        return ftx::Sport_t::Running;
    case Sport_t::Cycling:
        return ftx::Sport_t::Biking;
    default:
        return ftx::Sport_t::Other;
    }
}

MessageParser_t::MessageParser_t(glo::Bytes_t bytes) : bytes_(std::move(bytes))
{
    messages_ = DecodeFile(bytes_, hasErrors_);
    IndexMessages();
}

// Members are initialized in the order of their declaration, so bytes_ must be declared before
// messages_: encoding needs the list before it is moved away.
MessageParser_t::MessageParser_t(std::vector<Message_t> messages)
    : bytes_(EncodeFile(messages)), messages_(std::move(messages))
{
    IndexMessages();
}

// The span points into places_ and holds only while the index is unchanged. A number that does not
// occur gives an empty span, so callers can loop without a check.
std::span<const std::uint32_t> MessageParser_t::GetPlaces(MessageNumber_t number) const
{
    const auto found = std::ranges::find(places_, number, &decltype(places_)::value_type::first);
    return found == places_.end() ? std::span<const std::uint32_t>{} : found->second;
}

void MessageParser_t::IndexMessages()
{
    // A file has messages of a few dozen numbers at most, and those of one number mostly follow each other. The
    // messages of each number are counted first, so that the list of a long recording's records is made at its size
    // at once instead of being copied each time it grows.
    std::vector<std::pair<MessageNumber_t, std::uint32_t>> counts;
    // Remembers the entry of the current run, so that counts is searched only when the number
    // changes. An insertion can move the entries, but the pointer is set anew right after it.
    std::uint32_t* currentCount = nullptr;
    MessageNumber_t currentNumber{};
    for (const Message_t& message : messages_) {
        if (!currentCount || message.number != currentNumber) {
            auto found = std::ranges::find(counts, message.number, &decltype(counts)::value_type::first);
            if (found == counts.end())
                found = counts.insert(found, {message.number, 0});
            currentCount = &found->second;
            currentNumber = message.number;
        }
        ++*currentCount;
    }
    places_.reserve(counts.size());
    // The inner lists start empty with room for their counts. Numbers A, A, B, A are counted as A
    // 3 and B 1, and end up as places 0, 1, 3 for A and 2 for B.
    for (const auto& [number, count] : counts)
        places_.emplace_back(number, std::vector<std::uint32_t>{}).second.reserve(count);

    // No entry is added to places_ from here on, so a pointer into it stays valid. Starting at
    // null forces a search for the first message, whatever number the counting loop ended with.
    std::vector<std::uint32_t>* current = nullptr;
    for (std::uint32_t place = 0; place < messages_.size(); ++place) {
        const MessageNumber_t number = messages_[place].number;
        if (!current || number != currentNumber) {
            current = &std::ranges::find(places_, number, &decltype(places_)::value_type::first)->second;
            currentNumber = number;
        }
        current->push_back(place);
    }
}

// Gives a copy of the message, so the result stays usable after the parser is replaced.
template <typename Predicate_t>
glo::Optional_t<Message_t> MessageParser_t::FindFirst(MessageNumber_t number, Predicate_t isWanted) const
{
    for (const std::uint32_t place : GetPlaces(number)) {
        if (isWanted(messages_[place]))
            return messages_[place];
    }
    return {};
}

// Passes over messages in which the field holds its invalid value, so an incomplete message does
// not hide a later one that has the value.
template <typename T>
glo::Optional_t<Message_t> MessageParser_t::FindFirstWith(const Field_t<T>& field) const
{
    return FindFirst(field.message, [&](const Message_t& message) { return message.Get(field).IsPresent(); });
}

// The new parser is complete before it is assigned: when ReadRest throws, this object keeps what
// it had.
void MessageParser_t::Read(bin::istream& stream)
{
    *this = MessageParser_t{ReadRest(stream)};
}

void MessageParser_t::Write(bin::ostream& stream) const
{
    if (!bytes_.empty())
        stream.Write(bytes_.data(), bytes_.size());
}

std::uint16_t MessageParser_t::GetProfileVersion() const
{
    constexpr std::size_t Offset = file_header::ProfileVersionOffset;
    constexpr std::size_t Size = sizeof(std::uint16_t);
    // Content too short to reach the end of the version field, including none at all, has version
    // 0.
    if (bytes_.size() < Offset + Size)
        return 0;
    return static_cast<std::uint16_t>(LoadLittleEndian(std::span{bytes_}.subspan(Offset, Size)));
}

glo::Optional_t<Message_t> MessageParser_t::GetFileId() const
{
    return FindFirst(MessageNumber_t::FileId, [](const Message_t&) { return true; });
}

glo::Optional_t<Message_t> MessageParser_t::GetFileCreator() const
{
    return FindFirstWith(file_creator::SoftwareVersion);
}

glo::Optional_t<Message_t> MessageParser_t::GetDeviceInfo(std::uint8_t deviceIndex) const
{
    return FindFirst(MessageNumber_t::DeviceInfo,
                     [&](const Message_t& info) { return info.GetRaw(device_info::DeviceIndex) == deviceIndex; });
}

glo::Optional_t<std::uint32_t> MessageParser_t::GetUtcOffset() const
{
    if (const auto settings = FindFirstWith(device_settings::UtcOffset))
        return settings->Get(device_settings::UtcOffset);
    return {};
}

Capabilities_t MessageParser_t::GetCapabilities() const
{
    return Capabilities_t{messages_};
}

std::vector<Message_t> MessageParser_t::GetSourceMessages() const
{
    std::vector<Message_t> sources;
    for (const std::uint32_t place : GetPlaces(MessageNumber_t::DataSource))
        sources.push_back(messages_[place]);
    return sources;
}

// Gives the device types named by the last data_source message at or before the time, and an empty
// set before the first. The reference leads into sources_ or to the static empty set, so replacing
// the parser can invalidate it.
const SourceDeviceTypes_t& MessageParser_t::GetSourceDeviceTypes(glo::Time_t time) const
{
    static const SourceDeviceTypes_t none;
    if (!sources_)
        sources_ = CollectSources();
    return GetInForce(*sources_, time, none);
}

ftx::Sport_t MessageParser_t::GetSessionSport(double timeOffset, const glo::Optional_t<glo::Time_t>& time) const
{
    if (!sports_)
        sports_ = CollectSports(timeOffset);
    if (time)
        return GetInForce(*sports_, *time, OtherSport);
    // Without a time, the session that starts earliest decides, since the map is sorted by start;
    // it need not be the first in the file.
    return sports_->empty() ? ftx::Sport_t::Other : sports_->begin()->second;
}

MessageParser_t::Timeline_t<SourceDeviceTypes_t> MessageParser_t::CollectSources() const
{
    const DeviceTypes_t deviceTypes = CollectDeviceTypes(messages_, GetPlaces(MessageNumber_t::DeviceInfo));
    Timeline_t<SourceDeviceTypes_t> timeline;
    for (const Message_t& message : GetSourceMessages()) {
        const auto time = ioa::FromUnitTime(message.GetRaw(data_source::Timestamp));
        SourceDeviceTypes_t sources = ResolveSources(message, deviceTypes);
        // A message that resolves to no device type is left out, so the sources before it stay in
        // force instead of giving way to an empty set. Of two messages with the same time, the
        // first counts.
        if (time && !sources.empty())
            timeline.try_emplace(*time, std::move(sources));
    }
    return timeline;
}

MessageParser_t::Timeline_t<ftx::Sport_t> MessageParser_t::CollectSports(double timeOffset) const
{
    Timeline_t<ftx::Sport_t> timeline;
    for (const std::uint32_t place : GetPlaces(MessageNumber_t::Session)) {
        const Message_t& message = messages_[place];
        // A session whose start cannot be converted to a time has no place on the timeline and is
        // skipped. Of two sessions with the same start, the first in the file counts.
        if (const auto start = ToTime(message.GetRaw(session::StartTime), timeOffset))
            timeline.try_emplace(*start, ToDeviceSport(message.GetRaw(session::Sport)));
    }
    return timeline;
}

} // namespace fit
