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
