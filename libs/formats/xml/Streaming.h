#pragma once

#include <span>
#include <string_view>

namespace xml {

class IStream_t;

/// An attribute as a streaming read reports it. The views last until the call that carries them returns.
struct StreamedAttribute_t {
    std::u16string_view namespaceUri; ///< Empty for an attribute without a namespace.
    std::u16string_view localName;
    std::u16string_view value; ///< Normalised as XML normalises attribute values.
};

/// What a streaming read reports, in document order. Whatever a call raises ends the read and reaches its caller.
class ContentHandlerIntf_t {
public:
    virtual ~ContentHandlerIntf_t() = default;

    /// `namespaceUri` is empty for an element without a namespace.
    virtual void StartElement(std::u16string_view namespaceUri, std::u16string_view localName,
                              std::span<const StreamedAttribute_t> attributes) = 0;
    /// Ends the element started last; an empty element gets one as well.
    virtual void EndElement() = 0;
    /// Character data, CDATA sections and references as their text, in pieces of any size.
    virtual void Characters(std::u16string_view text) = 0;
};

/// Reads a document without holding it, for files too large to build as a DOM. Nothing is validated, but the
/// document is held to the limits of Reader_t: nothing but the stream is read, and expansions and nesting are
/// bounded. A bad document raises ParseException_t as Reader_t does, possibly after some calls of the handler.
void ReadStreaming(const IStream_t& stream, ContentHandlerIntf_t& handler);

} // namespace xml
