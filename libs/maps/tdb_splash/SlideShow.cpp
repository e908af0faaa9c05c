#include "tdb_splash/SlideShow.h"

#include "glo/Assert.h"
#include "glo/QtText.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstdint>
#include <cwctype>
#include <limits>

namespace tdb {

namespace {

/// The milliseconds that the end of an entry gives: its decimal digits after any white space and a plus sign, as a
/// decimal number is read, as far as they go, so that "0x1F4" is 0. Absent when no digit comes first or the number does
/// not fit; a negative time, which no timer can wait, is thus absent too, and the slide shows for the usual time rather
/// than for ever.
glo::Optional_t<int> ReadDelay(std::wstring_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    if (at < text.size() && text[at] == L'+')
        ++at;
    if (at == text.size() || !std::iswdigit(text[at]))
        return {};
    std::int64_t value = 0;
    for (; at < text.size() && std::iswdigit(text[at]); ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > std::numeric_limits<int>::max())
            return {};
    }
    return static_cast<int>(value);
}

} // namespace

Slide_t Slide_t::Parse(const std::wstring& entry)
{
    const std::size_t separator = entry.rfind(L';');
    if (separator == entry.npos)
        return {entry, DefaultDelay};
    return {entry.substr(0, separator), ReadDelay(std::wstring_view{entry}.substr(separator + 1)).GetOr(DefaultDelay)};
}

SlideShowCtrl_t::SlideShowCtrl_t()
{
    setObjectName("slide");
}

void SlideShowCtrl_t::SetSlides(const std::vector<std::wstring>& entries)
{
    slides_.clear();
    current_ = 0;
    for (const std::wstring& entry : entries) {
        Slide_t slide = Slide_t::Parse(entry);
        if (!win::IsRegularFile(slide.path))
            continue;
        // A file that holds no picture, a damaged logo of some product, is left out here: painting it would end the
        // start-up show at that slide and stop the About box with an error, though the other logos are fine.
        // The picture is read once, here, and kept for every paint of its slide: the check needs it read anyway,
        // and a paint, inside the window system's event handling, has no caller to raise an error to.
        QImage image{glo::ToQString(win::ResolvePath(slide.path))};
        if (image.isNull())
            continue;
        slides_.push_back({std::move(slide), std::move(image)});
    }
    update();
}

bool SlideShowCtrl_t::NextSlide()
{
    if (current_ + 1 >= slides_.size())
        return false;
    ++current_;
    update();
    return true;
}

const SlideShowCtrl_t::Loaded_t& SlideShowCtrl_t::Current() const
{
    glo::Assert(current_ < slides_.size());
    return slides_[current_];
}

int SlideShowCtrl_t::GetSlideDelay() const
{
    return Current().slide.delay;
}

std::wstring SlideShowCtrl_t::GetSlidePath() const
{
    return Current().slide.path;
}

QSize SlideShowCtrl_t::GetSlideSize() const
{
    return Current().image.size();
}

void SlideShowCtrl_t::paintEvent(QPaintEvent*)
{
    if (slides_.empty())
        return;
    QPainter painter{this};
    painter.drawImage(0, 0, Current().image);
}

namespace {

/// The products of the directory that start-up built. When it could not be built, the program runs without map
/// products, and without their logos: the About box does not try again, and fail, while it shows them. While the
/// products are still being found there are none either: a splash that goes before a long scan has ended shows no
/// start-up logos, since the window, which is up by then, waits for no scan.
const ProductDir_t::Products_t& GetBuiltProducts()
{
    static const ProductDir_t::Products_t none;
    const ProductDir_t* directory = ProductDir_t::Find();
    return directory ? directory->GetProducts() : none;
}

} // namespace

SlideShow_t::SlideShow_t(bool aboutMode, QScreen* screen, QWidget* mainWindow)
    : SlideShow_t(aboutMode, screen, mainWindow, GetBuiltProducts())
{
}

SlideShow_t::SlideShow_t(bool aboutMode, QScreen* screen, QWidget* mainWindow, const ProductDir_t::Products_t& products)
    : afx::NoRegDialog_t({}, mainWindow), aboutMode_(aboutMode), screen_(screen), mainWindow_(mainWindow)
{
    setObjectName("slideShow");
    // The about show is a popup, which the clicks anywhere in the program reach, also those on the windows that
    // it blocks; a grab of the mouse by a dialog leaves those to the windows they fall on, which drop them.
    setWindowFlags((aboutMode ? Qt::Popup : Qt::Dialog) | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    control_.setParent(this);
    std::vector<std::wstring> entries;
    for (const auto& [id, product] : products) {
        const auto& logos = aboutMode ? product.GetAboutLogos() : product.GetStartupLogos();
        entries.insert(entries.end(), logos.begin(), logos.end());
    }
    control_.SetSlides(entries);
    timer_.setSingleShot(true);
    afx::Connect(timer_, &QTimer::timeout, *this, [this] { OnTimer(); });
}

void SlideShow_t::OnInitDialog()
{
    if (!control_.HasSlides()) {
        EndDialog(afx::DialogResult_t::Ok);
        return;
    }
    Layout();
    glo::Assert(!timer_.isActive());
    timer_.start(control_.GetSlideDelay());
}

void SlideShow_t::OnDestroy() noexcept
{
    timer_.stop();
}

void SlideShow_t::OnTimer()
{
    if (control_.NextSlide()) {
        Layout();
        timer_.start(control_.GetSlideDelay());
        return;
    }
    EndDialog(afx::DialogResult_t::Ok);
}

void SlideShow_t::mousePressEvent(QMouseEvent* event)
{
    if (aboutMode_)
        EndDialog(afx::DialogResult_t::Ok);
    else
        event->ignore();
}

void SlideShow_t::Layout()
{
    const QSize size = control_.GetSlideSize();
    QRect reference;
    if (aboutMode_ && mainWindow_)
        reference = mainWindow_->frameGeometry();
    else if (screen_)
        reference = screen_->availableGeometry();
    else if (QScreen* primary = QGuiApplication::primaryScreen())
        reference = primary->geometry();
    // The middle of the reference, its right and bottom edges counted outside it, less half the picture.
    const QPoint topLeft{(2 * reference.x() + reference.width()) / 2 - size.width() / 2,
                         (2 * reference.y() + reference.height()) / 2 - size.height() / 2};
    setFixedSize(size);
    move(topLeft);
    control_.setGeometry(0, 0, size.width(), size.height());
}

} // namespace tdb
