#pragma once

#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace win {

/// A text for the user: the number by which a language file replaces it, and its English words.
/// Each library declares its own in a `Strings.h`.
struct String_t {
    std::uint32_t id = 0;
    std::wstring_view english;

    friend constexpr bool operator==(const String_t& a, const String_t& b) { return a.id == b.id; }
};

/// A text in the language in use. Any thread may load one.
class ResourceString_t {
public:
    explicit ResourceString_t(const String_t& string);

    std::wstring GetText() const { return text_; }

    /// Fills "%1$@", "%2$@" and so on; see `glo::ReplacePlaceholders`.
    std::wstring Format(std::wstring_view argument, std::source_location where = std::source_location::current()) const;
    std::wstring Format(std::initializer_list<std::wstring_view> arguments,
                        std::source_location where = std::source_location::current()) const;
    std::wstring Format(const std::vector<std::wstring>& arguments,
                        std::source_location where = std::source_location::current()) const;

private:
    std::wstring text_;
};

} // namespace win
