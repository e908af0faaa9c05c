/*
 * Each function adds one schema and its root types to the caller's registry.
 */
#pragma once

#include "xml/FactoryRegistry.h"

namespace err {

void AddApplicationErrorsSchema(xml::FactoryRegistry_t& registry);
void AddBinaryFileSchema(xml::FactoryRegistry_t& registry);
void AddDispatchResponseSchema(xml::FactoryRegistry_t& registry);

} // namespace err
