#pragma once

// A waypoint as the navigation application keeps it: one block of the D109 form (interface version 100, 312 bytes)
// or the D110 form (version 110, 324 bytes), the encoded record from byte 0 and the rest of the block as it was.
// No encoding ever writes past the block: with a code page whose characters take several bytes, the texts of a
// record that would not fit are shortened from the last one back until it does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zgb {
class Waypoint_t;
class WaypointId_t;
} // namespace zgb

namespace ppd {

class NalveWaypoint_t {
public:
    virtual ~NalveWaypoint_t() = default;

    /// Fills the block from a store waypoint and its key.
    virtual void FromStore(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint) = 0;
    /// The identifier as received, the key's class, and the waypoint. Raises iol::BadFrame_t for a block that is
    /// no waypoint of this form (the handheld's bytes are data to check, not an invariant of this program), and
    /// iog::InvalidUserData_t for one that the store cannot hold.
    virtual void ToStore(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const = 0;

    virtual std::vector<std::uint8_t>& GetBlock() = 0;
    virtual const std::vector<std::uint8_t>& GetBlock() const = 0;
};

template <std::size_t Size_, bool D110_>
class NalveWaypointBlock_t : public NalveWaypoint_t {
public:
    static constexpr std::size_t Size = Size_;

    NalveWaypointBlock_t() : block_(Size, 0) {}

    void FromStore(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint) override;
    void ToStore(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const override;

    std::vector<std::uint8_t>& GetBlock() override { return block_; }
    const std::vector<std::uint8_t>& GetBlock() const override { return block_; }

private:
    std::vector<std::uint8_t> block_;
};

using NalveWaypointD109_t = NalveWaypointBlock_t<312, false>;
using NalveWaypointD110_t = NalveWaypointBlock_t<324, true>;

extern template class NalveWaypointBlock_t<312, false>;
extern template class NalveWaypointBlock_t<324, true>;

} // namespace ppd
