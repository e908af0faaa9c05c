#pragma once

#include "glo/Hook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace err {

/// What a fatal error's report says of one installed map product.
struct InstalledProduct_t {
    enum class Kind_t { Legacy, Bundle, Card, Unknown };

    std::wstring name;
    std::uint32_t id = 0;      ///< 0 is the product that stands for "no map", and is not listed.
    std::uint32_t version = 0; ///< The major number times 100, plus the minor number.
    Kind_t kind = Kind_t::Unknown;
    std::vector<std::wstring> copyrights;
    bool hasCustomDrawTypes = false;
    bool hasElevation = false;
};

/// The installed products. A program with maps sets it at start-up; this library knows nothing of them. The call may
/// throw win::FileNotFound_t when the program has no list of products.
glo::Hook_t<std::vector<InstalledProduct_t>()>& ProductSource();

/// A block of lines for each product, or "None".
std::wstring DescribeInstalledProducts();

} // namespace err
