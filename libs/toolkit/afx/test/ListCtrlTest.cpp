/*
 * Checks how a list's columns are stored, restored, reset and shown from the header menu. Run_t
 * stands for one run of the program: it builds the header and list from the settings, and its
 * destructor stores them again. A test therefore ends one Run_t, by a scope or a temporary, before
 * the next can see its changes. The fixture clears the stored columns first, so each test starts
 * from the defaults.
 */
#include "afx/list/Header.h"
#include "afx/list/ListCtrlBase.h"
#include "afx/testing/User.h"
#include "glo/win/RegValue.h"
#include "glo/win/testing/FileReplacements.h"
#include "support/Sandbox.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <gmock/gmock.h>

#include <fstream>
#include <string>

namespace afx::testing {
namespace {

constexpr int MinimumNameWidth = 60;

/// A list as one run of the program has it.
struct Run_t {
    // Positions run against the indices, so the default order from the left is 2, 1, 0 and a
    // mixed-up index and position shows. Each column is 80 wide; only column 0 has a minimum
    // width.
    explicit Run_t(int columns = 3) : header(win::ApplicationSettingsKey(), L"Laps", columns)
    {
        for (int index = 0; index < columns; ++index)
            header.AddColumn(index, columns - 1 - index, L"Column " + std::to_wstring(index), {}, 80,
                             index == 0 ? MinimumNameWidth : 0);
        list.SetHeader(header, ListCtrlBase_t::ColumnMenu_t::Offered);
    }

    // Runs before the members are destroyed, so the list can still be read here.
    ~Run_t() { header.Store(list); }

    /// Each column's index and width, from the left.
    std::vector<std::pair<int, int>> Columns() const
    {
        std::vector<std::pair<int, int>> columns;
        for (int position = 0; position < list.columnCount(); ++position) {
            const int index = list.header()->logicalIndex(position);
            columns.emplace_back(index, list.columnWidth(index));
        }
        return columns;
    }

    Header_t header;
    ListCtrlBase_t list{"laps"};
};

using Columns_t = std::vector<std::pair<int, int>>;

class ListCtrl : public ::testing::Test {
protected:
    ListCtrl() { win::ApplicationSettingsKey().DeleteSubKey(L"Laps"); }

    // Creates the key when it is absent, so a call whose result is dropped still adds a key.
    static win::RegKey_t ColumnKey(const std::wstring& index)
    {
        return {win::ApplicationSettingsKey(), L"Laps\\" + index, win::RegKey_t::Access_t::Create};
    }
};

TEST_F(ListCtrl, RemembersItsColumnsUntilTheirNumberChanges)
{
    {
        Run_t first;
        // Moves index 2 from the left end to position 0 of the order...
        first.list.header()->moveSection(2, 0);
        first.list.setColumnWidth(0, 10);
        first.list.setColumnWidth(2, 123);
        first.list.HideColumn(1);
    }
    // The order 2, 1, 0 became 0, 2, 1 by the move. The width 10 was raised to the minimum of 60,
    // and the hidden column comes back with 0.
    EXPECT_EQ(Run_t{}.Columns(), (Columns_t{{0, MinimumNameWidth}, {2, 123}, {1, 0}}));
    // Three columns are stored but two are wanted, so nothing stored applies and the defaults
    // return.
    EXPECT_EQ(Run_t{2}.Columns(), (Columns_t{{1, 80}, {0, 80}}));
}

TEST_F(ListCtrl, AKeyBesideTheColumnsThatNamesNoneOfThemCountsForNothing)
{
    {
        Run_t first;
        first.list.setColumnWidth(2, 123);
    }
    // Now four keys lie under the list's key, though only three are columns. Counting them all
    // would look like another number of columns and drop the width 123.
    ColumnKey(L"Notes");
    // Every start counts the columns again; the widths stay.
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(Run_t{}.Columns(), (Columns_t{{2, 123}, {1, 80}, {0, 80}}));
    EXPECT_EQ(Run_t{2}.Columns(), (Columns_t{{1, 80}, {0, 80}}));
}

TEST_F(ListCtrl, ColumnsOfAnotherNumberAreForgottenInOneChangeOfTheSettings)
{
    // Thousands of them, one change each, kept the window from coming for hours: each change rewrites the file.
    constexpr int Stored = 300;
    std::string sections;
    for (int index = 0; index < Stored; ++index)
        sections += "[Software\\Velmor\\Korrimo\\Settings\\Laps\\" + std::to_string(index) + "]\nWidth=dword:80\n";
    {
        std::ofstream{support::SettingsFile(), std::ios::app} << sections;
    }
    const win::RegKey_t laps{win::ApplicationSettingsKey(), L"Laps"};
    // Shows that the appended sections are really read as keys; without it, the final count of 0
    // would prove nothing.
    ASSERT_EQ(laps.GetSubKeyCount(), std::size_t{Stored});

    // Created after the file was filled, so it counts only what the header's constructor writes.
    win::testing::FileReplacements_t writes{support::SettingsFile()};
    const Header_t header{win::ApplicationSettingsKey(), L"Laps", 3};
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(laps.GetSubKeyCount(), 0u);
}

TEST_F(ListCtrl, DamagedSettingsGiveWayToTheDefaults)
{
    {
        const Run_t first; // stores the columns once, as the list's first showing would
    }
    // Three kinds of damage: a position far beyond the three columns, a flag that is neither 0 nor
    // 1, and a negative width. They are set after the first run has stored its columns, which
    // would overwrite them.
    win::RegValue_t<std::int32_t>{ColumnKey(L"1"), L"Position"}.Set(70000);
    win::RegValue_t<std::uint8_t>{ColumnKey(L"2"), L"Autosize"}.Set(2);
    win::RegValue_t<std::int32_t>{ColumnKey(L"1"), L"Width"}.Set(-5);
    Run_t run;
    run.list.AutoSizeColumns();
    // Column 1 is back at its default middle place, and its width of -5 counts as 0, not as the
    // default 80. Column 2 keeps 80 after AutoSizeColumns, so the flag 2 was not taken as on.
    EXPECT_EQ(run.Columns(), (Columns_t{{2, 80}, {1, 0}, {0, 80}}));
    // The run is still alive and has not stored its columns through its destructor, so the 0 was
    // written earlier.
    EXPECT_EQ(win::RegValue_t<std::uint8_t>(ColumnKey(L"2"), L"Autosize", 9).Get(), 0);
}

TEST_F(ListCtrl, TheHeaderMenuShowsAHiddenColumnWideEnough)
{
    Run_t run;
    const QString text = "A rather long text in the second column";
    run.list.addTopLevelItem(new QTreeWidgetItem{QStringList{"", text}});
    run.list.HideColumn(1);
    Activate(run.list);

    // Queued before the signal is emitted, because the menu runs its own event loop inside the
    // emit; the click has to come from within that loop.
    Post(run.list, [] {
        auto& menu = dynamic_cast<QMenu&>(*QApplication::activePopupWidget());
        // Column 0 has a minimum width and cannot be hidden, so its entry is checked but disabled.
        EXPECT_FALSE(menu.actions()[0]->isEnabled());
        EXPECT_TRUE(menu.actions()[0]->isChecked());
        EXPECT_FALSE(menu.actions()[1]->isChecked());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions()[1]).center());
    });
    emit run.list.header()->customContextMenuRequested({5, 5});
    EXPECT_GT(run.list.columnWidth(1), run.list.fontMetrics().horizontalAdvance(text));

    // A column that the program made 0 wide is as good as hidden, and is shown the same way.
    run.list.setColumnWidth(1, 0);
    run.list.ShowColumn(1);
    EXPECT_GT(run.list.columnWidth(1), run.list.fontMetrics().horizontalAdvance(text));

    // Nor can the program hide a column that has a minimum width.
    run.list.HideColumn(0);
    EXPECT_FALSE(run.list.isColumnHidden(0));
    EXPECT_EQ(run.list.columnWidth(0), 80);
}

TEST_F(ListCtrl, ARightClickOnTheHeaderBesideItsItemsGoesToTheWindowAndShowsNoMenu)
{
    struct Window_t : QWidget {
        std::vector<QPoint> menus;
        void contextMenuEvent(QContextMenuEvent* event) override { menus.push_back(event->globalPos()); }
    } window;
    Run_t run;
    run.list.setParent(&window);
    run.list.setGeometry(0, 0, 600, 200);
    Activate(window);
    const QPoint beside{550, 5};
    // The three columns end at 3 * 80 = 240, so x = 550 in a list 600 wide hits none of them.
    ASSERT_EQ(run.list.header()->logicalIndexAt(beside), -1);

    bool menuShown = false;
    // Closes a menu that should not be there, so a failure is reported by the flag instead of
    // leaving the test stuck in the menu's loop.
    Post(run.list, [&menuShown] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    emit run.list.header()->customContextMenuRequested(beside);
    // With no menu there was no nested loop, so the queued look is still waiting and has to run
    // before the flag is read.
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(window.menus, std::vector<QPoint>{run.list.header()->viewport()->mapToGlobal(beside)});
    run.list.setParent(nullptr);
}

} // namespace
} // namespace afx::testing
