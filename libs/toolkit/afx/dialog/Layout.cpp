/*
 * Turns a declared tree of items into Qt layouts. An item holds a function, and the labels,
 * layouts and spacers it stands for are made when Build calls that function. An arrangement builds
 * its children and then places them, so building runs down the nested items from the outermost
 * one. LayOut starts this and sets the result on a widget, which becomes the parent of the
 * controls inside; groups and panels call it again for their own content.
 */
#include "afx/dialog/Layout.h"

#include "glo/Assert.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace afx {
namespace {

using Built_t = Item_t::Built_t;

constexpr int ParagraphCharacters = 56;
constexpr int GapPixels = 8;
constexpr int FieldPaddingDigits = 2;

QLabel* NewLabel(const Text_t& text)
{
    // Plain text keeps a caption with angle brackets from being taken for rich text.
    auto* label = new QLabel{text};
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* FirstControl(const QLayout& layout)
{
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        // Searches nested layouts depth first. Spacers give null and labels are passed over, so a
        // row of a label, a gap and an edit yields the edit.
        QWidget* control = item->layout() ? FirstControl(*item->layout()) : item->widget();
        if (control && !qobject_cast<QLabel*>(control))
            return control;
    }
    return nullptr;
}

/// Builds neighbouring items, and points each label with a mnemonic at the control after it.
std::vector<Built_t> BuildAll(const Items_t& items)
{
    std::vector<Built_t> all;
    // The label whose mnemonic still needs a control. It waits for one item only: a following
    // label takes its place or clears it, and an empty cell or a spacer uses it up without giving
    // it a buddy.
    QLabel* waiting = nullptr;
    for (const Item_t& item : items) {
        const Built_t& built = all.emplace_back(item.Build());
        auto* label = qobject_cast<QLabel*>(built.widget);
        if (waiting && !label)
            waiting->setBuddy(built.layout ? FirstControl(*built.layout) : built.widget);
        waiting = label && label->text().contains('&') ? label : nullptr;
    }
    return all;
}

QLayout* BuildBox(QBoxLayout::Direction direction, const Items_t& items)
{
    auto* box = new QBoxLayout{direction};
    // The results keep the order of the items, one for one, so the same index finds the stretch
    // and alignment that belong to a built part.
    const std::vector<Built_t> all = BuildAll(items);
    for (std::size_t index = 0; index < all.size(); ++index) {
        const auto& [widget, layout, spacer] = all[index];
        const Item_t& item = items[index];
        if (widget) {
            box->addWidget(widget, item.stretch, item.alignment);
        } else if (layout) {
            box->addLayout(layout, item.stretch);
            box->setAlignment(layout, item.alignment);
        } else if (spacer) {
            // A stretch must not make its box grow the other way as well.
            if (spacer->expandingDirections() && direction == QBoxLayout::LeftToRight)
                spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
            else if (spacer->expandingDirections())
                spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
            box->addSpacerItem(spacer);
        }
    }
    return box;
}

void AddGridRow(QGridLayout& grid, int row, const Items_t& items)
{
    const std::vector<Built_t> all = BuildAll(items);
    int column = 0;
    for (std::size_t index = 0; index < all.size(); ++index) {
        const auto& [widget, layout, spacer] = all[index];
        const Item_t& item = items[index];
        if (widget) {
            grid.addWidget(widget, row, column, 1, item.columnSpan, item.alignment);
        } else if (layout) {
            grid.addLayout(layout, row, column, 1, item.columnSpan, item.alignment);
        } else if (spacer) {
            // Keeps the width and the horizontal policy but drops vertical expansion, so that a
            // Stretch in one cell widens its column without making the row taller.
            spacer->changeSize(spacer->sizeHint().width(), spacer->sizeHint().height(),
                               spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
            grid.addItem(spacer, row, column, 1, item.columnSpan);
        }
        // The default of 0 is skipped, so a plain cell does not cancel the share that another row
        // gave this column. For a spanning item the share goes to its first column.
        if (item.stretch > 0)
            grid.setColumnStretch(column, item.stretch);
        // Empty cells advance too, which keeps later cells aligned. Spans of 1, 2 and 1 start at
        // columns 0, 1 and 3.
        column += item.columnSpan;
    }
}

void AddFormRow(QFormLayout& form, const Items_t& items)
{
    glo::Assert(items.size() == 1 || items.size() == 2);
    // Taken once before anything is added, because setting the label already makes the row; with
    // three rows present, label and field both go to row 3.
    const int row = form.rowCount();
    auto role = items.size() == 1 ? QFormLayout::SpanningRole : QFormLayout::LabelRole;
    for (const auto& [widget, layout, spacer] : BuildAll(items)) {
        if (widget)
            form.setWidget(row, role, widget);
        else if (layout)
            form.setLayout(row, role, layout);
        else if (spacer)
            form.setItem(row, role, spacer);
        role = QFormLayout::FieldRole;
    }
}

} // namespace

Item_t::Item_t() : build_([] { return Built_t{}; }) {}

// Holds a reference, so the control must still exist when the item is built.
Item_t::Item_t(QWidget& widget) : build_([&widget] { return Built_t{.widget = &widget}; }) {}

Item_t::Item_t(const win::String_t& label) : Item_t(win::ResourceString_t{label}.GetText()) {}

Item_t::Item_t(const std::wstring& label) : build_([label] { return Built_t{.widget = NewLabel(label)}; }) {}

Item_t::Item_t(std::function<Built_t()> build) : build_(std::move(build)) {}

Item_t Row(Items_t items)
{
    return Item_t{[items = std::move(items)] { return Built_t{.layout = BuildBox(QBoxLayout::LeftToRight, items)}; }};
}

Item_t Column(Items_t items)
{
    return Item_t{[items = std::move(items)] { return Built_t{.layout = BuildBox(QBoxLayout::TopToBottom, items)}; }};
}

Item_t Grid(std::vector<Items_t> rows)
{
    return Item_t{[rows = std::move(rows)] {
        auto* grid = new QGridLayout;
        int row = 0;
        for (const Items_t& items : rows)
            AddGridRow(*grid, row++, items);
        return Built_t{.layout = grid};
    }};
}

Item_t Form(std::vector<Items_t> rows)
{
    return Item_t{[rows = std::move(rows)] {
        auto* form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const Items_t& items : rows)
            AddFormRow(*form, items);
        return Built_t{.layout = form};
    }};
}

Item_t Group(const Text_t& title, Item_t content)
{
    return Item_t{[title, content = std::move(content)] {
        auto* group = new QGroupBox{title};
        LayOut(*group, content);
        return Built_t{.widget = group};
    }};
}

Item_t Panel(QWidget& panel, Item_t content)
{
    // The panel itself is laid out during the build, and LayOut accepts only a widget without a
    // layout, so this item can be built only once. A group box keeps the standard margins inside
    // its frame; other panels line up with their surroundings.
    return Item_t{[&panel, content = std::move(content)] {
        LayOut(panel, content, qobject_cast<QGroupBox*>(&panel) ? Margins_t::Standard : Margins_t::None);
        return Built_t{.widget = &panel};
    }};
}

Item_t Paragraph(const Text_t& text)
{
    return Item_t{[text] {
        QLabel* label = NewLabel(text);
        label->setWordWrap(true);
        // A wrapping label could otherwise be squeezed into a narrow, tall block. At an average
        // character width of 7 pixels the minimum is 56 * 7 = 392.
        label->setMinimumWidth(TextSize(*label, ParagraphCharacters).width());
        return Built_t{.widget = label};
    }};
}

Item_t Stretch()
{
    return Item_t{[] {
        return Built_t{.spacer = new QSpacerItem{0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding}};
    }};
}

Item_t Gap()
{
    return Item_t{[] {
        return Built_t{.spacer = new QSpacerItem{GapPixels, GapPixels, QSizePolicy::Fixed, QSizePolicy::Fixed}};
    }};
}

Item_t Separator()
{
    return Item_t{[] {
        auto* line = new QFrame;
        line->setFrameStyle(int{QFrame::HLine} | QFrame::Sunken);
        return Built_t{.widget = line};
    }};
}

Item_t Grow(Item_t item, int share)
{
    // The item was passed by value, so the change affects this copy and the caller's item keeps
    // its own share.
    item.stretch = share;
    return item;
}

Item_t Align(Item_t item, Qt::Alignment alignment)
{
    item.alignment = alignment;
    return item;
}

Item_t Span(Item_t item, int columns)
{
    item.columnSpan = columns;
    return item;
}

void LayOut(QWidget& widget, const Item_t& form, Margins_t margins)
{
    glo::Assert(!widget.layout());
    // The outer box lets a single control or text serve as a whole form, since a widget can only
    // be given a layout.
    QLayout* layout = BuildBox(QBoxLayout::TopToBottom, {form});
    if (margins == Margins_t::None)
        layout->setContentsMargins({});
    widget.setLayout(layout);
}

QSize TextSize(const QWidget& widget, int characters, int lines)
{
    const QFontMetrics metrics = widget.fontMetrics();
    return {characters * metrics.averageCharWidth(), lines * metrics.lineSpacing()};
}

void SetWidthInDigits(QWidget& field, int digits)
{
    // The padding leaves room beside the digits: 4 digits at 8 pixels each give (4 + 2) * 8 = 48.
    // The width is fixed from the font at the time of the call and does not follow a later font
    // change.
    field.setFixedWidth((digits + FieldPaddingDigits) * field.fontMetrics().horizontalAdvance('0'));
}

} // namespace afx
