/*
 * Checks the surroundings that tests run in: folders, screen platform, time zone and locale, the
 * last two both inside a scope that changes them and after it.
 */
#include "support/Sandbox.h"
#include "support/Environment.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <gmock/gmock.h>

namespace {

TEST(Sandbox, KeepsTestsOutOfTheUsersFoldersAndOffTheScreen)
{
    // Compares text, so another spelling of the same path, such as one through a symbolic link,
    // would fail.
    for (const QString& folder :
         {QDir::homePath(), QDir::tempPath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)})
        EXPECT_THAT(folder.toStdString(), testing::StartsWith(support::SandboxFolder().string()));
    // As a user's home folder can be, and so every test meets such a name in the paths it uses.
    EXPECT_THAT(QDir::homePath().toStdString(), testing::HasSubstr("/Jürgen Öztürk İşığı åé 🚴/"));
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

TEST(Sandbox, ZoneAndLocaleReturnAfterTheirScope)
{
    {
        const support::ScopedTimeZone_t zone{"Asia/Tokyo"};
        const support::ScopedLocale_t locale{"de_DE"};
        // Tokyo kept no daylight saving in January 1970, where this moment lies: 32400 seconds.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(1'000'000).offsetFromUtc(), 9 * 3600);
        EXPECT_EQ(QLocale{}.toString(1.5), "1,5");
    }
    // Both guards have ended, so the zone from before them must be at offset zero on that date.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(1'000'000).offsetFromUtc(), 0);
    EXPECT_EQ(QLocale{}.toString(1.5), "1.5");
}

} // namespace
