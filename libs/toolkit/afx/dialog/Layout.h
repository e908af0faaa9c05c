#pragma once

#include "afx/core/Text.h"

#include <QSpacerItem>
#include <QWidget>

#include <functional>
#include <vector>

// A form is declared as nested rows and columns, so that the code has the shape of the dialog:
//
//     SetForm(Column({Form({{strings::Name, name_},
//                           {strings::Weight, Row({weight_, unit_, Stretch()})}}),
//                     Group(strings::Notes, notes_),
//                     Buttons()}));
//
// The tab order is the order of writing. A text becomes a label, whose mnemonic leads to the next control. Spare
// room goes to the controls that can use it (lists, text boxes, edits) or to what is marked with Grow.
namespace afx {

/// A place in a form: a control, a text, or a nested arrangement. Controls remain their owner's members.
class Item_t {
public:
    /// What an item turns into; one of the three, or none for an empty cell.
    struct Built_t {
        QWidget* widget = nullptr;
        QLayout* layout = nullptr;
        QSpacerItem* spacer = nullptr;
    };

    Item_t();
    Item_t(QWidget& widget);
    Item_t(const win::String_t& label);
    Item_t(const std::wstring& label);
    explicit Item_t(std::function<Built_t()> build);

    Built_t Build() const { return build_(); }

    int stretch = 0;
    int columnSpan = 1;
    Qt::Alignment alignment;

private:
    std::function<Built_t()> build_;
};

using Items_t = std::vector<Item_t>;

Item_t Row(Items_t items);
Item_t Column(Items_t items);

/// Cells in aligned columns; `{}` leaves a cell empty.
Item_t Grid(std::vector<Items_t> rows);

/// Labels and their fields, arranged the desktop's way. A row of one item takes the whole width.
Item_t Form(std::vector<Items_t> rows);

/// A titled frame. Radio buttons in one group, or in one Panel, exclude each other.
Item_t Group(const Text_t& title, Item_t content);

/// Lays `content` out inside `panel`, so that all of it can be hidden or disabled at once.
Item_t Panel(QWidget& panel, Item_t content);

/// Running text, wrapped at a comfortable width.
Item_t Paragraph(const Text_t& text);

Item_t Stretch();
Item_t Gap();
Item_t Separator();

/// Gives the item a share of the spare room of its row or column; in a grid, of its column.
Item_t Grow(Item_t item, int share = 1);
Item_t Align(Item_t item, Qt::Alignment alignment);
Item_t Span(Item_t item, int columns);

enum class Margins_t { Standard, None };

/// Makes `form` the layout of a widget that has none yet.
void LayOut(QWidget& widget, const Item_t& form, Margins_t margins = Margins_t::Standard);

/// A size in average characters and lines of the widget's font, which therefore holds at any font size and scale.
QSize TextSize(const QWidget& widget, int characters, int lines = 1);

/// Makes a field just wide enough for so many digits.
void SetWidthInDigits(QWidget& field, int digits);

} // namespace afx
