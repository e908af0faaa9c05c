#include "usb/CardTypes.h"

#include "glo/Optional.h"

#include <map>
#include <optional>
#include <utility>

namespace usb {

namespace {

/// A manufacturer of nothing stands for any.
using Key_t = std::pair<glo::Optional_t<std::uint8_t>, std::uint8_t>;

constexpr std::uint8_t Amd = 0x01;
constexpr std::uint8_t St = 0x20;
constexpr std::uint8_t Intel = 0x89;
constexpr std::uint8_t Samsung = 0xEC;

// The two places of the bad-block table: behind the first small page, and behind the first large one.
constexpr CardGeometry_t Small(std::uint16_t dev, std::uint8_t block, std::uint8_t page, std::uint8_t spare,
                               std::uint8_t erase, std::uint8_t readWrite, std::uint8_t mode)
{
    return {dev, block, page, spare, erase, readWrite, mode, 512, 512};
}
constexpr CardGeometry_t Large(std::uint16_t dev, std::uint8_t erase, std::uint8_t readWrite)
{
    return {dev, 17, 11, 64, erase, readWrite, 0, 2048, 2048};
}
constexpr CardGeometry_t Nor(std::uint16_t dev)
{
    return Small(dev, 16, 0, 0, 0, 4, 1);
}

const std::map<Key_t, CardGeometry_t>& Table()
{
    static const std::map<Key_t, CardGeometry_t> table{
        {{std::nullopt, 0xEA}, Small(21, 12, 8, 8, 2, 3, 1)},
        {{std::nullopt, 0xE5}, Small(22, 13, 9, 16, 2, 3, 1)},
        {{std::nullopt, 0xE3}, Small(22, 13, 9, 16, 2, 3, 1)},
        {{std::nullopt, 0xE6}, Small(23, 13, 9, 16, 2, 3, 1)},
        {{std::nullopt, 0x73}, Small(24, 14, 9, 16, 2, 3, 1)},
        {{St, 0x73}, Small(24, 14, 9, 16, 2, 3, 0)},
        {{std::nullopt, 0x75}, Small(25, 14, 9, 16, 2, 3, 1)},
        {{St, 0x75}, Small(25, 14, 9, 16, 2, 3, 0)},
        {{std::nullopt, 0x76}, Small(26, 14, 9, 16, 3, 4, 1)},
        {{St, 0x76}, Small(26, 14, 9, 16, 3, 4, 0)},
        {{std::nullopt, 0x79}, Small(27, 14, 9, 16, 3, 4, 1)},
        {{std::nullopt, 0xF1}, Large(27, 2, 4)},
        {{std::nullopt, 0xDA}, Large(28, 3, 5)},
        {{std::nullopt, 0xDC}, Large(29, 3, 5)},
        {{std::nullopt, 0xD3}, Large(30, 3, 5)},
        {{Samsung, 0xD3}, Large(31, 3, 5)},
        {{std::nullopt, 0x19}, Nor(17)},
        {{Intel, 0xA2}, Nor(20)},
        {{Intel, 0xAA}, Nor(21)},
        {{Amd, 0xAD}, Nor(21)},
        {{Amd, 0x41}, Nor(22)},
    };
    return table;
}

} // namespace

glo::Optional_t<CardGeometry_t> FindCardGeometry(std::uint8_t manufacturer, std::uint8_t device)
{
    const auto& table = Table();
    if (const auto exact = table.find({manufacturer, device}); exact != table.end())
        return exact->second;
    if (const auto any = table.find({std::nullopt, device}); any != table.end())
        return any->second;
    return {};
}

} // namespace usb
