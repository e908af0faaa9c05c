/*
 * Builds the directory of showable map products from the installed ones and keeps it as one shared
 * object, together with the flags that say whether it may be found yet. The constructor opens and
 * reads a description file per installed product and leaves out those that fail; the rest are
 * keyed by the id found in the file. Three atomics at file level link the parts: the built
 * directory, the pending scan and the permission for the null product. That permission has to be
 * set before the first build, because the constructor reads it.
 */
#include "tdb/ProductDir.h"

#include "glo/Encoding.h"
#include "glo/bin/fstream.h"
#include "tdb/InstalledProducts.h"

#include <atomic>
#include <cstdio>

namespace tdb {

namespace {

constexpr std::uint32_t NullProductId = 0;

std::atomic<bool> nullProductAllowed{false};
std::atomic<ProductDir_t*> built{nullptr};
std::atomic<bool> scanPending{false};

std::set<ProductScanListener_t*>& ScanListeners()
{
    // Created on first call, so a listener may register even during the start-up of other static
    // objects.
    static std::set<ProductScanListener_t*> listeners;
    return listeners;
}

void ReportBadProduct(const InstalledProduct_t& installed)
{
    std::fputs(glo::ToUtf8(L"Bad Product Installation: " + installed.directory + L"\n").c_str(), stderr);
}

/// Products 2 and 3 stand for each other.
bool IsSameProduct(std::uint32_t fromFile, std::uint32_t key)
{
    return fromFile == key || (fromFile == 3 && key == 2) || (fromFile == 2 && key == 3);
}

} // namespace

ProductDir_t& ProductDir_t::Instance()
{
    static ProductDir_t directory{InstalledProducts_t::Instance().GetFamilies(),
                                  InstalledProducts_t::Instance().GetProducts()};
    // Set after construction has finished, so `Find` cannot hand out a half-built directory.
    built = &directory;
    return directory;
}

ProductDir_t* ProductDir_t::Find()
{
    return scanPending ? nullptr : built.load();
}

ProductDir_t::ProductDir_t(const FamilyMap_t& families, const ProductMap_t& installed) : families_(families)
{
    // With the null product allowed, an empty installation is no error: the directory then holds
    // just that product.
    if (installed.empty() && !IsNullProductAllowed())
        throw NoProductsInstalled_t{};

    for (const auto& [key, record] : installed) {
        bin::ifstream file{record.tdbPath};
        if (!file) {
            ReportBadProduct(record);
            continue;
        }
        Product_t product{record};
        try {
            product.ReadDescriptionFile(file);
        } catch (const glo::Assert_t&) {
            // Comes before the general handler so that a failed assertion is passed on instead of
            // being reported as a damaged product.
            throw;
        } catch (const glo::Exception_t&) {
            // Damaged, or of a later program: the other products are still worth showing. Passed on, the error
            // would leave the program without any map for as long as that one file stays, since each later use
            // builds the directory again and fails on the same file.
            ReportBadProduct(record);
            continue;
        }
        // The id from the file becomes the key. An entry with key 2 whose file says 3 is stored
        // under 3, and a later entry with id 3 is then left out.
        const std::uint32_t id = product.GetProductId();
        // Of two products that the pair 2 and 3 puts under one id, the first is kept.
        if (!IsSameProduct(id, key) || products_.contains(id)) {
            ReportBadProduct(record);
            continue;
        }
        products_.emplace(id, std::move(product));
    }
    if (IsNullProductAllowed())
        products_.emplace(NullProductId, GetNullProduct());
    // Reached with nothing when products were installed but every one was left out above.
    if (products_.empty())
        throw NoProductsInstalled_t{};
}

ProductDir_t::~ProductDir_t()
{
    // The exchange overwrites its first argument on failure, hence the local copy. A directory
    // other than the shared one leaves the pointer alone.
    ProductDir_t* self = this;
    built.compare_exchange_strong(self, nullptr);
}

const Product_t& ProductDir_t::GetProduct(std::uint32_t productId) const
{
    const auto found = products_.find(productId);
    if (found == products_.end())
        throw ProductNotFound_t{productId};
    return found->second;
}

const Family_t& ProductDir_t::GetFamily(std::uint16_t familyId) const
{
    const auto found = families_.find(familyId);
    if (found == families_.end())
        throw ProductNotFound_t{familyId};
    return found->second;
}

void ProductDir_t::AddListener(ProductDirListener_t* listener)
{
    glo::Assert(listener != nullptr);
    listeners_.insert(listener);
}

void ProductDir_t::RemoveProduct(std::uint32_t productId)
{
    // Told before the erasure, so listeners can still look the product up.
    if (productId != NullProductId) {
        for (ProductDirListener_t* listener : listeners_)
            listener->OnProductRemoved(productId);
    }
    families_.erase(GetFamilyId(productId));
    products_.erase(productId);
    // The throw skips the second round of listeners.
    if (products_.empty() || (products_.size() == 1 && products_.contains(NullProductId) && !IsNullProductAllowed()))
        throw NoProductsInstalled_t{};
    for (ProductDirListener_t* listener : listeners_)
        listener->OnProductsChanged();
}

const Product_t& GetNullProduct()
{
    static const Product_t product{NullProductId};
    return product;
}

void BeginProductScan()
{
    scanPending = true;
}

void EndProductScan()
{
    // The flag is cleared before the listeners run, so `Find` works inside their callbacks. A call
    // without a pending scan tells nobody.
    if (!scanPending.exchange(false))
        return;
    // A listener may leave while it is told.
    const std::set<ProductScanListener_t*> listeners = ScanListeners();
    for (ProductScanListener_t* listener : listeners) {
        // Skips a listener that an earlier callback has removed.
        if (ScanListeners().contains(listener))
            listener->OnProductScanEnded();
    }
}

bool IsProductScanPending()
{
    return scanPending;
}

void AddProductScanListener(ProductScanListener_t* listener)
{
    glo::Assert(listener != nullptr);
    ScanListeners().insert(listener);
}

void RemoveProductScanListener(ProductScanListener_t* listener)
{
    ScanListeners().erase(listener);
}

void SetNullProductAllowed(bool allowed)
{
    // A later change neither adds nor removes the null product in a built directory, but
    // `RemoveProduct` does consult it.
    nullProductAllowed = allowed;
}

bool IsNullProductAllowed()
{
    return nullProductAllowed;
}

} // namespace tdb
