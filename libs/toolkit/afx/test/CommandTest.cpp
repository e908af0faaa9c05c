/*
 * Tests commands that carry their own conditions, and the menus that show them. A command takes up
 * its conditions when the event loop goes idle, when its set is updated or when a menu opens, so
 * the tests change a captured variable, bring about one of these and then look. Other tests check
 * how texts are escaped or shortened for display and how the sub-menu of a command is found.
 */
#include "afx/commands/Command.h"

#include "afx/commands/Menu.h"
#include "afx/core/Guard.h"
#include "afx/testing/User.h"
#include "glo/Exception.h"

#include <gmock/gmock.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>

namespace afx::testing {
namespace {

// Runs the events until the dispatcher is about to wait for more, which the tests take as idle.
// `context` is destroyed before `loop`, which cuts the connection while the lambda's reference is
// still good.
void GoIdle()
{
    QEventLoop loop;
    QObject context;
    Connect(*QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, context,
            [&] { loop.quit(); });
    loop.exec();
}

TEST(Command, FollowsItsConditionsAndNeverRunsWhenDisabled)
{
    QWidget window;
    CommandSet_t commands{window};
    bool allowed = false;
    bool metric = false;
    Command_t& command = commands.Add(CommandId_t{"metric"}, L"&Metric", [&] { metric = true; })
                             .EnabledWhen([&] { return allowed; })
                             .ChosenWhen([&] { return metric; })
                             .WithShortcut(Qt::Key_F5);
    Activate(window);
    command.trigger();
    EXPECT_FALSE(metric || command.isChecked() || command.isEnabled());

    // A changed variable tells the command nothing. F5 works only after an idle pass has enabled
    // the command, and the tick needs another pass after the run.
    allowed = true;
    GoIdle();
    PressKey(window, Qt::Key_F5);
    GoIdle();
    EXPECT_TRUE(metric && command.isChecked());
}

TEST(Command, ATableDeclaresCommandsWithTheirConditionsAndChoices)
{
    QWidget window;
    CommandSet_t commands{window};
    int units = 0;
    bool shown = true;
    const CommandDeclaration_t table[]{
        {.id = CommandId_t{"metric"},
         .text = {1, L"&Metric"},
         .run = [&] { units = 0; },
         .chosen = [&] { return units == 0; },
         .group = "units",
         .keys = Qt::Key_F6,
         .prompt = {2, L"Metres\nM"}},
        {.id = CommandId_t{"statute"},
         .text = {3, L"&Statute"},
         .run = [&] { units = 1; },
         .chosen = [&] { return units == 1; },
         .group = "units"},
        {.id = CommandId_t{"lap"},
         .text = {4, L"&Lap"},
         .run = [] {},
         .enabled = [] { return false; },
         .visible = [&] { return shown; }},
    };
    commands.AddAll(table);
    Command_t& metric = commands.Get(CommandId_t{"metric"});
    Command_t& statute = commands.Get(CommandId_t{"statute"});
    EXPECT_EQ(commands.Find("statute"), &statute);
    EXPECT_EQ(commands.Find("imperial"), nullptr);
    EXPECT_EQ(metric.actionGroup(), statute.actionGroup());
    EXPECT_EQ(metric.shortcut(), QKeySequence{Qt::Key_F6});
    // The first line of a prompt is for the status line, the second for the tool tip.
    EXPECT_EQ(metric.toolTip(), "M");

    statute.trigger();
    commands.Update();
    EXPECT_TRUE(statute.isChecked() && !metric.isChecked());

    // A sub-menu shows while one of its commands does.
    Menu_t menu;
    Menu_t& laps = menu.AddMenu(L"Laps").Add({&commands.Get(CommandId_t{"lap"})});
    shown = false;
    // Emits the signal of an opening menu without showing one.
    emit menu.aboutToShow();
    EXPECT_FALSE(laps.menuAction()->isVisible());
    shown = true;
    emit menu.aboutToShow();
    EXPECT_TRUE(laps.menuAction()->isVisible());
    EXPECT_FALSE(commands.Get(CommandId_t{"lap"}).isEnabled());
}

TEST(Menu, UpdatesItsCommandsOnOpeningAndPassesOnWhatTheyThrow)
{
    QWidget window;
    CommandSet_t commands{window};
    Command_t& undo =
        commands.Add(CommandId_t{"undo"}, L"Undo", [] { throw glo::OutOfRange_t{}; }).OnUpdate([](Command_t& command) {
            command.setText("Undo Delete");
        });
    Menu_t menu;
    menu.Add({SeparatorItem, &undo});
    // Track does not return while the menu is open, so the steps are posted to run inside it; the
    // exception then has to come out of Track.
    Post(menu, [&] {
        EXPECT_EQ(menu.actions().front()->text(), "Undo Delete");
        undo.trigger();
    });
    EXPECT_THROW(menu.Track({}), glo::OutOfRange_t);
}

TEST(Menu, FindsTheSubMenuOfACommand)
{
    QAction command;
    Menu_t menu;
    menu.AddMenu(L"File");
    EXPECT_EQ(FindMenuContaining(command, menu), nullptr);
    Menu_t& units = menu.AddMenu(L"View").AddMenu(L"Units").Add({&command});
    EXPECT_EQ(FindMenuContaining(command, menu), &units);
}

TEST(Menu, TextsAreMadeFitToShow)
{
    // A single & would mark a mnemonic and is doubled; each pair of quotes becomes one.
    EXPECT_EQ(EscapeMenuText(L"R&R \"\"day\"\""), L"R&&R \"day\"");
    EXPECT_EQ(GetToolTipText("Zooms in on the map\nZoom In"), "Zoom In");
    EXPECT_EQ(GetToolTipText(QString(100, 'x')), QString(80, 'x'));
    // The bicycle takes two UTF-16 units, the 80th and 81st. A cut at 80 would leave half of it,
    // so the text ends at 79.
    EXPECT_EQ(GetToolTipText(QString(79, 'x') + "\U0001F6B4 ride"), QString(79, 'x'));
    // Dropped are the mnemonic mark, the dots and all from the tab on; of two lines the second
    // stays.
    EXPECT_EQ(GetIconText("&Send to Device...\tCtrl+Shift+W"), "Send to Device");
    EXPECT_EQ(GetIconText("Smooth the lines of the graph\nSmooth Data"), "Smooth Data");
    EXPECT_EQ(GetIconText("R&&R"), "R&R");
}

TEST(Command, ATextWithAShortcutOrAStatusLineShowsOnAToolButtonAsItsShortName)
{
    QWidget window;
    CommandSet_t commands{window};
    EXPECT_EQ(commands.Add(CommandId_t{"undo"}, L"&Undo\tCtrl+Z", [] {}).iconText(), "Undo");
    EXPECT_EQ(commands.Add(CommandId_t{"zoomIn"}, L"Zoom in to the next scale\nZoom In", [] {}).iconText(), "Zoom In");
    EXPECT_EQ(commands.Add(CommandId_t{"import"}, L"&History...", [] {}).iconText(), "History");
}

} // namespace
} // namespace afx::testing
