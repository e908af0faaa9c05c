/*
 * Checks how a slide entry is parsed, how a show runs as a modal dialog with real timers and
 * clicks, and how the splash starts a show when it is destroyed. The Shows tests hand products
 * made in memory straight to the show, while the Splash tests go through the product directory of
 * the process. Many checks measure elapsed time: a lower bound proves that the slides stayed, an
 * upper bound that the show ended early or never ran. The last test needs a process in which the
 * directory has not been built yet.
 */
#include "tdb_splash/SlideShow.h"
#include "tdb_splash/SplashWindow.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "tdb/testing/DescriptionFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace tdb {
namespace {

namespace fs = std::filesystem;

// Saves a plain picture and returns its path in the form the logo entries use. QImage::save
// creates no folders, so the parent must exist.
std::wstring Picture(const fs::path& path, QSize size)
{
    QImage image{size, QImage::Format_RGB32};
    image.fill(Qt::blue);
    image.save(QString::fromStdString(path.string()), "BMP");
    return win::FromSystemPath(path.native());
}

/// Two products with logos, as the directory holds them.
struct Shows : ::testing::Test {
    fs::path folder = support::MakeFolder();
    ProductDir_t::Products_t products;

    // The entries are given as a product holds them, a path with an optional time. The show
    // follows the ids, not the order of these calls.
    void Add(std::uint32_t id, std::vector<std::wstring> startup, std::vector<std::wstring> about = {})
    {
        InstalledProduct_t installed;
        installed.startupLogos = std::move(startup);
        installed.aboutLogos = std::move(about);
        products.emplace(id, Product_t{installed});
    }
};

TEST(Slides, AnEntryNamesItsTimeAfterTheLastSemicolon)
{
    // The split is at the last semicolon, so the earlier one stays in the path.
    EXPECT_EQ(Slide_t::Parse(L"/a;b.bmp;5000").path, L"/a;b.bmp");
    EXPECT_EQ(Slide_t::Parse(L"/a;b.bmp;5000").delay, 5000);
    EXPECT_EQ(Slide_t::Parse(L"/a.bmp").delay, 2000);
    // White space before the number is skipped and the first character that is no digit ends it,
    // so " 300ms" gives 300.
    EXPECT_EQ(Slide_t::Parse(L"/a.bmp; 300ms").delay, 300);
    EXPECT_EQ(Slide_t::Parse(L"/a.bmp;soon").delay, 2000);
    EXPECT_EQ(Slide_t::Parse(L"/a.bmp;0x1F4").delay, 0) << "decimal digits only";
    EXPECT_EQ(Slide_t::Parse(L"/a.bmp;-5").delay, 2000);
    // The tenth digit takes the value past the largest int, so the time counts as absent and the
    // default of 2000 applies.
    EXPECT_EQ(Slide_t::Parse(L"/a.bmp;99999999999").delay, 2000);
}

TEST_F(Shows, EachLogoShowsForItsTimeAtItsSizeInTheMiddle)
{
    const std::wstring first = Picture(folder / "first.bmp", {40, 30});
    // The odd size tests the rounding: halves of 81 and 21 are taken as 40 and 10.
    const std::wstring second = Picture(folder / "second.bmp", {81, 21});
    support::WriteFile(folder / "text.bmp", "not a picture");
    // Of the four entries two remain: the missing file and the text file are dropped while
    // loading. Product 2 is added first but shown last, so the show is 120 ms of the second
    // picture, then 50 ms of the first.
    Add(2, {first + L";50", win::FromSystemPath((folder / "missing.bmp").native())});
    Add(1, {win::FromSystemPath((folder / "text.bmp").native()), second + L";120"});

    QScreen* screen = QGuiApplication::primaryScreen();
    SlideShow_t show{false, screen, nullptr, products};
    ASSERT_TRUE(show.GetControl().HasSlides());
    EXPECT_EQ(show.GetControl().GetSlidePath(), second) << "product 1 comes first, without the file that is no picture";

    std::vector<std::pair<QSize, QPoint>> seen;
    QTimer probe;
    afx::Connect(probe, &QTimer::timeout, probe, [&] {
        // Runs inside the event loop of DoModal and notes a slide whenever the window size
        // changes, which works because the two pictures differ in size.
        if (show.isVisible() && (seen.empty() || seen.back().first != show.size()))
            seen.emplace_back(show.size(), show.geometry().topLeft());
    });
    probe.start(5);
    QElapsedTimer clock;
    clock.start();
    show.DoModal();
    // The times add up to 170 ms; the margin is there because Qt's coarse timers may fire up to 5
    // percent early.
    EXPECT_GE(clock.elapsed(), 160);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, QSize(81, 21));
    EXPECT_EQ(seen[1].first, QSize(40, 30));
    // The middle of the work area less half the picture, in whole pixels.
    const QRect area = screen->availableGeometry();
    // Halves with the same integer divisions as SlideShow_t::Layout, so the positions agree to the
    // pixel.
    const auto placed = [&](QSize size) {
        return QPoint{(2 * area.x() + area.width()) / 2 - size.width() / 2,
                      (2 * area.y() + area.height()) / 2 - size.height() / 2};
    };
    EXPECT_EQ(seen[0].second, placed({81, 21}));
    EXPECT_EQ(seen[1].second, placed({40, 30}));
}

TEST_F(Shows, AClickEndsOnlyTheAboutShow)
{
    const std::wstring logo = Picture(folder / "logo.bmp", {30, 30});
    // The about logo would stay for 100 seconds, so only the click can end that show within the 5
    // allowed.
    Add(1, {logo + L";300"}, {logo + L";100000"});

    SlideShow_t about{true, nullptr, nullptr, products};
    QTimer::singleShot(50, &about, [&] { QTest::mouseClick(&about, Qt::LeftButton); });
    QElapsedTimer clock;
    clock.start();
    about.DoModal();
    EXPECT_LT(clock.elapsed(), 5000);

    SlideShow_t startup{false, nullptr, nullptr, products};
    // The start-up show ignores the click and runs out its 300 ms, less the margin for the timer.
    QTimer::singleShot(50, &startup, [&] { QTest::mouseClick(&startup, Qt::LeftButton); });
    clock.restart();
    startup.DoModal();
    EXPECT_GE(clock.elapsed(), 280);
}

TEST_F(Shows, AClickOnTheMainWindowEndsTheAboutShowOverIt)
{
    const std::wstring logo = Picture(folder / "logo.bmp", {30, 30});
    Add(1, {}, {logo + L";3000"});
    QWidget main;
    main.resize(400, 300);
    // The window must be shown first, as windowHandle() is null until the native window exists.
    main.show();
    SlideShow_t about{true, nullptr, &main, products};
    // Goes to the main window itself, at a point far from the 30 by 30 picture in its middle. The
    // show gets it only because it is a popup.
    QTimer::singleShot(50, &about, [&] { QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, QPoint{10, 10}); });
    QElapsedTimer clock;
    clock.start();
    about.DoModal();
    EXPECT_LT(clock.elapsed(), 2000) << "the main window lies outside the show, which blocks it";
}

TEST_F(Shows, WithoutLogosNothingAppears)
{
    Add(1, {win::FromSystemPath((folder / "missing.bmp").native())});
    SlideShow_t show{false, nullptr, nullptr, products};
    bool appeared = false;
    // Stays false as well if the dialog ends before its loop gets to this timer, which is also a
    // show that never appeared.
    QTimer::singleShot(0, &show, [&] { appeared = show.isVisible(); });
    EXPECT_EQ(show.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_FALSE(appeared);
}

TEST(Splash, ThereAreNoLogosWhenNothingIsInstalled)
{
    SetNullProductAllowed(true);
    QElapsedTimer clock;
    clock.start();
    const fs::path picture = support::MakeFolder() / "splash.bmp";
    Picture(picture, {20, 20});
    {
        SplashWindow_t splash{QString::fromStdString(picture.string())};
    }
    // Includes the destructor of the splash, where the show would run. A single logo of default
    // time would take 2000 ms.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(Splash, TheLogosOfTheProductsFoundAtStartUpFollowIt)
{
    // A product in the user's bundle folder with one start-up logo.
    const fs::path bundle = fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))} / "Logo.zmap";
    // The id is 4 in the upper 16 bits and 1 in the lower, matching the product and subproduct ids
    // in info.xml. This file comes before the picture, which needs the folder M.
    support::WriteFile(bundle / "M/a.tdb", test::Header(0x00040001, "Logo"));
    Picture(bundle / "M/logo.bmp", {30, 20});
    support::WriteFile(bundle / "info.xml",
                       "<MapProduct xmlns=\"http://velmor.example/xmlschemas/MapProduct/v1\"><Name>L</Name>"
                       "<DataFormat>Original</DataFormat><ID>4</ID><SubProduct><Name>A</Name><ID>1</ID>"
                       "<BaseMap>Base</BaseMap><TDB>a.tdb</TDB><Directory>M</Directory>"
                       "<StartupLogo>logo.bmp;300</StartupLogo></SubProduct></MapProduct>");
    const fs::path picture = support::MakeFolder() / "splash.bmp";
    Picture(picture, {20, 20});
    SetNullProductAllowed(true);
    QElapsedTimer clock;

    // Before the directory is built nothing is shown, and the directory is not built for it.
    clock.start();
    {
        SplashWindow_t splash{QString::fromStdString(picture.string())};
    }
    // Less than the 300 ms of the logo, so it cannot have been shown.
    EXPECT_LT(clock.elapsed(), 280);
    EXPECT_EQ(ProductDir_t::Find(), nullptr);

    // Builds the directory, which finds the bundle written above; from here on the splash has a
    // logo to show.
    ASSERT_TRUE(ProductDir_t::Instance().HasProduct(0x00040001));
    clock.restart();
    {
        SplashWindow_t splash{QString::fromStdString(picture.string())};
    }
    EXPECT_GE(clock.elapsed(), 280);
}

} // namespace
} // namespace tdb
