#pragma once

#include "iol/Packet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ioa {

/// The products and software parts installed in a unit: its reply to the inventory command, and what a
/// mass-storage unit's description lists as its update files.
class ProductInventory_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 247;

    struct Entry_t {
        /// 0 for the entries of a description file.
        std::uint8_t type = 0;
        /// In hundredths: major × 100 + minor.
        std::uint16_t version = 0;
        /// The kinds of item that the part carries: 0 maps, 1 waypoints, 2 proximity waypoints, 3 routes, 4 tracks.
        std::vector<int> kinds;
        std::wstring partNumber;
        std::wstring secondPartNumber;
        std::wstring description;

        bool operator==(const Entry_t&) const = default;
    };

    explicit ProductInventory_t(std::vector<Entry_t> entries = {}) : Packet_t(Id), entries_(std::move(entries)) {}

    const std::vector<Entry_t>& GetEntries() const { return entries_; }

    /// Appends every complete entry of the frame after those held before; an entry that the data ends inside is
    /// dropped without an error.
    void ReadFrom(iol::FrameStream_t& stream) override;

private:
    std::vector<Entry_t> entries_;
};

} // namespace ioa
