#include "ioa/Protocols.h"

#include "ioa/Exception.h"
#include "iol/FrameStream.h"

#include <algorithm>

namespace ioa {

std::wstring Protocol_t::ToString() const
{
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), L'0');
    return std::wstring(1, static_cast<wchar_t>(static_cast<unsigned char>(tag))) + digits;
}

bool Protocols_t::Contains(Protocol_t protocol) const
{
    return std::ranges::find(entries_, protocol) != entries_.end();
}

bool Protocols_t::SupportsProtocol(Protocol_t protocol, std::initializer_list<DataTypes_t> dataTypes) const
{
    return SupportsProtocol(protocol, std::vector<DataTypes_t>(dataTypes));
}

bool Protocols_t::SupportsProtocol(Protocol_t protocol, const std::vector<DataTypes_t>& dataTypes) const
{
    auto entry = std::ranges::find(entries_, protocol);
    if (entry == entries_.end())
        return false;
    for (std::size_t given = 0; given < dataTypes.size(); ++given) {
        const auto& accepted = dataTypes[given];
        ++entry;
        if (entry == entries_.end() || entry->tag != 'D')
            throw Exception_t{L"The unit lists " + std::to_wstring(given) + L" data types after protocol " +
                              protocol.ToString() + L", expected " + std::to_wstring(dataTypes.size())};
        if (!accepted.contains(entry->number))
            return false;
    }
    return true;
}

std::vector<std::uint16_t> Protocols_t::GetDataTypes(Protocol_t protocol) const
{
    std::vector<std::uint16_t> types;
    auto entry = std::ranges::find(entries_, protocol);
    if (entry == entries_.end())
        return types;
    for (++entry; entry != entries_.end() && entry->tag == 'D'; ++entry)
        types.push_back(entry->number);
    return types;
}

void Protocols_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::vector<Protocol_t> read;
    while (stream.Available() >= 3) {
        Protocol_t entry;
        entry.tag = static_cast<char>(stream.Get<std::uint8_t>());
        entry.number = stream.Get<std::uint16_t>();
        read.push_back(entry);
    }
    entries_ = std::move(read);
}

void Protocols_t::WriteTo(iol::FrameStream_t& stream) const
{
    for (const auto& entry : entries_)
        stream << static_cast<std::uint8_t>(entry.tag) << entry.number;
}

} // namespace ioa
