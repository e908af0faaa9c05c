/*
 * Builds the bare root element of a KWX v2 document and, separately, streams a finished root to a
 * file.
 */
#include "kwx/write/Root.h"

#include "fdb/creator/Creator.h"
#include "xml/OStream.h"

namespace kwx {

ko2::KorrimoDatabase_t MakeRoot()
{
    ko2::KorrimoDatabase_t root;
    root.SetSchemaLocation(ko2::SchemaLocation);
    root.author = fdb::Creator_t::ThisApplication().ToKwx();
    return root;
}

// Writes the root as it stands, so anything the document should hold must be set before the call.
void WriteRootFile(const std::wstring& path, const ko2::KorrimoDatabase_t& root)
{
    xml::OFileStream_t stream{path};
    root.WriteDocument(stream);
}

} // namespace kwx
