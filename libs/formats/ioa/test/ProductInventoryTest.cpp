#include "ioa/ProductInventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ioa {
namespace {

std::vector<std::uint8_t> Entry(std::uint16_t version, std::uint32_t kinds, const char* second, const char* part,
                                const char* description)
{
    std::vector<std::uint8_t> bytes{0, 0xEE, static_cast<std::uint8_t>(version),
                                    static_cast<std::uint8_t>(version >> 8)};
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(kinds >> shift));
    for (const char* text : {second, part}) {
        std::uint8_t field[13] = {};
        std::copy_n(text, std::min<std::size_t>(std::strlen(text), sizeof field), field);
        bytes.insert(bytes.end(), field, field + sizeof field);
    }
    bytes.insert(bytes.end(), description, description + std::strlen(description) + 1);
    return bytes;
}

TEST(ProductInventory, DecodesCompleteEntriesAndDropsATruncatedOne)
{
    std::vector<std::uint8_t> data = Entry(320, 0x13 | 0x20, "006-B0123-00", "0123456789ABCDEF", "Base");
    const std::vector<std::uint8_t> second = Entry(105, 0, "", "", "Region");
    data.insert(data.end(), second.begin(), second.begin() + 20);

    ProductInventory_t inventory;
    inventory.Decode(iol::Frame_t{ProductInventory_t::Id, data.data(), data.size()});
    ASSERT_EQ(inventory.GetEntries().size(), 1u);
    const auto& entry = inventory.GetEntries()[0];
    EXPECT_EQ(entry.version, 320);
    EXPECT_EQ(entry.kinds, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(entry.secondPartNumber, L"006-B0123-00");
    EXPECT_EQ(entry.partNumber, L"0123456789AB");
    EXPECT_EQ(entry.description, L"Base");

    // The entries that a packet already holds, as a description's update files, stay before those of the frame.
    ProductInventory_t held{{ProductInventory_t::Entry_t{.description = L"Held"}}};
    held.Decode(iol::Frame_t{ProductInventory_t::Id, data.data(), data.size()});
    ASSERT_EQ(held.GetEntries().size(), 2u);
    EXPECT_EQ(held.GetEntries()[0].description, L"Held");
    EXPECT_EQ(held.GetEntries()[1].description, L"Base");
    held.Decode(iol::Frame_t{ProductInventory_t::Id});
    EXPECT_EQ(held.GetEntries().size(), 2u);

    ProductInventory_t empty;
    empty.Decode(iol::Frame_t{ProductInventory_t::Id});
    EXPECT_TRUE(empty.GetEntries().empty());
}

} // namespace
} // namespace ioa
