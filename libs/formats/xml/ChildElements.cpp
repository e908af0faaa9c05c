#include "xml/ChildElements.h"

#include "xml/impl/Xerces.h"

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <utility>

namespace xml {

ChildElements_t::ChildElements_t(DomElement_t parent)
{
    constexpr std::size_t UsualCount = 8;
    children_.reserve(UsualCount);

    const xercesc::DOMElement& native = Native_t::Of(parent);
    const XMLCh* namespaceUri = native.getNamespaceURI();
    // A child is the parent's when it is in the parent's namespace, whatever prefix names that namespace: a prefix is
    // only the document's name for it, and the schema takes such a child as the parent's own. Asking for the parent's
    // prefix too would drop the content of a valid document that another writer prefixed differently, or refuse it as
    // lacking a required element.
    for (auto* child = native.getFirstElementChild(); child; child = child->getNextElementSibling()) {
        const bool own = xercesc::XMLString::equals(child->getNamespaceURI(), namespaceUri);
        children_.push_back({Native_t::Wrap(child), View(own ? child->getLocalName() : nullptr)});
    }
}

bool ChildElements_t::Child_t::TakeIfNamed(std::string_view name)
{
    const bool named = std::ranges::equal(localName, name);
    taken = taken || named;
    return named;
}

glo::Optional_t<DomElement_t> ChildElements_t::TakeFirst(std::string_view localName)
{
    for (Child_t& child : children_) {
        if (child.TakeIfNamed(localName))
            return child.element;
    }
    return {};
}

std::vector<DomElement_t> ChildElements_t::TakeAll(std::string_view localName)
{
    std::vector<DomElement_t> found;
    for (Child_t& child : children_) {
        if (child.TakeIfNamed(localName))
            found.push_back(child.element);
    }
    return found;
}

std::vector<DomElement_t> ChildElements_t::TakeRest()
{
    std::vector<DomElement_t> rest;
    for (Child_t& child : children_) {
        if (!std::exchange(child.taken, true))
            rest.push_back(child.element);
    }
    return rest;
}

std::vector<DomElement_t> ChildElements_t::TakeForeign()
{
    std::vector<DomElement_t> foreign;
    for (Child_t& child : children_) {
        if (child.localName.empty() && !std::exchange(child.taken, true))
            foreign.push_back(child.element);
    }
    return foreign;
}

} // namespace xml
