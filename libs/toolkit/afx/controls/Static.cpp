#include "afx/controls/Static.h"

#include "afx/Strings.h"
#include "glo/Optional.h"
#include "glo/win/MessageBox.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QUrl>

namespace afx {
namespace {

const QColor VisitedColor{85, 26, 139};

} // namespace

Static_t::Static_t(const char* name, const Text_t& text)
{
    // Until the owner sets a colour the text takes the palette's colour for text, not black: black as a static text
    // is on a light desktop, and still readable on a dark one.
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setText(text);
}

void Static_t::SetTextColor(const QColor& color)
{
    SetColor(foregroundRole(), color);
}

void Static_t::SetBackgroundColor(const glo::Optional_t<QColor>& color)
{
    setAutoFillBackground(color.IsPresent());
    if (color)
        SetColor(backgroundRole(), *color);
}

void Static_t::SetColor(QPalette::ColorRole role, const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(role, color);
    setPalette(colors);
}

void Static_t::SetBold(bool bold)
{
    QFont changed = font();
    changed.setBold(bold);
    setFont(changed);
}

void Static_t::SetUnderline(bool underline)
{
    QFont changed = font();
    changed.setUnderline(underline);
    setFont(changed);
}

HyperLink_t::HyperLink_t(const char* name) : Static_t(name)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    SetUnderline(true);
}

// The link takes the palette's colour for links, so that it looks like one in a light or a dark palette alike; an
// owner that wants another colour sets it afterwards.
void HyperLink_t::SetLink(const Text_t& text, const std::wstring& target)
{
    target_ = target;
    SetText(text);
    setForegroundRole(QPalette::Link);
}

void HyperLink_t::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Open();
}

// The link takes the focus from the Tab key, as every control of a dialog here does, so the keys that press a button
// open it too: otherwise a user without a mouse could reach it and do nothing with it.
void HyperLink_t::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Open();
    else
        Static_t::keyPressEvent(event);
}

void HyperLink_t::paintEvent(QPaintEvent* event)
{
    Static_t::paintEvent(event);
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        QStylePainter{this}.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
}

// The desktop's own opener, which does what the network library's OpenUrl does: the controls lie below that library
// and cannot call it, and a link that it cannot open is told here as it would be there.
void HyperLink_t::Open()
{
    if (!QDesktopServices::openUrl(QUrl{Text_t{target_}}))
        win::ShowMessageBox(win::ResourceString_t{strings::CannotLaunchBrowser}.Format(target_), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    SetBold(false);
    SetUnderline(true);
    // The style's own colour for a visited link may be a bright magenta; ours is the familiar dark purple.
    QPalette colors = palette();
    colors.setColor(QPalette::LinkVisited, VisitedColor);
    setPalette(colors);
    setForegroundRole(QPalette::LinkVisited);
}

} // namespace afx
