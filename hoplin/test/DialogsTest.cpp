/*
 * Drives the About and Exit dialogs and the tray menu as a user would, and checks their texts and
 * effects. Since DoModal returns only when its dialog closes, a test queues its steps in a
 * ModalScript_t first, and the last step clicks a button that ends the dialog. The version shown
 * comes from a process-wide record, which a test replaces for its own scope. The autostart entry
 * is checked through IsAutostartOn after each way out of the Exit dialog.
 */
#include "hoplin/Dialogs.h"

#include "afx/core/Application.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "hoplin/LinkUnits.h"
#include "hoplin/MainDialog.h"
#include "hoplin/Settings.h"
#include "hoplin/Version.h"
#include "hoplin/test/Fixture.h"
#include "iou/testing/SocketBus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include <filesystem>

namespace app {
namespace {

using ::testing::ElementsAre;
using namespace afx::testing;

/// The launcher's version record, changed for one test.
class Version_t {
public:
    // Starts from the program's own record and changes only the build fields, so the name and
    // number in the expected texts still come from MakeVersionRecord. The fixed date and time let
    // a test compare the build line exactly.
    explicit Version_t(const std::wstring& buildType = L"Release", const std::wstring& builder = L"SQA")
    {
        win::VersionInfo_t::Record_t record = MakeVersionRecord();
        record.buildType = buildType;
        record.builder = builder;
        record.buildDate = L"Dec 28 2026";
        record.buildTime = L"23:05:59";
        win::VersionInfo_t::Install(record);
    }
    // Puts the program's own record back, since the installed one is shared by whatever runs
    // later.
    ~Version_t() { InstallVersion(); }
};

TEST(AboutDialog, GivesTheVersionAndTheCopyright)
{
    const Version_t release;
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        SavePicture(dialog, "hoplin-about");
        EXPECT_EQ(TextOf(dialog, "version"), L"Hoplin version 2.3.1");
        EXPECT_THAT(TextOf(dialog, "copyright"), ::testing::StartsWith(L"Copyright \u00A9"));
        // A release build has nothing to say about its making, so the field is hidden, not just
        // empty.
        EXPECT_FALSE(Find<QWidget>(dialog, "build").isVisible());
        Click(dialog, "ok");
    });
    AboutDialog_t{}.DoModal();
}

TEST(AboutDialog, SaysWhenAndByWhomAnEarlyBuildWasMade)
{
    struct Case_t {
        const wchar_t* buildType;
        const wchar_t* version;
        const wchar_t* build;
    };
    // The build type decides how much is told: Beta adds the fourth version part and the type,
    // Alpha also the date and time, and Internal also the builder in brackets. The builder is Ann
    // in all three cases, but only Internal may show her.
    for (const Case_t& test :
         {Case_t{L"Beta", L"Hoplin version 2.3.1.0 Beta", L""},
          Case_t{L"Alpha", L"Hoplin version 2.3.1.0 Alpha", L"Dec 28 2026 23:05:59"},
          Case_t{L"Internal", L"Hoplin version 2.3.1.0 Internal", L"Dec 28 2026 23:05:59 (Ann)"}}) {
        const Version_t version{test.buildType, L"Ann"};
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            EXPECT_EQ(TextOf(dialog, "version"), test.version);
            EXPECT_EQ(TextOf(dialog, "build"), test.build);
            Click(dialog, "ok");
        });
        AboutDialog_t{}.DoModal();
    }
}

TEST(ExitDialog, TakesTheAutostartEntryAwayOnlyWhenTheBoxIsCleared)
{
    testing::WriteMachineSettings(testing::Application("Hoplin", "/usr/bin/hoplin", {}));
    WriteAutostart();
    {
        ModalScript_t script;
        script.Then([](QWidget& dialog) {
            SavePicture(dialog, "hoplin-exit");
            EXPECT_EQ(TextOf(dialog, "ok"), L"E&xit");
            EXPECT_TRUE(Find<QCheckBox>(dialog, "startAtLogin").isChecked());
            Click(dialog, "ok");
        });
        EXPECT_EQ(ExitDialog_t{}.DoModal(), afx::DialogResult_t::Ok);
    }
    EXPECT_TRUE(IsAutostartOn());
    {
        ModalScript_t script;
        // Cancel must drop the cleared box: the entry is still there afterwards.
        script.Then([](QWidget& dialog) {
            Click(dialog, "startAtLogin");
            Click(dialog, "cancel");
        });
        EXPECT_EQ(ExitDialog_t{}.DoModal(), afx::DialogResult_t::Cancel);
    }
    EXPECT_TRUE(IsAutostartOn());
    {
        ModalScript_t script;
        script.Then([](QWidget& dialog) {
            Click(dialog, "startAtLogin");
            Click(dialog, "ok");
        });
        EXPECT_EQ(ExitDialog_t{}.DoModal(), afx::DialogResult_t::Ok);
    }
    EXPECT_FALSE(IsAutostartOn());

    // With the entry gone already, Exit still ends the program.
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        Click(dialog, "startAtLogin");
        Click(dialog, "ok");
    });
    EXPECT_EQ(ExitDialog_t{}.DoModal(), afx::DialogResult_t::Ok);
}

// A separator has an empty text and still takes a place in the list, so the positions here match
// the indices into actions().
std::vector<std::wstring> Texts(const QMenu& menu)
{
    std::vector<std::wstring> texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->text().toStdWString());
    return texts;
}

TEST(TrayMenu, OffersOpenTheWebPagesAboutAndExit)
{
    const Version_t release;
    const iou::testing::InstalledSocketBus_t bus;
    const auto units = MakeLinkUnits();
    // The dialog refers to the units, and the units use the installed bus, so they are declared in
    // this order and destroyed in the reverse one.
    MainDialog_t dialog{*units};
    QMenu& menu = dialog.GetTrayMenu();
    EXPECT_THAT(Texts(menu),
                ElementsAre(L"&Open Hoplin", L"", L"Velmor on the &Web", L"", L"&About Hoplin...", L"E&xit"));
    EXPECT_EQ(menu.defaultAction(), menu.actions().front());
    // Separators count: the web pages are at 2, About at 4 and Exit at 5.
    const QMenu* pages = menu.actions()[2]->menu();
    ASSERT_NE(pages, nullptr);
    EXPECT_THAT(Texts(*pages), ElementsAre(L"Velmor &Home Page", L"&Support and Downloads"));

    menu.popup({40, 40});
    WaitUntil([&] { return menu.isVisible(); });
    SavePicture(menu, "hoplin-tray-menu");

    // About, from the menu, once it has closed.
    ModalScript_t script;
    // The step is queued before the action is triggered, so that it is ready when the dialog
    // opens.
    script.Then<AboutDialog_t>([](AboutDialog_t& about) { Click(about, "ok"); });
    menu.actions()[4]->trigger();
    menu.hide();
    WaitUntil([&] { return script.GetMessages().empty() && !menu.isVisible(); });
    QApplication::processEvents();

    // Exit, confirmed, ends the program's loop.
    script.Then<ExitDialog_t>([](ExitDialog_t& exit) { Click(exit, "ok"); });
    menu.actions()[5]->trigger();
    EXPECT_EQ(afx::Run(), EXIT_SUCCESS);
}

} // namespace
} // namespace app
