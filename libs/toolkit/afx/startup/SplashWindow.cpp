#include "afx/startup/SplashWindow.h"

#include "glo/Assert.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace afx {

SplashWindow_t::SplashWindow_t(const QString& path, QScreen* screen)
    : Guarded_t(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // Centred on the work area of the screen given, or else on the whole primary screen.
    const bool screenGiven = screen != nullptr;
    if (!screenGiven)
        screen = QGuiApplication::primaryScreen();

    QImageReader reader{path};
    QRect place{{}, reader.size()};
    reader.setScaledSize(place.size() * screen->devicePixelRatio());
    picture_ = QPixmap::fromImageReader(&reader);
    glo::Assert(!picture_.isNull());

    setObjectName("splash");
    setEnabled(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Halves of the area's span with its right edge outside it: QRect::moveCenter, whose right edge is inside, puts a
    // picture of odd size a pixel nearer the top left.
    const QRect area = screenGiven ? screen->availableGeometry() : screen->geometry();
    place.moveTopLeft({(2 * area.left() + area.width()) / 2 - place.width() / 2,
                       (2 * area.top() + area.height()) / 2 - place.height() / 2});
    setGeometry(place);
}

void SplashWindow_t::Show()
{
    using namespace std::chrono_literals;
    constexpr auto LongestWait = 1s;
    constexpr unsigned long PauseMilliseconds = 5;

    // Nothing can be painted until the window system has answered that the window is there.
    show();
    for (const QDeadlineTimer deadline{LongestWait}; !windowHandle()->isExposed() && !deadline.hasExpired();) {
        QGuiApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(PauseMilliseconds);
    }
    repaint();
    RethrowCarried();
}

void SplashWindow_t::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.drawPixmap(rect(), picture_);
    DrawOverlay(painter);
}

} // namespace afx
