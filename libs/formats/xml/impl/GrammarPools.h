#pragma once

#include "xml/FactoryRegistry.h"

#include <xercesc/framework/XMLGrammarPool.hpp>

namespace xml {

/// The compiled form of a set of schemas. It is built on first use and locked, so that all threads can share it.
xercesc::XMLGrammarPool& GetGrammarPool(const SchemaList_t& schemas);

} // namespace xml
