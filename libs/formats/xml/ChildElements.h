#pragma once

#include "glo/Optional.h"
#include "xml/Dom.h"

#include <string_view>
#include <vector>

namespace xml {

/// The children of one element, gathered in a single walk, for its members to take by name. A name matches in the
/// parent's namespace, whatever the prefix; the order of the children does not matter.
///
/// Matching by namespace rather than by the parent's prefix is on purpose: a prefix is only a document's local name
/// for its namespace, so a child that binds the same namespace under another prefix, or as the default namespace,
/// is the same element to the schema and passes the validating parser; matched by prefix, it would be dropped
/// without a word.
class ChildElements_t {
public:
    explicit ChildElements_t(DomElement_t parent);

    /// The first child of that name.
    glo::Optional_t<DomElement_t> TakeFirst(std::string_view localName);
    std::vector<DomElement_t> TakeAll(std::string_view localName);
    /// The children, of any namespace, that have not been taken.
    std::vector<DomElement_t> TakeRest();
    /// The children of other namespaces that have not been taken.
    std::vector<DomElement_t> TakeForeign();

private:
    struct Child_t {
        DomElement_t element;
        std::u16string_view localName; ///< Empty for a child of another namespace.
        bool taken = false;

        bool TakeIfNamed(std::string_view name);
    };

    std::vector<Child_t> children_;
};

} // namespace xml
