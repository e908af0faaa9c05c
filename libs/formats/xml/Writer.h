#pragma once

#include "glo/Utf16Order.h"
#include "xml/Dom.h"
#include "xml/OStream.h"

#include <map>
#include <string>

namespace xml {

/// Serialises DOM documents as indented UTF-8 without a byte-order mark.
class Writer_t {
public:
    /// Raises Exception_t when the document cannot be serialised or stored.
    void Write(OStream_t& stream, const DomDocument_t& document) const;
};

/// Collects the schema locations that a document's root will list.
class SchemaLocations_t {
public:
    /// The last location of a namespace counts; an empty location is ignored.
    void Add(std::wstring_view namespaceUri, const std::wstring& location);
    /// Sets "xsi:schemaLocation", in namespace order, and "xsi:noNamespaceSchemaLocation", as far as needed.
    /// Asserts that the element has neither yet.
    void WriteTo(DomElement_t element) const;

private:
    /// By the UTF-16 code units of the namespaces, as the attribute has always listed them.
    std::map<std::wstring, std::wstring, glo::Utf16Less_t> locations_;
};

} // namespace xml
