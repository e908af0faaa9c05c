#pragma once

#include "glo/NonCopyable.h"
#include "tdb/Errors.h"
#include "tdb/Product.h"

#include <cstdint>
#include <set>
#include <string>

namespace tdb {

/// Told when the product of a selection changes, so that what was cached for the old one can go.
class ProductSelectionListener_t {
public:
    virtual ~ProductSelectionListener_t() = default;
    virtual void OnProductSelectionChanged() = 0;
};

/// Nothing is selected yet.
class NoProductSelected_t : public Exception_t {
public:
    explicit NoProductSelected_t(std::source_location where = std::source_location::current()) : Exception_t({}, where)
    {
    }
};

/// The product that one map display shows, from the product directory. Used on its owner's thread. When the
/// directory removes the selected product, the owner selects another before it asks again.
class ProductSelection_t : glo::NonCopyable_t {
public:
    /// Throws `NoProductSelected_t`.
    const Product_t& GetProduct() const;
    bool HasProduct() const { return selected_ != nullptr; }

    /// Tells the listeners, unless the product is selected already. Throws `ProductNotFound_t`, with the
    /// selection unchanged, for an id that the directory lacks.
    void SelectProduct(std::uint32_t productId);

    /// Listeners are not owned.
    void AddListener(ProductSelectionListener_t* listener) { listeners_.insert(listener); }
    void RemoveListener(ProductSelectionListener_t* listener) { listeners_.erase(listener); }

private:
    const Product_t* selected_ = nullptr;
    std::set<ProductSelectionListener_t*> listeners_;
};

/// Three capitals that name the language of the program's texts, as products name their files of one
/// language: "ENU", "DEU", "ESP". Empty when the language has none.
std::wstring GetLanguageAbbreviation();

} // namespace tdb
