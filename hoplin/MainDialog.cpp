/*
 * Runs the launcher's window and tray icon as a thin view: signals from the widgets, the tray and
 * the unit source become calls on launcher_, and the launcher answers through ShowLayout,
 * ShowTasks, ShowCentred and Hide. The constructor builds and connects the widgets; Start then
 * adds the icon, watches for units and scans those present. Work from the tray menu goes through
 * the event queue, so that it runs after the menu has closed. ShowCentred and Hide keep hidden_ in
 * step with the window, so showing or hiding it by another way would leave the flag wrong.
 */
#include "hoplin/MainDialog.h"

#include "afx/dialog/Layout.h"
#include "err/FatalDialog.h"
#include "glo/Host.h"
#include "glo/win/Error.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "hoplin/Dialogs.h"
#include "hoplin/Format.h"
#include "hoplin/Settings.h"
#include "hoplin/Strings.h"
#include "net/Desktop.h"
#include "net/Exception.h"

#include <QApplication>

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

constexpr QSize PictureSize{120, 295};
constexpr int PictureMargin = 8;
constexpr int TaskLines = 6;
constexpr int ChooserCharacters = 36;

const std::wstring WebSite = L"http://www." + std::wstring{glo::WideMakerHost} + L"/";
const std::wstring SupportPage = L"http://www." + std::wstring{glo::WideMakerHost} + L"/support/download.jsp";

/// Runs a command of the tray menu once the menu has closed and the units have been identified again.
void AddCommand(QMenu& menu, QWidget& context, const win::String_t& text, std::function<void()> handler)
{
    QAction* action = menu.addAction(afx::Text_t{text});
    // Queued, the handler falls in behind the identification that OnTrayMenuClosed posts; a direct
    // connection would run it at once, on the old list of units. With the dialog as context,
    // nothing runs once it is destroyed.
    QObject::connect(
        action, &QAction::triggered, &context, [handler = std::move(handler)] { afx::RunGuarded(handler); },
        Qt::QueuedConnection);
}

} // namespace

UnitPicture_t::UnitPicture_t()
{
    setObjectName("picture");
    // The margins come on top of the picture: 120 + 16 by 295 + 16 gives a widget of 136 by 311.
    setFixedSize(PictureSize + QSize{2 * PictureMargin, 2 * PictureMargin});
}

void UnitPicture_t::paintEvent(QPaintEvent*)
{
    QSvgRenderer drawing{QString{":/hoplin/Unit.svg"}};
    const QRect frame = rect().marginsRemoved({PictureMargin, PictureMargin, PictureMargin, PictureMargin});
    // At the fixed size the frame is exactly 120 by 295 and the target equals it. In a larger
    // frame the picture keeps that size and is centred; in a smaller one each side shrinks on its
    // own.
    const int width = std::min(frame.width(), PictureSize.width());
    const int height = std::min(frame.height(), PictureSize.height());
    const QRect target{frame.left() + (frame.width() - width) / 2, frame.top() + (frame.height() - height) / 2, width,
                       height};
    QPainter painter{this};
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter, target);
}

MainDialog_t::MainDialog_t(UnitSourceIntf_t& source)
    : source_(source), trayIcon_(ProgramIcon()), launcher_(source, *this)
{
    setObjectName("hoplin");
    setWindowTitle(afx::Text_t{strings::Title});
    setWindowIcon(ProgramIcon());

    several_.SetText(strings::SeveralUnits);
    several_.SetBold(true);
    unitLabel_.SetText(strings::Unit);
    unitLabel_.setBuddy(&chooser_);
    chooser_.setMinimumWidth(afx::TextSize(chooser_, ChooserCharacters).width());
    message_.setWordWrap(true);
    message_.SetBold(true);
    connectHint_.SetText(strings::ConnectUnit);
    connectHint_.setWordWrap(true);
    tasksLabel_.SetText(strings::Tasks);
    tasks_.setMinimumHeight(afx::TextSize(tasks_, 1, TaskLines).height());
    afx::SetText(launch_, strings::Launch);
    afx::SetText(hide_, strings::Hide);
    launch_.setDefault(true);

    afx::LayOut(
        *this,
        afx::Row({afx::Align(picture_, Qt::AlignTop), afx::Gap(),
                  afx::Grow(afx::Column({several_, afx::Row({unitLabel_, afx::Grow(chooser_)}), message_, connectHint_,
                                         afx::Gap(), tasksLabel_, afx::Grow(tasks_), afx::Stretch(), afx::Gap(),
                                         afx::Row({afx::Stretch(), launch_, hide_})}))}));
    // The window follows its layout's size hint, so it grows and shrinks as ShowLayout shows and
    // hides widgets, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // This signal comes only from a choice by the user, not from setCurrentIndex. The item's data
    // is the unit id that ShowLayout stored with the name.
    afx::Connect(chooser_, &QComboBox::activated, *this,
                 [this](int index) { launcher_.OnUnitChosen(chooser_.itemData(index).toUInt()); });
    // Unlike the chooser's signal, this one also fires when code changes the row, which is why
    // ShowTasks blocks it. The row is -1 when no item is current.
    afx::Connect(tasks_, &QListWidget::currentRowChanged, *this, [this](int row) { launcher_.OnTaskChosen(row); });
    afx::Connect(tasks_, &QListWidget::itemActivated, *this, [this] { launcher_.LaunchSelectedTask(); });
    afx::OnClick(launch_, [this] { launcher_.LaunchSelectedTask(); });
    afx::OnClick(hide_, [this] { Hide(); });

    FillTrayMenu();
    afx::Connect(trayMenu_, &QMenu::aboutToHide, *this, [this] { OnTrayMenuClosed(); });
    trayIcon_.SetMenu(&trayMenu_);
    trayIcon_.OnDoubleClick([this] { OnTrayDoubleClick(); });
}

MainDialog_t::~MainDialog_t() = default;

void MainDialog_t::Start()
{
    // The user's autostart entry is written at the first start, so that its absence tells of one.
    std::error_code unknown;
    // Looked up before WriteAutostart below creates the file, or no start would count as the
    // first.
    const bool firstStart = !std::filesystem::exists(win::ToSystemPath(GetAutostartPath()), unknown);
    trayIcon_.Add();
    try {
        source_.Watch([this](UnitSourceIntf_t::Change_t change, const std::string& devicePath) {
            if (change == UnitSourceIntf_t::Change_t::Arrival)
                launcher_.OnArrival();
            else
                launcher_.OnRemoval(devicePath);
            update();
        });
    } catch (const glo::Exception_t& error) {
        // Without notices the launcher still learns of units from the tray.
        err::FatalDialog_t{error};
    }
    // Scanning after Watch leaves no gap: a unit connected between a scan and a later watch would
    // go unnoticed.
    launcher_.ScanConnectedUnits();
    // The launcher works without the entry, so a registry or file error does not stop the start.
    try {
        WriteAutostart();
    } catch (const win::RegException_t&) {
    } catch (const win::FileError_t&) {
    }
    // Without a tray nothing else would show that the launcher runs, and what it looks for.
    if (firstStart && hidden_ && !trayIcon_.IsInTray())
        launcher_.OnOpen();
}

// Built once rather than at every right click: its items and texts never change, and the toolkit's tray shows a menu
// that it is given beforehand, not one made when the button goes down.
void MainDialog_t::FillTrayMenu()
{
    trayMenu_.setObjectName("trayMenu");
    AddCommand(trayMenu_, *this, strings::Open, [this] { launcher_.OnOpen(); });
    // Open must stay the first item added, as the default is taken by position.
    trayMenu_.setDefaultAction(trayMenu_.actions().front());
    trayMenu_.addSeparator();
    QMenu* pages = trayMenu_.addMenu(afx::Text_t{strings::WebPages});
    pages->setObjectName("webPages");
    AddCommand(*pages, *this, strings::WebSite, [this] { OnWebPage(WebSite); });
    AddCommand(*pages, *this, strings::SupportPage, [this] { OnWebPage(SupportPage); });
    trayMenu_.addSeparator();
    AddCommand(trayMenu_, *this, strings::About, [this] { OnAbout(); });
    AddCommand(trayMenu_, *this, strings::Exit, [this] { OnExit(); });
}

// Also runs when the menu is dismissed without a command.
void MainDialog_t::OnTrayMenuClosed()
{
    // The menu is on screen at once; identifying the units, which can take seconds, waits until it has closed, and
    // the command chosen waits for that.
    QMetaObject::invokeMethod(
        this, [this] { afx::RunGuarded([this] { launcher_.EnumerateUnits(); }); }, Qt::QueuedConnection);
}

void MainDialog_t::OnTrayDoubleClick()
{
    // No menu is closing here, so the units are identified directly, and before OnOpen, which is
    // to show the new result.
    launcher_.EnumerateUnits();
    launcher_.OnOpen();
}

void MainDialog_t::OnWebPage(const std::wstring& url)
{
    try {
        net::OpenUrl(url);
    } catch (const net::URLOpenFailure_t&) {
        win::ShowMessageBox(win::ResourceString_t{strings::CannotOpenPage}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    }
}

void MainDialog_t::OnAbout()
{
    AboutDialog_t{}.DoModal();
}

void MainDialog_t::OnExit()
{
    if (ExitDialog_t{}.DoModal() == afx::DialogResult_t::Ok)
        QApplication::exit(EXIT_SUCCESS);
}

// Escape and the window's close button both arrive here. QDialog's own version would hide the
// window but leave hidden_ false.
void MainDialog_t::reject()
{
    Hide();
}

void MainDialog_t::changeEvent(QEvent* event)
{
    // The window is never minimised: it goes, and the tray brings it back.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Clears only the minimised bit, so that other states such as maximised survive.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // Hiding waits for the next turn of the event loop, when this state change has been dealt
        // with.
        QTimer::singleShot(0, this, [this] { Hide(); });
    }
    QDialog::changeEvent(event);
}

void MainDialog_t::ShowLayout(Layout_t layout, const std::wstring& message, const Choices_t& units, int selectedUnit,
                              const std::wstring& hint)
{
    const bool several = layout == Layout_t::SeveralUnits;
    const bool none = layout == Layout_t::NoUnit;
    several_.setVisible(several);
    unitLabel_.setVisible(several);
    chooser_.setVisible(several);
    message_.setVisible(!several);
    connectHint_.setVisible(none);
    tasksLabel_.setVisible(!none);
    tasks_.setVisible(!none);
    launch_.setVisible(!none);
    // The Return key follows what is on offer: Hide when there is no unit, Start otherwise.
    hide_.setDefault(none);
    launch_.setDefault(!none);
    if (!several)
        message_.SetText(message);
    // The label keeps its last text, so an empty hint has to put the standard one back.
    if (hint.empty())
        connectHint_.SetText(strings::ConnectUnit);
    else
        connectHint_.SetText(hint);
    if (several) {
        const QSignalBlocker quiet{chooser_};
        chooser_.clear();
        for (const auto& [name, id] : units)
            chooser_.addItem(afx::Text_t{name}, QVariant::fromValue(id));
        // An index into units, not a unit id; -1 leaves nothing chosen.
        chooser_.setCurrentIndex(selectedUnit);
    }
}

void MainDialog_t::ShowTasks(const std::vector<std::wstring>& tasks, int selected)
{
    // Clearing and refilling would otherwise emit currentRowChanged and call the launcher's
    // OnTaskChosen in the middle of its own update.
    const QSignalBlocker quiet{tasks_};
    tasks_.setUpdatesEnabled(false);
    tasks_.clear();
    for (const std::wstring& task : tasks)
        tasks_.addItem(afx::Text_t{task});
    // An index past the list selects nothing, as it would in a list box.
    if (selected >= 0 && selected < tasks_.count())
        tasks_.setCurrentRow(selected);
    tasks_.setUpdatesEnabled(true);
}

std::wstring MainDialog_t::GetSelectedTask() const
{
    // In a Qt list the current item need not be selected, so both are checked; without a selection
    // the result is empty.
    const QListWidgetItem* item = tasks_.currentItem();
    return item && item->isSelected() ? item->text().toStdWString() : std::wstring{};
}

void MainDialog_t::ShowCentred()
{
    // The size must be settled first, as the centring uses it: on an available area of 1920 by
    // 1040 at the origin, a window of 400 by 300 moves to (959 - 199, 519 - 149) = (760, 370).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    showNormal();
    raise();
    activateWindow();
    hidden_ = false;
}

void MainDialog_t::Hide()
{
    // A hide queued by changeEvent may find the window hidden already.
    if (hidden_)
        return;
    hide();
    hidden_ = true;
}

} // namespace app
