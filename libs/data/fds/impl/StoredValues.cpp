#include "fds/impl/StoredValues.h"

#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"

namespace fds {
namespace {

constexpr int FirstYear = 1;
constexpr int LastYear = 9999;
constexpr int MonthsPerYear = 12;

int DaysIn(int year, int month)
{
    constexpr int Days[MonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

void LogUnsetValue(std::string_view field, std::wstring_view why)
{
    win::DebugServer_t::Log(L"Stored " + glo::ToWide(field, glo::AsciiCodePage) + L" taken as unset: " +
                            std::wstring{why} + L"\n");
}

glo::Optional_t<glo::Date_t> RealDateOrUnset(const glo::Date_t& date, std::string_view field)
{
    const int year = date.GetYear();
    const int month = date.GetMonth();
    if (year >= FirstYear && year <= LastYear && month >= 1 && month <= MonthsPerYear && date.GetDay() >= 1 &&
        date.GetDay() <= DaysIn(year, month))
        return date;
    LogUnsetValue(field, L"no day of the calendar: year " + std::to_wstring(year) + L", month " +
                             std::to_wstring(month) + L", day " + std::to_wstring(date.GetDay()));
    return {};
}

} // namespace fds
