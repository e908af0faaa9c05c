/*
 * Maps stored colour numbers to a display name and a drawing value. The table is built at the
 * first request, each name being fetched from the string resources, and then serves all lookups
 * unchanged. GetColorRef goes through GetColorInfo, so both reject unknown numbers in the same
 * way.
 */
#include "zgb_color/Color.h"

#include "glo/Exception.h"
#include "zgb_color/Strings.h"

namespace zgb {
namespace {

// The resource string is a temporary; the name in the result holds its own text and outlives it.
ColorInfo_t Describe(const win::String_t& name, std::uint32_t color)
{
    return {win::ResourceString_t{name}.GetText(), color};
}

} // namespace

const std::map<Color_t, ColorInfo_t>& GetColorTable()
{
    // Initialised once, even if several threads call first together, and kept until the program
    // ends, so references into it stay valid. Values are not unique: Default equals DarkGray and
    // Transparent equals Black, so a value cannot be turned back into its colour.
    static const std::map<Color_t, ColorInfo_t> table{
        {Color_t::Default, Describe(strings::DefaultColor, 0x606060)},
        {Color_t::Black, Describe(strings::Black, 0x000000)},
        {Color_t::DarkRed, Describe(strings::DarkRed, 0x000060)},
        {Color_t::DarkGreen, Describe(strings::DarkGreen, 0x006000)},
        {Color_t::DarkYellow, Describe(strings::DarkYellow, 0x008080)},
        {Color_t::DarkBlue, Describe(strings::DarkBlue, 0x600000)},
        {Color_t::DarkMagenta, Describe(strings::DarkMagenta, 0x600060)},
        {Color_t::DarkCyan, Describe(strings::DarkCyan, 0x808000)},
        {Color_t::LightGray, Describe(strings::LightGray, 0xC0C0C0)},
        {Color_t::DarkGray, Describe(strings::DarkGray, 0x606060)},
        {Color_t::Red, Describe(strings::Red, 0x0000FF)},
        {Color_t::Green, Describe(strings::Green, 0x00FF00)},
        {Color_t::Yellow, Describe(strings::Yellow, 0x00F0F0)},
        {Color_t::Blue, Describe(strings::Blue, 0xFF4040)},
        {Color_t::Magenta, Describe(strings::Magenta, 0xFE01FE)},
        {Color_t::Cyan, Describe(strings::Cyan, 0xFFFF00)},
        {Color_t::White, Describe(strings::White, 0xFFFFFF)},
        {Color_t::Transparent, Describe(strings::Transparent, 0x000000)},
    };
    return table;
}

const ColorInfo_t& GetColorInfo(Color_t color)
{
    const auto found = GetColorTable().find(color);
    // The enum can hold any 32-bit number, such as 18 read from storage, so the lookup has to
    // allow for a miss.
    if (found == GetColorTable().end())
        throw glo::OutOfRange_t{};
    return found->second;
}

std::uint32_t GetColorRef(Color_t color)
{
    return GetColorInfo(color).color;
}

} // namespace zgb
