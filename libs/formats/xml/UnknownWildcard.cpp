/*
 * Keeps an element as its namespace and prefix alone, or whole in a document of its own.
 */
#include "xml/UnknownWildcard.h"

#include "xml/Writer.h"

namespace xml {

UnknownWildcard_t::UnknownWildcard_t(DomElement_t element) : namespaceUri_(element.GetNamespaceURI())
{
    SetPrefix(element.GetPrefix());
}

KeptWildcard_t::KeptWildcard_t(DomElement_t element) : UnknownWildcard_t(element)
{
    content_.ReplaceDocumentElement(element);
}

void KeptWildcard_t::WriteDocument(OStream_t& stream) const
{
    Writer_t{}.Write(stream, content_);
}

void KeptWildcard_t::Write(DomElement_t parent, SchemaLocations_t&) const
{
    // A copy goes out, so the kept element can be written again.
    parent.AppendCopy(content_.GetDocumentElement());
}

} // namespace xml
