#pragma once

#include "glo/win/Resource.h"
#include "xml/Wildcard.h"

#include <map>
#include <string>
#include <string_view>

namespace xml {

/// The XSD resource of each namespace URI; the empty URI stands for documents without a namespace.
/// An XSD may xsd:include files of its own resource folder.
using SchemaList_t = std::map<std::wstring, win::Resource_t, std::less<>>;

/// Builds the object for a root or extension element.
using WildcardFactory_t = WildcardPtr_t (*)(DomElement_t element, const IStream_t& stream);

/// The schemas that a kind of document is validated against, and the classes of their root elements.
/// An empty registry means no validation.
class FactoryRegistry_t {
public:
    /// The factories by local name.
    using Roots_t = std::map<std::wstring, WildcardFactory_t, std::less<>>;

    /// Registers a namespace, replacing what it had.
    void Set(std::wstring_view namespaceUri, const win::Resource_t& schema, Roots_t roots);
    /// Takes over the namespaces that are not yet registered here.
    void Merge(const FactoryRegistry_t& other);

    /// Null when the element is not registered.
    WildcardFactory_t Find(std::wstring_view namespaceUri, std::wstring_view localName) const;
    const SchemaList_t& GetSchemas() const { return schemas_; }

private:
    SchemaList_t schemas_;
    std::map<std::wstring, Roots_t, std::less<>> roots_;
};

/// The registry of one schema, given the classes of its root elements.
template <class First, class... Others>
FactoryRegistry_t MakeRegistry(const win::Resource_t& schema)
{
    FactoryRegistry_t registry;
    registry.Set(
        First::GetSchemaNamespace(), schema,
        {{std::wstring{First::RootName}, &First::Create}, {std::wstring{Others::RootName}, &Others::Create}...});
    return registry;
}

} // namespace xml
