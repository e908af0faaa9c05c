#pragma once

#include "glo/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

namespace iol {

class FrameStream_t;

using PacketId_t = std::uint16_t;

/// What a link moves: a packet id and bytes that only the packet of that id can interpret.
/// The bytes never change, and copies of a frame share them.
class Frame_t {
public:
    using Data_t = glo::Bytes_t;

    explicit Frame_t(PacketId_t id = 0, Data_t data = {});
    Frame_t(PacketId_t id, const std::uint8_t* bytes, std::size_t count);
    /// Takes the bytes that the stream has not read yet: after encoding, all that were written.
    Frame_t(PacketId_t id, FrameStream_t& stream);

    // Declared so that a move is a copy, and no frame is ever left without bytes.
    Frame_t(const Frame_t&) = default;
    Frame_t& operator=(const Frame_t&) = default;

    PacketId_t GetId() const { return id_; }
    const Data_t& GetData() const { return *data_; }

    /// Writes the id and a hex dump of the bytes, for error messages and traces.
    void Dump(std::wostream& out) const;

private:
    PacketId_t id_;
    std::shared_ptr<const Data_t> data_;
};

} // namespace iol
