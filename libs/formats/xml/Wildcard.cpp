#include "xml/Wildcard.h"

#include "xml/Dom.h"
#include "xml/IStream.h"
#include "xml/Writer.h"

namespace xml {

void Wildcard_t::WriteDocument(OStream_t& stream) const
{
    const DomDocument_t document{NamespaceURI(), prefix_, ElementName()};
    SchemaLocations_t locations;
    locations.Add(NamespaceURI(), schemaLocation_);
    WriteContent(document.GetDocumentElement(), locations);
    locations.WriteTo(document.GetDocumentElement());
    Writer_t{}.Write(stream, document);
}

// The locations are handed down the writing of the document, not hung on its root as user data: so an element can
// be appended to any document, and none is lost where a document was made without that record.
void Wildcard_t::Write(DomElement_t parent, SchemaLocations_t& locations) const
{
    locations.Add(NamespaceURI(), schemaLocation_);
    WriteContent(parent.AppendChild(NamespaceURI(), prefix_, ElementName()), locations);
}

void WildcardPtr_t::Read(const IStream_t& stream)
{
    glo::Optional_t<glo::CodePage_t> codePage;
    *this = stream.ReadRoot(codePage);
}

} // namespace xml
