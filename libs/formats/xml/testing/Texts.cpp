/*
 * Turns documents held as UTF-8 strings into objects, text, error messages or outlines that tests
 * can compare. Reading moves the string into a stream, and the outline walks the DOM recursively
 * from the document element.
 */
#include "xml/testing/Texts.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "xml/Reader.h"
#include "xml/impl/Xerces.h"

#include <set>
#include <utility>

namespace xml::testing {
namespace {

// Namespace declarations and schema locations have a namespace of their own and so are left out.
// The set sorts the rest, which makes the order in the document irrelevant.
std::set<std::wstring> PlainAttributes(DomElement_t element)
{
    std::set<std::wstring> found;
    const auto& attributes = *Native_t::Of(element).getAttributes();
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
        const auto& attribute = *attributes.item(i);
        if (View(attribute.getNamespaceURI()).empty())
            found.insert(FromXerces(attribute.getNodeName()) + L"=" + FromXerces(attribute.getNodeValue()));
    }
    return found;
}

void AppendOutline(DomElement_t element, const std::wstring& indent, std::wstring& outline)
{
    outline +=
        indent + element.GetLocalName() + L" {" + element.GetNamespaceURI() + L"} " + element.GetTypeName().GetOr({});
    for (const auto& attribute : PlainAttributes(element))
        outline += L" " + attribute;
    // Text is written for an element without children alone, so the white space between child
    // elements does not show.
    const auto children = element.GetChildren();
    outline += children.empty() ? L" '" + element.GetText() + L"'\n" : L"\n";
    for (const DomElement_t child : children)
        AppendOutline(child, indent + L" ", outline);
}

} // namespace

WildcardPtr_t Read(std::string text, const FactoryRegistry_t& registry)
{
    WildcardPtr_t root;
    root.Read(IStringStream_t{std::move(text), registry});
    return root;
}

std::string Write(const Wildcard_t& root)
{
    OStringStream_t stream;
    root.WriteDocument(stream);
    return stream.GetText();
}

std::string ParseErrorOf(std::string text, const FactoryRegistry_t& registry)
{
    try {
        // Other exceptions than ParseException_t pass through to the test.
        Read(std::move(text), registry);
        return {};
    } catch (const ParseException_t& error) {
        return glo::ToUtf8(error.GetMessage());
    }
}

std::string Outline(std::string text)
{
    std::wstring outline;
    // The temporary reader lives until the end of this statement, so the walk finishes before its
    // document goes.
    AppendOutline(Reader_t{IStringStream_t{std::move(text)}}.GetDocumentElement(), {}, outline);
    return glo::ToUtf8(outline);
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    const auto at = text.find(from);
    glo::Assert(at != std::string::npos);
    return text.replace(at, from.size(), to);
}

} // namespace xml::testing
