#pragma once

#include "tdb/Family.h"
#include "tdb/InstalledProduct.h"
#include "xml/Wildcard.h"

#include <string>

namespace tdb {

/// The information file of one product folder, and its conversion into a family and its products.
class ProductInfoFile_t {
public:
    /// Reads "info_v2.xml", or "info.xml" when that is missing or invalid. Names match without regard to case.
    /// Throws `BadProductInstallation_t` naming the folder when neither can be read.
    explicit ProductInfoFile_t(const std::wstring& folder);

    /// Adds the family and its products, unless the family is known already; the first product whose key is
    /// known ends the file. Throws `BadProductInstallation_t` for a document of neither version, a path that
    /// leads out of the folder, an id beyond 16 bits, and a product without a description file; what was added
    /// before stays.
    void AddToMaps(FamilyMap_t& families, ProductMap_t& products) const;

    const xml::WildcardPtr_t& GetRoot() const { return root_; }

private:
    std::wstring folder_;
    xml::WildcardPtr_t root_;
};

} // namespace tdb
