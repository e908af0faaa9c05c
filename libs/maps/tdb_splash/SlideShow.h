#pragma once

#include "afx/dialog/Dialog.h"
#include "tdb/ProductDir.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace tdb {

/// One picture of a show, and how long it stays.
struct Slide_t {
    /// Display times in milliseconds, when an entry names none or none that can be read.
    static constexpr int DefaultDelay = 2000;

    /// An entry is a path, then optionally ";" and the time: "/maps/logo.bmp;5000".
    static Slide_t Parse(const std::wstring& entry);

    std::wstring path;
    int delay = DefaultDelay;
};

/// Paints the current picture of a show at its natural size.
class SlideShowCtrl_t : public afx::Guarded_t<QWidget> {
public:
    SlideShowCtrl_t();

    /// Keeps the entries whose files hold pictures, each loaded once; the first is current.
    void SetSlides(const std::vector<std::wstring>& entries);
    bool HasSlides() const { return !slides_.empty(); }

    /// Moves on and returns true; at the last slide stays and returns false.
    bool NextSlide();

    // These assert that there is a slide.
    int GetSlideDelay() const;
    std::wstring GetSlidePath() const;
    QSize GetSlideSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Loaded_t {
        Slide_t slide;
        QImage image;
    };

    const Loaded_t& Current() const;

    std::vector<Loaded_t> slides_;
    std::size_t current_ = 0;
};

/// The logos of the installed map products, one after the other in a window without a frame. The start-up
/// show follows the splash and centres on its screen; the about show follows the About dialog, centres on the
/// main window and ends at a click. Nothing appears when no product has a logo of the kind.
class SlideShow_t : public afx::NoRegDialog_t {
public:
    /// The logos of the products of the directory, in the order of their ids; none when start-up could not build it.
    SlideShow_t(bool aboutMode, QScreen* screen, QWidget* mainWindow = nullptr);
    SlideShow_t(bool aboutMode, QScreen* screen, QWidget* mainWindow, const ProductDir_t::Products_t& products);

    const SlideShowCtrl_t& GetControl() const { return control_; }

protected:
    void OnInitDialog() override;
    void OnDestroy() noexcept override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnTimer();
    /// Sizes the window to the current picture and centres it.
    void Layout();

    SlideShowCtrl_t control_;
    QTimer timer_;
    bool aboutMode_;
    QPointer<QScreen> screen_;
    QPointer<QWidget> mainWindow_;
};

} // namespace tdb
