#pragma once

#include "afx/startup/SplashWindow.h"

#include <QPointer>
#include <QScreen>

namespace tdb {

/// The program's splash. When it goes, the start-up logos of the installed map products follow on its screen;
/// a failure of the show is dropped, so that it never keeps the program from starting.
class SplashWindow_t : public afx::SplashWindow_t {
public:
    explicit SplashWindow_t(const QString& path, QScreen* screen = nullptr);
    ~SplashWindow_t() override;

private:
    QPointer<QScreen> screen_;
};

} // namespace tdb
