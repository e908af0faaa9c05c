#include "hoplin/Settings.h"

#include "glo/win/Error.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "hoplin/test/Fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Tasks, MatchWhenTheUnitHasAllTheirProtocolsAndComeLastNameFirst)
{
    testing::WriteMachineSettings(testing::Task("Bravo", {10, 100}, "Korrimo") +
                                  testing::Task("alpha", {10}, "Korrimo") +
                                  testing::Task("Charlie", {10, 300}, "Korrimo"));
    EXPECT_THAT(MatchingTasks({10, 100, 200}), ElementsAre(L"Bravo", L"alpha"));
    EXPECT_THAT(MatchingTasks({10}), ElementsAre(L"alpha"));
    EXPECT_THAT(MatchingTasks({100, 300}), IsEmpty());
    EXPECT_TRUE(AnyTaskMatches({10}));
    EXPECT_FALSE(AnyTaskMatches({100}));
}

TEST(Tasks, WithoutProtocolsSuitEveryUnit)
{
    testing::WriteMachineSettings(testing::Task("Any", {}, "Korrimo") +
                                  "[Software\\Velmor\\Tasks\\NoKey\\Launch]\nKorrimo=text:\n");
    EXPECT_THAT(MatchingTasks({}), ElementsAre(L"NoKey", L"Any"));
}

TEST(Tasks, FailAllTogetherOnOneMalformedProtocol)
{
    testing::WriteMachineSettings(testing::Task("Good", {10}, "Korrimo") +
                                  "[Software\\Velmor\\Tasks\\Bad\\Protocols]\nP=dword:10\n");
    EXPECT_THROW(MatchingTasks({10}), win::RegError_t);
    EXPECT_TRUE(AnyTaskMatches({10})); // It stops at the first that matches.
    EXPECT_THROW(AnyTaskMatches({100}), win::RegError_t);
}

TEST(Tasks, NameTheirProgramAndArgumentByTheFirstValue)
{
    testing::WriteMachineSettings(
        testing::Task("Receive", {}, "Korrimo", "History") +
        "[Software\\Velmor\\Tasks\\Receive\\Launch]\nOther=text:\n"
        "[Software\\Velmor\\Tasks\\Plain\\Launch]\nKorrimo=text:\n"
        "[Software\\Velmor\\Tasks\\Empty\\Launch]\n[Software\\Velmor\\Tasks\\Empty\\CmdArg]\n");
    EXPECT_EQ(TaskApplication(L"receive"), L"Korrimo");
    EXPECT_EQ(TaskCommandArgument(L"Receive"), L"History");
    EXPECT_EQ(TaskCommandArgument(L"Plain"), L"");
    EXPECT_EQ(TaskCommandArgument(L"Empty"), L"");
    EXPECT_THROW(TaskApplication(L"Empty"), win::RegError_t);
    EXPECT_THROW(TaskApplication(L"Missing"), win::RegError_t);
}

TEST(Applications, GiveTheirPathAndArguments)
{
    testing::WriteMachineSettings(testing::Application("Korrimo", "/opt/velmor/korrimo", {"usbunitid"}) +
                                  "[Software\\Velmor\\Applications\\Bare]\n"
                                  "[Software\\Velmor\\Applications\\Expanding]\nInstallDir=hex:2f00\n");
    EXPECT_EQ(ApplicationInstallDir(L"Korrimo"), L"/opt/velmor/korrimo");
    EXPECT_TRUE(HasArgumentValue(L"Korrimo", UnitIdArgument));
    EXPECT_FALSE(HasArgumentValue(L"Korrimo", UserSelectionArgument));
    EXPECT_FALSE(HasArgumentValue(L"Bare", UnitIdArgument));
    EXPECT_THROW(HasArgumentValue(L"Missing", UnitIdArgument), win::RegError_t);
    EXPECT_THROW(ApplicationInstallDir(L"Bare"), win::RegError_t);
    EXPECT_THROW(ApplicationInstallDir(L"Expanding"), win::RegError_t);
}

TEST(Autostart, StartsTheLauncherByItsQuotedPath)
{
    testing::WriteMachineSettings(testing::Application("Hoplin", "/opt/my apps/$HOME \"x\"/ho\\plin%", {}));
    WriteAutostart();
    std::ifstream file{win::ToFilesystemPath(GetAutostartPath())};
    const std::string text{std::istreambuf_iterator<char>{file}, {}};
    EXPECT_THAT(text, ::testing::HasSubstr("\nExec=\"/opt/my apps/\\\\$HOME \\\\\"x\\\\\"/ho\\\\\\\\plin%%\"\n"));
    EXPECT_TRUE(IsAutostartOn());
    RemoveAutostart();
    EXPECT_FALSE(IsAutostartOn());
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(GetAutostartPath())), ::testing::HasSubstr("\nHidden=true\n"));
    RemoveAutostart();
    EXPECT_FALSE(IsAutostartOn());
    WriteAutostart();
    EXPECT_TRUE(IsAutostartOn());
}

TEST(Autostart, IsNotWrittenWithoutTheLaunchersPath)
{
    testing::WriteMachineSettings("");
    std::filesystem::remove(win::ToFilesystemPath(GetAutostartPath()));
    EXPECT_THROW(WriteAutostart(), win::RegException_t);
    EXPECT_FALSE(IsAutostartOn());
}

} // namespace
} // namespace app
