#pragma once

#include "glo/Optional.h"
#include "xml/Element.h"

#include <string_view>
#include <utility>

// The extensions that an element may have.
namespace fdb {

/// One member of the first extension of its type; absent without such an extension.
template <class Extension, class Value>
glo::Optional_t<Value> FindExtensionValue(const glo::Optional_t<xml::Extensions_t>& extensions,
                                          glo::Optional_t<Value> Extension::*member)
{
    const Extension* extension = extensions ? extensions->Find<Extension>() : nullptr;
    return extension ? extension->*member : std::nullopt;
}

/// The same for a value that two versions of an extension can hold.
template <class Newer, class Older, class Value>
glo::Optional_t<Value> FindExtensionValue(const glo::Optional_t<xml::Extensions_t>& extensions,
                                          glo::Optional_t<Value> Newer::*newer, glo::Optional_t<Value> Older::*older)
{
    const auto value = FindExtensionValue(extensions, newer);
    return value ? value : FindExtensionValue(extensions, older);
}

/// Behind those that are there already.
template <class Extension>
void AddExtension(glo::Optional_t<xml::Extensions_t>& extensions, Extension extension, std::wstring_view schemaLocation)
{
    extension.SetSchemaLocation(schemaLocation);
    if (!extensions)
        extensions.Emplace();
    extensions->elements.push_back(xml::MakeWildcard(std::move(extension)));
}

} // namespace fdb
