#pragma once

#include "glo/win/RegValue.h"

#include <cstdint>
#include <set>
#include <string>

namespace iou {

/// Which USB devices are the maker's units, in the settings that all the maker's programs share. With no vendor
/// id set, no USB unit is looked for.
struct UsbSettings_t {
    explicit UsbSettings_t(const win::RegKey_t& key);

    /// Read afresh each time, with one look at the settings file, so that a change applies to the next search.
    static UsbSettings_t Read();

    /// "UsbVendorId": the vendor id, 1 to 65535.
    win::ConstRegValue_t<win::Dword_t> vendorId;
    /// "UsbProductIds": product ids, decimal or with "0x" in hexadecimal, separated by commas or blanks. Empty
    /// for every product of the vendor.
    win::ConstRegValue_t<std::wstring> productIds;

    /// Whether a device with these ids is one of the units.
    bool IsUnit(std::uint16_t vendor, std::uint16_t product) const;
};

/// The numbers of a list as "UsbProductIds" holds it; what is not a number of 16 bits is skipped.
std::set<std::uint16_t> ParseProductIds(std::wstring_view text);

} // namespace iou
