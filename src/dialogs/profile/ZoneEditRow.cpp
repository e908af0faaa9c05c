#include "dialogs/profile/ZoneEditRow.h"

#include "afx/dialog/Layout.h"
#include "dialogs/Strings.h"

namespace ko {
namespace {

constexpr int ZoneDigits = 5;

afx::EditCtrl_t::Options_t WholeNumbers(double minimum, double maximum)
{
    return {.fixed = false, .decimals = 0, .minimum = minimum, .maximum = maximum};
}

} // namespace

ZoneEditRow_t::ZoneEditRow_t(const std::string& name, double minimum, double maximum)
    : low_((name + "Low").c_str(), WholeNumbers(minimum, maximum)),
      high_((name + "High").c_str(), WholeNumbers(minimum, maximum))
{
    afx::SetWidthInDigits(low_, ZoneDigits);
    afx::SetWidthInDigits(high_, ZoneDigits);
}

std::wstring ZoneLabel(std::size_t zone)
{
    return win::ResourceString_t{dialogs::strings::ZoneNumber}.Format(std::to_wstring(zone + 1));
}

void ZoneEditRow_t::SetRanges(double minimum, double maximum)
{
    for (afx::EditCtrl_t* field : {&low_, &high_}) {
        field->SetMinimum(minimum);
        field->SetMaximum(maximum);
    }
}

} // namespace ko
