#include "afx/list/ListCtrlBase.h"

#include "afx/commands/Menu.h"
#include "afx/list/Header.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace afx {
namespace {

class ColumnAlignmentDelegate_t : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant alignment = index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
        if (alignment.isValid())
            option->displayAlignment = Qt::Alignment::fromInt(alignment.toInt());
    }
};

} // namespace

ListCtrlBase_t::ListCtrlBase_t(const char* name)
{
    setObjectName(name);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemDelegate(new ColumnAlignmentDelegate_t{this});
    Connect(*header(), &QHeaderView::sectionResized, *this,
            [this](int column, int, int width) { KeepMinimumWidth(column, width); });
    Connect(*header(), &QWidget::customContextMenuRequested, *this, [this](QPoint point) { ShowColumnMenu(point); });
}

void ListCtrlBase_t::SetHeader(Header_t& settings, ColumnMenu_t menu)
{
    settings_ = nullptr;
    settings.Apply(*this);
    settings_ = &settings;
    header()->setContextMenuPolicy(menu == ColumnMenu_t::Offered ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void ListCtrlBase_t::AutoSizeColumn(int column)
{
    setColumnHidden(column, false);
    resizeColumnToContents(column);
}

void ListCtrlBase_t::AutoSizeColumns(AutoSize_t which)
{
    for (int column = 0; column < columnCount(); ++column) {
        if (settings_ ? std::exchange(settings_->GetColumn(column).autosize, false) : which == AutoSize_t::All)
            AutoSizeColumn(column);
    }
}

// A column is hidden when it has no width: Qt hides a column apart from its width, and one that is only 0 wide shows
// as little, so it is offered and shown as a hidden one.
bool ListCtrlBase_t::IsColumnShown(int column) const
{
    return !isColumnHidden(column) && columnWidth(column) > 0;
}

void ListCtrlBase_t::ShowColumn(int column)
{
    if (!IsColumnShown(column))
        AutoSizeColumn(column);
}

void ListCtrlBase_t::HideColumn(int column)
{
    // A column with a minimum width is never narrower than that, so it cannot be hidden either.
    if (settings_ && column < settings_->GetColumnCount() && settings_->GetColumn(column).minimumWidth > 0)
        return;
    setColumnHidden(column, true);
}

void ListCtrlBase_t::focusInEvent(QFocusEvent* event)
{
    Guarded_t::focusInEvent(event);
    OnFocusGained();
}

void ListCtrlBase_t::focusOutEvent(QFocusEvent* event)
{
    Guarded_t::focusOutEvent(event);
    OnFocusLost();
}

void ListCtrlBase_t::KeepMinimumWidth(int column, int width)
{
    // Qt tells of a new width only once it is set, so a width below the minimum is put back rather than refused.
    // A width of 0 is a column being hidden, which HideColumn refuses for a column with a minimum.
    if (!settings_ || column >= settings_->GetColumnCount() || width == 0)
        return;
    const int minimum = settings_->GetColumn(column).minimumWidth;
    if (width < minimum)
        setColumnWidth(column, minimum);
}

void ListCtrlBase_t::ShowColumnMenu(QPoint headerPoint)
{
    const QPoint screenPoint = header()->viewport()->mapToGlobal(headerPoint);
    if (header()->logicalIndexAt(headerPoint) < 0) {
        // Beside the last column the header offers nothing: the window around the list has its say, as it has for a
        // click in the list itself.
        if (QWidget* window = parentWidget()) {
            QCoreApplication::postEvent(window, new QContextMenuEvent{QContextMenuEvent::Mouse,
                                                                      window->mapFromGlobal(screenPoint), screenPoint});
        }
        return;
    }
    Menu_t menu;
    for (int column = 0; column < settings_->GetColumnCount(); ++column) {
        const Header_t::Column_t& settings = settings_->GetColumn(column);
        if (settings.title.empty())
            continue;
        // A title is a name, not a menu text: an "&" in it shows as it does in the header, rather than marking a key.
        QAction* item = menu.addAction(Text_t{EscapeMenuText(settings.title)});
        item->setCheckable(true);
        item->setChecked(IsColumnShown(column));
        item->setEnabled(settings.minimumWidth == 0);
        Connect(*item, &QAction::triggered, *this,
                [this, column](bool shown) { shown ? ShowColumn(column) : HideColumn(column); });
    }
    menu.Track(screenPoint);
}

} // namespace afx
