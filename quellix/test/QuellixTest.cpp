#include "quellix/Actions.h"

#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quellix {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// Gathers the lines that an action logs.
struct Installation_t {
    Installation_t() : record{&Installation_t::Append, this} {}

    static void Append(void* context, const char* line)
    {
        static_cast<Installation_t*>(context)->lines.emplace_back(line);
    }

    QuellixInstallation record;
    std::vector<std::string> lines;
};

/// The processes that this test started, and no others: a test never signals what is not its own.
class OwnChildren_t final : public ProcessListIntf_t {
public:
    std::vector<Process_t> List() const override
    {
        std::vector<Process_t> children;
        for (const Process_t& process : SystemProcesses().List()) {
            if (ParentOf(process.pid) == getpid())
                children.push_back(process);
        }
        return children;
    }

private:
    static pid_t ParentOf(pid_t pid)
    {
        std::ifstream status{"/proc/" + std::to_string(pid) + "/status"};
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("PPid:"))
                return std::stoi(line.substr(5));
        }
        return 0;
    }
};

/// A sleeping child whose executable has the given name, ended and reaped at the latest when it goes.
class Child_t {
public:
    enum class OnTerm_t { End, Ignore };

    Child_t(const std::string& name, OnTerm_t onTerm)
    {
        const std::filesystem::path program = support::MakeFolder() / name;
        std::filesystem::copy_file("/bin/sleep", program);
        // Until the child has run exec, /proc names the test's own program; the pipe closes at the exec, however
        // long a loaded machine takes to get there.
        int execed[2];
        if (pipe2(execed, O_CLOEXEC) != 0)
            throw std::system_error{errno, std::generic_category(), "pipe2"};
        pid_ = fork();
        if (pid_ == 0) {
            if (onTerm == OnTerm_t::Ignore)
                signal(SIGTERM, SIG_IGN);
            execl(program.c_str(), name.c_str(), "60", nullptr);
            _exit(127);
        }
        close(execed[1]);
        char unused = 0;
        while (read(execed[0], &unused, 1) < 0 && errno == EINTR) {
        }
        close(execed[0]);
    }

    pid_t Pid() const { return pid_; }
    Child_t(const Child_t&) = delete;
    Child_t& operator=(const Child_t&) = delete;

    ~Child_t()
    {
        // Waited for, not only asked after: a child still dying would be the next test's "running program".
        kill(pid_, SIGKILL);
        int status = 0;
        if (!reaped_)
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
    }

    /// The signal that ended it, or 0 while it runs.
    int EndingSignal()
    {
        Reap();
        return endingSignal_;
    }

private:
    void Reap()
    {
        int status = 0;
        if (!reaped_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        }
    }

    pid_t pid_ = 0;
    bool reaped_ = false;
    int endingSignal_ = 0;
};

/// An action of the built library, which stays loaded until the tests end.
unsigned (*Export(const char* name))(QuellixHandle)
{
    static void* const library = dlopen(KORRIMO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<unsigned (*)(QuellixHandle)>(dlsym(library, name)) : nullptr;
}

TEST(Library, ExportsTheElevenActions)
{
    void* library = dlopen(KORRIMO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"KillHoplin", "KillZarnet", "KillBrevane", "KillOstrel", "KillPelagro", "KillTalvas",
                             "KillKorrimo", "KillTessaly", "KillFennick", "KillAllVelmorApps", "TouchTDB"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Nothing of the library's insides is visible.
    EXPECT_EQ(dlsym(library, "_ZN7quellix11KillProcessERKNS_17ProcessListIntf_tESt17basic_string_viewIcSt11char_"
                             "traitsIcEENSt6chrono8durationIlSt5ratioILl1ELl1000EEEE"),
              nullptr);
    dlclose(library);
}

TEST(StopProgram, EndsAProgramThatClosesOnTerminationWithoutForce)
{
    Child_t child{"HOPLIN.EXE", Child_t::OnTerm_t::End};
    Installation_t installation;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StopProgram(&installation.record, OwnChildren_t{}, Hoplin), 0U);
    EXPECT_LT(std::chrono::steady_clock::now() - start, CloseGrace);
    EXPECT_THAT(installation.lines, ElementsAre("Kill Hoplin.exe: KillProcess returned true "));
    EXPECT_EQ(child.EndingSignal(), SIGTERM);
}

TEST(StopProgram, EndsAProgramThatIgnoresTerminationByForceAfterTheGrace)
{
    Child_t child{"hoplin", Child_t::OnTerm_t::Ignore};
    Installation_t installation;
    const auto start = std::chrono::steady_clock::now();
    StopProgram(&installation.record, OwnChildren_t{}, Hoplin);
    EXPECT_GE(std::chrono::steady_clock::now() - start, CloseGrace);
    EXPECT_THAT(installation.lines, ElementsAre("Kill Hoplin.exe: KillProcess returned true "));
    EXPECT_EQ(child.EndingSignal(), SIGKILL);
}

TEST(StopProgram, SaysFalseWhenTheProgramIsNotRunningAndLeavesOthersAlone)
{
    Child_t other{"Hoplin.exe.bak", Child_t::OnTerm_t::End};
    Child_t korrimo{"korrimo", Child_t::OnTerm_t::End};
    Installation_t installation;
    StopProgram(&installation.record, OwnChildren_t{}, Hoplin);
    EXPECT_THAT(installation.lines, ElementsAre("Kill Hoplin.exe: KillProcess returned false "));
    EXPECT_EQ(other.EndingSignal(), 0);
    EXPECT_EQ(korrimo.EndingSignal(), 0);
}

TEST(StopProgram, StopsOnlyTheFirstInstance)
{
    Child_t one{"Korrimo.exe", Child_t::OnTerm_t::End};
    Child_t other{"Korrimo.exe", Child_t::OnTerm_t::End};
    // The first is the first that the process list names, which need not be the older once process ids wrap.
    const std::vector<Process_t> listed = OwnChildren_t{}.List();
    const auto firstListed = std::ranges::find_if(
        listed, [&](const Process_t& process) { return process.pid == one.Pid() || process.pid == other.Pid(); });
    ASSERT_NE(firstListed, listed.end());
    Child_t& first = firstListed->pid == one.Pid() ? one : other;
    Child_t& second = firstListed->pid == one.Pid() ? other : one;
    Installation_t installation;
    StopProgram(&installation.record, OwnChildren_t{}, Korrimo);
    EXPECT_THAT(installation.lines, ElementsAre("Kill Korrimo.exe.exe: KillProcess returned true "));
    EXPECT_EQ(first.EndingSignal(), SIGTERM);
    EXPECT_EQ(second.EndingSignal(), 0);
}

TEST(StopAllPrograms, LogsEachProgramInTurn)
{
    Installation_t installation;
    EXPECT_EQ(StopAllPrograms(&installation.record, OwnChildren_t{}), 0U);
    EXPECT_THAT(
        installation.lines,
        ElementsAre("Kill Hoplin.exe: KillProcess returned false ", "Kill Brevane.exe: KillProcess returned false ",
                    "Kill Ostrel.exe: KillProcess returned false ", "Kill Pelagro.exe: KillProcess returned false ",
                    "Kill Talvas.exe: KillProcess returned false ", "Kill Korrimo.exe.exe: KillProcess returned false ",
                    "Kill Tessaly.exe: KillProcess returned false ", "Kill Fennick.exe: KillProcess returned false ",
                    "Kill Zarnet.exe: KillProcess returned false "));
}

TEST(IsProgram, ComparesTheBaseNameWithoutCaseAndWithOrWithoutExe)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        EXPECT_TRUE(IsProgram("hoplin", "Hoplin.exe")) << locale;
        EXPECT_TRUE(IsProgram("HOPLIN.EXE", "Hoplin.exe")) << locale;
        EXPECT_TRUE(IsProgram("hoplin", "HOPLIN.EXE")) << locale;
        EXPECT_FALSE(IsProgram("hoplin2", "Hoplin.exe")) << locale;
        EXPECT_FALSE(IsProgram(".exe", "Hoplin.exe")) << locale;
        EXPECT_FALSE(IsProgram("", "Hoplin.exe")) << locale;
    }
}

/// The current folder for one test.
class InFolder_t {
public:
    explicit InFolder_t(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder_t() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

std::filesystem::file_time_type Old(const std::filesystem::path& path)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours{24 * 30};
    std::filesystem::last_write_time(path, old);
    return old;
}

TEST(TouchTDB, GivesTheMapProductsOfTheCurrentFolderTheTimeOfNow)
{
    const std::filesystem::path folder = support::MakeFolder();
    // "*" of "*.tdb" stands for no characters too.
    for (const char* name : {"alps.tdb", "BASE.TDB", "coast.Tdb", ".tdb", "notes.txt"})
        support::WriteFile(folder / name, "x");
    for (const char* name : {"alps.tdb", "BASE.TDB", "coast.Tdb", ".tdb", "notes.txt"})
        Old(folder / name);
    const auto before = std::filesystem::file_time_type::clock::now() - 1min;

    Installation_t installation;
    const auto touch = Export("TouchTDB");
    ASSERT_NE(touch, nullptr);
    {
        const InFolder_t in{folder};
        EXPECT_EQ(touch(&installation.record), 0U);
    }

    EXPECT_THAT(installation.lines, ElementsAre());
    for (const char* name : {"alps.tdb", "BASE.TDB", "coast.Tdb", ".tdb"})
        EXPECT_GT(std::filesystem::last_write_time(folder / name), before) << name;
    EXPECT_LT(std::filesystem::last_write_time(folder / "notes.txt"), before);
}

TEST(TouchTDB, LogsAFileThatCannotBeOpenedForWritingAndGoesOn)
{
    const std::filesystem::path folder = support::MakeFolder();
    support::WriteFile(folder / "b.tdb", "x");
    std::filesystem::create_directory(folder / "a.tdb");
    const auto before = Old(folder / "b.tdb") + std::chrono::hours{24};

    Installation_t installation;
    const std::string prefix = folder.string() + "/";
    TouchMapProducts(&installation.record, prefix);
    EXPECT_THAT(installation.lines, ElementsAre("Timestamp modification error for '" + prefix + "a.tdb' "));
    EXPECT_GT(std::filesystem::last_write_time(folder / "b.tdb"), before);
}

/// Whether `check` holds when run as root, as installers run: in a process of its own that is root, or that becomes
/// root of a user namespace of its own, whose root the mode of a file does not stop either.
bool HoldsAsRoot(const std::function<bool()>& check)
{
    const uid_t user = geteuid();
    const gid_t group = getegid();
    const pid_t child = fork();
    if (child == 0) {
        if (user != 0) {
            const auto write = [](const char* file, const std::string& text) { std::ofstream{file} << text; };
            if (unshare(CLONE_NEWUSER) != 0)
                _exit(2);
            write("/proc/self/setgroups", "deny");
            write("/proc/self/uid_map", "0 " + std::to_string(user) + " 1");
            write("/proc/self/gid_map", "0 " + std::to_string(group) + " 1");
            if (geteuid() != 0)
                _exit(2);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become root";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(TouchTDB, AReadOnlyFileKeepsItsTimesAndIsLoggedAlsoForRoot)
{
    const std::filesystem::path folder = support::MakeFolder();
    support::WriteFile(folder / "a.tdb", "x");
    support::WriteFile(folder / "b.tdb", "x");
    support::WriteFile(folder / "c.tdb", "x");
    const auto old = Old(folder / "a.tdb");
    const auto before = Old(folder / "b.tdb") + std::chrono::hours{24};
    Old(folder / "c.tdb");
    using enum std::filesystem::perms;
    std::filesystem::permissions(folder / "a.tdb", owner_read | group_read | others_read);
    // One that its group may write is no read-only file, though its owner may not.
    std::filesystem::permissions(folder / "c.tdb", owner_read | group_read | group_write | others_read);
    const std::string prefix = folder.string() + "/";
    EXPECT_TRUE(HoldsAsRoot([&] {
        Installation_t installation;
        TouchMapProducts(&installation.record, prefix);
        return installation.lines ==
               std::vector<std::string>{"Timestamp modification error for '" + prefix + "a.tdb' "};
    }));
    EXPECT_EQ(std::filesystem::last_write_time(folder / "a.tdb"), old);
    EXPECT_GT(std::filesystem::last_write_time(folder / "b.tdb"), before);
    EXPECT_GT(std::filesystem::last_write_time(folder / "c.tdb"), before);
}

TEST(TouchTDB, LogsOneLineWhenNoFileMatches)
{
    const InFolder_t in{support::MakeFolder()};
    Installation_t installation;
    EXPECT_EQ(Export("TouchTDB")(&installation.record), 0U);
    EXPECT_THAT(installation.lines, ElementsAre("Error reading file in '' "));
}

TEST(Log, PassesALineAsPlainTextAndCutsTheLineButNotThePath)
{
    const std::filesystem::path folder =
        support::MakeFolder() / std::string(200, 'd') / std::string(200, 'e') / (std::string(100, 'f') + "%s%n");
    std::filesystem::create_directories(folder / "a.tdb");
    support::WriteFile(folder / "b.tdb", "x");
    const auto old = Old(folder / "b.tdb");
    const std::string prefix = folder.string() + "/";
    Installation_t installation;
    TouchMapProducts(&installation.record, prefix);
    const std::string whole = "Timestamp modification error for '" + prefix + "a.tdb' ";
    ASSERT_GT(whole.size(), MaxLogLine);
    EXPECT_THAT(installation.lines, ElementsAre(whole.substr(0, MaxLogLine - 1)));
    // The path itself is whole, or the file would not be found.
    EXPECT_GT(std::filesystem::last_write_time(folder / "b.tdb"), old + std::chrono::hours{24});
}

} // namespace
} // namespace quellix
