/*
 * Keeps schemas and root factories in two maps under the same namespace keys, which Set and Merge
 * change together.
 */
#include "xml/FactoryRegistry.h"

#include <utility>

namespace xml {

void FactoryRegistry_t::Set(std::wstring_view namespaceUri, const win::Resource_t& schema, Roots_t roots)
{
    schemas_.insert_or_assign(std::wstring{namespaceUri}, schema);
    roots_.insert_or_assign(std::wstring{namespaceUri}, std::move(roots));
}

void FactoryRegistry_t::Merge(const FactoryRegistry_t& other)
{
    // Unlike insert_or_assign, insert leaves present keys alone; as both maps hold the same keys,
    // a namespace's schema and roots stay paired.
    schemas_.insert(other.schemas_.begin(), other.schemas_.end());
    roots_.insert(other.roots_.begin(), other.roots_.end());
}

WildcardFactory_t FactoryRegistry_t::Find(std::wstring_view namespaceUri, std::wstring_view localName) const
{
    const auto roots = roots_.find(namespaceUri);
    if (roots == roots_.end())
        return nullptr;
    const auto root = roots->second.find(localName);
    return root == roots->second.end() ? nullptr : root->second;
}

} // namespace xml
