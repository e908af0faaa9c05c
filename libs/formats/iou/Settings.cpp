/*
 * Decides whether a vendor and product id belong to a unit: the vendor must match first, then the
 * product list, which is parsed anew for each question.
 */
#include "iou/Settings.h"

#include "glo/Encoding.h"

#include <charconv>
#include <cwctype>

namespace iou {

UsbSettings_t::UsbSettings_t(const win::RegKey_t& key)
    : vendorId(key, L"UsbVendorId"), productIds(key, L"UsbProductIds")
{
}

UsbSettings_t UsbSettings_t::Read()
{
    // Every search for units reads these: the key and both values come from one look at the settings file instead
    // of one for each step.
    const win::RegReadScope_t oneLook;
    return UsbSettings_t{win::SharedSettingsKey()};
}

bool UsbSettings_t::IsUnit(std::uint16_t vendor, std::uint16_t product) const
{
    const auto wanted = vendorId.Find();
    // A vendor id of zero counts as unset, so even a device that reports vendor 0 is refused.
    if (!wanted || *wanted == 0 || *wanted != vendor)
        return false;
    const auto products = ParseProductIds(productIds.Find().GetOr(std::wstring{}));
    return products.empty() || products.contains(product);
}

std::set<std::uint16_t> ParseProductIds(std::wstring_view text)
{
    std::set<std::uint16_t> ids;
    std::wstring word;
    const auto take = [&] {
        if (word.empty())
            return;
        std::string narrow = glo::ToUtf8(word);
        word.clear();
        int base = 10;
        std::string_view digits{narrow};
        if (digits.starts_with("0x") || digits.starts_with("0X")) {
            base = 16;
            digits.remove_prefix(2);
        }
        std::uint16_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        // The whole word must be a number that fits: "0x1A" gives 26, while "12ab" stops early and
        // "70000" overflows 16 bits, so both are dropped.
        if (error == std::errc{} && end == digits.data() + digits.size() && !digits.empty())
            ids.insert(value);
    };
    for (const wchar_t character : text) {
        if (character == L',' || std::iswspace(static_cast<wint_t>(character)))
            take();
        else
            word += character;
    }
    // The last word has no separator after it and would be lost without this call.
    take();
    return ids;
}

} // namespace iou
