/*
 * Drives the user profile sheet and the bike details dialog as a user would, by typing, clicking
 * and moving the focus, and then checks what was kept. A test may first open an account with a
 * prepared profile; it then queues steps in a ModalScript_t and makes the modal call, which
 * returns once a step has closed the dialog, so the script has to be ready beforehand. What the
 * sheet saves is read back from the account database, what the bike dialog holds from the dialog
 * itself. The current account and the units are shared state outside the fixture, so its
 * constructor sets both anew for each test.
 */
#include "dialogs/profile/BikeDataDialog.h"
#include "dialogs/profile/UserProfileDialog.h"

#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/profile/Defaults.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "mat/Units.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <gmock/gmock.h>

namespace ko {
namespace {

using afx::testing::Choose;
using afx::testing::Click;
using afx::testing::Find;
using afx::testing::Focus;
using afx::testing::ModalScript_t;
using afx::testing::TextOf;
using afx::testing::Type;
using testing::ElementsAre;

using Zones_t = std::vector<fdb::HeartRateZone_t>;

/// An open account, whose profile tests edit through the real sheet and read back from its database.
class ProfileTest : public fdi::DatabaseTest_t {
protected:
    ProfileTest()
    {
        // The units belong to one shared object, and some tests switch them to miles or pounds.
        // Setting them before each test keeps such a switch from carrying over into the next one.
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        mat::Units_t::Get().SetWeightUnits(mat::WeightUnitsTypes_t::Kilograms);
        Open(fdb::MakeDefaultUserProfile());
    }

    // Creates a further account with this profile and makes it the current one. The constructor
    // has already opened an account with the default profile; a test that calls this again leaves
    // that one behind, and the sheet and Stored() then work on the new one.
    static void Open(const fdb::UserProfileData_t& profile)
    {
        const std::string guid = fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = profile});
        Database_t::Instance().OpenUser(guid);
    }

    // Returns the profile by value, so what a test reads before showing the sheet stays as it was
    // when the sheet saves a new one.
    static fdb::UserProfileData_t Stored() { return Database_t::Instance().GetUserProfile(); }
    // The result refers into the profile passed in. Keep that profile in a named variable for as
    // long as the reference is held; with a temporary from Stored(), copy what is needed within
    // the same statement.
    static const fdb::UserProfileActivity_t& Sport(const fdb::UserProfileData_t& profile, ftx::Sport_t sport)
    {
        return profile.GetActivities().Get(sport);
    }

    /// The tab of the sport, brought to the front, with the zones of that kind on show.
    static QWidget& ShowZones(QWidget& dialog, const char* sport, const wchar_t* kind)
    {
        auto& tabs = Find<QTabWidget>(dialog, "sports");
        QWidget& page = Find(dialog, sport);
        // The page has to come to the front first: behind another tab it is hidden, and a hidden
        // widget does not get the keyboard focus that later steps rely on.
        tabs.setCurrentWidget(&page);
        Choose(page, "zoneKind", kind);
        return page;
    }
};

TEST_F(ProfileTest, ResetGivesTheDefaultPercentsOfTheMaximumOrOfTheReserve)
{
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        afx::testing::SavePicture(dialog, "user-profile");
        QWidget& running = ShowZones(dialog, "running", L"Heart Rate");
        Type(running, "maxHeartRate", L"185");
        Click(running, "resetHeartRateZones");
        EXPECT_EQ(TextOf(running, "zone1Low"), L"50");
        EXPECT_EQ(TextOf(running, "percent"), L"%");

        QWidget& biking = ShowZones(dialog, "biking", L"Heart Rate");
        // A resting rate changes what the percents are taken of. 50% now means 60 + 0.5 * (185 -
        // 60) = 122.5, shown as 123 beats, where running, reset before the resting rate was typed,
        // starts at 92.5, stored as 93.
        Type(dialog, "restingHeartRate", L"60");
        EXPECT_EQ(TextOf(biking, "percent"), L"% HR Reserve");
        Type(biking, "maxHeartRate", L"185");
        Click(biking, "resetHeartRateZones");
        Click(biking, "bpm");
        EXPECT_EQ(TextOf(biking, "zone1Low"), L"123");
        // Emptying the resting rate after the reset does not move the zones already worked out:
        // biking is still stored with 123, while the resting rate is stored as absent.
        Type(dialog, "restingHeartRate", L"");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());

    const fdb::UserProfileData_t profile = Stored();
    const auto& running = Sport(profile, ftx::Sport_t::Running);
    // The reset percents go from 50 to 100 in steps of 10. Of 185 beats they give 92.5, 111,
    // 129.5, 148, 166.5 and 185, with halves rounded up, and each inner bound is the high of one
    // zone and the low of the next.
    EXPECT_THAT(running.heartRateZones.GetZones(),
                ElementsAre(fdb::HeartRateZone_t{93, 111}, fdb::HeartRateZone_t{111, 130},
                            fdb::HeartRateZone_t{130, 148}, fdb::HeartRateZone_t{148, 167},
                            fdb::HeartRateZone_t{167, 185}));
    EXPECT_EQ(running.heartRateType, glo::Optional_t{fdb::HRType_t::PercentMax});
    EXPECT_EQ(running.maximumHeartRate, glo::Optional_t<std::uint8_t>{185});
    EXPECT_EQ(Sport(profile, ftx::Sport_t::Biking).heartRateZones.GetZones().front().low, 123);
    EXPECT_FALSE(profile.GetActivities().GetRestingHeartRate());
}

TEST_F(ProfileTest, TheKeyboardGoesThroughTheDialogAsItReads)
{
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        // The named controls that Tab reaches, from the first: the body values, the gender beside them, the page of
        // the sport on show, and the buttons last.
        std::vector<std::string> order;
        // The focus chain is a ring, so the walk ends when it comes back to the dialog. It also
        // passes hidden pages, labels and nameless helpers, which the filter drops together with
        // children that Qt names itself, such as the line edit inside a spin box.
        for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog; widget = widget->nextInFocusChain()) {
            const std::string name = widget->objectName().toStdString();
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && !name.empty() &&
                !name.starts_with("qt_"))
                order.push_back(name);
        }
        // Keeps the iterator arithmetic below within the vector, as it takes seven names from the
        // front and two from the back. What lies between depends on the page on show and is left
        // open.
        ASSERT_GE(order.size(), 8u);
        EXPECT_THAT(std::vector(order.begin(), order.begin() + 7),
                    ElementsAre("name", "weight", "birthDate", "restingHeartRate", "male", "female", "sports"));
        EXPECT_THAT(std::vector(order.end() - 2, order.end()), ElementsAre("ok", "cancel"));
        Click(dialog, "cancel");
    });
    EXPECT_FALSE(ShowUserProfile());
}

TEST_F(ProfileTest, TheSheetOpensAgainWhereAndAsLargeAsItWasLeftAlsoByCancel)
{
    QSize left;
    // The first pass leaves by the Cancel button, the second by closing the window; both must make
    // ShowUserProfile() return false.
    for (const bool closeBox : {false, true}) {
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            // Grows from the size the sheet has just opened with, so each pass leaves a size
            // different from the one it found. The variable lives outside the loop because the
            // last opening is compared with the size set in the second pass.
            left = dialog.size() + QSize{80, 40};
            dialog.resize(left);
            if (closeBox)
                dialog.close();
            else
                Click(dialog, "cancel");
        });
        EXPECT_FALSE(ShowUserProfile());
    }
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        EXPECT_EQ(dialog.size(), left);
        Click(dialog, "cancel");
    });
    EXPECT_FALSE(ShowUserProfile());
}

TEST_F(ProfileTest, AnOverlappingZoneIsToldAndPutBackButNotWhenLeavingForCancel)
{
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            QWidget& running = ShowZones(dialog, "running", L"Heart Rate");
            Click(running, "bpm");
            const std::wstring zone3 = TextOf(running, "zone3Low");
            // 40 beats would start zone 3 below the zones before it. Typing alone is not judged;
            // moving the focus to another field sets off the check, its message and the return to
            // the old value.
            Type(running, "zone3Low", L"40");
            Focus(running, "zone4Low");
            // Polls for the restored text instead of reading it at once, since the value is put
            // back only in the course of handling the message.
            afx::testing::WaitUntil([&] { return TextOf(running, "zone3Low") == zone3; });
            // A second bad value, but this time the focus leaves for Cancel. The list of messages
            // below holds just one entry, which shows that this way out is not held up by the
            // check.
            Type(running, "zone3Low", L"41");
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Ok);
    EXPECT_FALSE(ShowUserProfile());
    EXPECT_THAT(script.GetMessages(), ElementsAre(L"Heart rate zones cannot overlap."));
    EXPECT_EQ(Stored().GetActivities(), fdb::MakeDefaultUserProfile().GetActivities());
}

TEST_F(ProfileTest, AValidZoneLowBecomesTheHighOfTheZoneBefore)
{
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        QWidget& running = ShowZones(dialog, "running", L"Heart Rate");
        Click(running, "bpm");
        // One beat above the present start of zone 3 still fits below zone 4, so the value is
        // accepted. The 8-bit number is promoted to int by to_wstring and thus written as digits,
        // not as a character.
        const std::uint8_t zone2High = static_cast<std::uint8_t>(std::stoi(TextOf(running, "zone3Low")) + 1);
        Type(running, "zone3Low", std::to_wstring(zone2High));
        Focus(running, "zone4Low");
        // Neighbouring zones share their bound: typing the low of zone 3 has to move the high of
        // zone 2 along, on the page and, as checked at the end, in the stored zones.
        afx::testing::WaitUntil([&] { return TextOf(running, "zone2High") == std::to_wstring(zone2High); });
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());
    const auto zones = Sport(Stored(), ftx::Sport_t::Running).heartRateZones.GetZones();
    EXPECT_EQ(zones[1].high, zones[2].low);
}

TEST_F(ProfileTest, TheRestingHeartRateIsCheckedAgainstTheMaximaAndTheFirstZonesOfAllSports)
{
    // Declared outside the script because the first step fills it and the later steps compare with
    // it.
    std::wstring before;
    ModalScript_t script;
    script
        .Then([&](QWidget& dialog) {
            before = TextOf(dialog, "restingHeartRate");
            // Zones in percent bound the resting rate by the lowest maximum alone.
            for (const char* sport : {"running", "biking", "other"})
                Click(ShowZones(dialog, sport, L"Heart Rate"), "percent");
            Type(dialog, "restingHeartRate", L"200");
            // Leaving the field starts the check. The next step runs after the message is answered
            // and finds the focus back in the field and the old value restored.
            Focus(dialog, "weight");
        })
        .Answer(QMessageBox::Ok)
        .Then([&](QWidget& dialog) {
            EXPECT_EQ(dialog.focusWidget()->objectName(), "restingHeartRate");
            EXPECT_EQ(TextOf(dialog, "restingHeartRate"), before);
            // Zones in beats a minute bound it by their first one, below the maximum.
            QWidget& running = ShowZones(dialog, "running", L"Heart Rate");
            Click(running, "bpm");
            const int zone1 = std::stoi(TextOf(running, "zone1Low"));
            // Five beats above the start of zone 1 is still below the maximum, so this value can
            // only fail against the zone and brings up the second message, not the first.
            Type(dialog, "restingHeartRate", std::to_wstring(zone1 + 5));
            Focus(dialog, "weight");
        })
        .Answer(QMessageBox::Ok)
        .Then([&](QWidget& dialog) {
            EXPECT_EQ(TextOf(dialog, "restingHeartRate"), before);
            // The same value that was refused in the first step, now left by Cancel. Only two
            // messages are expected in the end, so this one must pass without a third.
            Type(dialog, "restingHeartRate", L"200");
            Click(dialog, "cancel");
        });
    EXPECT_FALSE(ShowUserProfile());
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(L"Resting heart rate cannot be greater than the max heart rate for all sports.",
                            L"Resting heart rate cannot be greater than the Zone 1 value for all sports."));
}

TEST_F(ProfileTest, AStoredZoneBeyondTheRangeShownIsTakenAsShown)
{
    fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
    const auto zones = [](std::vector<std::uint8_t> boundaries) {
        return fdb::HeartRateZones_t{std::move(boundaries)};
    };
    auto& running = profile.GetActivities().Get(ftx::Sport_t::Running);
    // Six boundaries make five zones, from 100-120 up to 180-250. The last bound lies above the
    // maximum of 240 set below and is expected to be shown, and then stored, as 240.
    running.heartRateZones = zones({100, 120, 140, 160, 180, 250});
    running.heartRateType = fdb::HRType_t::BeatsPerMinute;
    running.maximumHeartRate = 240;
    auto& biking = profile.GetActivities().Get(ftx::Sport_t::Biking);
    biking.heartRateZones = zones({20, 100, 120, 140, 160, 180});
    biking.heartRateType = fdb::HRType_t::BeatsPerMinute;
    // 25 lies above the stored start of biking, 20, but below the 30 that the page shows for it.
    // Passing through the field later must bring no message, so the check has to go by the value
    // shown.
    profile.GetActivities().SetRestingHeartRate(std::uint8_t{25});
    Open(profile);

    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        QWidget& runningPage = ShowZones(dialog, "running", L"Heart Rate");
        EXPECT_EQ(TextOf(runningPage, "zone5High"), L"240");
        // Types the maximum already in place and leaves the field, so that it is checked with the
        // last zone ending exactly on it. Equal is allowed: no message is expected.
        Type(runningPage, "maxHeartRate", L"240");
        Focus(runningPage, "zone1Low");
        afx::testing::SavePicture(dialog, "heart-rate-zone-at-limit");
        QWidget& bikingPage = ShowZones(dialog, "biking", L"Heart Rate");
        EXPECT_EQ(TextOf(bikingPage, "zone1Low"), L"30");
        Focus(dialog, "restingHeartRate");
        Focus(dialog, "weight");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());
    EXPECT_THAT(script.GetMessages(), testing::IsEmpty());
    const fdb::UserProfileData_t stored = Stored();
    EXPECT_EQ(Sport(stored, ftx::Sport_t::Running).heartRateZones.GetZones().back().high, 240);
    EXPECT_EQ(Sport(stored, ftx::Sport_t::Biking).heartRateZones.GetZones().front().low, 30);
}

TEST_F(ProfileTest, AStoredSpeedBeyondTheLimitsComesBackAtTheLimit)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
    std::vector<fdb::SpeedZone_t> speeds;
    speeds.reserve(10);
    // Gives 0-2, 2-3, 3-4 and so on up to 10-30 m/s. Just the two outer bounds lie beyond what the
    // sheet can show: 0 is too slow, and 30 m/s is about 67 mph, above the limit of 60.
    for (int zone = 0; zone < 10; ++zone)
        speeds.push_back({zone == 0 ? 0.0F : 1.0F + zone, zone == 9 ? 30.0F : 2.0F + zone, L""});
    for (const ftx::Sport_t sport : {ftx::Sport_t::Running, ftx::Sport_t::Biking}) {
        auto& activity = profile.GetActivities().Get(sport);
        activity.speedZones = fdb::SpeedZones_t{std::span<const fdb::SpeedZone_t>{speeds}};
        activity.speedType = sport == ftx::Sport_t::Running ? fdb::SpeedType_t::Pace : fdb::SpeedType_t::Speed;
    }
    Open(profile);

    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        QWidget& running = ShowZones(dialog, "running", L"Speed");
        // 60 mph is a mile in one minute, so the same upper limit reads 1:00 as a pace and 60.00
        // as a speed. The lower limits differ slightly, as 59:59 a mile is not quite 1 mph.
        EXPECT_EQ(Find<QTimeEdit>(running, "zone10HighPace").text(), "1:00");
        EXPECT_EQ(Find<QTimeEdit>(running, "zone1LowPace").text(), "59:59");
        QWidget& biking = ShowZones(dialog, "biking", L"Speed");
        EXPECT_EQ(TextOf(biking, "zone10HighSpeed"), L"60.00");
        EXPECT_EQ(TextOf(biking, "zone1LowSpeed"), L"1.00");
        afx::testing::SavePicture(dialog, "speed-zones-at-limits");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());
    const fdb::UserProfileData_t stored = Stored();
    // As paces, the slowest is a little faster than 1 mph.
    for (const auto& [sport, lowest] :
         {std::pair{ftx::Sport_t::Running, 1609.344 / 3599}, std::pair{ftx::Sport_t::Biking, 1609.344 / 3600}}) {
        const auto zones = Sport(stored, sport).speedZones.GetZones();
        EXPECT_NEAR(zones.front().low, lowest, 1e-5) << int(sport);
        EXPECT_NEAR(zones.back().high, 26.8224, 1e-4) << int(sport);
        // A bound within the limits keeps its stored value, not the rounded one on show. 5 m/s
        // reads 11.18 mph, which converted back would be about 4.998 and fail this tolerance.
        EXPECT_NEAR(zones[4].low, 5.0, 1e-6) << int(sport);
    }
}

TEST_F(ProfileTest, PowerResetAtTheFtpStoresTheDefaultWattsAndTheFtpIsCheckedAgainstTheZones)
{
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            QWidget& biking = ShowZones(dialog, "biking", L"Power");
            // Starts from watts to show that the reset also switches the page to percent of the
            // FTP, which is then stored as the power type.
            Click(biking, "watts");
            Type(biking, "ftp", L"200");
            Click(biking, "resetPowerZones");
            afx::testing::SavePicture(dialog, "power-zones");
            EXPECT_TRUE(Find<QRadioButton>(biking, "percentOfFtp").isChecked());
            // At an FTP of 200 the default 50 W are 25%, and the default 400 W at the top are
            // 200%.
            EXPECT_EQ(TextOf(biking, "powerZone1Low"), L"25");
            EXPECT_EQ(TextOf(biking, "powerZone7High"), L"200");
            Type(biking, "powerZone7High", L"450");
            // 450% of 900 is 4050 W, just over the limit of 4000. At the FTP of 200 the same
            // percent was only 900 W, so it is the change of the FTP that is refused, once the
            // focus leaves its field.
            Type(biking, "ftp", L"900");
            Focus(biking, "powerZone1Low");
        })
        .Answer(QMessageBox::Ok)
        .Then([](QWidget& dialog) {
            QWidget& biking = Find(dialog, "biking");
            EXPECT_EQ(biking.focusWidget()->objectName(), "ftp");
            Type(biking, "ftp", L"200");
            // 200% of 200 W brings the top bound back to the default 400 W expected in the stored
            // zones.
            Type(biking, "powerZone7High", L"200");
            Click(dialog, "ok");
        });
    EXPECT_TRUE(ShowUserProfile());
    EXPECT_THAT(script.GetMessages(),
                ElementsAre(testing::HasSubstr(L"at least one zone value greater than 4000 Watts")));

    const fdb::UserProfileData_t stored = Stored();
    const auto& biking = Sport(stored, ftx::Sport_t::Biking);
    ASSERT_TRUE(biking.powerData);
    EXPECT_EQ(biking.powerData->functionalThresholdPower, 200);
    std::vector<std::uint16_t> watts;
    for (const auto boundary : biking.powerData->zones.GetBoundaries())
        watts.push_back(boundary);
    // Eight boundaries make the seven zones. Watts are stored even though the page shows percents:
    // 50, for example, is 25% of the FTP of 200.
    EXPECT_THAT(watts, ElementsAre(50, 110, 150, 180, 210, 240, 300, 400));
    EXPECT_EQ(biking.powerType, glo::Optional_t{fdb::PowerType_t::PercentFtp});
}

TEST_F(ProfileTest, AProfileKeptInPercentOpensAndClosesUnchanged)
{
    fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
    for (ftx::Sport_t sport : {ftx::Sport_t::Running, ftx::Sport_t::Biking, ftx::Sport_t::Other})
        profile.GetActivities().Get(sport).heartRateType = fdb::HRType_t::PercentMax;
    profile.GetActivities().Get(ftx::Sport_t::Biking).powerType = fdb::PowerType_t::PercentFtp;
    profile.GetActivities().SetRestingHeartRate(std::uint8_t{50});
    Open(profile);
    // Compares with what the database gives back, not with the profile built above, so that a
    // difference made by storing it is not put down to the sheet.
    const fdb::UserProfileData_t before = Stored();

    ModalScript_t script;
    script.ThenClick("ok");
    EXPECT_TRUE(ShowUserProfile());
    fdb::UserProfileData_t after = Stored();
    for (const auto& [sport, activity] : before.GetActivities()) {
        const auto& again = after.GetActivities().Get(sport);
        EXPECT_EQ(again.heartRateZones, activity.heartRateZones) << int(sport);
        EXPECT_EQ(again.speedZones, activity.speedZones) << int(sport);
        EXPECT_EQ(again.powerData, activity.powerData) << int(sport);
        EXPECT_EQ(again.heartRateType, activity.heartRateType) << int(sport);
        EXPECT_EQ(again.maximumHeartRate, activity.maximumHeartRate) << int(sport);
        EXPECT_EQ(again.gearWeight, activity.gearWeight) << int(sport);
    }
}

TEST_F(ProfileTest, ZonesInPercentAndPaceAreShownWithinTheRangesOfTheirOwnKind)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
    auto& running = profile.GetActivities().Get(ftx::Sport_t::Running);
    const std::uint8_t heartRates[]{80, 100, 120, 140, 160, 185};
    running.heartRateZones =
        fdb::HeartRateZones_t{std::vector<std::uint8_t>{std::begin(heartRates), std::end(heartRates)}};
    running.heartRateType = fdb::HRType_t::PercentMax;
    // With the resting rate of 60 set below, this leaves a reserve of 185 - 60 = 125 beats, of
    // which the lowest bound, 80, is (80 - 60) / 125 = 16%.
    running.maximumHeartRate = 185;
    // A maximum that is not above the resting rate leaves no reserve.
    auto& other = profile.GetActivities().Get(ftx::Sport_t::Other);
    other.heartRateType = fdb::HRType_t::PercentMax;
    other.maximumHeartRate = 60;
    auto& biking = profile.GetActivities().Get(ftx::Sport_t::Biking);
    biking.powerType = fdb::PowerType_t::PercentFtp;
    biking.powerData->functionalThresholdPower = 400;
    std::vector<fdb::SpeedZone_t> speeds;
    speeds.reserve(10);
    for (int zone = 0; zone < 10; ++zone)
        speeds.push_back({zone == 0 ? 0.0F : 1.0F + zone, 2.0F + zone, L""});
    biking.speedZones = fdb::SpeedZones_t{std::span<const fdb::SpeedZone_t>{speeds}};
    biking.speedType = fdb::SpeedType_t::Pace;
    profile.GetActivities().SetRestingHeartRate(std::uint8_t{60});
    Open(profile);
    const fdb::UserProfileData_t before = Stored();

    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        // 20 of the 125 beats of the reserve; the range of beats per minute would have made it 30.
        EXPECT_EQ(TextOf(ShowZones(dialog, "running", L"Heart Rate"), "zone1Low"), L"16");
        EXPECT_EQ(TextOf(ShowZones(dialog, "other", L"Heart Rate"), "zone5High"), L"0");
        // 50 W of an FTP of 400; the range of watts would have made it 20.
        QWidget& biking = ShowZones(dialog, "biking", L"Power");
        // 50 / 400 is 12.5%, shown as 13. Converted back, 13% would be 52 W, so the comparison of
        // the power data after saving also proves that an untouched field does not overwrite its
        // value with the rounded one.
        EXPECT_EQ(TextOf(biking, "powerZone1Low"), L"13");
        // A bound of 0 m/s has no pace: the slowest is shown.
        ShowZones(dialog, "biking", L"Speed");
        EXPECT_EQ(Find<QTimeEdit>(biking, "zone1LowPace").text(), "59:59");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());
    const fdb::UserProfileData_t after = Stored();
    for (const auto& [sport, activity] : before.GetActivities()) {
        EXPECT_EQ(after.GetActivities().Get(sport).heartRateZones, activity.heartRateZones) << int(sport);
        EXPECT_EQ(after.GetActivities().Get(sport).powerData, activity.powerData) << int(sport);
        auto speeds = after.GetActivities().Get(sport).speedZones.GetZones();
        if (sport == ftx::Sport_t::Biking) {
            // What the picker showed.
            EXPECT_NEAR(speeds.front().low, 1609.344 / 3599, 1e-6);
            // The one bound expected to change has been checked just above. Setting it back to the
            // original 0 allows an exact comparison of the whole list, which shows that no other
            // speed was touched.
            speeds.front().low = 0;
        }
        EXPECT_EQ(speeds, activity.speedZones.GetZones()) << int(sport);
    }
}

TEST_F(ProfileTest, StatuteUnitsShowSpeedsInMilesAndPacesPerMile)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
    auto& other = profile.GetActivities().Get(ftx::Sport_t::Other);
    std::vector<fdb::SpeedZone_t> zones;
    zones.reserve(10);
    // Zones of half a metre per second each, from 3.0-3.5 up to 7.5-8.0 m/s. Only the first has a
    // name, to see that names survive the saving.
    for (int zone = 0; zone < 10; ++zone)
        zones.push_back({3.0F + 0.5F * zone, 3.5F + 0.5F * zone, zone == 0 ? L"Easy" : L""});
    other.speedZones = fdb::SpeedZones_t{std::span<const fdb::SpeedZone_t>{zones}};
    other.speedType = fdb::SpeedType_t::Speed;
    Open(profile);

    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        QWidget& page = ShowZones(dialog, "other", L"Speed");
        // 3.0 m/s * 3600 / 1609.344 is 6.711 mph, and 3.5 m/s is 7.829.
        EXPECT_EQ(TextOf(page, "zone1LowSpeed"), L"6.71");
        EXPECT_EQ(TextOf(page, "zone1HighSpeed"), L"7.83");
        EXPECT_EQ(TextOf(page, "speed"), L"mph");
        Click(page, "pace");
        afx::testing::SavePicture(dialog, "speed-zones");
        // A mile of 1609.344 m at 3.0 m/s takes 536.4 seconds, shown as 8:56.
        EXPECT_EQ(Find<QTimeEdit>(page, "zone1LowPace").text(), "8:56");
        Click(page, "speed");
        // 70 mph is above the limit and is stored as 60 mph, which is 26.8224 m/s.
        Type(page, "zone10HighSpeed", L"70");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());
    const auto stored = Sport(Stored(), ftx::Sport_t::Other).speedZones.GetZones();
    EXPECT_NEAR(stored.back().high, 26.8224, 1e-4);
    // The tolerance leaves room for the switch to pace and back: 8:56 a mile is 1609.344 / 536 =
    // 3.0025 m/s, not exactly 3.
    EXPECT_NEAR(stored.front().low, 3.0, 0.01);
    EXPECT_EQ(stored.front().name, L"Easy");
}

TEST_F(ProfileTest, BodyValuesAreShownInTheUsersUnitsAndStoredAsShown)
{
    mat::Units_t::Get().SetWeightUnits(mat::WeightUnitsTypes_t::Pounds);
    fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
    profile.SetWeight(70);
    Open(profile);

    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            EXPECT_EQ(TextOf(dialog, "weight"), L"154.3");
            EXPECT_EQ(TextOf(dialog, "weightUnit"), L"lb");
            Type(dialog, "name", L"");
            // Without a name the sheet brings up a message and stays open, so the script can go on
            // typing in it and press OK again.
            Click(dialog, "ok");
            // Differs from the name given in Open() by case alone; the last check of the test
            // expects the account itself to be renamed to it.
            Type(dialog, "name", L"ann");
            // The field corrects the point at once, to its minimum, which the digit then replaces.
            Type(dialog, "restingHeartRate", L".5");
            Click(dialog, "ok");
        })
        .Answer(QMessageBox::Ok);
    EXPECT_TRUE(ShowUserProfile());
    EXPECT_THAT(script.GetMessages(), ElementsAre(L"Please enter a user name."));

    const fdb::UserProfileData_t stored = Stored();
    // 70 kg is 154.32 lb, shown as 154.3. The stored weight is the one shown, and 154.3 *
    // 0.45359237 is 69.9893 kg.
    EXPECT_NEAR(stored.GetWeight().GetValue(), 69.9893, 1e-3);
    // The script does not touch the gender or the birth date, so these two lines check what the
    // sheet saves for fields left alone.
    EXPECT_EQ(stored.GetGender(), glo::Optional_t{fdb::UserProfileData_t::Gender_t::Male});
    EXPECT_EQ(stored.GetBirthYear(), glo::Optional_t<std::uint16_t>{1970});
    EXPECT_EQ(stored.GetActivities().GetRestingHeartRate(), glo::Optional_t<std::uint8_t>{5});
    EXPECT_TRUE(stored.GetTimeStamp());
    EXPECT_EQ(Database_t::Instance().GetCurrentUser().name, L"ann");
}

TEST_F(ProfileTest, AProfileWithoutASportGetsTheDefaultOne)
{
    fdb::UserProfileData_t profile;
    fdb::UserProfileActivity_t running = fdb::MakeDefaultUserProfile().GetActivities().Get(ftx::Sport_t::Running);
    // A maximum set apart here, so that the sheet can be seen to keep the sport that is present
    // and to fill in just the missing ones.
    running.maximumHeartRate = 200;
    profile.GetActivities().Add(running);
    Open(profile);

    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        EXPECT_EQ(TextOf(ShowZones(dialog, "running", L"Heart Rate"), "maxHeartRate"), L"200");
        QWidget& biking = ShowZones(dialog, "biking", L"Power");
        EXPECT_TRUE(Find(biking, "bikes").isVisible());
        Click(dialog, "ok");
    });
    EXPECT_TRUE(ShowUserProfile());
    // Running from the profile, with biking and other added by the sheet and stored on OK.
    EXPECT_EQ(Stored().GetActivities().size(), 3U);
}

TEST_F(ProfileTest, SwitchingBikesKeepsTheNamesTypedForEach)
{
    std::vector<fdb::BikeData_t> bikes(2);
    bikes[0].name = L"A";
    bikes[0].weight = 9.5;
    bikes[1].name = L"B";
    bikes[1].weight = 8;
    BikeDataDialog_t dialog{bikes};
    ModalScript_t script;
    script.Then([](QWidget& window) {
        afx::testing::SavePicture(window, "bike-details");
        // The field holds whole numbers, so 9.5 appears as 10, and 10 is also what the dialog
        // returns in the end.
        EXPECT_EQ(Find<QSpinBox>(window, "bikeWeight").value(), 10);
        Type(window, "bikeName", L"Road");
        Choose(window, "bikeName", L"B");
        Type(window, "bikeName", L"Track");
        // Applies to the second bike, the one chosen at this moment, and the returned list is
        // checked for it there.
        Click(window, "autoWheelSize");
        EXPECT_FALSE(Find(window, "wheelSize").isEnabled());
        // The bike is found under the name typed a few steps before, so the list has to take over
        // a new name when another bike is chosen.
        Choose(window, "bikeName", L"Road");
        EXPECT_EQ(TextOf(window, "bikeName"), L"Road");
        Click(window, "ok");
    });
    ASSERT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_EQ(dialog.GetBikes()[0].name, L"Road");
    EXPECT_EQ(dialog.GetBikes()[0].weight, 10);
    EXPECT_EQ(dialog.GetBikes()[1].name, L"Track");
    EXPECT_TRUE(dialog.GetBikes()[1].wheel.isAutomatic);
}

TEST_F(ProfileTest, ABikeNameStopsGrowingAtSixteenCharactersButALongerOneCanBeShortened)
{
    std::vector<fdb::BikeData_t> bikes(2);
    bikes[0].name = L"Road";
    bikes[1].name = L"A name of twenty-five chs";
    BikeDataDialog_t dialog{bikes};
    ModalScript_t script;
    script.Then([](QWidget& window) {
        Type(window, "bikeName", L"Twenty characters ab");
        // The typed text has 20 characters; the first 16 are kept and the rest is dropped.
        EXPECT_EQ(TextOf(window, "bikeName"), L"Twenty character");
        Choose(window, "bikeName", L"A name of twenty-five chs");
        QLineEdit& edit = *Find<QComboBox>(window, "bikeName").lineEdit();
        // Puts the cursor at the end without selecting, so that Backspace removes one character
        // and not a whole selection. That leaves 24 of the 25 characters, still above the limit of
        // 16, which is why the X typed next is refused.
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), QString{"A name of twenty-five ch"});
        QTest::keyClick(&edit, Qt::Key_X);
        EXPECT_EQ(edit.text(), QString{"A name of twenty-five ch"}) << "a name at or past the limit takes no more";
        Click(window, "ok");
    });
    ASSERT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_EQ(dialog.GetBikes()[0].name, L"Twenty character");
    EXPECT_EQ(dialog.GetBikes()[1].name, L"A name of twenty-five ch");
}

TEST_F(ProfileTest, BikesEditedFromTheBikingTabAreStoredWithTheProfile)
{
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            QWidget& biking = ShowZones(dialog, "biking", L"Speed");
            // Opens the bike dialog on top of the sheet. The second step of the script works in it
            // while this click is still under way; OK on the sheet follows once the bike dialog
            // has closed.
            Click(biking, "bikes");
            Click(dialog, "ok");
        })
        .Then<BikeDataDialog_t>([](BikeDataDialog_t& window) {
            Type(window, "bikeName", L"Road");
            Choose(window, "bikeName", L"Bike 2");
            Type(window, "bikeName", L"Track");
            // Goes back to the first bike before OK, so that the name typed for the second has to
            // survive being switched away from.
            Choose(window, "bikeName", L"Road");
            Click(window, "ok");
        });
    EXPECT_TRUE(ShowUserProfile());
    const fdb::UserProfileData_t stored = Stored();
    const auto& bikes = Sport(stored, ftx::Sport_t::Biking).bikes;
    ASSERT_TRUE(bikes);
    // Guards the two index accesses below.
    ASSERT_GE(bikes->bikes.size(), 2U);
    EXPECT_EQ(bikes->bikes[0].name, L"Road");
    EXPECT_EQ(bikes->bikes[1].name, L"Track");
}

} // namespace
} // namespace ko
