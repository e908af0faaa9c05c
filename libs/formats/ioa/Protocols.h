#pragma once

#include "iol/Packet.h"

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace ioa {

/// One entry of a protocol array: A100 is tag 'A' and number 100.
struct Protocol_t {
    char tag = 0;
    std::uint16_t number = 0;

    friend auto operator<=>(const Protocol_t&, const Protocol_t&) = default;

    /// "A100".
    std::wstring ToString() const;
};

/// The protocols and data types a unit speaks, in its order: the 'D' entries after an 'A' entry are the data
/// types of that application protocol. 'T001' lets the serial link carry packets larger than a line frame.
class Protocols_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 253;

    using DataTypes_t = std::set<std::uint16_t>;

    Protocols_t() : iol::Packet_t(Id) {}
    Protocols_t(std::initializer_list<Protocol_t> entries) : iol::Packet_t(Id), entries_(entries) {}

    const std::vector<Protocol_t>& GetEntries() const { return entries_; }
    bool IsEmpty() const { return entries_.empty(); }
    bool Contains(Protocol_t protocol) const;
    void Append(Protocol_t protocol) { entries_.push_back(protocol); }

    /// True when the protocol is listed and the entries after it are data types, one from each set in turn.
    /// Throws `ioa::Exception_t` when fewer 'D' entries follow it than there are sets.
    bool SupportsProtocol(Protocol_t protocol, std::initializer_list<DataTypes_t> dataTypes = {}) const;
    bool SupportsProtocol(Protocol_t protocol, const std::vector<DataTypes_t>& dataTypes) const;

    /// The data types that follow a protocol, up to the next entry of another tag. Empty when it is not listed.
    std::vector<std::uint16_t> GetDataTypes(Protocol_t protocol) const;

    /// Reads three-byte entries up to the end; a partial last one is dropped.
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    friend bool operator==(const Protocols_t& left, const Protocols_t& right)
    {
        return left.entries_ == right.entries_;
    }

private:
    std::vector<Protocol_t> entries_;
};

} // namespace ioa
