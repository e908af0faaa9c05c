#include "tdb_splash/SplashWindow.h"

#include "tdb_splash/SlideShow.h"

#include <QPointer>
#include <QScreen>

#include <exception>

namespace tdb {

SplashWindow_t::SplashWindow_t(const QString& path, QScreen* screen)
    : afx::SplashWindow_t(path, screen), screen_(screen)
{
}

SplashWindow_t::~SplashWindow_t()
{
    hide();
    // Not while an exception unwinds the start-up: the show would only delay the report of it.
    if (std::uncaught_exceptions() > 0)
        return;
    try {
        SlideShow_t{false, screen_.data()}.DoModal();
    } catch (...) {
        // The logos are a courtesy; the program starts without them.
    }
}

} // namespace tdb
