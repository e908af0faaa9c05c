/*
 * Describes files embedded in XML as base64, with optional names and descriptions. BinaryFile_t is
 * a root element of its own, so it can be placed as a wildcard inside another document, as an
 * error entry does within its Extra text.
 */
#pragma once

#include "glo/Host.h"
#include "xml/Element.h"
#include "xml/SchemaBuiltIn.h"

/// Files that travel inside an XML document.
namespace bf1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"BinaryFile/v1";

using Binary_t = xml::SchemaBuiltIn_t<xml::base64BinaryConverter_t>;
using xml::Extensions_t;

struct File_t {
    // The only child that is not optional: a file may lack a name but not its content.
    Binary_t binary;
    glo::Optional_t<std::wstring> fileName;
    glo::Optional_t<std::wstring> description;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Binary", binary);
        bind.Child("FileName", fileName);
        bind.Child("Description", description);
        bind.Child("Extensions", extensions);
    }
};

struct BinaryFile_t : xml::Root_t<BinaryFile_t, Namespace> {
    static constexpr std::wstring_view RootName = L"BinaryFile";

    xml::Vector_t<File_t> files;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("File", files);
        bind.Child("Extensions", extensions);
    }
};

} // namespace bf1
