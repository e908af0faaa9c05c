#pragma once

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "xml/Dom.h"
#include "xml/FactoryRegistry.h"

#include <string>

namespace xml {

/// Elements nested deeper than this are refused, since everything that walks a document recurses.
inline constexpr int MaxNestingDepth = 256;

/// Parses a stream into a DOM document, for code that walks the DOM itself.
///
/// With at least one schema the document is validated and its values are normalised. Nothing but the stream is
/// ever read: schema locations are ignored, and an external DTD or entity is an error. A bad document raises
/// ParseException_t with "Error: " or "Fatal Error: " and the line. Any number of threads may parse at once.
class Reader_t {
public:
    /// Validates against the schemas of the stream's registry.
    explicit Reader_t(const IStream_t& stream);
    Reader_t(const IStream_t& stream, const SchemaList_t& schemas);

    const DomDocument_t& GetDocument() const { return document_; }
    DomElement_t GetDocumentElement() const { return document_.GetDocumentElement(); }
    glo::Optional_t<glo::CodePage_t> GetEncodingCodePage() const { return document_.GetEncodingCodePage(); }
    /// Frees the document, which ends the life of its element handles.
    void ReleaseDocument() { document_ = {}; }

private:
    DomDocument_t document_;
};

/// The namespace of a document's root, which tells its kind. Reads no further than the root's start tag, and raises
/// ParseException_t only for a fault up to there.
std::wstring ReadRootNamespace(const IStream_t& stream);

} // namespace xml
