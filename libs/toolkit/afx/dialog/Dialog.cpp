#include "afx/dialog/Dialog.h"

#include "afx/Strings.h"
#include "afx/core/Application.h"
#include "glo/Assert.h"
#include "glo/Nonfatal.h"
#include "glo/Optional.h"
#include "glo/win/Rect.h"
#include "glo/win/RegValue.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace afx {
namespace {

constexpr const wchar_t* PositionValueName = L"Position";

/// The stored place is in the screen's own pixels, so that it keeps its spot on the screen whatever the scale of the
/// session that stored it; the window's place is in pixels of the scale.
glo::Optional_t<QRect> ReadPlacement(const win::RegKey_t& key, qreal scale)
{
    const win::RegValue_t<win::Rect_t> value{key, PositionValueName, win::Rect_t{}};
    const auto [left, top, right, bottom] = value.Get();
    // An edge beyond the largest place that Qt gives a window comes from a damaged or hand-made file: no window can
    // be put there, and the width and height of a rectangle with such edges overflow. It counts as no placement.
    const auto plausible = [](std::int32_t edge) { return edge > -QWIDGETSIZE_MAX && edge < QWIDGETSIZE_MAX; };
    // A rectangle whose right edge lies left of its left one has no size to open at: it counts as no placement, as
    // one of no width does, and the dialog opens where it first appears.
    if (!std::ranges::all_of(std::array{left, top, right, bottom}, plausible) || right <= left)
        return {};
    const auto scaled = [scale](std::int32_t edge) { return qRound(edge / scale); };
    return QRect{QPoint{scaled(left), scaled(top)}, QPoint{scaled(right) - 1, scaled(bottom) - 1}};
}

win::Rect_t ToStoredPlacement(const QRect& rect, qreal scale)
{
    const auto scaled = [scale](int edge) { return static_cast<std::int32_t>(qRound(edge * scale)); };
    return {scaled(rect.left()), scaled(rect.top()), scaled(rect.left() + rect.width()),
            scaled(rect.top() + rect.height())};
}

/// Makes the dialog as wide as its title, as the desktop shows it, takes in its frame, through a strut of its own in
/// the layout. Without `keepWider` the strut takes the width of this title alone: a new showing owes nothing to the
/// title of the one before. With it the strut only grows, so that a dialog does not narrow under the user's eyes.
void FitTitle(QDialog& dialog, QSpacerItem*& strut, bool keepWider)
{
    auto* box = qobject_cast<QBoxLayout*>(dialog.layout());
    if (!box || box->direction() != QBoxLayout::TopToBottom)
        return;
    const QMargins margins = box->contentsMargins();
    int wanted = std::max(0, GetTitleWidth(dialog) - margins.left() - margins.right());
    if (!strut) {
        strut = new QSpacerItem{0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed};
        box->addItem(strut);
    } else if (keepWider) {
        wanted = std::max(wanted, strut->minimumSize().width());
    }
    strut->changeSize(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    box->invalidate();
}

/// Lets the wrapped texts of a dialog that is wider than its screen break inside their words, as a message box's do,
/// so that a long name does not push the buttons off the screen.
void KeepOnScreen(QDialog& dialog)
{
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen || !dialog.layout() || dialog.minimumSizeHint().width() <= screen->availableGeometry().width())
        return;
    constexpr QChar BreakHere{0x200B}; // A zero-width space, where a line may break.
    constexpr qsizetype LongWord = 20;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->wordWrap() || label->textFormat() == Qt::RichText)
            continue;
        const QString text = label->text();
        QString broken;
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = start;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            for (qsizetype at = start; at < end; ++at) {
                if (end - start > LongWord && at > start && !text[at].isLowSurrogate())
                    broken += BreakHere;
                broken += text[at];
            }
            for (start = end; start < text.size() && text[start].isSpace(); ++start)
                broken += text[start];
        }
        label->setText(broken);
    }
}

/// The room that the desktop's frame takes around a window: its own once it is framed, else that of the window that
/// owns it, whose frame is of the same kind.
QMargins FrameMargins(const QWidget& window)
{
    const auto around = [](const QWidget& framed) {
        const QRect outer = framed.frameGeometry();
        const QRect inner = framed.geometry();
        return QMargins{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom()};
    };
    const QMargins own = around(window);
    if (!own.isNull() || !window.parentWidget())
        return own;
    return around(*window.parentWidget()->window());
}

/// Moves the window into the free area of the screen that holds most of it, frame included, and makes it smaller where
/// it is larger than that area, down to its least size. A place saved at a smaller scale or on a larger screen may
/// lie mostly outside the screen that the window opens on.
void KeepWhole(QWidget& window)
{
    const QMargins frame = FrameMargins(window);
    const QRect outer = window.geometry().marginsAdded(frame);
    const QScreen* screen = nullptr;
    qint64 most = -1;
    for (const QScreen* each : QGuiApplication::screens()) {
        const QRect common = each->geometry().intersected(outer);
        const qint64 area = common.isEmpty() ? 0 : qint64{common.width()} * common.height();
        if (area > most) {
            most = area;
            screen = each;
        }
    }
    if (!screen)
        return;
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    const QSize size = window.size().boundedTo(room.size()).expandedTo(window.minimumSize());
    const QPoint at{
        std::max(room.left(), std::min(window.geometry().left(), room.left() + room.width() - size.width())),
        std::max(room.top(), std::min(window.geometry().top(), room.top() + room.height() - size.height()))};
    if (at != window.geometry().topLeft() || size != window.size())
        window.setGeometry(QRect{at, size});
}

/// An edge only touching a screen is not enough: right and bottom are stored one past the last pixel, so a window that
/// touches a screen that way would open whole outside it. Each screen is asked, not the rectangle around them all: a
/// place in the gap that two screens of different sizes leave lies inside that rectangle, yet no one could see it.
bool IsOnAScreen(const QRect& rect)
{
    return std::ranges::any_of(QGuiApplication::screens(),
                               [&](const QScreen* screen) { return screen->geometry().intersects(rect); });
}

/// Whether the window would lie whole, with its frame, in the free area of a screen at the given place.
bool FitsOnAScreen(const QWidget& window, const QRect& rect)
{
    const QRect outer = rect.marginsAdded(FrameMargins(window));
    return std::ranges::any_of(QGuiApplication::screens(),
                               [&](const QScreen* screen) { return screen->availableGeometry().contains(outer); });
}

} // namespace

NoRegDialog_t::NoRegDialog_t(const Text_t& title, QWidget* owner) : owner_(owner)
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
}

DialogResult_t NoRegDialog_t::DoModal()
{
    glo::Assert(!running_);

    // The owner is a Qt parent only while the dialog runs; otherwise it would delete a dialog that it does not own.
    setParent(owner_ ? owner_ : GetFrontWindow(), windowFlags());
    const auto close = qScopeGuard([this] {
        running_ = false;
        hide();
        OnDestroy();
        setParent(nullptr, windowFlags());
    });

    running_ = true;
    result_ = DialogResult_t::Cancel;
    OnInitDialog();
    RethrowCarried();
    if (running_)
        ShowAndWait();
    return result_;
}

void NoRegDialog_t::ShowAndWait()
{
    FitTitle(*this, titleStrut_, false);
    KeepOnScreen(*this);
    RestorePosition();
    show();

    // On a small screen Qt takes no account of the extra lines that wrapped text needs.
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), std::max(height(), layout()->totalMinimumHeightForWidth(width())));
    KeepWhole(*this);

    // Not QDialog::exec, which would end as soon as a progress dialog hides itself for a while.
    QEventLoop loop;
    const QScopedValueRollback<QEventLoop*> current{loop_, &loop};
    RunLoop(
        [&] {
            if (running_)
                loop.exec(QEventLoop::DialogExec);
        },
        [&] { loop.quit(); });
}

void NoRegDialog_t::EndDialog(DialogResult_t result)
{
    if (!running_)
        return;
    if (result == DialogResult_t::Ok && isVisible())
        SavePosition();
    result_ = result;
    running_ = false;
    if (loop_)
        loop_->quit();
}

void NoRegDialog_t::accept()
{
    RunGuarded([this] { OnOK(); });
}

void NoRegDialog_t::reject()
{
    RunGuarded([this] { OnCancel(); });
}

void NoRegDialog_t::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A title that grows while the dialog is up, as a progress dialog's may, widens it too.
    if (event->type() == QEvent::WindowTitleChange && running_ && isVisible())
        FitTitle(*this, titleStrut_, true);
}

void NoRegDialog_t::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void NoRegDialog_t::OnOK()
{
    EndDialog(DialogResult_t::Ok);
}

void NoRegDialog_t::OnCancel()
{
    EndDialog(DialogResult_t::Cancel);
}

void NoRegDialog_t::SetForm(const Item_t& form, Sizing_t sizing)
{
    LayOut(*this, form);
    setSizeGripEnabled(sizing == Sizing_t::Resizable);
    if (sizing == Sizing_t::Fixed)
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (QPushButton* ok = buttons_ ? buttons_->button(QDialogButtonBox::Ok) : nullptr)
        ok->setDefault(true);
}

QDialogButtonBox& NoRegDialog_t::Buttons(QDialogButtonBox::StandardButtons which)
{
    glo::Assert(!buttons_);
    buttons_ = new QDialogButtonBox{which};
    const auto label = [this](QDialogButtonBox::StandardButton kind, const char* name, const Text_t& text) {
        if (QPushButton* button = buttons_->button(kind)) {
            button->setObjectName(name);
            button->setText(text);
        }
    };
    label(QDialogButtonBox::Ok, OkButtonName, strings::Ok);
    label(QDialogButtonBox::Cancel, CancelButtonName, strings::Cancel);
    label(QDialogButtonBox::Apply, ApplyButtonName, strings::Apply);
    label(QDialogButtonBox::Help, HelpButtonName, strings::Help);
    connect(buttons_, &QDialogButtonBox::accepted, this, &NoRegDialog_t::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &NoRegDialog_t::reject);
    return *buttons_;
}

QPushButton& NoRegDialog_t::GetButton(QDialogButtonBox::StandardButton which) const
{
    glo::Assert(buttons_ && buttons_->button(which));
    return *buttons_->button(which);
}

Dialog_t::Dialog_t(const Text_t& title, const std::wstring& placementName, QWidget* owner)
    : Dialog_t(title, win::ApplicationSettingsKey(), placementName, owner)
{
}

Dialog_t::Dialog_t(const Text_t& title, const win::RegKey_t& parentKey, const std::wstring& placementName,
                   QWidget* owner)
    : NoRegDialog_t(title, owner)
{
    // Its place is a convenience: settings that cannot be written, as on a full disk, leave the dialog unplaced.
    try {
        key_ = std::make_unique<win::RegKey_t>(parentKey, placementName, win::RegKey_t::Access_t::Create);
    } catch (const glo::Exception_t&) {
        glo::LogCurrentException();
    }
}

Dialog_t::~Dialog_t() = default;

void Dialog_t::RestorePosition()
{
    if (!key_)
        return;
    glo::Optional_t<QRect> stored = ReadPlacement(*key_, devicePixelRatioF());
    if (!stored || !IsOnAScreen(*stored)) {
        // A resizable dialog first opens at the size its layout prefers, not at its smallest: at the smallest, a tree
        // or a list inside it shows a row or two and a long name is cut, and the user would have to make it larger
        // first. The place where it first appears becomes its own, even if it is cancelled.
        Post(*this, [this] {
            if (IsRunning())
                SavePosition();
        });
        return;
    }
    stored->setSize(isSizeGripEnabled() ? stored->size().expandedTo(minimumSizeHint()) : sizeHint());
    if (!FitsOnAScreen(*this, *stored)) {
        // Moved only as far as it must to be whole, as a place kept at a smaller scale would be, it would stand against
        // the screen's edge: it opens in the middle of its owner instead, or of the screen that it was kept on.
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* kept = QGuiApplication::screenAt(stored->topLeft());
        const QScreen* shown = kept ? kept : screen();
        stored->moveCenter(owner && owner->isVisible() ? owner->geometry().center()
                           : shown                     ? shown->availableGeometry().center()
                                                       : stored->center());
    }
    setGeometry(*stored);
}

// The rectangle kept is the dialog's inside, without the window system's frame: the frame's size is known only once
// the window is on the screen, after its place has been given, so a kept frame would open the dialog that much larger
// or further off each time. Both ends use the same rectangle, and the dialog opens where it was.
void Dialog_t::SavePosition()
{
    if (!key_)
        return;
    try {
        win::RegValue_t<win::Rect_t>{*key_, PositionValueName, win::Rect_t{}}.Set(
            ToStoredPlacement(geometry(), devicePixelRatioF()));
    } catch (const glo::Exception_t&) {
        // As when the key cannot be made: a place that cannot be kept is no reason to fail the dialog's OK.
        glo::LogCurrentException();
    }
}

} // namespace afx
