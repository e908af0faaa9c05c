/*
 * Connects the toolkit's message box and clipboard hooks to Qt and runs the event loop. A message
 * box request ends in ShowBox, which hands itself over to the application's thread if need be,
 * takes its parent from GetFrontWindow and is widened by GetTitleWidth. The tables translate
 * between the toolkit's enums and Qt's on the way in and out.
 */
#include "afx/core/Application.h"

#include "afx/core/Guard.h"
#include "afx/core/Text.h"
#include "glo/win/Clipboard.h"
#include "glo/win/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <map>

namespace afx {
namespace {

using Box_t = QMessageBox;

/// Beside its title a window's frame holds its icon and its buttons, some lines of text wide.
constexpr int TitleBarLines = 8;

struct ButtonSet_t {
    Box_t::StandardButtons buttons;
    Box_t::StandardButton preset;
};

// Read with at(), which throws for a missing key, so a new Buttons_t value needs a row here; the
// same holds for Icons.
const std::map<win::Buttons_t, ButtonSet_t> ButtonSets{
    {win::Buttons_t::Ok, {Box_t::Ok, Box_t::Ok}},
    {win::Buttons_t::OkCancel, {Box_t::Ok | Box_t::Cancel, Box_t::Ok}},
    {win::Buttons_t::AbortRetryIgnore, {Box_t::Abort | Box_t::Retry | Box_t::Ignore, Box_t::Abort}},
    {win::Buttons_t::YesNoCancel, {Box_t::Yes | Box_t::No | Box_t::Cancel, Box_t::Yes}},
    {win::Buttons_t::YesNo, {Box_t::Yes | Box_t::No, Box_t::Yes}},
    {win::Buttons_t::YesNoDefaultNo, {Box_t::Yes | Box_t::No, Box_t::No}},
    {win::Buttons_t::RetryCancel, {Box_t::Retry | Box_t::Cancel, Box_t::Retry}}};

const std::map<win::Icon_t, Box_t::Icon> Icons{{win::Icon_t::None, Box_t::NoIcon},
                                               {win::Icon_t::Error, Box_t::Critical},
                                               {win::Icon_t::Question, Box_t::Question},
                                               {win::Icon_t::Warning, Box_t::Warning},
                                               {win::Icon_t::Information, Box_t::Information}};

// Cancel has no row because ShowBox turns every result not found here into Cancel.
const std::map<int, win::Answer_t> Answers{{Box_t::Ok, win::Answer_t::Ok},       {Box_t::Abort, win::Answer_t::Abort},
                                           {Box_t::Retry, win::Answer_t::Retry}, {Box_t::Ignore, win::Answer_t::Ignore},
                                           {Box_t::Yes, win::Answer_t::Yes},     {Box_t::No, win::Answer_t::No}};

win::Answer_t ShowBox(const win::MessageBox_t& request)
{
    // Widgets may be used only on the application's thread. The caller blocks until the box is
    // answered, which keeps the captured references valid; if the application's thread were itself
    // waiting for this one, neither would go on. The check also matters because a blocking queued
    // call to one's own thread deadlocks.
    if (QThread::currentThread() != qApp->thread()) {
        // Remains the answer if the call ends before the assignment.
        win::Answer_t answer = win::Answer_t::Cancel;
        QMetaObject::invokeMethod(
            qApp, [&] { RunGuarded([&] { answer = ShowBox(request); }); }, Qt::BlockingQueuedConnection);
        return answer;
    }

    const ButtonSet_t& set = ButtonSets.at(request.buttons);
    Box_t box{Icons.at(request.icon), Text_t{request.caption}, {}, set.buttons, GetFrontWindow()};
    box.setDefaultButton(set.preset);
    // Otherwise Qt guesses the format, and a message that contains tags could be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(Text_t{request.text});
    // The box sizes itself to its text; a strut across its last row, which takes no height, keeps the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The strut lies inside the margins: for a title of 400 pixels and margins of 10 on both
        // sides it is 380 wide.
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(GetTitleWidth(box) - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      std::max(0, grid->rowCount() - 1), 0, 1, grid->columnCount());
    }
    const auto answer = Answers.find(ExecGuarded(box));
    return answer != Answers.end() ? answer->second : win::Answer_t::Cancel;
}

} // namespace

void InstallDesktopServices()
{
    win::SetMessageBoxHandler(ShowBox);
    win::OClipboard_t::SetHandler([](const std::wstring& text) { QApplication::clipboard()->setText(Text_t{text}); });
    ServeMailbox();
}

int Run()
{
    int exitCode = EXIT_SUCCESS;
    // The second callback makes exec return EXIT_FAILURE, which thus reaches exitCode through the
    // first.
    RunLoop([&] { exitCode = QApplication::exec(); }, [] { QApplication::exit(EXIT_FAILURE); });
    return exitCode;
}

QWidget* GetFrontWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog that is kept off the screen is passed over, since a box should not belong to
    // a window the user cannot see.
    return modal && !modal->testAttribute(Qt::WA_DontShowOnScreen) ? modal : win::GetMainWindow();
}

int GetTitleWidth(const QWidget& window)
{
    QString title = window.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    // Follows the way Qt composes the caption: "Options" in a program "Demo" is measured as
    // "Options — Demo", an empty title as "Demo", and a title that already ends in the name stays
    // as it is.
    if (!program.isEmpty() && !title.endsWith(program))
        title += (title.isEmpty() ? QString{} : QStringLiteral(" \u2014 ")) + program;
    // Window managers draw titles in bold.
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetrics metrics{font};
    // With a line height of 16 pixels, a title 300 wide asks for 300 + 8 * 16 = 428.
    const int wanted = metrics.horizontalAdvance(title) + TitleBarLines * metrics.height();
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

} // namespace afx
