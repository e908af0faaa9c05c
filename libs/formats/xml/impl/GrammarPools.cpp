#include "xml/impl/GrammarPools.h"

#include "xml/impl/LSParser.h"

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace xml {
namespace {

using PoolPtr_t = std::unique_ptr<xercesc::XMLGrammarPool>;

PoolPtr_t Compile(const SchemaList_t& schemas)
{
    PoolPtr_t pool = std::make_unique<xercesc::XMLGrammarPoolImpl>();
    for (const auto& [namespaceUri, schema] : schemas)
        LSParser_t{pool.get()}.LoadSchema(schema);
    pool->lockPool();
    return pool;
}

} // namespace

// The schemas of a kind of document are compiled once for the process, not again for each reader: compiling them takes
// longer than reading most documents, and a pool that is locked once filled may serve any number of parsing threads.
xercesc::XMLGrammarPool& GetGrammarPool(const SchemaList_t& schemas)
{
    // Never destroyed: a worker thread may still be parsing while the process ends.
    static auto& pools = *new std::map<std::string, PoolPtr_t>;
    static std::mutex mutex;

    std::string key;
    for (const auto& [namespaceUri, schema] : schemas)
        key.append(schema.path).push_back('\n');

    const std::lock_guard lock{mutex};
    PoolPtr_t& pool = pools[key];
    if (!pool)
        pool = Compile(schemas);
    return *pool;
}

} // namespace xml
