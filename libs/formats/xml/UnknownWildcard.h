#pragma once

#include "xml/Dom.h"
#include "xml/Wildcard.h"

#include <string>
#include <string_view>

namespace xml {

/// What an element becomes when no factory knows it. It has no name and writes nothing.
class UnknownWildcard_t : public Wildcard_t {
public:
    explicit UnknownWildcard_t(DomElement_t element);

    std::wstring_view ElementName() const override { return {}; }
    std::wstring_view NamespaceURI() const override { return namespaceUri_; }
    void WriteDocument(OStream_t&) const override {}
    void Write(DomElement_t, SchemaLocations_t&) const override {}

private:
    void WriteContent(DomElement_t, SchemaLocations_t&) const override {}

    std::wstring namespaceUri_;
};

/// An unknown element that writes itself back as it was read; see IStream_t::KeepUnknownElements.
class KeptWildcard_t : public UnknownWildcard_t {
public:
    explicit KeptWildcard_t(DomElement_t element);

    void WriteDocument(OStream_t& stream) const override;
    void Write(DomElement_t parent, SchemaLocations_t& locations) const override;

private:
    DomDocument_t content_;
};

} // namespace xml
