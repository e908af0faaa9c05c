#include "tdb/InstalledProducts.h"

#include "glo/LeadingNumber.h"
#include "glo/NoCase.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/RegValue.h"
#include "tdb/Errors.h"
#include "tdb/info/ProductInfoFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <limits>
#include <utility>

namespace tdb {

namespace {

constexpr std::wstring_view MappingApplicationKey = L"Ostrel";
constexpr std::wstring_view SingleProductsKey = L"Products";
constexpr std::wstring_view FamiliesKey = L"Families";
constexpr std::wstring_view NTFamiliesKey = L"FamiliesNT";
constexpr std::wstring_view InstallDirName = L"InstallDir";

/// The sub-keys sorted by their names' characters without regard to case, so that which of two equal ids wins
/// depends neither on the order of writing nor on the user's language.
std::vector<std::wstring> SortedSubKeys(const win::RegKey_t& key)
{
    std::vector<std::wstring> names = key.GetSubKeyNames();
    std::ranges::sort(names, [](const std::wstring& a, const std::wstring& b) {
        return std::pair{glo::FoldCase(a), std::wstring_view{a}} < std::pair{glo::FoldCase(b), std::wstring_view{b}};
    });
    return names;
}

/// A key's name read as a decimal number; absent when it does not start with one, or when the number does not fit,
/// since it cut down to size would name another product.
glo::Optional_t<std::uint32_t> ReadKeyNumber(const std::wstring& name, std::uint32_t limit)
{
    if (name.empty() || !std::iswdigit(name.front()))
        return {};
    const auto number = glo::ReadLeadingInteger(name);
    if (!number || number->value < 0 || number->value > limit)
        return {};
    return static_cast<std::uint32_t>(number->value);
}

glo::Optional_t<std::wstring> ReadOptionalString(const win::RegKey_t& key, std::wstring_view name)
{
    if (!key.HasValue(name))
        return {};
    return key.ReadString(name);
}

/// Whether the two paths lie on different file systems. Paths that do not exist count as the same. Paths here have
/// no drive letter to compare, so the device a path is mounted from stands for its drive: a base map on another
/// device than the product's folder counts as one on another drive.
bool OnOtherDevice(const std::wstring& a, const std::wstring& b)
{
    struct stat first {};
    struct stat second {};
    if (::stat(win::ToSystemPath(a).c_str(), &first) != 0 || ::stat(win::ToSystemPath(b).c_str(), &second) != 0)
        return false;
    return first.st_dev != second.st_dev;
}

std::vector<std::wstring> ReadLogos(const win::RegKey_t& product, std::wstring_view path)
{
    std::vector<std::wstring> logos;
    if (!product.HasSubKey(path))
        return logos;
    const win::RegKey_t key{product, path};
    for (const std::wstring& name : key.GetValueNames())
        logos.push_back(key.ReadString(name));
    return logos;
}

Family_t ReadRegistryFamily(const win::RegKey_t& key)
{
    const win::ConstRegValue_t<std::uint16_t> id{key, L"ID"};
    if (!id.IsPresent())
        throw BadProductInstallation_t{key.GetName(), L"The family's settings have no ID"};
    const auto idx = ReadOptionalString(key, L"IDX");
    const auto mdr = ReadOptionalString(key, L"MDR");
    const auto trf = ReadOptionalString(key, L"TRF");
    if ((mdr || trf) && !idx)
        throw BadProductInstallation_t{key.GetName(), L"The family's settings name a map index (MDR) or traffic "
                                                      L"table (TRF) but no search index (IDX)"};
    return Family_t{id.Get(),
                    key.GetName(),
                    static_cast<std::int32_t>(Origin_t::Registry),
                    mdr,
                    idx,
                    trf,
                    ReadOptionalString(key, L"TYP"),
                    ReadOptionalString(key, L"JCV")};
}

InstalledProduct_t ReadRegistryProduct(const std::wstring& name, const win::RegKey_t& key,
                                       const glo::Optional_t<std::wstring>& installDir, bool isNT)
{
    const auto tdb = ReadOptionalString(key, L"TDB");
    const auto baseMap = ReadOptionalString(key, L"Bmap");
    const auto location = ReadOptionalString(key, L"Loc");
    const auto notice = ReadOptionalString(key, L"Notice");
    const win::ConstRegValue_t<std::uint8_t> partial{key, L"Partial Install"};
    if (partial.HasOtherType())
        throw BadProductInstallation_t{name, L"The product's Partial Install is not one byte"};
    std::vector<std::wstring> startupLogos;
    std::vector<std::wstring> aboutLogos;
    if (key.HasSubKey(L"Logos")) {
        startupLogos = ReadLogos(key, L"Logos\\Startup");
        aboutLogos = ReadLogos(key, L"Logos\\About");
    }
    if (!tdb || !baseMap || !location)
        throw BadProductInstallation_t{name, std::wstring{L"The product's settings have no "} + (!tdb       ? L"TDB"
                                                                                                 : !baseMap ? L"Bmap"
                                                                                                            : L"Loc")};
    if (tdb->empty() || !win::IsFile(*tdb))
        throw BadProductInstallation_t{name, L"The product's description file is not a file: \"" + *tdb + L"\""};
    if (baseMap->empty() || !win::IsFile(*baseMap))
        throw BadProductInstallation_t{name, L"The product's base map is not a file: \"" + *baseMap + L"\""};
    return InstalledProduct_t{name,
                              *tdb,
                              *baseMap,
                              *location,
                              std::move(startupLogos),
                              std::move(aboutLogos),
                              notice,
                              {},
                              partial.Find().GetOr(0) == 1,
                              isNT ? 1 : 0,
                              static_cast<std::int32_t>(Origin_t::Registry),
                              installDir,
                              OnOtherDevice(*baseMap, *location) ? 1 : 0};
}

} // namespace

const InstalledProducts_t& InstalledProducts_t::Instance()
{
    static const InstalledProducts_t installed{BundleLocations_t::Instance(),
                                               win::HasMakerMachineKey()
                                                   ? glo::Optional_t<win::RegKey_t>{win::MakerMachineKey()}
                                                   : glo::Optional_t<win::RegKey_t>{}};
    return installed;
}

InstalledProducts_t::InstalledProducts_t(const BundleLocations_t& locations,
                                         const glo::Optional_t<win::RegKey_t>& machineKey)
{
    for (const BundleLocation_t& location : locations.GetLocations())
        ScanBundleFolder(location.folder);
    if (machineKey)
        ReadRegistry(*machineKey);
}

void InstalledProducts_t::ScanBundleFolder(const std::wstring& bundleFolder)
{
    glo::Assert(!bundleFolder.empty());
    const std::wstring folder = win::WithTrailingSlash(bundleFolder);
    const auto add = [this](const std::wstring& productFolder) {
        try {
            ProductInfoFile_t{productFolder}.AddToMaps(families_, products_);
        } catch (const BadProductInstallation_t&) {
        }
    };
    for (win::FoundFile_t entry{folder + L"*.zmap"}; entry.IsFound(); entry.FindNext()) {
        if (entry.IsDirectory())
            add(entry.GetPath() + L"/");
    }
    for (win::FoundFile_t entry{folder + L"*.lnk"}; entry.IsFound(); entry.FindNext()) {
        if (const auto target = ResolveShortcut(entry.GetPath()))
            add(win::WithTrailingSlash(*target));
    }
}

void InstalledProducts_t::ReadRegistry(const win::RegKey_t& machineKey)
{
    if (!machineKey.HasSubKey(MappingApplicationKey))
        return;
    const win::RegKey_t application{machineKey, MappingApplicationKey};
    glo::Optional_t<std::wstring> installDir;

    if (application.HasSubKey(SingleProductsKey)) {
        const win::RegKey_t singles{application, SingleProductsKey};
        try {
            installDir = ReadOptionalString(singles, InstallDirName);
        } catch (const win::RegException_t&) {
            // The products are still found; only their map logos are not.
        }
        for (const std::wstring& name : SortedSubKeys(singles)) {
            const auto key = ReadKeyNumber(name, std::numeric_limits<std::uint32_t>::max());
            if (!key || products_.contains(*key))
                continue;
            try {
                products_.emplace(
                    *key, ReadRegistryProduct(L"Product " + name, win::RegKey_t{singles, name}, installDir, false));
            } catch (const BadProductInstallation_t&) {
            } catch (const win::RegException_t&) {
                // A value of the wrong type is a damaged installation like any other: it drops its product (or,
                // below, its family) and never keeps the program from starting.
            }
        }
    }
    if (application.HasSubKey(FamiliesKey))
        ReadRegistryFamilies(win::RegKey_t{application, FamiliesKey}, installDir, false);
    if (application.HasSubKey(NTFamiliesKey))
        ReadRegistryFamilies(win::RegKey_t{application, NTFamiliesKey}, installDir, true);
}

void InstalledProducts_t::ReadRegistryFamilies(const win::RegKey_t& key,
                                               const glo::Optional_t<std::wstring>& installDir, bool isNT)
{
    for (const std::wstring& familyName : SortedSubKeys(key)) {
        try {
            const win::RegKey_t familyKey{key, familyName};
            Family_t family = ReadRegistryFamily(familyKey);
            if (families_.contains(family.id))
                continue;
            ProductMap_t local;
            for (const std::wstring& name : SortedSubKeys(familyKey)) {
                const auto number = ReadKeyNumber(name, std::numeric_limits<std::uint16_t>::max());
                if (!number)
                    continue;
                const std::uint32_t productKey = MakeProductKey(family.id, static_cast<std::uint16_t>(*number));
                if (products_.contains(productKey))
                    continue;
                // A second sub-key of the same number is read as well, and a bad one drops the family; the first
                // one read stays.
                local.emplace(productKey,
                              ReadRegistryProduct(familyName, win::RegKey_t{familyKey, name}, installDir, isNT));
            }
            families_.emplace(family.id, std::move(family));
            products_.merge(local);
        } catch (const BadProductInstallation_t&) {
        } catch (const win::RegException_t&) {
        }
    }
}

glo::Optional_t<std::wstring> ResolveShortcut(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path link{win::ToSystemPath(path)};
    if (!std::filesystem::is_symlink(link, error))
        return {};
    const std::filesystem::path target = std::filesystem::canonical(link, error);
    if (error || !std::filesystem::is_directory(target, error))
        return {};
    return win::FromSystemPath(target.native());
}

} // namespace tdb
