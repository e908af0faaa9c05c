#include "fdb/creator/PartNumber.h"

#include "glo/NumberText.h"
#include "glo/Text.h"

#include <fmt/xchar.h>

namespace fdb {
namespace {

std::wstring MakePartNumber(std::wstring_view prefix, std::uint16_t number)
{
    return fmt::format(L"{}{:04}-00", prefix, number);
}

} // namespace

std::wstring MakeApplicationPartNumber(std::uint16_t productNumber)
{
    return MakePartNumber(ApplicationPartNumberPrefix, productNumber);
}

std::wstring MakeDevicePartNumber(std::uint16_t productId)
{
    return MakePartNumber(DevicePartNumberPrefix, productId);
}

bool IsVelmorPartNumber(std::wstring_view partNumber)
{
    return partNumber.find(ApplicationPartNumberPrefix) != std::wstring_view::npos ||
           partNumber == OnlineServicePartNumber;
}

// Part numbers come from files and databases of other programs too, so a part number of another form is no broken
// invariant: it gives the digits that follow the letter (or start it) as far as they go, and nothing without any, so
// that a file of such a creator is still read and written, only without its product.
glo::Optional_t<std::uint16_t> ParsePartNumberValue(std::wstring_view partNumber, bool isApplication)
{
    const wchar_t letter = (isApplication ? ApplicationPartNumberPrefix : DevicePartNumberPrefix).back();
    if (const std::size_t found = partNumber.find(letter); found != std::wstring_view::npos)
        partNumber.remove_prefix(found + 1);
    const std::wstring rest = glo::Trim(partNumber);
    return glo::ParseNumber<std::uint16_t>(rest.substr(0, rest.find_first_not_of(L"0123456789")));
}

} // namespace fdb
