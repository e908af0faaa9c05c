#pragma once

#include "glo/Exception.h"

#include <source_location>
#include <string_view>

namespace xml {

/// Any failure to read or write XML. No exception of the parser library leaves this layer.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// The input is not well-formed, breaks its schema, or holds something that its element classes cannot take.
GLO_EXCEPTION(ParseException_t, Exception_t);

/// A schema could not be loaded.
GLO_EXCEPTION(SaxException_t, Exception_t);

/// The DOM refused an operation, such as an element name that is no XML name.
class DomException_t : public Exception_t {
public:
    DomException_t(int code, std::wstring_view message, std::source_location where = std::source_location::current())
        : Exception_t(message, where), code_(code)
    {
    }

    /// The exception code of the W3C DOM standard.
    int GetCode() const { return code_; }

private:
    int code_;
};

/// The parser gave up without reporting a position.
class DomLSException_t : public DomException_t {
public:
    using DomException_t::DomException_t;
};

} // namespace xml
