#pragma once

#include "afx/core/Guard.h"

#include <QTreeWidget>

namespace afx {

class Header_t;

/// A list of rows in columns. Cells take the alignment of their column's title, and a width of 0 hides a column.
/// A context menu that is not the header's goes to the parent.
class ListCtrlBase_t : public Guarded_t<QTreeWidget> {
public:
    enum class ColumnMenu_t { None, Offered };
    enum class AutoSize_t { All, OnlyRequested };

    explicit ListCtrlBase_t(const char* name);

    /// Sets the columns up from `settings`, which must live while the list is in use, and from then on keeps them to
    /// their minimum widths. The column menu lets the user hide and show those that have no minimum.
    void SetHeader(Header_t& settings, ColumnMenu_t menu = ColumnMenu_t::None);

    /// As wide as the title or the widest cell, whichever needs more.
    void AutoSizeColumn(int column);

    /// With header settings, only ever the columns that asked for it, and those once.
    void AutoSizeColumns(AutoSize_t which = AutoSize_t::All);

    /// Neither hidden nor 0 wide.
    bool IsColumnShown(int column) const;
    void ShowColumn(int column);
    void HideColumn(int column);

protected:
    // There is no hook for freeing what the rows hold when the list goes: a row is a QTreeWidgetItem, which owns its
    // data and is deleted with the list, so a derived list has nothing of its own to delete then.
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void KeepMinimumWidth(int column, int width);
    void ShowColumnMenu(QPoint headerPoint);

    Header_t* settings_ = nullptr;
};

} // namespace afx
