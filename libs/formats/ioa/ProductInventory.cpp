#include "ioa/ProductInventory.h"

#include "glo/Encoding.h"
#include "iol/FrameStream.h"

#include <array>

namespace ioa {

namespace {

constexpr int KindCount = 5;
constexpr std::size_t PartNumberField = 13;

/// A text of at most 12 bytes in a field of 13, ending at the first NUL.
std::wstring ReadPartNumber(bin::istream& stream)
{
    std::array<char, PartNumberField> field{};
    stream.Read(field.data(), field.size());
    field.back() = '\0';
    return glo::FromUtf8(field.data());
}

} // namespace

void ProductInventory_t::ReadFrom(iol::FrameStream_t& stream)
{
    // The frame's entries follow those that the packet already holds: every reply is decoded into a packet of its
    // own, and one made from a list keeps that list first.
    while (stream.Available() > 0) {
        Entry_t entry;
        entry.type = stream.Get<std::uint8_t>();
        stream.Skip(1);
        entry.version = stream.Get<std::uint16_t>();
        const auto kindBits = stream.Get<std::uint32_t>();
        for (int kind = 0; kind < KindCount; ++kind) {
            if (kindBits & (1u << kind))
                entry.kinds.push_back(kind);
        }
        entry.secondPartNumber = ReadPartNumber(stream);
        entry.partNumber = ReadPartNumber(stream);
        std::string description;
        stream.ReadString(description);
        if (!stream)
            return;
        entry.description = glo::FromUtf8(description);
        entries_.push_back(std::move(entry));
    }
}

} // namespace ioa
