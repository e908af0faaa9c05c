#pragma once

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
    /// Orders namespaces by their UTF-16 code units, as the attribute has always listed them: a character beyond
    /// U+FFFF comes before those from U+E000 to U+FFFF, where the code points of a wide string would put it after.
    struct Utf16Order_t {
        bool operator()(const std::wstring& left, const std::wstring& right) const;
    };

    std::map<std::wstring, std::wstring, Utf16Order_t> locations_;
};

} // namespace xml
