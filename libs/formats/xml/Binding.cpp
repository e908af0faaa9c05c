#include "xml/Binding.h"

#include "xml/Exception.h"

namespace xml {

std::wstring WidenName(std::string_view name)
{
    return {name.begin(), name.end()};
}

MemberReader_t::MemberReader_t(DomElement_t element, const IStream_t& stream)
    : element_(element), stream_(stream), children_(element)
{
}

void MemberReader_t::Text(Vector_t<std::wstring>& pieces)
{
    pieces = ReadTextPieces(element_);
}

void MemberReader_t::Any(std::vector<WildcardPtr_t>& wildcards)
{
    for (const DomElement_t child : children_.TakeRest())
        wildcards.push_back(stream_.CreateWildcard(child));
}

void MemberReader_t::Foreign(std::vector<WildcardPtr_t>& wildcards)
{
    for (const DomElement_t child : children_.TakeForeign())
        wildcards.push_back(stream_.CreateWildcard(child));
}

void MemberReader_t::Type(std::wstring_view, bool& present)
{
    // Only whether the element names its type is kept, and it is written back as the class's own name: the schema
    // lets no other type stand here, so another name can only come from a file that was read unchecked, and writing
    // it again would make ours fail the schema too.
    present = element_.GetTypeName().IsPresent();
}

void MemberReader_t::ThrowMissing(DomElement_t element, std::string_view what)
{
    throw ParseException_t{L"Error: element '" + element.GetName() + L"' lacks " + WidenName(what)};
}

void MemberWriter_t::Text(const Vector_t<std::wstring>& pieces)
{
    WriteTextPieces(pieces, element_);
}

void MemberWriter_t::Any(const std::vector<WildcardPtr_t>& wildcards)
{
    for (const WildcardPtr_t& wildcard : wildcards)
        wildcard->Write(element_, locations_);
}

void MemberWriter_t::Type(std::wstring_view name, bool present)
{
    if (present)
        element_.SetTypeName(name);
}

} // namespace xml
