#pragma once

#include "afx/core/Text.h"

#include <QComboBox>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace afx {

/// The width that the list of a combo box needs in order to cut none of its entries.
int GetComboBoxDroppedWidth(const QComboBox& combo);
void SetComboDroppedWidth(QComboBox& combo);

/// A combo box whose list is always wide enough for its entries.
class ComboBoxBase_t : public QComboBox {
public:
    explicit ComboBoxBase_t(const char* name);

    void showPopup() override;

protected:
    /// Throws glo::OutOfRange_t unless there is such an entry.
    void CheckIndex(int index) const;
};

/// A combo box whose entries each stand for a value. Add and remove entries through this class only.
template <class Value>
class ComboBox_t : public ComboBoxBase_t {
public:
    using ComboBoxBase_t::ComboBoxBase_t;

    /// Returns the index of the new entry, which is the last.
    int AddItem(const Text_t& text, Value value, const QIcon& icon = {})
    {
        values_.push_back(std::move(value));
        addItem(icon, text);
        return count() - 1;
    }

    void RemoveItem(int index)
    {
        CheckIndex(index);
        values_.erase(values_.begin() + index);
        removeItem(index);
    }

    void Clear()
    {
        clear();
        values_.clear();
    }

    Value GetValue(int index) const
    {
        CheckIndex(index);
        return values_[index];
    }

    /// Throws glo::OutOfRange_t when nothing is selected.
    Value GetSelected() const { return GetValue(currentIndex()); }

    /// Selects the first entry with that value. Without one it changes nothing and returns false.
    bool Select(const Value& value)
    {
        const auto found = std::ranges::find(values_, value);
        if (found != values_.end())
            setCurrentIndex(static_cast<int>(found - values_.begin()));
        return found != values_.end();
    }

private:
    std::vector<Value> values_;
};

/// A combo box for a tool bar: the down arrow opens the list rather than changing the choice, and Esc stays here.
class ToolBarComboBox_t : public ComboBox_t<std::uint32_t> {
public:
    explicit ToolBarComboBox_t(const char* name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace afx
