#pragma once

#include "glo/Encoding.h"
#include "glo/Optional.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tdb {

/// A text file shown to the user before the product is used, and the code page its text is stored in.
struct Notice_t {
    std::wstring path;
    glo::CodePage_t codePage = glo::DefaultCodePage;
    friend bool operator==(const Notice_t&, const Notice_t&) = default;
};

/// What the installation says of one product, before its description file is read. Paths are absolute, and
/// folders end with a separator.
struct InstalledProduct_t {
    std::wstring name;        ///< The family's name; "Product 12" for a single product of the oldest kind.
    std::wstring tdbPath;     ///< The description file.
    std::wstring baseMapPath; ///< The base map: a file for the registry's products, a folder for the others.
    std::wstring directory;   ///< The product's own folder.
    std::vector<std::wstring> startupLogos;
    std::vector<std::wstring> aboutLogos;
    glo::Optional_t<Notice_t> notice;
    bool isPartial = false; ///< Only some of the tiles are installed.
    std::int32_t isNT = 0;  ///< The maps are of the newer data format.
    std::int32_t origin = 0;
    glo::Optional_t<std::wstring> mapLogosPath;
    std::int32_t onOtherDrive = 0; ///< The product's folder lies on another file system than its base map.

    InstalledProduct_t() = default;

    /// A notice in UTF-8 wins over a plain one, which is in the user's code page.
    InstalledProduct_t(std::wstring name, std::wstring tdbPath, std::wstring baseMapPath, std::wstring directory,
                       std::vector<std::wstring> startupLogos, std::vector<std::wstring> aboutLogos,
                       const glo::Optional_t<std::wstring>& plainNotice,
                       const glo::Optional_t<std::wstring>& utf8Notice, bool isPartial, std::int32_t isNT,
                       std::int32_t origin, glo::Optional_t<std::wstring> mapLogosPath, std::int32_t onOtherDrive);
};

/// By product key: the family id in the high 16 bits, the product number in the low 16.
using ProductMap_t = std::map<std::uint32_t, InstalledProduct_t>;

constexpr std::uint32_t MakeProductKey(std::uint16_t familyId, std::uint16_t number)
{
    return std::uint32_t{familyId} << 16 | number;
}

constexpr std::uint16_t GetFamilyId(std::uint32_t productId)
{
    return static_cast<std::uint16_t>(productId >> 16);
}

} // namespace tdb
