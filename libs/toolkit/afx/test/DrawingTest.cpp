/*
 * Checks icons, list pictures, an indicator style, a splash window and a drag frame by rendering
 * them and reading back pixels, sizes or geometry. Small SVG texts, written to a sandbox folder
 * when a test runs, serve as pictures with known edges and colours. Colours come in through
 * palettes. One test sets the application's own palette, which every later test would see, so it
 * has to put it back.
 */
#include "afx/drawing/Icon.h"
#include "afx/drawing/IndicatorStyle.h"
#include "afx/drawing/Marquee.h"
#include "afx/startup/SplashWindow.h"
#include "gdi/QtImage.h"
#include "gdi/image/ImageCodec.h"
#include "gdi/image/Pictures.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyleFactory>

#include <gmock/gmock.h>

#include <algorithm>

namespace afx {
namespace {

// The fill is currentColor rather than a fixed colour, so whoever renders the file decides the
// ink. The result is the path of the file, not the drawing itself.
QString MakeSquare()
{
    const char* drawing = R"(<svg width="40" height="40"><rect width="40" height="40" fill="currentColor"/></svg>)";
    return support::WriteFile(support::MakeFolder() / "Square.svg", drawing).c_str();
}

TEST(Icon, TakesThePalettesTextColor)
{
    // Loaded once, before either palette is set: both colours must come from the same icon, so it
    // has to look up the text colour when a pixmap is requested, not when it is loaded.
    const QIcon icon = LoadIcon(MakeSquare());
    const QPalette original = QApplication::palette();
    for (const QColor ink : {QColor{Qt::black}, QColor{Qt::white}}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, ink);
        QApplication::setPalette(palette);
        EXPECT_EQ(icon.pixmap(64).toImage().pixelColor(32, 32), ink);
    }
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached
    // when a colour is wrong.
    QApplication::setPalette(original);
}

TEST(ListImages, HoldTheListPicturesInTheirCellsAndShowEachAsTheSameIconAtAnySize)
{
    const ListImages_t& images = ImageListReference_t::Instance();
    const gdi::ImageList_t& list = images;
    // An ASSERT, because the loop below indexes ListIcons by the list's count and would run past
    // the array if the list were longer.
    ASSERT_EQ(list.GetCount(), std::size(gdi::pictures::ListIcons));
    EXPECT_EQ(list.GetCellSize(), (gdi::SizeF{17, 15}));
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const auto loaded = gdi::LoadImageResource(gdi::pictures::ListIcons[i]);
        EXPECT_EQ(list.GetImage(i).GetPixels().size(), loaded->GetPixels().size()) << i;
        EXPECT_TRUE(std::ranges::equal(list.GetImage(i).GetPixels(), loaded->GetPixels())) << i;
        // At the cell's size the control shows the cell; larger it is drawn afresh, not blown up.
        const QImage shown =
            images.GetIcon(static_cast<int>(i)).pixmap(QSize{17, 15}).toImage().convertToFormat(QImage::Format_ARGB32);
        // Both sides are brought to one format first, since QImage's comparison should see
        // differing pixels, not differing storage.
        EXPECT_EQ(shown, gdi::ViewOf(list.GetCell(i)).convertToFormat(QImage::Format_ARGB32)) << i;
        EXPECT_EQ(images.GetIcon(static_cast<int>(i)).pixmap(QSize{34, 30}).size(), (QSize{34, 30})) << i;
    }
    // The valid indices run from 0 to count - 1; the neighbours on both sides, -1 and count, must
    // give a null icon.
    EXPECT_TRUE(images.GetIcon(-1).isNull());
    EXPECT_TRUE(images.GetIcon(static_cast<int>(list.GetCount())).isNull());
    EXPECT_EQ(&ImageListReference_t::Instance(), &images);
}

TEST(IndicatorStyle, RingsRadioButtonsAndCheckBoxesInTheTextColourOfADarkPalette)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor{0x2a, 0x2c, 0x30});
    dark.setColor(QPalette::Base, QColor{0x20, 0x22, 0x25});
    dark.setColor(QPalette::Text, QColor{0xe0, 0xe0, 0xe0});
    dark.setColor(QPalette::WindowText, QColor{0xe0, 0xe0, 0xe0});
    // Declared before the buttons and so destroyed after them: setStyle does not take ownership,
    // and the buttons use the style until they die.
    IndicatorStyle_t style{QStyleFactory::create("Fusion")};
    // Gives the lightness of the brightest pixel in the leftmost square of the button, as wide as
    // the button is high. The style is set before the size hint is asked for, because the hint
    // depends on it.
    const auto brightestOfIndicator = [&](QAbstractButton& button) {
        button.setStyle(&style);
        button.setPalette(dark);
        button.resize(button.sizeHint());
        const QImage picture = button.grab().toImage();
        int brightest = 0;
        // The indicator lies at the left, before the empty text.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < std::min(picture.width(), picture.height()); ++x)
                brightest = std::max(brightest, QColor{picture.pixel(x, y)}.lightness());
        return brightest;
    };
    QRadioButton radio;
    QCheckBox check;
    // 140 lies well between the two sides: Window and Base have lightness 45 and 34, the text
    // colour 224. A ring drawn in a shade near the background stays below it.
    EXPECT_GT(brightestOfIndicator(radio), 140);
    EXPECT_GT(brightestOfIndicator(check), 140);
}

TEST(SplashWindow, ShowsItsPictureInTheMiddleOfTheScreen)
{
    SplashWindow_t splash{MakeSquare()};
    splash.Show();
    EXPECT_EQ(splash.geometry().center(), splash.screen()->availableGeometry().center());
    EXPECT_EQ(splash.grab().toImage().pixelColor(splash.rect().center()), Qt::black);

    // A picture of odd size lies half a pixel nearer the top left than the middle, not a whole one.
    const char* odd = R"(<svg width="41" height="39"><rect width="41" height="39"/></svg>)";
    // Not shown before its geometry is read, so the constructor alone must have placed it.
    const SplashWindow_t oddSplash{support::WriteFile(support::MakeFolder() / "Odd.svg", odd).c_str()};
    const QRect screen = oddSplash.screen()->availableGeometry();
    // Each half is cut to a whole number by itself. On an 800 by 600 screen at the origin, the
    // window starts at 400 - 20 = 380 and 300 - 19 = 281.
    EXPECT_EQ(oddSplash.geometry(), QRect((2 * screen.left() + screen.width()) / 2 - 41 / 2,
                                          (2 * screen.top() + screen.height()) / 2 - 39 / 2, 41, 39));
}

TEST(Marquee, FramesTheDragFromOutsideAndStaysInTheWindow)
{
    QWidget window;
    window.resize(100, 80);
    Marquee_t marquee{window, 2, true};
    marquee.Begin({50, 200});
    marquee.MoveTo({-5, 10});
    // Both ends of the drag lie outside the window and are pulled in to 2 pixels from its edge: x
    // from -5 to 2, y from 200 to 78. That leaves 50 - 2 = 48 by 78 - 10 = 68.
    EXPECT_EQ(marquee.GetRect(), QRectF(2, 10, 48, 68));

    QImage image{window.size(), QImage::Format_RGB32};
    image.fill(Qt::red);
    QPainter painter{&image};
    marquee.Paint(painter);
    // The frame lies around the rectangle, so column 1 is painted while column 2, the first one
    // inside, keeps the red. On the right, 52 is already beyond the frame.
    EXPECT_NE(image.pixelColor(1, 40), Qt::red);
    EXPECT_EQ(image.pixelColor(2, 40), Qt::red);
    EXPECT_EQ(image.pixelColor(52, 40), Qt::red);

    // A point between pixels, as a scaled screen gives, counts from the pixel that holds it.
    marquee.Begin({10.7, 20.6});
    marquee.MoveTo({40.6, 50.7});
    image.fill(Qt::red);
    marquee.Paint(painter);
    // The corners count as 10 and 40, so the frame takes columns up to 9 on the left and ends at
    // 41 on the right. Rounding 40.6 up to 41 would push it onto column 42.
    EXPECT_NE(image.pixelColor(8, 35), Qt::red);
    EXPECT_EQ(image.pixelColor(10, 35), Qt::red);
    EXPECT_NE(image.pixelColor(41, 35), Qt::red);
    EXPECT_EQ(image.pixelColor(42, 35), Qt::red);
}

} // namespace
} // namespace afx
