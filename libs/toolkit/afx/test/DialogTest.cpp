/*
 * Opens dialogs, property sheets, file dialogs and message boxes for real. Showing one blocks
 * until it closes, so a test first queues steps in a ModalScript_t, which are then run in order on
 * the windows as they open. Results leave a step through captured variables, to be checked once
 * DoModal has returned. Placements live in the application settings under the dialog's name, which
 * lets a later showing, or another process, find what was stored. Tests of a screen scale run in a
 * fresh process, since Qt reads QT_SCALE_FACTOR when the application starts.
 */
#include "afx/dialog/Dialog.h"

#include "afx/controls/EditCtrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "afx/controls/Static.h"
#include "afx/core/Application.h"
#include "afx/core/VirtualScreen.h"
#include "afx/dialog/FieldLeft.h"
#include "afx/dialog/FileDialog.h"
#include "afx/dialog/PropertySheet.h"
#include "afx/dialog/TextWindow.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/Rect.h"
#include "glo/win/RegValue.h"
#include "glo/win/VersionInfo.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

namespace afx::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The dialog shared by the tests of keys, placements and exceptions. The order in the form is the
// tab order, `notes_` takes up the room gained by resizing, and the placement name selects the
// settings key that keeps the position.
class RiderDialog_t : public Dialog_t {
public:
    explicit RiderDialog_t(const std::wstring& placementName = L"Rider") : Dialog_t(L"Rider", placementName)
    {
        SetForm(Column({Form({{win::String_t{1, L"&Name:"}, name_},
                              {win::String_t{2, L"&Weight:"}, Row({weight_, std::wstring{L"kg"}, Stretch()})}}),
                        Group(L"Notes", notes_), Row({more_, Stretch()}), Buttons()}),
                Sizing_t::Resizable);
        OnClick(more_, [this] { onMore(); });
        OnFieldLeft(name_, [this] { CheckName(); });
    }

    // To be set before "more" is clicked: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> onMore;
    bool mayCancel = true;

private:
    // The base class ends the dialog; without that call it stays open, whichever way the user
    // tried to cancel.
    void OnCancel() override
    {
        if (mayCancel)
            Dialog_t::OnCancel();
    }

    void CheckName()
    {
        if (GetText(name_) == L"?")
            win::ShowMessageBox(L"That is no <b>name</b>.");
    }

    EditCtrlMB_t name_{"name"};
    EditCtrl_t weight_{"weight"};
    Ctrl_t<QPlainTextEdit> notes_{"notes"};
    Ctrl_t<QPushButton> more_{"more", L"&More..."};
};

TEST(Dialog, EnterAcceptsAndEscapeAndTheCloseBoxAskOnCancel)
{
    RiderDialog_t dialog;
    ModalScript_t script;
    script.Then([](QWidget& window) { PressKey(window, Qt::Key_Return); });
    EXPECT_EQ(dialog.DoModal(), DialogResult_t::Ok);

    script.Then([&](QWidget& window) {
        // Escape and the close box both arrive at OnCancel, so one refusal stops both. The checks
        // run inside the step, while DoModal is still waiting.
        dialog.mayCancel = false;
        PressKey(window, Qt::Key_Escape);
        window.close();
        EXPECT_TRUE(dialog.IsRunning() && dialog.isVisible());
        dialog.mayCancel = true;
        window.close();
    });
    EXPECT_EQ(dialog.DoModal(), DialogResult_t::Cancel);
}

TEST(Dialog, TabOrderAndMnemonicsFollowTheForm)
{
    ModalScript_t script;
    script.Then([](QWidget& window) {
        SavePicture(window, "dialog");
        for (const char* name : {"name", "weight", "notes"}) {
            EXPECT_EQ(window.focusWidget()->objectName(), name);
            PressKey(window, Qt::Key_Tab);
        }
        // Alt+W belongs to the label "&Weight:", which hands the focus to the field beside it.
        PressKey(window, Qt::Key_W, Qt::AltModifier);
        EXPECT_EQ(window.focusWidget()->objectName(), "weight");
        Click(window, "cancel");
    });
    RiderDialog_t{}.DoModal();
}

TEST(Dialog, AnExceptionTravelsFromAHandlerThroughNestedDialogsToRun)
{
    RiderDialog_t outer;
    RiderDialog_t inner;
    // The first "more" opens `inner` from within a handler of `outer`, and the second throws from
    // within a handler of `inner`. Two modal loops lie between the exception and Run, and both
    // dialogs have to close on its way.
    outer.onMore = [&] { inner.DoModal(); };
    inner.onMore = [] { throw glo::OutOfRange_t{}; };
    ModalScript_t script;
    script.ThenClick("more").ThenClick("more");

    // Posted, so that `outer` opens inside the loop of Run and not before it.
    Post(outer, [&] { outer.DoModal(); });
    EXPECT_THROW(afx::Run(), glo::OutOfRange_t);
    EXPECT_FALSE(outer.isVisible() || inner.isVisible());

    // The program still has to be able to tell the user.
    script.ThenClick("ok");
    EXPECT_EQ(outer.DoModal(), DialogResult_t::Ok);
}

TEST(Dialog, ContentsGrowWithItAndThePlacementReturnsAfterOK)
{
    QRect placed;
    ModalScript_t script;
    script.Then([&](QWidget& window) {
        const QSize notes = Find(window, "notes").size();
        placed = {QPoint{40, 50}, window.size() + QSize{60, 30}};
        window.setGeometry(placed);
        // The layout follows the new size only when events are handled. The notes have to gain the
        // whole 60 by 30 pixels.
        WaitUntil([&] { return Find(window, "notes").size() == notes + QSize{60, 30}; });
        Click(window, "ok");
    });
    // Used for the second and third showing: the second moves the dialog and cancels, and the
    // third finds it at `placed` again, so the move was not stored.
    const auto checkThenMoveAndCancel = [&](QWidget& window) {
        EXPECT_EQ(window.geometry(), placed);
        window.move(5, 5);
        Click(window, "cancel");
    };
    script.Then(checkThenMoveAndCancel).Then(checkThenMoveAndCancel);
    // A new object each time, so the place can only come from the settings.
    for (int showing = 0; showing < 3; ++showing)
        RiderDialog_t{L"Placed"}.DoModal();
}

TEST(Dialog, RunsAndEndsWhenItsPlacementCannotBeStored)
{
    const auto config = support::MakeFolder();
    const support::ScopedVariable_t folder{"XDG_CONFIG_HOME", config.string()};
    win::ApplicationSettingsKey();
    // Settings that can be read but no longer written, as on a full disk.
    std::filesystem::remove(config / "Velmor" / "settings.lock");
    // A folder in the place of the lock file keeps the lock from being taken. The file has to go
    // first, because create_directory makes nothing where one stands.
    std::filesystem::create_directory(config / "Velmor" / "settings.lock");
    ModalScript_t script;
    script.ThenClick("ok");
    EXPECT_EQ(RiderDialog_t{L"Unstored"}.DoModal(), DialogResult_t::Ok);
}

TEST(VirtualScreen, SpansEveryScreenWithItsRightAndBottomEdgesJustOutside)
{
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all |= screen->geometry();
    ASSERT_FALSE(all.isEmpty());
    // Rect_t ends just past its last pixel, whereas QRect::right() is that pixel: a lone screen of
    // 1920 at 0 has a right() of 1919 and gives 1920 here.
    EXPECT_EQ(win::GetVirtualScreenRect(),
              (win::Rect_t{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()}));
}

TEST(Dialog, IgnoresAPlacementThatIsOnNoScreen)
{
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"Lost", win::RegKey_t::Access_t::Create};
    // The first place lies beyond any usual screen. The width of the second, INT_MAX - INT_MIN,
    // does not fit an int, so plain arithmetic on it would overflow.
    for (const win::Rect_t lost :
         {win::Rect_t{9000, 9000, 9400, 9300}, win::Rect_t{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
        win::RegValue_t<win::Rect_t>{key, L"Position"}.Set(lost);
        QRect shown;
        ModalScript_t script;
        script.Then([&](QWidget& window) {
            shown = window.geometry();
            EXPECT_TRUE(window.screen()->geometry().contains(shown));
            Click(window, "cancel");
        });
        RiderDialog_t{L"Lost"}.DoModal();
        const auto [left, top, right, bottom] = win::RegValue_t<win::Rect_t>{key, L"Position"}.Get();
        // The dialog was cancelled, yet the settings now hold the place where it was shown, in
        // exchange for the useless one. QRect counts its last pixel in, hence the two
        // subtractions.
        EXPECT_EQ(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), shown);
    }
}

TEST(Dialog, OpensWholeOnTheScreenWhereItsPlacementLiesPartlyOutsideIt)
{
    // Places kept at scale 1 on a larger screen: near its far corner, and larger than this one.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"Scaled", win::RegKey_t::Access_t::Create};
    // The first place has only its top left corner, about 60 by 40 pixels, on the screen; the
    // second reaches beyond all four edges.
    for (const win::Rect_t placed :
         {win::Rect_t{screen.right() - 60, screen.bottom() - 40, screen.right() + 340, screen.bottom() + 260},
          win::Rect_t{screen.left() - 50, screen.top() - 50, screen.right() + 400, screen.bottom() + 300}}) {
        win::RegValue_t<win::Rect_t>{key, L"Position"}.Set(placed);
        ModalScript_t script;
        script.Then([&](QWidget& window) {
            EXPECT_TRUE(screen.contains(window.frameGeometry()))
                << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
                << window.frameGeometry().width() << "x" << window.frameGeometry().height();
            EXPECT_TRUE(Find(window, OkButtonName).isVisible());
            Click(window, "cancel");
        });
        RiderDialog_t{L"Scaled"}.DoModal();
    }
}

TEST(Dialog, OpensAtTwiceTheScaleOnTheSpotWhereItWasPlacedAtScaleOne)
{
    // Kept by a session at scale 1, whose pixels are the screen's own.
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"TwiceTheScale", win::RegKey_t::Access_t::Create};
    // Stored as left, top, right and bottom in the screen's own pixels; at scale 2 the corner 120,
    // 80 is expected at 60, 40.
    win::RegValue_t<win::Rect_t>{key, L"Position"}.Set({120, 80, 720, 480});
    const support::ScopedVariable_t scale{"QT_SCALE_FACTOR", "2"};
    support::InFreshProcess([] {
        // Without the factor in force, the checks below would say nothing about scaling.
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
        QRect moved;
        ModalScript_t script;
        script.Then([&](QWidget& window) {
            EXPECT_EQ(window.geometry().topLeft(), QPoint(60, 40));
            // From 60, 40 to 70, 45; twice that, 140, 90, is what the settings have to hold
            // afterwards. `moved` is assigned before the dialog closes, for the comparison.
            window.setGeometry(moved = window.geometry().translated(10, 5));
            Click(window, "ok");
        });
        RiderDialog_t{L"TwiceTheScale"}.DoModal();
        // Kept in the screen's pixels again, for a session at any scale.
        const win::RegKey_t stored{win::ApplicationSettingsKey(), L"TwiceTheScale", win::RegKey_t::Access_t::Create};
        const auto [left, top, right, bottom] = win::RegValue_t<win::Rect_t>{stored, L"Position"}.Get();
        EXPECT_EQ(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                  QRect(moved.topLeft() * 2, moved.size() * 2));
    });
}

TEST(Dialog, OpensInTheMiddleAtTwiceTheScaleWhereItsPlaceAtScaleOneLeavesItNoRoom)
{
    const support::ScopedVariable_t scale{"QT_SCALE_FACTOR", "2"};
    support::InFreshProcess([] {
        // Kept by a session at scale 1 against the lower right corner, where the dialog at twice its size has no room.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The corner just outside the work area, in the screen's own pixels: a last pixel of 639
        // gives 640 * 2 = 1280. The place stored from it, 300 by 200, is only 150 by 100 at this
        // scale.
        const QPoint corner = (screen.bottomRight() + QPoint(1, 1)) * 2;
        const win::RegKey_t key{win::ApplicationSettingsKey(), L"NoRoom", win::RegKey_t::Access_t::Create};
        win::RegValue_t<win::Rect_t>{key, L"Position"}.Set(
            {corner.x() - 300, corner.y() - 200, corner.x(), corner.y()});
        ModalScript_t script;
        script.Then([&](QWidget& window) {
            EXPECT_TRUE(screen.contains(window.frameGeometry()));
            // Both centres are rounded to whole pixels, so up to 2 in all is allowed between them.
            const QPoint offset = window.geometry().center() - screen.center();
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y() << ", not against the corner";
            Click(window, "cancel");
        });
        RiderDialog_t{L"NoRoom"}.DoModal();
    });
}

/// What a window manager's frame needs beside a title drawn in bold: openbox's default theme, with its icon and three
/// buttons, took 87 pixels at lines of 14.
int FrameBesideTitle(const QString& title)
{
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics{bold};
    constexpr int MeasuredFrame = 87;
    constexpr int MeasuredLine = 14;
    // The frame grows with the font: a line of 14 adds 87 pixels to the title, a line of 28 adds
    // 174.
    return metrics.horizontalAdvance(title) + MeasuredFrame * metrics.height() / MeasuredLine;
}

class NameDialog_t : public NoRegDialog_t {
public:
    explicit NameDialog_t(const Text_t& title) : NoRegDialog_t(title) { SetForm(Column({name_, Buttons()})); }

private:
    EditCtrl_t name_{"name"};
};

TEST(Dialog, IsWideEnoughForItsTitleInTheFrameOfAWindowManager)
{
    // The display name is added to the title in the frame, "Add New User Account — Korrimo", and
    // the dialog has to leave room for both.
    QGuiApplication::setApplicationDisplayName("Korrimo");
    NameDialog_t dialog{L"Add New User Account"};
    ModalScript_t script;
    script.Then([&](QWidget&) {
        EXPECT_GE(dialog.width(), FrameBesideTitle("Add New User Account \u2014 Korrimo"));
        // A progress dialog's title tells how it ended.
        dialog.setWindowTitle("Backup Velmor Korrimo(r) User Account Completed");
        QApplication::processEvents();
        EXPECT_GE(dialog.width(), FrameBesideTitle("Backup Velmor Korrimo(r) User Account Completed \u2014 Korrimo"));
        EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
        dialog.reject();
    });
    dialog.DoModal();

    // Shown again under a short title, it is no wider than a dialog that never had the long one.
    NameDialog_t fresh{L"Add"};
    int freshWidth = 0;
    script.Then([&](QWidget& window) {
        freshWidth = window.width();
        fresh.reject();
    });
    fresh.DoModal();
    // The same object that was widened before, now compared with one that never was: a minimum
    // width left over from the long title would show here.
    dialog.setWindowTitle("Add");
    script.Then([&](QWidget& window) {
        EXPECT_EQ(window.width(), freshWidth);
        dialog.reject();
    });
    dialog.DoModal();

    // A message box, whose caption the platform gives the program's name too.
    QGuiApplication::setApplicationDisplayName("Velmor Korrimo Training Log");
    int boxWidth = 0;
    script.Then<QMessageBox>([&](QMessageBox& box) {
        boxWidth = box.width();
        box.reject();
    });
    win::ShowMessageBox(L"Done.");
    // The name belongs to the whole process and would widen the dialogs of later tests.
    QGuiApplication::setApplicationDisplayName({});
    EXPECT_GE(boxWidth, FrameBesideTitle(QString::fromStdWString(win::VersionInfo_t::Get().GetProductName()) +
                                         " \u2014 Velmor Korrimo Training Log"));
}

class LabelDialog_t : public NoRegDialog_t {
public:
    explicit LabelDialog_t(const std::wstring& text) : NoRegDialog_t(L"Backup")
    {
        label_.setWordWrap(true);
        label_.SetText(text);
        SetForm(Column({label_, Buttons()}));
    }

private:
    Static_t label_{"label"};
};

TEST(Dialog, StaysWithinTheScreenWhenAWordIsWiderThanIt)
{
    // 240 letters without a space give word wrap nowhere to break.
    const std::wstring name(240, L'W');
    LabelDialog_t dialog{L"Back up \"" + name + L"\" to this folder:"};
    ModalScript_t script;
    script.Then([&](QWidget&) {
        const QRect screen = dialog.screen()->availableGeometry();
        EXPECT_LE(dialog.width(), screen.width());
        const QWidget& ok = Find(dialog, OkButtonName);
        EXPECT_TRUE(screen.contains(QRect{ok.mapToGlobal(QPoint{}), ok.size()})) << "OK can be pressed";
        QString shown = Find<QLabel>(dialog, "label").text();
        // U+200B is a space of no width, which allows a line to break inside the word. It is not
        // part of what the user reads, so it is taken out before the texts are compared.
        shown.remove(QChar{0x200B});
        EXPECT_EQ(shown.toStdWString(), L"Back up \"" + name + L"\" to this folder:") << "the same text";
        dialog.reject();
    });
    dialog.DoModal();
}

TEST(FieldLeft, ValidatesOnceOnMovingOnButNotOnCancel)
{
    ModalScript_t script;
    script
        .Then([](QWidget& window) {
            Type(window, "name", L"?");
            // Moving on runs the check and brings the message that the second step answers. Cancel
            // leaves the field as well, with the same bad name in it, but must not bring a second
            // message.
            Focus(window, "weight");
            Focus(window, "name");
            Click(window, "cancel");
        })
        .Answer(QMessageBox::Ok);
    EXPECT_EQ(RiderDialog_t{}.DoModal(), DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(), ElementsAre(L"That is no <b>name</b>."));
}

TEST(MessageBox, ReturnsTheButtonPressed)
{
    ModalScript_t script;
    script.Answer(QMessageBox::No).Then<QMessageBox>([](QMessageBox& box) { PressKey(box, Qt::Key_Escape); });
    EXPECT_EQ(win::ShowMessageBox(L"Save?", win::Buttons_t::YesNoCancel), win::Answer_t::No);
    EXPECT_EQ(win::ShowMessageBox(L"Save?", win::Buttons_t::YesNoCancel), win::Answer_t::Cancel);

    // Return presses the default button, here No, so a careless key erases nothing.
    script.Then<QMessageBox>([](QMessageBox& box) { PressKey(box, Qt::Key_Return); });
    EXPECT_EQ(win::ShowMessageBox(L"Erase?", win::Buttons_t::YesNoDefaultNo), win::Answer_t::No);
}

// Notes what the sheet tells a page in a log shared by the pages, so the order can be compared
// across them. `valid` is the answer when the page is asked whether it may be left; that question
// itself is not logged.
struct LoggingPage_t : PropertyPage_t {
    LoggingPage_t(const char* name, std::vector<std::string>& log) : PropertyPage_t(name, QString{name}), log(log) {}

    void Note(const std::string& what) { log.push_back(what + " " + objectName().toStdString()); }
    void OnInitDialog() override { Note("init"); }
    void OnSetActive() override { Note("show"); }
    void OnOK() override { Note("ok"); }
    void OnCancel() override { Note("cancel"); }
    bool OnKillActive() override { return valid; }

    std::vector<std::string>& log;
    bool valid = true;
};

TEST(PropertySheet, APageCanRefuseToBeLeft)
{
    std::vector<std::string> log;
    PropertySheet_t sheet{L"Sheet", 1, QDialogButtonBox::Ok | QDialogButtonBox::Cancel};
    // Declared after the sheet and so destroyed before it: a Qt parent deletes the children it
    // still has, which objects on the stack would not survive.
    LoggingPage_t first{"a", log};
    LoggingPage_t second{"b", log};
    sheet.AddPage(first);
    sheet.AddPage(second);

    ModalScript_t script;
    script.Then([&](QWidget& window) {
        auto& tabs = Find<QTabWidget>(window, "pages");
        SavePicture(window, "sheet");
        second.valid = false;
        // Refused twice: neither the other tab nor OK may leave the page, and the tab bar has to
        // stay on the page still shown.
        tabs.setCurrentIndex(0);
        Click(window, "ok");
        EXPECT_TRUE(second.isVisible() && sheet.IsRunning());
        EXPECT_EQ(tabs.tabBar()->currentIndex(), 1);
        second.valid = true;
        tabs.setCurrentIndex(0);
        Click(window, "ok");
    });
    EXPECT_EQ(sheet.DoModal(), DialogResult_t::Ok);
    // Both pages are initialised before one is shown, the last page first; OK then goes through
    // them from the first. The refused attempts have left nothing in the log.
    EXPECT_THAT(log, ElementsAre("init b", "init a", "show b", "show a", "ok a", "ok b"));
}

TEST(PropertySheet, CancelsEveryPageInOrderAndStartsOnTheFirstForAnIndexOfNoPage)
{
    // With two pages, 0 and 1 are valid, so these lie just outside on either side.
    for (const int start : {-1, 2}) {
        std::vector<std::string> log;
        ModelessPropertySheet_t sheet{"pages"};
        LoggingPage_t first{"a", log};
        LoggingPage_t second{"b", log};
        sheet.AddPage(first);
        sheet.AddPage(second);
        sheet.Create(start);
        EXPECT_EQ(sheet.CancelAllPages(), 2);
        EXPECT_THAT(log, ElementsAre("init b", "init a", "show a", "cancel a", "cancel b")) << start;
    }
}

TEST(FileDialog, ChangingTheTypeChangesOnlyTheExtension)
{
    const std::wstring folder = win::FromFilesystemPath(support::MakeFolder());
    // The name has a dot of its own: only the ending ".kwx" may go, not ".2" with it. The new
    // ending is the first pattern of the type chosen.
    FileDialog_t dialog{FileDialog_t::Mode_t::Save, L"kwx", L"ride 1.2.kwx",
                        L"Korrimo (*.kwx)|*.kwx|GPX|*.gpx;*.xml||"};
    dialog.SetInitialFolder(folder);
    ModalScript_t script;
    script.Then<QFileDialog>([](QFileDialog& window) {
        Choose(window, "fileTypeCombo", L"GPX (*.gpx *.xml)");
        // QFileDialog declares accept protected, QDialog public, and the call is virtual.
        static_cast<QDialog&>(window).accept();
    });
    ASSERT_EQ(dialog.DoModal(), DialogResult_t::Ok);
    EXPECT_EQ(dialog.GetPathName(), folder + L"/ride 1.2.gpx");
    EXPECT_EQ(dialog.GetFilterIndex(), 1);
}

TEST(FileDialog, ListsEveryFileOfALargeFolderAndLetsAllBeChosen)
{
    // Without the desktop's MIME database, as here, whose sandbox names none, the list stopped at 99 files. The names
    // of 2,000 chosen files are also longer than the name field takes.
    constexpr int Count = 2000;
    const auto folder = support::MakeFolder();
    for (int number = 0; number < Count; ++number)
        support::WriteFile(
            folder / ("2026-06-01 morning ride along the river, part " + std::to_string(number) + ".gpx"), "");
    FileDialog_t dialog{FileDialog_t::Mode_t::OpenMany, L"", L"", L"GPX (*.gpx)|*.gpx||"};
    dialog.SetInitialFolder(win::FromFilesystemPath(folder));
    int listed = 0;
    ModalScript_t script;
    script.Then<QFileDialog>([&](QFileDialog& window) {
        // The list and the details show the same model, so its rows can be counted here whichever
        // is visible.
        auto& list = Find<QListView>(window, "listView");
        // As a person waits for the list to fill.
        WaitUntil([&] { return list.model()->rowCount(list.rootIndex()) >= Count; });
        listed = list.model()->rowCount(list.rootIndex());
        // In whichever view the dialog shows, the list or the details.
        Focus(window, list.isVisible() ? "listView" : "treeView");
        PressKey(window, Qt::Key_A, Qt::ControlModifier);
        static_cast<QDialog&>(window).accept();
    });
    ASSERT_EQ(dialog.DoModal(), DialogResult_t::Ok);
    EXPECT_EQ(listed, Count);
    EXPECT_EQ(dialog.GetPathNames().size(), std::size_t{Count});
}

TEST(FileDialog, ItsNameFieldAndOpenFollowWhatIsChosenInTheListOrTyped)
{
    const auto folder = support::MakeFolder();
    for (const char* name : {"a.gpx", "b.gpx", "c.gpx"})
        support::WriteFile(folder / name, "");
    // A folder whose name fits the filter: it is listed and selected with the files, but is not
    // one to open.
    std::filesystem::create_directory(folder / "older.gpx");
    FileDialog_t dialog{FileDialog_t::Mode_t::OpenMany, L"", L"", L"GPX (*.gpx)|*.gpx||"};
    dialog.SetInitialFolder(win::FromFilesystemPath(folder));
    ModalScript_t script;
    script.Then<QFileDialog>([&](QFileDialog& window) {
        auto& list = Find<QListView>(window, "listView");
        auto& name = Find<QLineEdit>(window, "fileNameEdit");
        QPushButton& open = *Find<QDialogButtonBox>(window, "buttonBox").button(QDialogButtonBox::Open);
        WaitUntil([&] { return list.model()->rowCount(list.rootIndex()) == 4; });
        const char* view = list.isVisible() ? "listView" : "treeView";
        auto& shown = Find<QAbstractItemView>(window, view);
        EXPECT_FALSE(open.isEnabled());

        // All of them: the files by name, not the folder.
        Focus(window, view);
        PressKey(window, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(name.text(), R"("a.gpx" "b.gpx" "c.gpx")");
        EXPECT_TRUE(open.isEnabled());

        // Then one, as the keys move on to it.
        PressKey(window, Qt::Key_Down);
        EXPECT_EQ(shown.selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(name.text(), QFileInfo{shown.currentIndex().data().toString()}.fileName());
        EXPECT_TRUE(open.isEnabled());

        // A name typed, which the list takes up.
        Type(window, "fileNameEdit", L"b.gpx");
        EXPECT_TRUE(open.isEnabled());
        ASSERT_EQ(shown.selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(shown.selectionModel()->selectedRows()[0].data().toString(), "b.gpx");
        static_cast<QDialog&>(window).accept();
    });
    ASSERT_EQ(dialog.DoModal(), DialogResult_t::Ok);
    EXPECT_THAT(dialog.GetPathNames(), ElementsAre(win::FromFilesystemPath(folder) + L"/b.gpx"));
}

TEST(FileDialog, ItsDetailsShowEachFilesSizeTypeAndDateWhole)
{
    const auto folder = support::MakeFolder();
    support::WriteFile(folder / "2026-06-01 morning ride along the river.gpx", std::string(193, ' '));
    FileDialog_t dialog{FileDialog_t::Mode_t::Open, L"", L"", L"GPX (*.gpx)|*.gpx||"};
    dialog.SetInitialFolder(win::FromFilesystemPath(folder));
    ModalScript_t script;
    script.Then<QFileDialog>([&](QFileDialog& window) {
        window.setViewMode(QFileDialog::Detail);
        auto& details = Find<QTreeView>(window, "treeView");
        // A column fits when it is as wide as its widest entry asks. The cast is needed because
        // QTreeView makes sizeHintForColumn protected.
        const auto fits = [&details](int column) {
            return details.header()->sectionSize(column) >=
                   static_cast<QAbstractItemView&>(details).sizeHintForColumn(column);
        };
        WaitUntil([&] { return details.model()->rowCount(details.rootIndex()) == 1; });
        QHeaderView& header = *details.header();
        // As the list fills, which may take a moment after its first row.
        static_cast<void>(QTest::qWaitFor([&] { return fits(1); }, 2000));
        SavePicture(window, "file-details");
        // The wait above may run out; it is here that a column still too narrow is reported by its
        // name.
        for (int column = 0; column < header.count(); ++column)
            EXPECT_TRUE(fits(column)) << header.model()->headerData(column, Qt::Horizontal).toString().toStdString();
        static_cast<QDialog&>(window).reject();
    });
    dialog.DoModal();
}

TEST(FileDialog, BrowsesForAFolder)
{
    const std::wstring folder = win::FromFilesystemPath(support::MakeFolder());
    ModalScript_t script;
    // Two steps for two dialogs: a path with a trailing slash, which comes back without it, and no
    // choice at all, which gives an empty result even though a starting folder was passed.
    script.ChooseFile(folder + L"/").ChooseFile(L"");
    EXPECT_EQ(BrowseForFolder(nullptr, L"", L"Backup"), folder);
    EXPECT_THAT(BrowseForFolder(nullptr, folder, L"Backup"), IsEmpty());
}

TEST(TextWindow, ShowsTheFileOrSaysThatItIsMissing)
{
    // \xE9 is é as a single byte, which is not valid UTF-8 by itself, so the text shows that such
    // a file is still read. The line end \r\n comes back as \n, and the last line gains one.
    const std::wstring path =
        win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "notice.txt", "caf\xE9\r\nnext"));
    std::vector<std::wstring> shown;
    const auto read = [&](QWidget& window) {
        shown.push_back(TextOf(window, "text"));
        shown.push_back(window.windowTitle().toStdWString());
        SavePicture(window, "notice");
        Click(window, "ok");
    };
    ModalScript_t script;
    script.Then(read).Then(read);
    TextWindow_t licence{path};
    licence.SetCaption(L"Licence");
    licence.DoModal();
    // No file and no caption set: the message takes the place of the text, and the title is the
    // default.
    TextWindow_t{L"/missing"}.DoModal();
    EXPECT_THAT(shown,
                ElementsAre(L"café\nnext\n", L"Licence", L"The link, /missing,  could not be opened.", L"Notice"));
}

} // namespace
} // namespace afx::testing
