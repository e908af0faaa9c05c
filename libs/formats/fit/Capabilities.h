#pragma once

#include "fit/Message.h"
#include "fit/profile/Values.h"
#include "glo/Optional.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace fit {

// A device's capabilities file says where each type of file lives and how much each may hold.
// Whenever it says something twice, the first time counts.

/// What a device allows of one message in one type of file.
class MessageCapability_t {
public:
    glo::Optional_t<std::uint16_t> GetCount(CountType_t type) const;
    /// How many values the field holds.
    glo::Optional_t<std::uint16_t> GetFieldCount(std::uint8_t fieldNumber) const;

    void AddCount(CountType_t type, std::uint16_t count);
    void AddField(std::uint8_t fieldNumber, std::uint16_t count);

private:
    std::map<CountType_t, std::uint16_t> counts_;
    std::map<std::uint8_t, std::uint16_t> fields_;
};

/// What a device allows of one type of file.
class FileCapability_t {
public:
    explicit FileCapability_t(Message_t fileCapabilities);

    bool CanRead() const;
    /// The folder of these files, relative to the device's own. Empty when the device names one that would lead
    /// out of it: an absolute path, or one through "..".
    glo::Optional_t<std::wstring> GetDirectory() const;

    /// Null when the device says nothing about the message.
    const MessageCapability_t* FindMessage(MessageNumber_t number) const;
    glo::Optional_t<std::uint16_t> GetMessageCount(MessageNumber_t number, CountType_t type) const;

    void AddMessage(const Message_t& messageCapabilities);
    void AddField(const Message_t& fieldCapabilities);

private:
    Message_t description_;
    std::map<MessageNumber_t, MessageCapability_t> messages_;
};

class Capabilities_t {
public:
    Capabilities_t() = default;
    /// From the messages of a file, in any order. Limits for a type of file that none of them announces are dropped.
    explicit Capabilities_t(std::span<const Message_t> messages);

    /// Null when the device does not have such files.
    const FileCapability_t* Find(FileType_t type) const;
    /// Empty when the device does not have such files; see also FileCapability_t::GetDirectory.
    glo::Optional_t<std::wstring> GetDirectory(FileType_t type) const;
    /// How many calorie-burn zones a sport file holds; 0 when the device does not say.
    std::uint16_t GetSportMetZoneCount() const;

private:
    std::map<FileType_t, FileCapability_t> files_;
};

} // namespace fit
