#include "xml/Converters.h"

#include "glo/Exception.h"
#include "glo/TimeSpan.h"
#include "xml/Exception.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <limits>

namespace xml {
namespace {

/// Cuts a date or time into its fields at their separators, each field being the text up to the next one.
class FieldReader_t {
public:
    explicit FieldReader_t(std::wstring_view text) : text_(text), rest_(text) {}

    /// The number of the field that ends at the next `separator`.
    std::uint16_t NumberBefore(wchar_t separator)
    {
        const std::size_t end = rest_.find(separator);
        if (end == std::wstring_view::npos)
            Fail();
        const std::uint16_t number = Read(rest_.substr(0, end));
        rest_.remove_prefix(end + 1);
        return number;
    }

    /// The number of the last field, which ends where its zone begins or with the text. A fraction of a second,
    /// or anything else that follows the digits, is not read.
    std::uint16_t NumberBeforeZone()
    {
        const std::size_t end = std::min(rest_.find_first_of(ZoneMarks), rest_.size());
        const std::uint16_t number = Read(rest_.substr(0, end));
        rest_.remove_prefix(end);
        return number;
    }

    /// After the last field: "Z" is UTC, "+hh:mm" or "-hh:mm" an offset, and no zone at all the local zone's
    /// standard offset.
    glo::TimeSpan_t UtcOffset()
    {
        if (rest_.empty())
            return glo::Time_t::GetLocalUtcOffset();
        const wchar_t mark = rest_.front();
        rest_.remove_prefix(1);
        if (mark == L'Z')
            return {};
        const int hours = NumberBefore(L':');
        const double seconds = (hours * 60 + Read(rest_)) * 60;
        return glo::TimeSpan_t{mark == L'-' ? -seconds : seconds};
    }

    [[noreturn]] void Fail() const
    {
        throw ParseException_t{L"Error: '" + std::wstring{text_} + L"' is not a supported date or time"};
    }

private:
    static constexpr std::wstring_view ZoneMarks = L"Z+-";

    /// A field is read as a number is: white space before it is skipped, a "+" is taken, and reading stops at the
    /// first character that is no digit. A field without digits, or beyond 16 bits, cannot be read.
    std::uint16_t Read(std::wstring_view field) const
    {
        field.remove_prefix(std::min(field.find_first_not_of(L" \t\r\n\v\f"), field.size()));
        if (field.starts_with(L'+'))
            field.remove_prefix(1);
        std::uint32_t number = 0;
        std::size_t digits = 0;
        for (; digits < field.size() && field[digits] >= L'0' && field[digits] <= L'9'; ++digits) {
            number = number * 10 + static_cast<std::uint32_t>(field[digits] - L'0');
            if (number > std::numeric_limits<std::uint16_t>::max())
                Fail();
        }
        if (digits == 0)
            Fail();
        return static_cast<std::uint16_t>(number);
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
    return glo::Date_t{year, month, fields.NumberBeforeZone()};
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
    const auto second = fields.NumberBeforeZone();
    try {
        return glo::Time_t{year, month, day, hour, minute, second, fields.UtcOffset()};
    } catch (const glo::OutOfRange_t&) {
        fields.Fail();
    }
}

} // namespace xml
