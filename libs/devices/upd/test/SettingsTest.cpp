/*
 * Checks how settings are loaded from their key, how stored values move the service's paths, and
 * how progress reports are thinned out. The settings tests clear what is stored, write raw values,
 * call Registry_t::Reload and then look at both the key and the shared instance. The progress
 * tests use a fixture that listens to a real manager, once through the adapter and once directly.
 */
#include "upd/Registry.h"

#include "glo/Encoding.h"
#include "glo/win/RegKey.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "upd/ProgressAdapter.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd/testing/UpdateService.h"

#include <gmock/gmock.h>

#include <array>
#include <chrono>

namespace upd {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

TEST(Settings, AFirstRunWritesOnlyTheValuesThatHaveDefaults)
{
    testing::ForgetUpdates();
    const win::RegKey_t key = win::ApplicationSettingsKey();
    // The byte 2 goes in and 1 is found after the reload, so loading also writes to the key, even
    // over a value already there.
    key.WriteRaw(L"AutoCheckForUpdates", win::RegType_t::Binary, std::array<std::uint8_t, 1>{2});
    Registry_t::Reload();
    for (const wchar_t* name : {L"AutoCheckForUpdates", L"AutoCheckForDeviceUpdates", L"MoreDetails", L"DBU"})
        EXPECT_TRUE(key.HasValue(name)) << glo::ToUtf8(name);
    // These have no default, so their absence must stay visible instead of being filled with an
    // invented value.
    for (const wchar_t* name : {L"DaysBetweenUpdateChecks", L"LastCheckForUpdate", L"DesiredCheckForUpdateTime",
                                L"DaysBetweenDeviceUpdateChecks", L"HideBetaDialogVersion"})
        EXPECT_FALSE(key.HasValue(name)) << glo::ToUtf8(name);
    std::array<std::uint8_t, 1> stored{};
    key.ReadRaw(L"AutoCheckForUpdates", win::RegType_t::Binary, stored);
    EXPECT_EQ(stored[0], 1);
}

TEST(Settings, AValueThatCannotBeReadAndHasNoDefaultIsDropped)
{
    testing::ForgetUpdates();
    const win::RegKey_t key = win::ApplicationSettingsKey();
    // Two bytes where four are due, as a damaged settings file may hold them.
    for (const wchar_t* name : {L"DaysBetweenUpdateChecks", L"LastCheckForUpdate"})
        key.WriteRaw(name, win::RegType_t::Binary, std::array<std::uint8_t, 2>{7, 0});
    ASSERT_NO_THROW(Registry_t::Reload());
    EXPECT_FALSE(Registry_t::Instance().daysBetweenUpdateChecks.IsPresent());
    EXPECT_FALSE(Registry_t::Instance().lastCheckForUpdate.IsPresent());
    // The damaged value is removed from the key as well as ignored, so the next load does not meet
    // it again.
    EXPECT_FALSE(key.HasValue(L"DaysBetweenUpdateChecks"));
    testing::ForgetUpdates();
}

TEST(Settings, TheMachineMayMoveTheRequestsOnTheService)
{
    EXPECT_EQ(GetUpdateUrlPath() + GetApplicationUpdateServletName(), L"support/PCSoftwareUpdate.jsp");
    EXPECT_EQ(GetUpdateUrlPath() + GetUnitUpdateServletName(), L"support/FKSoftwareUpdate.jsp");

    // The machine's settings are only ever read, so they are written as the user's.
    const std::string folder = support::MakeFolder().string();
    // Both variables name one folder, so what is written through the user's key appears where the
    // machine's settings are looked up. They have to be set before the key is opened.
    const support::ScopedVariable_t user{"XDG_CONFIG_HOME", folder};
    const support::ScopedVariable_t machine{"XDG_CONFIG_DIRS", folder};
    const win::RegKey_t key = win::MakerUserKey();
    key.WriteString(L"FennickServletName", L"units.jsp");
    EXPECT_EQ(GetUpdateUrlPath(), L"support/");
    key.WriteString(L"UpdateUrlPath", L"updates");
    // The two parts are joined as they are: without a slash at the end of the path, "updates" and
    // "units.jsp" run together.
    EXPECT_EQ(GetUpdateUrlPath() + GetUnitUpdateServletName(), L"updatesunits.jsp");
    EXPECT_EQ(GetApplicationUpdateServletName(), L"PCSoftwareUpdate.jsp");
}

/// Notes what the adapter reports, through a manager that runs no check.
class Progress : public ::testing::Test, public SoftwareUpdateObserver_t {
protected:
    // Runs after all members are built, so heard_ exists before a report can arrive. The
    // destructor takes the observer out while manager_ is still alive.
    Progress() { manager_.AddObserver(this); }
    ~Progress() override { manager_.RemoveObserver(this); }

    void PhaseChanged(net::Phase_t phase) override { heard_.push_back("phase " + std::to_string(int(phase))); }
    void ProgressChanged(int percent, const std::wstring& text) override
    {
        heard_.push_back(std::to_string(percent) + " " + glo::ToNarrow(text, glo::DefaultCodePage));
    }

    SoftwareUpdateManager_t manager_{testing::MakeProgram()};
    /// Longer than any load makes a test.
    ProgressAdapter_t adapter_{manager_, 1h};
    std::vector<std::string> heard_;
};

TEST_F(Progress, ReportsTheDownloadNoMoreOftenThanItsIntervalButAlwaysItsEnd)
{
    adapter_.SetPhase(net::Phase_t::Checking, 0);
    adapter_.SetPhase(net::Phase_t::Downloading, 100);
    adapter_.SetCurrent(37);
    adapter_.SetCurrent(40);
    adapter_.SetCurrent(100);
    // The 0% comes with the start of the download. 37 and 40 fall within the hour and are dropped,
    // while 100 reaches the total and is reported in spite of the interval.
    EXPECT_THAT(heard_, ElementsAre("phase 1", "phase 2", "0 0% complete", "100 100% complete"));

    heard_.clear();
    adapter_.SetCurrent(50);
    EXPECT_THAT(heard_, ElementsAre());
    adapter_.SetPhase(net::Phase_t::UpdateReady, 0);
    EXPECT_THAT(heard_, ElementsAre("phase 3"));
}

TEST_F(Progress, ThePercentageOfACheckNeverFalls)
{
    manager_.OnProgress(40, L"a");
    manager_.OnProgress(35, L"b");
    manager_.OnProgress(40, L"c");
    // 35 is lower and the second 40 is no higher, so both are dropped, the latter even though its
    // text is new.
    EXPECT_THAT(heard_, ElementsAre("40 a"));
}

} // namespace
} // namespace upd
