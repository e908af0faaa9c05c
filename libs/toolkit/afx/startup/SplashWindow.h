#pragma once

#include "afx/core/Guard.h"

#include <QPixmap>
#include <QWidget>

namespace afx {

/// A picture in the middle of a screen, without a frame and deaf to input, for as long as the object lives.
class SplashWindow_t : public Guarded_t<QWidget> {
public:
    /// `path` names an embedded picture, such as ":/app/Splash.svg". Without a screen it takes the primary one.
    explicit SplashWindow_t(const QString& path, QScreen* screen = nullptr);

    /// Puts the picture on the screen now, without waiting for the event loop.
    void Show();

protected:
    /// Draws over the picture.
    virtual void DrawOverlay(QPainter&) {}

    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace afx
