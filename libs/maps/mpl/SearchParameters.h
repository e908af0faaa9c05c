#pragma once

#include "glo/win/ResourceString.h"
#include "mpl/Criteria.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The map search catalog: a tree of categories of map features, each with a key, a name from the string table,
// a kind (points, lines or areas, `mpl::layout::Catalog...`) and the types it covers. The display settings build
// the user's list of features to show from it, and the searches offer it as their categories. The keys and
// their meaning are ours, listed in `mpl/Layout.h`.

namespace mpl {

/// One entry of a list that the catalog gives.
struct SearchEntry_t {
    std::int32_t key = 0;
    std::wstring name;
    std::uint32_t kind = 0;

    friend bool operator==(const SearchEntry_t&, const SearchEntry_t&) = default;
};

using SearchEntries_t = std::vector<SearchEntry_t>;

/// The tree. Built once, then only read, from any thread.
class SearchParameters_t {
public:
    /// Appends the item's subgroups to `groups` and its leaves to `leaves`, each in catalog order. Asserts that
    /// the catalog holds the key.
    void GetItemResult(std::uint32_t key, SearchEntries_t& groups, SearchEntries_t& leaves) const;

    /// The same for the root: the top-level groups, and no leaves.
    void GetRootItemResult(SearchEntries_t& groups, SearchEntries_t& leaves) const;

    /// In include mode: every type from 1 to 315 for the all-types group; the types of item `key` when it is
    /// `group` itself or lies below it; nothing otherwise.
    Criteria_t GetCriteria(std::uint32_t group, std::uint32_t key) const;

    /// The name of the most specific leaf whose types hold the type and subtype of a feature of kind
    /// `catalogKind`; empty when none does.
    std::wstring GetTypeDescription(std::uint32_t catalogKind, std::uint32_t type, std::uint32_t subtype) const;

    struct Item_t {
        std::uint32_t key = 0;
        win::String_t name;
        std::uint32_t kind = 0;
        Criteria_t criteria{Criteria_t::Include}; ///< the item's own types; a group's are those of its items too
        std::vector<std::uint32_t> children;
    };

protected:
    SearchParameters_t() = default;
    std::shared_ptr<const std::map<std::uint32_t, Item_t>> items_;
    std::vector<std::uint32_t> roots_;

private:
    const Item_t& GetItem(std::uint32_t key) const;
    void Fill(const std::vector<std::uint32_t>& keys, SearchEntries_t& groups, SearchEntries_t& leaves) const;
    bool Below(std::uint32_t group, std::uint32_t key) const;
};

/// The catalog of the map engine's feature types, built on first use; copies share it.
class MdbSearchParameters_t : public SearchParameters_t {
public:
    MdbSearchParameters_t();
};

} // namespace mpl
