#pragma once

#include "fdb/conversion/KwxValues.h"
#include "fdb/history/Folder.h"
#include "glo/Assert.h"
#include "glo/win/ResourceString.h"
#include "ko2/Folders.h"
#include "kwx_common/Values.h"
#include "xml/SchemaBuiltIn.h"

#include <map>
#include <vector>

// What reading and writing have in common over the kinds of folder element. The kinds differ only in the list that
// their references go to, so each of these templates stands for a maker or a reader of every kind rather than one
// function for each.
namespace kwx {

/// The name and notes of a history, multisport or course folder. The schema sets no bound on a folder's name, and
/// a file may give one of millions of characters, which every tree that shows the folder would measure and draw on
/// each paint; the name is cut to far more than a tree can show.
fdb::Folder_t ReadFolder(const auto& element)
{
    fdb::Folder_t folder{false, xml::CutToLength(element.name, common::MaxFolderNameLength)};
    folder.SetNotes(fdb::ReadOptionalNotes(element.notes));
    return folder;
}

/// An empty folder element with the folder's name and notes.
template <class Element>
Element MakeFolderElement(const fdb::Folder_t& folder)
{
    Element element;
    element.name = folder.GetName();
    element.notes = fdb::ToKwxNotes(folder.GetNotes());
    return element;
}

/// An empty folder element, named in the user's language.
template <class Element>
Element MakeFolderElement(const win::String_t& name)
{
    Element element;
    element.name = win::ResourceString_t{name}.GetText();
    return element;
}

/// Finds the items of a root's list by the key that folders refer to. The list must outlive it.
template <class Item, class Key>
class ListIndex_t {
public:
    ListIndex_t(const std::vector<Item>& items, auto Item::*key)
    {
        for (const Item& item : items)
            items_.emplace(item.*key, &item);
    }

    bool Contains(const Key& key) const { return items_.contains(key); }

    /// Asserts that there is one, as validation makes sure.
    const Item& Get(const Key& key) const
    {
        const auto found = items_.find(key);
        glo::Assert(found != items_.end());
        return *found->second;
    }

private:
    std::map<Key, const Item*> items_;
};

/// Whichever references a folder of the history has.
inline auto& ReferencesOf(auto& folder)
{
    if constexpr (requires { folder.activityRefs; })
        return folder.activityRefs;
    else
        return folder.multisportActivityRefs;
}

} // namespace kwx
