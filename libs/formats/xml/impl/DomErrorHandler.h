#pragma once

#include <xercesc/dom/DOMErrorHandler.hpp>

#include <cstdint>
#include <string>

namespace xml {

/// Stops the parser or serializer at its first error and remembers it. Warnings pass.
class DomErrorHandler_t : public xercesc::DOMErrorHandler {
public:
    bool handleError(const xercesc::DOMError& error) override;

    bool HasFailed() const { return !text_.empty(); }
    const std::wstring& GetText() const { return text_; }

private:
    std::wstring text_;
};

/// The part of an error message that says where; empty without a document name.
std::wstring DescribePosition(const XMLCh* document, std::uint64_t line, std::uint64_t column);

} // namespace xml
