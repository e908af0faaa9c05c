#pragma once

// The reading and writing that follow from the Members of an element class (see xml/Element.h).
// Only the one source file that instantiates the roots of a schema includes this.

#include "glo/Optional.h"
#include "xml/ChildElements.h"
#include "xml/Dom.h"
#include "xml/Element.h"
#include "xml/Holder.h"
#include "xml/IStream.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xml {

template <class T>
concept PlainValue = requires { typename ConverterOf_t<T>::Value_t; };

template <class T>
concept SimpleValue = PlainValue<T> || requires { typename T::Converter_t; };

template <SimpleValue T>
T FromText(std::wstring_view text)
{
    if constexpr (PlainValue<T>)
        return ConverterOf_t<T>::FromString(text);
    else
        return T::Unchecked(T::Converter_t::FromString(text));
}

template <SimpleValue T>
std::wstring ToText(const T& value)
{
    if constexpr (PlainValue<T>)
        return ConverterOf_t<T>::ToString(value);
    else
        return T::Converter_t::ToString(value.Get());
}

/// Member names are ASCII.
std::wstring WidenName(std::string_view name);

/// Fills the members of one element class from its DOM element. What no member names is ignored.
class MemberReader_t {
public:
    template <class T>
    static void Read(DomElement_t element, const IStream_t& stream, T& value)
    {
        if constexpr (SimpleValue<T>) {
            value = FromText<T>(element.GetText());
        } else {
            MemberReader_t reader{element, stream};
            value.Members(reader);
        }
    }

    template <class... Types>
    static void Read(DomElement_t element, const IStream_t& stream, Holder_t<Types...>& holder)
    {
        const glo::Optional_t<std::wstring> typeName = element.GetTypeName();
        const auto readIfNamed = [&]<class T>(T value) {
            if (*typeName != T::TypeName)
                return false;
            Read(element, stream, value);
            holder = std::move(value);
            return true;
        };
        // The type is matched by its local name under whatever prefixes the document binds; a type that the holder
        // does not know is bad input, reported like a missing element.
        if (!typeName || !(readIfNamed(Types{}) || ...))
            ThrowMissing(element, "a known xsi:type");
    }

    template <class T>
    void Child(std::string_view name, T& member)
    {
        const auto child = children_.TakeFirst(name);
        if (!child)
            ThrowMissing(element_, name);
        Read(*child, stream_, member);
    }

    template <class T>
    void Child(std::string_view name, glo::Optional_t<T>& member)
    {
        if (const auto child = children_.TakeFirst(name))
            Read(*child, stream_, member.Emplace());
    }

    template <class T>
    void Child(std::string_view name, Vector_t<T>& members)
    {
        const auto found = children_.TakeAll(name);
        members.reserve(found.size());
        for (const DomElement_t child : found)
            Read(child, stream_, members.emplace_back());
    }

    template <class T>
    void Attribute(std::string_view name, T& member)
    {
        const auto text = FindAttribute(element_, WidenName(name));
        if (!text)
            ThrowMissing(element_, name);
        member = FromText<T>(*text);
    }

    template <class T>
    void Attribute(std::string_view name, glo::Optional_t<T>& member)
    {
        if (const auto text = FindAttribute(element_, WidenName(name)))
            member = FromText<T>(*text);
    }

    template <SimpleValue T>
    void Text(T& member)
    {
        Read(element_, stream_, member);
    }

    void Text(Vector_t<std::wstring>& pieces);
    void Any(std::vector<WildcardPtr_t>& wildcards);
    void Foreign(std::vector<WildcardPtr_t>& wildcards);
    void Type(std::wstring_view name, bool& present);

private:
    MemberReader_t(DomElement_t element, const IStream_t& stream);

    /// A required member that is missing raises ParseException_t, not an assertion: it reaches us only in a
    /// document that the parser did not hold against our schema (one read without a schema, or an extension that
    /// its schema lets through laxly), which is bad input to be reported with its file, not a fault of the program.
    [[noreturn]] static void ThrowMissing(DomElement_t element, std::string_view what);

    DomElement_t element_;
    const IStream_t& stream_;
    ChildElements_t children_;
};

/// Writes the members of one element class into its DOM element.
class MemberWriter_t {
public:
    MemberWriter_t(DomElement_t element, SchemaLocations_t& locations) : element_(element), locations_(locations) {}

    template <class T>
    void Write(const T& value)
    {
        if constexpr (SimpleValue<T>)
            Text(value);
        else // Members serves reading too and so cannot be const; this class takes every member as const.
            const_cast<T&>(value).Members(*this);
    }

    template <class... Types>
    void Write(const Holder_t<Types...>& holder)
    {
        holder.Visit([this]<class T>(const T& value) -> void {
            element_.SetTypeName(T::TypeName);
            this->Write(value);
        });
    }

    template <class T>
    void Child(std::string_view name, const T& member)
    {
        MemberWriter_t{element_.AppendChild(WidenName(name)), locations_}.Write(member);
    }

    template <class T>
    void Child(std::string_view name, const glo::Optional_t<T>& member)
    {
        if (member)
            Child(name, *member);
    }

    template <class T>
    void Child(std::string_view name, const Vector_t<T>& members)
    {
        for (const T& member : members)
            Child(name, member);
    }

    template <class T>
    void Attribute(std::string_view name, const T& member)
    {
        element_.SetAttribute(WidenName(name), ToText(member));
    }

    template <class T>
    void Attribute(std::string_view name, const glo::Optional_t<T>& member)
    {
        if (member)
            Attribute(name, *member);
    }

    template <SimpleValue T>
    void Text(const T& member)
    {
        element_.AppendText(ToText(member));
    }

    void Text(const Vector_t<std::wstring>& pieces);
    void Any(const std::vector<WildcardPtr_t>& wildcards);
    void Foreign(const std::vector<WildcardPtr_t>& wildcards) { Any(wildcards); }
    void Type(std::wstring_view name, bool present);

private:
    DomElement_t element_;
    SchemaLocations_t& locations_;
};

template <class T, const std::wstring_view& Namespace>
WildcardPtr_t Root_t<T, Namespace>::Create(DomElement_t element, const IStream_t& stream)
{
    auto root = std::make_unique<T>();
    root->SetPrefix(element.GetPrefix());
    MemberReader_t::Read(element, stream, *root);
    return WildcardPtr_t{root.release()};
}

template <class T, const std::wstring_view& Namespace>
void Root_t<T, Namespace>::WriteContent(DomElement_t element, SchemaLocations_t& locations) const
{
    MemberWriter_t{element, locations}.Write(static_cast<const T&>(*this));
}

} // namespace xml
