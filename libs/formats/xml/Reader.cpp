#include "xml/Reader.h"

#include "xml/IStream.h"
#include "xml/Platform.h"
#include "xml/Streaming.h"
#include "xml/impl/GrammarPools.h"
#include "xml/impl/LSParser.h"

namespace xml {

Reader_t::Reader_t(const IStream_t& stream) : Reader_t(stream, stream.GetRegistry().GetSchemas()) {}

Reader_t::Reader_t(const IStream_t& stream, const SchemaList_t& schemas)
{
    EnsurePlatform();
    document_ = Guarded([&] {
        LSParser_t parser{schemas.empty() ? nullptr : &GetGrammarPool(schemas)};
        // Without schemas nothing is validated, not even against a document's own DOCTYPE: validating whenever a
        // grammar is found would refuse a file whose internal subset declares only an entity or two, for every
        // element that it leaves undeclared ("no declaration found for element 'gpx'"), and such files read today.
        if (!schemas.empty())
            parser.EnableSchemaValidation(schemas);
        return parser.Parse(stream);
    });
}

void ReadStreaming(const IStream_t& stream, ContentHandlerIntf_t& handler)
{
    EnsurePlatform();
    Guarded([&] { LSParser_t{nullptr}.Parse(stream, handler); });
}

std::wstring ReadRootNamespace(const IStream_t& stream)
{
    EnsurePlatform();
    return Guarded([&] { return LSParser_t{nullptr}.ParseRootNamespace(stream); });
}

} // namespace xml
