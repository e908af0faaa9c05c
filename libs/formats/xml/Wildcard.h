#pragma once

#include "glo/Assert.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <string>
#include <string_view>
#include <utility>

namespace xml {

class DomElement_t;
class IStream_t;
class OStream_t;
class SchemaLocations_t;

/// An element that knows its own name, and so can be the root of a document or stand at an extension point
/// (xsd:any). Element classes derive from it through Root_t.
class Wildcard_t : public glo::ThreadSafeRefCounter_t {
public:
    /// The local name.
    virtual std::wstring_view ElementName() const = 0;
    /// Empty for an element without a namespace.
    virtual std::wstring_view NamespaceURI() const = 0;

    /// The prefix of the element and all its descendants; empty for the default namespace.
    const std::wstring& GetPrefix() const { return prefix_; }
    void SetPrefix(std::wstring_view prefix) { prefix_ = prefix; }
    /// What the written document's "xsi:schemaLocation" lists for this namespace. An element that was read has none.
    const std::wstring& GetSchemaLocation() const { return schemaLocation_; }
    void SetSchemaLocation(std::wstring_view location) { schemaLocation_ = location; }

    /// Writes a whole document with this element as its root. Nothing is validated. Raises Exception_t.
    virtual void WriteDocument(OStream_t& stream) const;
    /// Appends this element to a document that is being written.
    virtual void Write(DomElement_t parent, SchemaLocations_t& locations) const;

protected:
    virtual void WriteContent(DomElement_t element, SchemaLocations_t& locations) const = 0;

private:
    std::wstring prefix_;
    std::wstring schemaLocation_;
};

/// A shared root or extension element.
class WildcardPtr_t : public glo::SmartPtr_t<Wildcard_t> {
public:
    using SmartPtr_t::Get;
    using SmartPtr_t::SmartPtr_t;

    /// Holds the root of the stream instead. After an Exception_t the pointer is as it was.
    void Read(const IStream_t& stream);

    /// The element, when one is held and it is a T; else null.
    template <class T>
    T* Find() const
    {
        return dynamic_cast<T*>(Get());
    }

    template <class T>
    bool Is() const
    {
        return Find<T>() != nullptr;
    }

    /// Asserts Is<T>().
    template <class T>
    T& Get() const
    {
        glo::Assert(Is<T>());
        return *Find<T>();
    }

    /// A copy of the element, when it is a T.
    template <class T>
    glo::Optional_t<T> Copy() const
    {
        if (!Is<T>())
            return {};
        return Get<T>();
    }
};

template <class T>
WildcardPtr_t MakeWildcard(T element)
{
    return WildcardPtr_t{new T(std::move(element))};
}

} // namespace xml
