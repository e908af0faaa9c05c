/*
 * Drives commands and menus the way a user does and checks the state and texts that result.
 * Conditions are lambdas over local flags, so a test changes a flag, lets the event loop go idle,
 * and only then looks at the command. Menu tests either search a menu or open one with work posted
 * beforehand. The text tests compare strings without an event loop.
 */
#include "afx/commands/Command.h"

#include "afx/commands/Menu.h"
#include "afx/core/Guard.h"
#include "afx/testing/User.h"
#include "glo/Exception.h"

#include <gmock/gmock.h>

namespace afx::testing {
namespace {

void GoIdle()
{
    // `context` is declared after `loop` and so destroyed before it, while the loop that the
    // lambda refers to still exists.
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
    Command_t& command = commands.Add("metric", L"&Metric", [&] { metric = true; })
                             .EnabledWhen([&] { return allowed; })
                             .ChosenWhen([&] { return metric; })
                             .WithShortcut(Qt::Key_F5);
    Activate(window);
    command.trigger();
    EXPECT_FALSE(metric || command.isChecked() || command.isEnabled());

    allowed = true;
    // This idle lets EnabledWhen see `allowed`, since the shortcut of a disabled action does not
    // fire. The idle after the key press lets ChosenWhen see the `metric` that the handler has
    // set.
    GoIdle();
    PressKey(window, Qt::Key_F5);
    GoIdle();
    EXPECT_TRUE(metric && command.isChecked());
}

TEST(Menu, UpdatesItsCommandsOnOpeningAndPassesOnWhatTheyThrow)
{
    QWidget window;
    CommandSet_t commands{window};
    Command_t& undo = commands.Add("undo", L"Undo", [] { throw glo::OutOfRange_t{}; }).OnUpdate([](Command_t& command) {
        command.setText("Undo Delete");
    });
    Menu_t menu;
    // The separator is added first, yet front() is expected to be `undo`: a leading separator must
    // not show.
    menu.Add({SeparatorItem, &undo});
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
    // The result is the innermost menu that holds the command, "Units", and not "View" above it.
    Menu_t& units = menu.AddMenu(L"View").AddMenu(L"Units").Add({&command});
    EXPECT_EQ(FindMenuContaining(command, menu), &units);
}

TEST(Menu, TextsAreMadeFitToShow)
{
    EXPECT_EQ(EscapeMenuText(L"R&R \"\"day\"\""), L"R&&R \"day\"");
    EXPECT_EQ(GetToolTipText("Zooms in on the map\nZoom In"), "Zoom In");
    // Without a line feed the whole prompt is the tool tip, cut here from 100 characters to 80.
    EXPECT_EQ(GetToolTipText(QString(100, 'x')), QString(80, 'x'));
    EXPECT_EQ(GetIconText("&Send to Device...\tCtrl+Shift+W"), "Send to Device");
    EXPECT_EQ(GetIconText("Smooth the lines of the graph\nSmooth Data"), "Smooth Data");
    EXPECT_EQ(GetIconText("R&&R"), "R&R");
}

TEST(Command, ATextWithAShortcutOrAStatusLineShowsOnAToolButtonAsItsShortName)
{
    QWidget window;
    CommandSet_t commands{window};
    EXPECT_EQ(commands.Add("undo", L"&Undo\tCtrl+Z", [] {}).iconText(), "Undo");
    EXPECT_EQ(commands.Add("zoomIn", L"Zoom in to the next scale\nZoom In", [] {}).iconText(), "Zoom In");
    EXPECT_EQ(commands.Add("import", L"&History...", [] {}).iconText(), "History");
}

} // namespace
} // namespace afx::testing
