#include "xml/Converters.h"

#include "glo/Exception.h"
#include "glo/TimeSpan.h"
#include "xml/Exception.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <limits>

namespace xml {
namespace {

/// Takes the fields of a date or time off the front of its text.
class FieldReader_t {
public:
    explicit FieldReader_t(std::wstring_view text) : text_(text), rest_(text) { SkipAll(L" \t\r\n"); }

    std::uint16_t Number()
    {
        const std::wstring_view digits = SkipAll(Digits);
        const std::uint32_t number = unsignedIntConverter_t::FromString(digits);
        if (digits.empty() || number > std::numeric_limits<std::uint16_t>::max())
            Fail();
        return static_cast<std::uint16_t>(number);
    }

    std::uint16_t NumberBefore(wchar_t separator)
    {
        const std::uint16_t number = Number();
        if (!Skip(separator))
            Fail();
        return number;
    }

    void SkipFraction()
    {
        if (Skip(L'.'))
            SkipAll(Digits);
    }

    glo::TimeSpan_t UtcOffset()
    {
        if (Skip(L'Z'))
            return {};
        const bool west = Skip(L'-');
        if (!west && !Skip(L'+'))
            return glo::Time_t::GetLocalUtcOffset();
        const int hours = NumberBefore(L':');
        const double seconds = (hours * 60 + Number()) * 60;
        return glo::TimeSpan_t{west ? -seconds : seconds};
    }

    [[noreturn]] void Fail() const
    {
        throw ParseException_t{L"Error: '" + std::wstring{text_} + L"' is not a supported date or time"};
    }

private:
    static constexpr std::wstring_view Digits = L"0123456789";

    bool Skip(wchar_t character)
    {
        const bool found = rest_.starts_with(character);
        rest_.remove_prefix(found ? 1 : 0);
        return found;
    }

    std::wstring_view SkipAll(std::wstring_view characters)
    {
        const std::wstring_view skipped = rest_.substr(0, rest_.find_first_not_of(characters));
        rest_.remove_prefix(skipped.size());
        return skipped;
    }

    std::wstring_view text_;
    std::wstring_view rest_;
};

} // namespace

std::wstring dateConverter_t::ToString(const glo::Date_t& value)
{
    return fmt::format(L"{:04}-{:02}-{:02}", value.GetYear(), value.GetMonth(), value.GetDay());
}

glo::Date_t dateConverter_t::FromString(std::wstring_view text)
{
    FieldReader_t fields{text};
    const auto year = fields.NumberBefore(L'-');
    const auto month = fields.NumberBefore(L'-');
    return glo::Date_t{year, month, fields.Number()};
}

// A date or time without text is refused like any other that cannot be read, rather than taken as the moment of
// reading: a file that the schema did not check would otherwise give a recorded lap or sample a made-up time.
glo::Time_t dateTimeConverter_t::FromString(std::wstring_view text)
{
    FieldReader_t fields{text};
    const auto year = fields.NumberBefore(L'-');
    const auto month = fields.NumberBefore(L'-');
    const auto day = fields.NumberBefore(L'T');
    const auto hour = fields.NumberBefore(L':');
    const auto minute = fields.NumberBefore(L':');
    const auto second = fields.Number();
    fields.SkipFraction();
    try {
        return glo::Time_t{year, month, day, hour, minute, second, fields.UtcOffset()};
    } catch (const glo::OutOfRange_t&) {
        fields.Fail();
    }
}

} // namespace xml
