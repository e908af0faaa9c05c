#pragma once

#include "xml/FactoryRegistry.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kwx {

inline constexpr std::string_view OpeningFailed = "Exception opening KWX document";

/// One registry for the schemas of several.
xml::FactoryRegistry_t MergeRegistries(std::initializer_list<xml::FactoryRegistry_t> registries);

/// False when `read` raises xml::Exception_t, which goes to the debug log under the heading; its message, which
/// names what was wrong and where, then goes to `reason` when one is given.
bool TryReading(std::string_view heading, const std::function<void()>& read, std::wstring* reason = nullptr);

} // namespace kwx
