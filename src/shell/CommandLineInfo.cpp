/*
 * Reads the arguments in one pass, with a flag carried between calls: the matching switch sets it,
 * and the next plain argument uses it up, number or not.
 */
#include "shell/Application.h"

#include "glo/NoCase.h"

#include <charconv>
#include <string>

namespace ko {

void CommandLineInfo_t::ParseParam(const std::wstring& parameter, bool isSwitch)
{
    if (isSwitch) {
        if (glo::EqualsIgnoringCase(parameter, L"UsbUnitId"))
            expectUnitId_ = true;
        // Another switch leaves the flag as it is, so "-UsbUnitId -x 12" still gives 12.
        return;
    }
    if (!expectUnitId_)
        return;
    expectUnitId_ = false;
    std::string digits;
    for (wchar_t c : parameter) {
        if (c < L'0' || c > L'9')
            return;
        digits += static_cast<char>(c);
    }
    std::uint32_t unitId = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), unitId);
    // 4294967296 is out of range and, like an empty argument, leaves an earlier number in place.
    if (error == std::errc{} && end == digits.data() + digits.size() && !digits.empty())
        unitId_ = unitId;
}

void CommandLineInfo_t::Parse(const std::vector<std::wstring>& arguments)
{
    for (const std::wstring& argument : arguments) {
        const bool isSwitch = !argument.empty() && (argument.front() == L'-' || argument.front() == L'/');
        ParseParam(isSwitch ? argument.substr(1) : argument, isSwitch);
    }
}

} // namespace ko
