#pragma once

// What the header of an element class needs.
//
// An element class is a plain struct: public members in schema order, and a function that names them.
//
//     struct Week_t {
//         glo::Optional_t<std::wstring> notes;
//         glo::Date_t startDay;
//
//         void Members(auto& bind) {
//             bind.Child("Notes", notes);
//             bind.Attribute("StartDay", startDay);
//         }
//     };
//
// `bind` is a reader or a writer (xml/Binding.h) and offers:
//
//     Child(name, member)      a child element in the namespace of this one
//     Attribute(name, member)  an attribute without a namespace
//     Text(member)             the element's own text: one value, or a Vector_t<std::wstring> of its pieces
//     Any(wildcards)           the child elements that no earlier Child took (xsd:any)
//     Foreign(wildcards)       the child elements of other namespaces, wherever they stand; written in this place
//     Type(name, present)      an optional "xsi:type" on an element whose type is not in doubt
//
// The type of a member says how often it occurs: T once, glo::Optional_t<T> at most once, Vector_t<T> any number
// of times. T is an element class, a Holder_t, a SchemaBuiltIn_t, or a plain value with a ConverterOf_t.
//
// Elements are values and keep no pointer into the DOM. Copies are deep, except that they share the wildcards:
// roots and extension elements are reference-counted objects held through WildcardPtr_t, and a copied handle
// refers to the same object, so that an extension lives as long as any element that holds it. Extensions_t::Find
// gives them out const; a caller that wants a copy with another extension puts a new one (MakeWildcard) in its
// place rather than changing the shared one.

#include "glo/Host.h"
#include "glo/Optional.h"
#include "xml/SchemaBuiltIn.h"
#include "xml/Wildcard.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

/// The children of one name, in document order.
template <class T>
using Vector_t = std::vector<T>;

/// The namespace of the roots of a schema that has none.
inline constexpr std::wstring_view NoNamespace;

/// The base of an element class T that can be a document's root or an extension. T adds its members and
/// `static constexpr std::wstring_view RootName`.
///
/// One source file of the schema includes xml/Binding.h and says `template class xml::Root_t<T, Namespace>;`.
/// The reading and writing of everything below T is compiled there and nowhere else.
template <class T, const std::wstring_view& Namespace>
class Root_t : public Wildcard_t {
public:
    static std::wstring_view GetSchemaNamespace() { return Namespace; }
    /// The WildcardFactory_t of T. Raises ParseException_t when a required member is missing.
    static WildcardPtr_t Create(DomElement_t element, const IStream_t& stream);

    std::wstring_view ElementName() const override { return T::RootName; }
    std::wstring_view NamespaceURI() const override { return Namespace; }

private:
    void WriteContent(DomElement_t element, SchemaLocations_t& locations) const override;
};

/// The content of an extension point: elements of other schemas.
struct Extensions_t {
    std::vector<WildcardPtr_t> elements;

    /// The first extension that is a T, or null.
    template <class T>
    const T* Find() const
    {
        for (const WildcardPtr_t& element : elements) {
            if (const T* found = element.Find<T>())
                return found;
        }
        return nullptr;
    }

    void Members(auto& bind) { bind.Any(elements); }
};

} // namespace xml
