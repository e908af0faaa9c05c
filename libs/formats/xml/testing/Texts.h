#pragma once

#include "xml/FactoryRegistry.h"
#include "xml/Wildcard.h"

#include <string>
#include <string_view>

/// Reading, writing and comparing documents that a test holds as UTF-8 text.
namespace xml::testing {

WildcardPtr_t Read(std::string text, const FactoryRegistry_t& registry);

std::string Write(const Wildcard_t& root);

/// The message of the ParseException_t that reading raises; empty when the text reads.
std::string ParseErrorOf(std::string text, const FactoryRegistry_t& registry);

/// A document's content, an element a line. Prefixes, indentation, schema locations and the order of attributes
/// make no difference to it.
std::string Outline(std::string text);

/// The text with the first `from` replaced. Asserts that there is one.
std::string Replaced(std::string text, std::string_view from, std::string_view to);

} // namespace xml::testing
