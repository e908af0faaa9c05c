#pragma once

#include "afx/controls/ComboBox.h"
#include "glo/Assert.h"
#include "glo/AutoPtr.h"

#include <vector>

namespace ko {

/// A combo box of kinds of duration or target, each entry holding the value that its kind's editor starts from.
/// When the user leaves a kind, its editor's values go back into the entry, so that they are there on return.
template <class Object>
class ObjectComboBox_t : public afx::ComboBoxBase_t {
public:
    using ComboBoxBase_t::ComboBoxBase_t;

    /// An entry named after the object's kind.
    void AddObject(glo::AutoPtr_t<Object> object)
    {
        glo::Assert(object != nullptr);
        addItem(QString::fromStdWString(object->GetTypeName()));
        objects_.push_back(std::move(object));
    }

    /// Replaces the object of the entry of that kind; its text and place stay.
    void SetObject(const std::wstring& kindName, glo::AutoPtr_t<Object> object)
    {
        const int index = FindKind(kindName);
        glo::Assert(index >= 0 && object != nullptr);
        objects_[index] = std::move(object);
    }

    /// The index of the entry of that kind, or -1.
    int FindKind(const std::wstring& kindName) const
    {
        return findText(QString::fromStdWString(kindName), Qt::MatchFixedString);
    }

    const Object& GetSelectedObject() const { return GetObjectAt(currentIndex()); }

    const Object& GetObjectAt(int index) const
    {
        glo::Assert(index >= 0 && index < static_cast<int>(objects_.size()));
        return *objects_[index];
    }

private:
    std::vector<glo::AutoPtr_t<Object>> objects_;
};

} // namespace ko
