/*
 * Converts text both ways between wide strings and the UTF-16 of Xerces, hands out the DOM
 * implementation and turns Xerces exceptions into the library's own. The Throw functions never
 * return: Guarded, in the header, catches a DOM, XML or SAX exception and passes it to the
 * matching one. Both DOM variants build their message through DescribeCode.
 */
#include "xml/impl/Xerces.h"

#include "glo/Encoding.h"
#include "xml/Exception.h"
#include "xml/Platform.h"

#include <algorithm>
#include <array>

namespace xml {
namespace {

// Takes each wchar_t as a whole code point. Besides most control characters, the gaps are the
// surrogates 0xD800 to 0xDFFF, 0xFFFE and 0xFFFF.
bool IsForbidden(wchar_t c)
{
    const bool allowed = c == L'\t' || c == L'\n' || c == L'\r' || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return !allowed;
}

std::wstring DescribeCode(short code, const std::wstring& codeLabel, const std::wstring& messageLabel)
{
    std::wstring description = codeLabel + std::to_wstring(code);
    // Zeroed, and filled to at most one character short of its size, so the text ends in a
    // terminator.
    std::array<XMLCh, 2048> text{};
    if (xercesc::DOMImplementation::loadDOMExceptionMsg(code, text.data(), text.size() - 1))
        description += messageLabel + FromXerces(text.data());
    return description;
}

} // namespace

std::wstring FromXerces(const XMLCh* text)
{
    return glo::FromUtf16(View(text));
}

std::u16string ToXerces(std::wstring_view text)
{
    if (std::ranges::none_of(text, IsForbidden))
        return glo::ToUtf16(text);
    std::wstring allowed{text};
    std::erase_if(allowed, IsForbidden);
    return glo::ToUtf16(allowed);
}

xercesc::DOMImplementation& GetDomImplementation()
{
    // Xerces must be initialised before its registry is used.
    EnsurePlatform();
    auto* implementation = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!implementation)
        throw Exception_t{L"Dom LS API not supported"};
    return *implementation;
}

void ThrowDomException(const xercesc::DOMException& error, std::source_location where)
{
    throw DomException_t{error.code,
                         DescribeCode(error.code, L"Dom Exception code is: ", L"\nDom Exception Message is: "), where};
}

void ThrowDomLSException(const xercesc::DOMLSException& error, const std::wstring& handlerText)
{
    std::wstring message =
        DescribeCode(error.code, L"DomLSException code is: ", L"\nDomLSException Exception Message is: ");
    if (!handlerText.empty())
        message += L"DomLSException info from error handler: '" + handlerText + L"'\n";
    throw DomLSException_t{error.code, message};
}

void ThrowXmlException(const xercesc::XMLException& error, std::source_location where)
{
    Exception_t converted{error.getMessage() ? L"Exception message is: " + FromXerces(error.getMessage()) : L"", where};
    // Of the four converters only this one writes a dump, and it does so before the throw unwinds
    // the stack.
    converted.WriteMiniDump();
    throw converted;
}

void ThrowSaxException(const xercesc::SAXException& error, std::source_location where)
{
    throw SaxException_t{L"Sax Exception message is: " + FromXerces(error.getMessage()), where};
}

} // namespace xml
