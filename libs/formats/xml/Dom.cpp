#include "xml/Dom.h"

#include "glo/Assert.h"
#include "xml/Exception.h"
#include "xml/impl/Xerces.h"

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <utility>

namespace xml {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::XMLUni;

constexpr std::pair<const char16_t*, glo::CodePage_t> EncodingCodePages[] = {
    {u"US-ASCII", 20127},  {u"USASCII", 20127},    {u"ASCII", 20127},       {u"US_ASCII", 20127},
    {u"UTF8", 65001},      {u"UTF-8", 65001},      {u"ISO8859-1", 1252},    {u"ISO-8859-1", 1252},
    {u"ISO_8859-1", 1252}, {u"IBM-819", 1252},     {u"IBM819", 1252},       {u"LATIN1", 1252},
    {u"LATIN-1", 1252},    {u"LATIN_1", 1252},     {u"CP819", 1252},        {u"CSISOLATIN1", 1252},
    {u"ISO-IR-100", 1252}, {u"L1", 1252},          {u"WINDOWS-1252", 1252}, {u"UTF-16 (LE)", 1200},
    {u"UTF-16LE", 1200},   {u"IBM1200", 1200},     {u"IBM-1200", 1200},     {u"UTF-16 (BE)", 1201},
    {u"UTF-16BE", 1201},   {u"UCS-4 (LE)", 12000}, {u"UCS-4LE", 12000},     {u"UCS-4 (BE)", 12001},
    {u"UCS-4BE", 12001},
};

const XMLCh* NullIfEmpty(const std::u16string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

std::u16string Qualify(std::u16string_view prefix, std::wstring_view localName)
{
    return prefix.empty() ? ToXerces(localName) : std::u16string{prefix} + u':' + ToXerces(localName);
}

DomElement_t AppendElement(DOMElement& parent, const XMLCh* namespaceUri, const std::u16string& name)
{
    return Guarded([&] {
        DOMElement* child = parent.getOwnerDocument()->createElementNS(namespaceUri, name.c_str());
        parent.appendChild(child);
        return Native_t::Wrap(child);
    });
}

void SetOnce(DOMElement& element, const XMLCh* namespaceUri, const std::u16string& name, const std::u16string& value)
{
    if (const auto* present = element.getAttributeNode(name.c_str()))
        glo::Assert(View(present->getValue()) == value);
    else
        Guarded([&] { element.setAttributeNS(namespaceUri, name.c_str(), value.c_str()); });
}

void SetInInstanceNamespace(DOMElement& element, std::wstring_view localName, const std::u16string& value)
{
    SetOnce(*element.getOwnerDocument()->getDocumentElement(), XMLUni::fgXMLNSURIName, u"xmlns:xsi", SchemaInstanceUri);
    SetOnce(element, SchemaInstanceUri, Qualify(u"xsi", localName), value);
}

// A value's text is every text and CDATA piece inside its element, whatever comments or processing instructions
// lie between them: a schema-valid value with a comment before its text reads as that text, rather than failing,
// and one with a comment inside it reads whole, as validation saw it, not cut off at the comment. An element inside a
// value, which only a tree read without its schema can hold, is passed over in the same way rather than refused: the
// value keeps the text around it, and a damaged file still gives the rest of what it holds.
void ForEachTextPiece(const DOMElement& element, auto&& take)
{
    for (const DOMNode* node = element.getFirstChild(); node; node = node->getNextSibling()) {
        if (node->getNodeType() == DOMNode::TEXT_NODE || node->getNodeType() == DOMNode::CDATA_SECTION_NODE)
            take(FromXerces(node->getNodeValue()));
    }
}

/// Values such as "xsi:type" use prefixes that the serializer cannot see, so a detached copy needs them all.
void CopyDeclarationsInScope(const DOMElement& source, DOMElement& copy)
{
    for (const DOMNode* outer = source.getParentNode(); outer && outer->getAttributes();
         outer = outer->getParentNode()) {
        const auto& attributes = *outer->getAttributes();
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            const DOMNode& attribute = *attributes.item(i);
            if (View(attribute.getNamespaceURI()) == XMLUni::fgXMLNSURIName &&
                !copy.hasAttribute(attribute.getNodeName()))
                copy.setAttributeNS(XMLUni::fgXMLNSURIName, attribute.getNodeName(), attribute.getNodeValue());
        }
    }
}

} // namespace

xercesc::DOMDocument& Native_t::Of(const DomDocument_t& document)
{
    glo::Assert(document.native_ != nullptr);
    return *static_cast<xercesc::DOMDocument*>(document.native_.get());
}

DomDocument_t Native_t::Adopt(xercesc::DOMDocument* document)
{
    DomDocument_t owner;
    owner.native_.reset(document);
    return owner;
}

DomElement_t::DomElement_t(void* native) : native_(native)
{
    glo::Assert(native != nullptr);
}

std::wstring DomElement_t::GetName() const
{
    return FromXerces(Native_t::Of(*this).getNodeName());
}

std::wstring DomElement_t::GetLocalName() const
{
    return FromXerces(Native_t::Of(*this).getLocalName());
}

std::wstring DomElement_t::GetNamespaceURI() const
{
    return FromXerces(Native_t::Of(*this).getNamespaceURI());
}

std::wstring DomElement_t::GetPrefix() const
{
    return FromXerces(Native_t::Of(*this).getPrefix());
}

std::vector<DomElement_t> DomElement_t::GetChildren() const
{
    std::vector<DomElement_t> children;
    for (auto* child = Native_t::Of(*this).getFirstElementChild(); child; child = child->getNextElementSibling())
        children.push_back(Native_t::Wrap(child));
    return children;
}

// A value is all of its text, not only its first text node: a comment or a CDATA section splits the text into several
// nodes, and the schema validates the value that they make together, so the first alone would cut a note short
// where a comment or a CDATA section stands in it.
std::wstring DomElement_t::GetText() const
{
    std::wstring text;
    ForEachTextPiece(Native_t::Of(*this), [&](std::wstring piece) {
        if (text.empty())
            text = std::move(piece);
        else
            text += piece;
    });
    return text;
}

DomElement_t DomElement_t::AppendChild(std::wstring_view localName) const
{
    DOMElement& self = Native_t::Of(*this);
    return AppendElement(self, self.getNamespaceURI(), Qualify(View(self.getPrefix()), localName));
}

DomElement_t DomElement_t::AppendChild(std::wstring_view namespaceUri, std::wstring_view prefix,
                                       std::wstring_view localName) const
{
    return AppendElement(Native_t::Of(*this), NullIfEmpty(ToXerces(namespaceUri)),
                         Qualify(ToXerces(prefix), localName));
}

void DomElement_t::AppendCopy(DomElement_t source) const
{
    DOMElement& self = Native_t::Of(*this);
    Guarded([&] { self.appendChild(self.getOwnerDocument()->importNode(&Native_t::Of(source), true)); });
}

void DomElement_t::AppendText(std::wstring_view text) const
{
    DOMElement& self = Native_t::Of(*this);
    Guarded([&] { self.appendChild(self.getOwnerDocument()->createTextNode(ToXerces(text).c_str())); });
}

void DomElement_t::SetAttribute(std::wstring_view name, std::wstring_view value) const
{
    // A namespace declaration belongs to the namespace of declarations; the DOM refuses it in none.
    // The DOM keeps an element's attributes sorted by name, and so they are written, not in the order of the
    // element's members: XML gives that order no meaning, and no reader of these files depends on it.
    const bool declaration = name == L"xmlns" || name.starts_with(L"xmlns:");
    SetOnce(Native_t::Of(*this), declaration ? XMLUni::fgXMLNSURIName : nullptr, ToXerces(name), ToXerces(value));
}

void DomElement_t::SetInstanceAttribute(std::wstring_view localName, std::wstring_view value) const
{
    SetInInstanceNamespace(Native_t::Of(*this), localName, ToXerces(value));
}

// The value is a QName, so it takes the element's prefix: under a prefixed root with no default namespace a bare
// name would stand for a type of no namespace, and the schema would refuse the written file.
void DomElement_t::SetTypeName(std::wstring_view localName) const
{
    DOMElement& self = Native_t::Of(*this);
    SetInInstanceNamespace(self, L"type", Qualify(View(self.getPrefix()), localName));
}

glo::Optional_t<std::wstring> DomElement_t::GetTypeName() const
{
    const DOMElement& self = Native_t::Of(*this);
    // Found by its namespace, not by the text "xsi:type": a document may bind the instance namespace to any prefix,
    // and the validating parser takes it so, so reading only "xsi" would refuse files that the schema accepts.
    const auto* attribute = self.getAttributeNodeNS(SchemaInstanceUri, u"type");
    if (!attribute)
        return {};

    // The value is a QName: the schema collapses its blanks, and its prefix stands for a namespace, so a name
    // with a blank around it, or with any prefix bound to the element's own namespace, is the same type. Only a
    // prefix of another namespace makes it a different one.
    // A blank inside the name is kept: it makes no QName, so no type of ours.
    std::u16string name{View(attribute->getValue())};
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!name.empty() && isBlank(name.back()))
        name.pop_back();
    name.erase(0, std::find_if_not(name.begin(), name.end(), isBlank) - name.begin());
    const auto colon = name.find(u':');
    const bool qualified = colon != std::u16string::npos;
    const std::u16string prefix = qualified ? name.substr(0, colon) : u"";
    if (prefix != View(self.getPrefix()) &&
        View(self.lookupNamespaceURI(NullIfEmpty(prefix))) != View(self.getNamespaceURI()))
        throw ParseException_t{L"Error: type '" + FromXerces(name.c_str()) + L"' is foreign to element '" + GetName() +
                               L"'"};
    return FromXerces(name.c_str() + (qualified ? colon + 1 : 0));
}

DomDocument_t::DomDocument_t(std::wstring_view namespaceUri, std::wstring_view prefix, std::wstring_view localName)
    : native_(Guarded([&] {
          return GetDomImplementation().createDocument(NullIfEmpty(ToXerces(namespaceUri)),
                                                       Qualify(ToXerces(prefix), localName).c_str(), nullptr);
      }))
{
    if (!native_)
        throw ParseException_t{};
}

void DomDocument_t::Release_t::operator()(void* native) const
{
    static_cast<xercesc::DOMDocument*>(native)->release();
}

DomElement_t DomDocument_t::GetDocumentElement() const
{
    return Native_t::Wrap(Native_t::Of(*this).getDocumentElement());
}

void DomDocument_t::ReplaceDocumentElement(DomElement_t source)
{
    if (!native_)
        *this = DomDocument_t{source.GetNamespaceURI(), source.GetPrefix(), source.GetLocalName()};
    Guarded([&] {
        auto& document = Native_t::Of(*this);
        auto* copy = static_cast<DOMElement*>(document.importNode(&Native_t::Of(source), true));
        CopyDeclarationsInScope(Native_t::Of(source), *copy);
        document.replaceChild(copy, document.getDocumentElement())->release();
    });
}

// Encoding names are matched without regard to case, as XML defines them: a file that declares "utf-8", as most do,
// is read as UTF-8 and its links with it.
glo::Optional_t<glo::CodePage_t> DomDocument_t::GetEncodingCodePage() const
{
    const XMLCh* declared = Native_t::Of(*this).getXmlEncoding();
    for (const auto& [name, codePage] : EncodingCodePages) {
        if (declared && xercesc::XMLString::compareIStringASCII(declared, name) == 0)
            return codePage;
    }
    return {};
}

glo::Optional_t<DomElement_t> FindChildElement(DomElement_t parent, std::wstring_view localName)
{
    const auto found = FindChildElements(parent, localName);
    if (found.empty())
        return {};
    return found.front();
}

std::vector<DomElement_t> FindChildElements(DomElement_t parent, std::wstring_view localName)
{
    const std::u16string name = ToXerces(localName);
    const XMLCh* namespaceUri = Native_t::Of(parent).getNamespaceURI();
    auto children = parent.GetChildren();
    std::erase_if(children, [&](DomElement_t child) {
        const DOMElement& native = Native_t::Of(child);
        return View(native.getLocalName()) != name ||
               !xercesc::XMLString::equals(native.getNamespaceURI(), namespaceUri);
    });
    return children;
}

glo::Optional_t<std::wstring> FindAttribute(DomElement_t element, std::wstring_view name)
{
    const auto* attribute = Native_t::Of(element).getAttributeNode(ToXerces(name).c_str());
    if (!attribute || !attribute->getSpecified())
        return {};
    return FromXerces(attribute->getValue());
}

std::vector<std::wstring> ReadTextPieces(DomElement_t element)
{
    std::vector<std::wstring> pieces;
    ForEachTextPiece(Native_t::Of(element), [&](std::wstring piece) { pieces.push_back(std::move(piece)); });
    return pieces;
}

void WriteTextPieces(const std::vector<std::wstring>& pieces, DomElement_t element)
{
    for (const auto& piece : pieces)
        element.AppendText(piece);
}

} // namespace xml
