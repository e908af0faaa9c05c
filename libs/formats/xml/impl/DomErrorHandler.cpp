/*
 * Turns an error that Xerces reports into text, with its position and message where it has them.
 */
#include "xml/impl/DomErrorHandler.h"

#include "xml/impl/Xerces.h"

namespace xml {

bool DomErrorHandler_t::handleError(const xercesc::DOMError& error)
{
    if (error.getSeverity() == xercesc::DOMError::DOM_SEVERITY_WARNING)
        return true;

    // Either prefix makes the text non-empty, so HasFailed holds even for an error without
    // position or message.
    text_ = error.getSeverity() == xercesc::DOMError::DOM_SEVERITY_FATAL_ERROR ? L"Fatal Error: " : L"Error: ";
    if (const auto* at = error.getLocation())
        text_ += DescribePosition(at->getURI(), at->getLineNumber(), at->getColumnNumber());
    if (!View(error.getMessage()).empty())
        text_ += L"\nMessage: " + FromXerces(error.getMessage());
    return false;
}

std::wstring DescribePosition(const XMLCh* document, std::uint64_t line, std::uint64_t column)
{
    // The empty result lets a caller append it without a check, as handleError does.
    if (View(document).empty())
        return {};
    return L"\nFile Path: " + FromXerces(document) + L", line: " + std::to_wstring(line) + L", char: " +
           std::to_wstring(column);
}

} // namespace xml
