#pragma once

// The seam between this library's types and those of Xerces: texts, node handles and exceptions.

#include "xml/Dom.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <memory>
#include <source_location>
#include <string>
#include <string_view>

namespace xml {

inline constexpr char16_t SchemaInstanceUri[] = u"http://www.w3.org/2001/XMLSchema-instance";

/// Xerces gives a null pointer for "no text"; that is the empty view.
inline std::u16string_view View(const XMLCh* text)
{
    return text ? std::u16string_view{text} : std::u16string_view{};
}

std::wstring FromXerces(const XMLCh* text);

/// Leaves out the characters that XML 1.0 forbids, so that whatever is written can be read again.
std::u16string ToXerces(std::wstring_view text);

/// Opens the handles, whose headers name no Xerces type.
struct Native_t {
    static xercesc::DOMElement& Of(DomElement_t element) { return *static_cast<xercesc::DOMElement*>(element.native_); }
    static xercesc::DOMDocument& Of(const DomDocument_t& document);
    static DomElement_t Wrap(xercesc::DOMElement* element) { return DomElement_t{element}; }
    static DomDocument_t Adopt(xercesc::DOMDocument* document);
};

/// Owns an object that Xerces wants released, not deleted.
struct Releaser_t {
    void operator()(auto* object) const { object->release(); }
};
template <class T>
using Released_t = std::unique_ptr<T, Releaser_t>;

xercesc::DOMImplementation& GetDomImplementation();

// The converters take no document name: no call in this layer has one to give, and the name of a file that fails to
// parse reaches the caller in the text of `ParseException_t` and `DomLSException_t`. `Guarded` is the one place
// that converts, for the value classes' reading constructors as for everything else.
[[noreturn]] void ThrowDomException(const xercesc::DOMException& error, std::source_location where);
[[noreturn]] void ThrowDomLSException(const xercesc::DOMLSException& error, const std::wstring& handlerText);
[[noreturn]] void ThrowXmlException(const xercesc::XMLException& error, std::source_location where);
[[noreturn]] void ThrowSaxException(const xercesc::SAXException& error, std::source_location where);

/// Runs calls into Xerces and turns its exceptions into ours.
decltype(auto) Guarded(auto&& calls, std::source_location where = std::source_location::current())
{
    try {
        return calls();
    } catch (const xercesc::DOMException& error) {
        ThrowDomException(error, where);
    } catch (const xercesc::XMLException& error) {
        ThrowXmlException(error, where);
    } catch (const xercesc::SAXException& error) {
        ThrowSaxException(error, where);
    }
}

} // namespace xml
