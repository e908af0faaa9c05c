#pragma once

#include "glo/Encoding.h"
#include "glo/Optional.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

/// A handle to an element, valid while its document lives. An empty namespace URI or prefix means "none".
/// Characters that XML forbids are left out of whatever is set. Failures raise DomException_t.
/// No parser node is handed out: children, text and copies of another document's elements are made in place by the
/// Append operations, so that no node is left made but unattached, or attached to a document that did not make it.
class DomElement_t {
public:
    /// The name with its prefix.
    std::wstring GetName() const;
    std::wstring GetLocalName() const;
    std::wstring GetNamespaceURI() const;
    std::wstring GetPrefix() const;

    /// The child elements, in document order.
    std::vector<DomElement_t> GetChildren() const;
    /// The text and CDATA pieces directly inside the element, joined.
    std::wstring GetText() const;

    /// Appends an element in this element's namespace and with its prefix.
    DomElement_t AppendChild(std::wstring_view localName) const;
    DomElement_t AppendChild(std::wstring_view namespaceUri, std::wstring_view prefix,
                             std::wstring_view localName) const;
    /// Appends a deep copy of an element of any document.
    void AppendCopy(DomElement_t source) const;
    void AppendText(std::wstring_view text) const;

    /// Sets an attribute without a namespace, or a namespace declaration ("xmlns", "xmlns:p"). Setting it again to
    /// another value fails an assertion.
    void SetAttribute(std::wstring_view name, std::wstring_view value) const;
    /// Sets "xsi:" + localName and declares that prefix on the document element.
    void SetInstanceAttribute(std::wstring_view localName, std::wstring_view value) const;
    /// Sets "xsi:type" to a type of this element's namespace. The value is a qualified name, resolved against the
    /// prefixes in scope, so it carries the element's prefix: a bare name under a prefixed element would name a type
    /// of the default namespace, or of none, and the written file would break its schema.
    void SetTypeName(std::wstring_view localName) const;
    /// The local part of "xsi:type", whatever the prefixes. Raises ParseException_t for a type of another namespace.
    /// The attribute and its value are matched by namespace, not by the prefixes "xsi" and none: a document may bind
    /// them under any prefix, and the validating parser has then checked the type under that binding.
    glo::Optional_t<std::wstring> GetTypeName() const;

    bool operator==(const DomElement_t&) const = default;

private:
    friend struct Native_t;
    explicit DomElement_t(void* native);

    void* native_;
};

/// Owns a DOM tree. It belongs to one thread at a time.
class DomDocument_t {
public:
    /// A handle that holds no document.
    DomDocument_t() = default;
    /// A new document with an empty root element.
    DomDocument_t(std::wstring_view namespaceUri, std::wstring_view prefix, std::wstring_view localName);

    /// Asserts that a document is held.
    DomElement_t GetDocumentElement() const;
    /// Makes a deep copy of another document's element the root, with every prefix that was in scope there.
    void ReplaceDocumentElement(DomElement_t source);
    /// The code page of the encoding that the XML declaration names, when it names a known one.
    glo::Optional_t<glo::CodePage_t> GetEncodingCodePage() const;

private:
    friend struct Native_t;
    struct Release_t {
        void operator()(void* native) const;
    };

    std::unique_ptr<void, Release_t> native_;
};

/// The first child of that local name in the parent's namespace. Children are matched by namespace, not by the
/// parent's prefix, for the reason given at ChildElements_t.
glo::Optional_t<DomElement_t> FindChildElement(DomElement_t parent, std::wstring_view localName);
/// Every child of that local name in the parent's namespace, in document order.
std::vector<DomElement_t> FindChildElements(DomElement_t parent, std::wstring_view localName);
/// The value of an attribute. One that only a schema's default supplied counts as absent, so that a file read and
/// written back gains no attribute that it did not have, and a caller can tell the file's value from the schema's.
glo::Optional_t<std::wstring> FindAttribute(DomElement_t element, std::wstring_view name);

/// The text and CDATA pieces directly inside an element, in document order.
std::vector<std::wstring> ReadTextPieces(DomElement_t element);
void WriteTextPieces(const std::vector<std::wstring>& pieces, DomElement_t element);

} // namespace xml
