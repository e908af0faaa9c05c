/*
 * Fills numbered placeholders in one pass from left to right, so a percent sign inside an inserted
 * argument is never read as a placeholder.
 */
#include "hoplin/Format.h"

#include "glo/Assert.h"

#include <vector>

namespace app {

std::wstring FormatText(std::wstring_view text, std::initializer_list<std::wstring_view> arguments,
                        std::source_location where)
{
    const std::vector<std::wstring_view> values{arguments};
    std::vector<bool> used(values.size(), false);
    std::wstring result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end is copied as it is, which keeps the read of the next character in
        // range.
        if (text[i] != L'%' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const wchar_t next = text[++i];
        if (next == L'%') {
            result += L'%';
        } else if (next >= L'0' && next <= L'9') {
            // One digit counts: "%12" gives argument 1 followed by "2".
            const std::size_t index = static_cast<std::size_t>(next - L'0');
            glo::Assert(index < values.size(), where);
            result += values[index];
            used[index] = true;
        } else {
            result += L'%';
            result += next;
        }
    }
    // Repeats are fine, but "%0 %0" with two arguments fails because used[1] stays false.
    for (const bool taken : used)
        glo::Assert(taken, where);
    return result;
}

std::wstring FormatString(const win::String_t& string, std::initializer_list<std::wstring_view> arguments,
                          std::source_location where)
{
    return FormatText(win::ResourceString_t{string}.GetText(), arguments, where);
}

} // namespace app
