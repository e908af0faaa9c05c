/*
 * Builds a lookup from the messages of a capabilities file: file type to its description, and
 * within that, message number to counts and field limits. The Capabilities_t constructor fills all
 * three levels through AddMessage and AddField, which keep the first value they are given. Queries
 * walk the same levels down from Capabilities_t::Find, and a gap at any level gives null or an
 * empty value instead of an error. Texts and flags are decoded from the stored message only when
 * asked for.
 */
#include "fit/Capabilities.h"

#include "fit/profile/Fields.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "glo/win/Path.h"

namespace fit {

namespace {

constexpr std::uint8_t ReadableFlag = 0x02;

/// The value under the key, or null.
auto* FindIn(auto& map, const auto& key)
{
    // Works for const and non-const maps alike: the pointer is to a const value just when the map
    // is const, which lets the constructor of Capabilities_t change the file it finds.
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// A stored count of 0 comes back as a present 0, so callers can tell it from a count that was
// never given.
glo::Optional_t<std::uint16_t> FindCount(const auto& counts, const auto& key)
{
    if (const std::uint16_t* count = FindIn(counts, key))
        return *count;
    return {};
}

/// The directory comes from the unit's own file and is joined to a folder of the unit: one that is absolute or climbs
/// out with ".." would have files read from or written to a place outside the unit, so it names no directory.
bool StaysBelow(std::wstring_view directory)
{
    // Backslashes are turned first, so that the tests below need to know one separator only.
    const std::wstring path = win::ToForwardSlashes(directory);
    const bool isAbsolute = path.starts_with(L'/') || !win::SplitPath_t{path}.GetDrive().empty();
    // The slashes added at both ends make a ".." at the start or end look like one in the middle:
    // "../x" becomes "/../x/" and "a/.." becomes "/a/../", both found. A name that merely contains
    // dots, as "a..b", is not matched.
    return !isAbsolute && (L'/' + path + L'/').find(L"/../") == std::wstring::npos;
}

} // namespace

glo::Optional_t<std::uint16_t> MessageCapability_t::GetCount(CountType_t type) const
{
    return FindCount(counts_, type);
}

glo::Optional_t<std::uint16_t> MessageCapability_t::GetFieldCount(std::uint8_t fieldNumber) const
{
    return FindCount(fields_, fieldNumber);
}

// try_emplace leaves an existing entry alone: after counts of 10 and then 20 for the same type,
// GetCount gives 10.
void MessageCapability_t::AddCount(CountType_t type, std::uint16_t count)
{
    counts_.try_emplace(type, count);
}

void MessageCapability_t::AddField(std::uint8_t fieldNumber, std::uint16_t count)
{
    fields_.try_emplace(fieldNumber, count);
}

FileCapability_t::FileCapability_t(Message_t fileCapabilities) : description_(fileCapabilities) {}

bool FileCapability_t::CanRead() const
{
    return (description_.GetRaw(file_capabilities::Flags) & ReadableFlag) != 0;
}

glo::Optional_t<std::wstring> FileCapability_t::GetDirectory() const
{
    std::wstring directory =
        glo::ToWide(description_.GetNarrowText(file_capabilities::Directory), win::GetUserAnsiCodePage());
    // An empty text is the field's invalid value: the capability names no directory, and the files of the type lie
    // in the unit's default FIT folder.
    if (directory.empty() || !StaysBelow(directory))
        return {};
    return directory;
}

const MessageCapability_t* FileCapability_t::FindMessage(MessageNumber_t number) const
{
    return FindIn(messages_, number);
}

// Empty in two cases: nothing is known of the message, or it has limits but none of this count
// type.
glo::Optional_t<std::uint16_t> FileCapability_t::GetMessageCount(MessageNumber_t number, CountType_t type) const
{
    if (const MessageCapability_t* message = FindMessage(number))
        return message->GetCount(type);
    return {};
}

void FileCapability_t::AddMessage(const Message_t& messageCapabilities)
{
    using namespace mesg_capabilities;
    // The index operator creates the entry at the first mention of a message, whether by a count
    // or by a field. FindMessage can therefore return an entry that has field limits and no
    // counts, or the reverse.
    messages_[messageCapabilities.GetRaw(MessageNumber)].AddCount(messageCapabilities.GetRaw(CountType),
                                                                  messageCapabilities.GetRaw(Count));
}

void FileCapability_t::AddField(const Message_t& fieldCapabilities)
{
    using namespace field_capabilities;
    messages_[fieldCapabilities.GetRaw(MessageNumber)].AddField(fieldCapabilities.GetRaw(FieldNumber),
                                                                fieldCapabilities.GetRaw(Count));
}

// Goes over the messages twice, because a limit can precede the description of the file type it
// belongs to. With a single pass such a limit would find no entry in files_ and be lost.
Capabilities_t::Capabilities_t(std::span<const Message_t> messages)
{
    for (const Message_t& message : messages) {
        if (message.number == MessageNumber_t::FileCapabilities)
            files_.try_emplace(message.GetRaw(file_capabilities::Type), message);
    }
    for (const Message_t& message : messages) {
        if (message.number == MessageNumber_t::MessageCapabilities) {
            if (FileCapability_t* file = FindIn(files_, message.GetRaw(mesg_capabilities::FileType)))
                file->AddMessage(message);
        } else if (message.number == MessageNumber_t::FieldCapabilities) {
            if (FileCapability_t* file = FindIn(files_, message.GetRaw(field_capabilities::FileType)))
                file->AddField(message);
        }
    }
}

const FileCapability_t* Capabilities_t::Find(FileType_t type) const
{
    return FindIn(files_, type);
}

// An empty result does not tell whether the type is unknown, names no directory or names one that
// StaysBelow refuses; Find tells the first case from the others.
glo::Optional_t<std::wstring> Capabilities_t::GetDirectory(FileType_t type) const
{
    if (const FileCapability_t* file = Find(type))
        return file->GetDirectory();
    return {};
}

std::uint16_t Capabilities_t::GetSportMetZoneCount() const
{
    const FileCapability_t* file = Find(FileType_t::Sport);
    return file ? file->GetMessageCount(MessageNumber_t::MetZone, CountType_t::NumberPerFile).GetOr(0) : 0;
}

} // namespace fit
