#pragma once

#include "glo/NonCopyable.h"
#include "tdb/Errors.h"
#include "tdb/Family.h"
#include "tdb/Product.h"

#include <cstdint>
#include <map>
#include <set>

namespace tdb {

/// Told when products leave the directory. Listeners register themselves and are not owned.
class ProductDirListener_t {
public:
    virtual ~ProductDirListener_t() = default;
    virtual void OnProductsChanged() = 0;
    virtual void OnProductRemoved(const std::uint32_t& productId) = 0;
};

/// The map products that the program may show, by product id, and their families. Built once, from the installed
/// products, on the user-interface thread or on the thread of a scan (see `BeginProductScan`); afterwards products
/// only leave it, on the user-interface thread, and any thread may read it. References to products stay valid until
/// the product is removed.
///
/// A product whose description file cannot be opened or read, or names another product, is left out with a
/// line on the standard error stream: one damaged product never keeps the program from starting.
class ProductDir_t : glo::NonCopyable_t {
public:
    using ProductNotFound_t = tdb::ProductNotFound_t;
    using Products_t = std::map<std::uint32_t, Product_t>;

    /// Built on first use, from `InstalledProducts_t::Instance`. Throws `NoProductsInstalled_t` when it would
    /// be empty; then nothing is kept and the next call builds again.
    static ProductDir_t& Instance();

    /// The directory when it has been built and no scan is pending, else null; never builds it.
    static ProductDir_t* Find();

    /// Builds a directory of these families and products.
    ProductDir_t(const FamilyMap_t& families, const ProductMap_t& installed);
    ~ProductDir_t();

    const Products_t& GetProducts() const { return products_; }
    const FamilyMap_t& GetFamilies() const { return families_; }

    /// Throws `ProductNotFound_t`.
    const Product_t& GetProduct(std::uint32_t productId) const;
    bool HasProduct(std::uint32_t productId) const { return products_.contains(productId); }

    /// Throws `ProductNotFound_t`.
    const Family_t& GetFamily(std::uint16_t familyId) const;
    bool HasFamily(std::uint16_t familyId) const { return families_.contains(familyId); }
    bool HasFamilyOf(std::uint32_t productId) const { return HasFamily(GetFamilyId(productId)); }

    /// Asserts that the listener is not null.
    void AddListener(ProductDirListener_t* listener);
    void RemoveListener(ProductDirListener_t* listener) { listeners_.erase(listener); }

    /// Removes the product and its whole family, and tells the listeners. Throws `NoProductsInstalled_t`,
    /// with the removal done, when no product is left or only the null product while it is not allowed.
    void RemoveProduct(std::uint32_t productId);

private:
    FamilyMap_t families_;
    Products_t products_;
    std::set<ProductDirListener_t*> listeners_;
};

/// Told on the user-interface thread when a pending scan has ended. Listeners register themselves and are not owned.
class ProductScanListener_t {
public:
    virtual ~ProductScanListener_t() = default;
    virtual void OnProductScanEnded() = 0;
};

/// While the installed products are being found on another thread, `ProductDir_t::Find` gives null, as before the
/// directory is built, and a selection takes the null product without it, so that what the user interface shows
/// first does not wait for the scan; `ProductDir_t::Instance` waits for it. `EndProductScan`, on the user-interface
/// thread, lets the directory be found and tells the listeners.
void BeginProductScan();
void EndProductScan();
bool IsProductScanPending();
/// User-interface thread only.
void AddProductScanListener(ProductScanListener_t* listener);
void RemoveProductScanListener(ProductScanListener_t* listener);

/// The product that stands for no map: id 0, "No Map".
const Product_t& GetNullProduct();

/// Whether the directory holds the null product. The program allows it before the directory is built.
void SetNullProductAllowed(bool allowed);
bool IsNullProductAllowed();

} // namespace tdb
