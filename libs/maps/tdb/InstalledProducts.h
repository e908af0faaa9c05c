#pragma once

#include "glo/NonCopyable.h"
#include "glo/win/RegKey.h"
#include "tdb/BundleLocations.h"
#include "tdb/Family.h"
#include "tdb/InstalledProduct.h"

namespace tdb {

/// The map families and products installed on this computer, found once: first the product folders in the
/// bundle folders, then the settings of the mapping application (machine key "Ostrel"). The first source that
/// names a family or a product wins. A product, family or folder that cannot be used is left out.
class InstalledProducts_t : glo::NonCopyable_t {
public:
    /// Scans on first use. A scan that throws keeps nothing, and the next call scans again.
    static const InstalledProducts_t& Instance();

    /// Scans these bundle folders, then the settings below `machineKey`, when one is given.
    InstalledProducts_t(const BundleLocations_t& locations, const glo::Optional_t<win::RegKey_t>& machineKey);

    const FamilyMap_t& GetFamilies() const { return families_; }
    const ProductMap_t& GetProducts() const { return products_; }

private:
    void ScanBundleFolder(const std::wstring& folder);
    void ReadRegistry(const win::RegKey_t& machineKey);
    void ReadRegistryFamilies(const win::RegKey_t& key, const glo::Optional_t<std::wstring>& installDir, bool isNT);

    FamilyMap_t families_;
    ProductMap_t products_;
};

/// The folder that a stand-in for a shell shortcut, a symbolic link, leads to; absent for anything else.
glo::Optional_t<std::wstring> ResolveShortcut(const std::wstring& path);

} // namespace tdb
