#include "accounts/testing/FitFiles.h"
#include "faults/Programs.h"
#include "faults/StoredData.h"
#include "fdx/testing/FitUnit.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "sql/Database.h"
#include "support/Sandbox.h"
#include "support/Sanitizers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

// Korrimo killed at random moments of its work, and its disk full: each time it starts again, and what it stored
// before is all there. KORRIMO_FAULT_ROUNDS sets the number of kills and KORRIMO_FAULT_SEED their moments.
namespace faults {
namespace {

namespace fs = std::filesystem;
using ko::testing::MakeFitRun;
using ko::testing::SampleStart;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// One kill of each command; under the sanitizers, where every start of a program takes several times as long, four
/// kills, so that the test still ends well within its time.
constexpr int DefaultRounds = support::UnderSanitizers ? 4 : 7;
/// One kill of a backup and one of a restore of the large account; KORRIMO_LARGE_FAULT_ROUNDS sets more.
constexpr int DefaultLargeRounds = 2;
/// The large account's size, in rows of a mebibyte that take a backup seconds to copy and sync.
constexpr int LargeAccountMegabytes = 400;
constexpr unsigned DefaultSeed = 20'110'305;
constexpr std::int64_t Day = 86'400;
constexpr int UnitActivities = 6;
/// Kills fall in the command's time and a little beyond, so that some find it just done.
constexpr double KillSpan = 1.2;
constexpr unsigned MostRoundsForAKill = 4;

unsigned EnvironmentNumber(const char* name, unsigned fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::stoul(value)) : fallback;
}

glo::Time_t Days(std::int64_t days)
{
    return glo::Time_t{SampleStart.GetSeconds() + days * Day};
}

std::string Text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

bool SameCounts(const Rows_t& one, const Rows_t& other)
{
    return std::ranges::equal(one, other, [](const auto& a, const auto& b) {
        return a.first == b.first && a.second.size() == b.second.size();
    });
}

std::string CountsOf(const Rows_t& rows)
{
    std::string text;
    for (const auto& [table, values] : rows)
        text += "\n  " + table + ": " + std::to_string(values.size());
    return text;
}

/// What a command writes to: an account with some history, workouts, courses, a unit and a backup, made by the
/// driver's commands themselves and kept as a template that each round starts from.
class Faults : public ::testing::Test {
protected:
    struct Operation_t {
        std::string name;
        std::vector<std::string> arguments;
    };

    struct Reference_t {
        StoredData_t after;
        Milliseconds_t took{0};
    };

    static void SetUpTestSuite()
    {
        root_ = new fs::path{support::MakeFolder()};
        const fs::path inputs = *root_ / "inputs";
        const auto input = [&](const std::string& name, const glo::Bytes_t& bytes) {
            return glo::ToUtf8(ko::testing::WriteFitFile(inputs / name, bytes));
        };
        const std::string base = input("base.fit", MakeFitRun(SampleStart, 1800, 300));
        const std::string workout = input("workout.fit", ko::testing::MakeFitWorkout("Tempo Intervals"));
        const std::string course = input("course.fit", ko::testing::MakeFitCourse("Hill Loop", Days(1)));
        const std::string later = input("later.fit", MakeFitRun(Days(2), 1200, 300));
        input("long.fit", MakeFitRun(Days(3), 4 * 3600, 600));

        fs::create_directories(Work() / "backups");
        fs::create_directories(Work() / "export");
        WriteFirstSettings(Work());
        fdx::testing::WriteFitUnit(Work() / "unit");
        for (int number = 0; number < UnitActivities; ++number)
            ko::testing::WriteFitFile(Work() / "unit" / "Velmor" / "Activities" /
                                          ("R" + std::to_string(number) + ".fit"),
                                      MakeFitRun(Days(10 + number), 3600, 600));
        for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
                 {"account", (Work() / "unit").string() + "/", (Work() / "backups").string()},
                 {"importHistory", base},
                 {"importWorkouts", workout},
                 {"importCourses", course},
                 {"backup"},
                 {"importHistory", later},
                 {"export", (inputs / "history.kwx").string()}}) {
            const DriverRun_t run = RunDriver(Work(), step);
            ASSERT_EQ(run.exitCode, 0) << step.front() << Text(run.lines);
        }
        fs::copy(Work(), Template(), fs::copy_options::recursive);
    }

    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }

    static fs::path Work() { return *root_ / "work"; }
    static fs::path Template() { return *root_ / "template"; }
    static fs::path Inputs() { return *root_ / "inputs"; }
    static fs::path Backup() { return Work() / "backups" / "Ann_kodatabasebackup.krd"; }

    static void Reset()
    {
        fs::remove_all(Work());
        fs::copy(Template(), Work(), fs::copy_options::recursive);
    }

    static fs::path Database()
    {
        const auto found = FindDatabases(Work() / "data");
        return found.size() == 1 ? found.front() : fs::path{};
    }

    /// The template, after one start of the program, as each round's result is looked at.
    static const StoredData_t& Baseline()
    {
        static const StoredData_t baseline = [] {
            Reset();
            EXPECT_EQ(StartAndEndKorrimo(Work()), "");
            StoredData_t data = ReadStoredData(Database());
            // An empty account would leave nothing for a round to lose.
            EXPECT_EQ(
                std::ranges::count_if(data.items, [](const auto& item) { return item.first.starts_with("activity "); }),
                2)
                << "the template holds other activities than its two runs";
            return data;
        }();
        return baseline;
    }

    /// The operation run to its end on the template.
    static const Reference_t& ReferenceOf(const Operation_t& operation)
    {
        static std::map<std::string, Reference_t> references;
        if (const auto found = references.find(operation.name); found != references.end())
            return found->second;
        Reset();
        const DriverRun_t run = RunDriver(Work(), operation.arguments);
        EXPECT_EQ(run.exitCode, 0) << operation.name << Text(run.lines);
        EXPECT_EQ(StartAndEndKorrimo(Work()), "") << "after " << operation.name << " ran to its end";
        std::cout << operation.name << " takes " << run.took.count() << " ms\n";
        return references[operation.name] = {ReadStoredData(Database()), run.took};
    }

    static std::vector<Operation_t> Operations()
    {
        return {{"import", {"importHistory", (Inputs() / "long.fit").string()}},
                {"import-kwx", {"importHistory", (Inputs() / "history.kwx").string()}},
                {"receive", {"receiveFromDevice"}},
                {"backup", {"backup"}},
                {"restore", {"restore"}},
                {"send", {"sendToDevice"}},
                {"export", {"export", (Work() / "export" / "killed.kwx").string()}}};
    }

    /// What is wrong with the account after the operation was cut short, given how it looks when the operation ends.
    static std::vector<std::string> Check(const Operation_t& operation)
    {
        std::vector<std::string> faults;
        const fs::path database = Database();
        if (database.empty())
            return {"the account has no one database file: " + std::to_string(FindDatabases(Work() / "data").size())};
        if (const std::string integrity = CheckIntegrity(database); integrity != "ok")
            return {"the database is damaged: " + integrity};
        // What the program takes for accounts, among the files that a cut-short save may have left.
        const DriverRun_t accounts = RunDriver(Work(), {"accounts"});
        if (accounts.lines != std::vector<std::string>{"account " + database.string()})
            return {"the program finds other accounts than " + database.string() + ":" + Text(accounts.lines)};

        const StoredData_t& before = Baseline();
        const StoredData_t& done = ReferenceOf(operation).after;
        const StoredData_t now = ReadStoredData(database);
        if (operation.name == "restore") {
            // Replaced whole or not at all.
            if (now.items != before.items && now.items != done.items)
                faults.push_back("the account is neither what it was nor the backup");
            return faults;
        }

        // Rows go only where the whole operation changes them.
        std::multiset<std::string> changed;
        for (std::string& row : MissingRows(before.rows, done.rows))
            changed.insert(std::move(row));
        for (const std::string& row : MissingRows(before.rows, now.rows)) {
            if (const auto allowed = changed.find(row); allowed != changed.end())
                changed.erase(allowed);
            else
                faults.push_back("lost " + row);
        }
        // Every item is whole: as it was, or as the whole operation leaves it.
        std::size_t added = 0;
        for (const auto& [key, whole] : now.items) {
            const auto old = before.items.find(key);
            const auto expected = done.items.find(key);
            if (old == before.items.end())
                ++added;
            if ((old == before.items.end() || old->second != whole) &&
                (expected == done.items.end() || expected->second != whole))
                faults.push_back("not whole: " + key + ": " + whole);
        }
        for (const auto& [key, whole] : before.items)
            if (!now.items.contains(key) && done.items.contains(key))
                faults.push_back("lost " + key);
        if (operation.name.starts_with("import") && !SameCounts(now.rows, before.rows) &&
            !SameCounts(now.rows, done.rows))
            faults.push_back("half an import: " + std::to_string(added) + " new items" + CountsOf(now.rows));

        if (operation.name == "backup") {
            const std::string backup = support::ReadFile(Backup());
            if (backup != support::ReadFile(database) &&
                backup != support::ReadFile(Template() / fs::relative(Backup(), Work())))
                faults.push_back("the backup file is neither the old one nor a copy of the account");
        }
        return faults;
    }

    static inline fs::path* root_ = nullptr;
};

/// The files below the folder that writers cut short left beside their targets.
/// What writers cut short left: their uncommitted copies, and the files named after one, such as SQLite's journal of
/// a copy that a restore had opened.
std::vector<fs::path> Leftovers(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{folder}) {
        const std::string name = entry.path().filename().string();
        const std::size_t end = name.find(".tmp");
        if (entry.is_regular_file() && end != std::string::npos &&
            win::IsUncommittedSafeFile(win::FromFilesystemPath(entry.path().parent_path() / name.substr(0, end + 4))))
            found.push_back(entry.path());
    }
    return found;
}

TEST_F(Faults, AKillAtAnyMomentLeavesAnAccountThatStartsAndHoldsAllItHeld)
{
    const unsigned rounds = EnvironmentNumber("KORRIMO_FAULT_ROUNDS", DefaultRounds);
    const unsigned seed = EnvironmentNumber("KORRIMO_FAULT_SEED", DefaultSeed);
    std::mt19937 random{seed};
    const std::vector<Operation_t> operations = Operations();
    std::map<std::string, int> killed;
    // A round whose command ends before its moment is looked at too, but does not count as a kill.
    unsigned kills = 0;
    for (unsigned round = 0; kills < rounds && round < rounds * MostRoundsForAKill; ++round) {
        const Operation_t& operation = operations[round % operations.size()];
        const Reference_t& reference = ReferenceOf(operation);
        // A command that left the account as it was would let every check of its rounds pass by itself; a backup,
        // a send and an export change only their files.
        if (operation.name != "backup" && operation.name != "send" && operation.name != "export")
            ASSERT_NE(reference.after.items, Baseline().items) << operation.name << " changes no item";
        std::uniform_int_distribution<std::int64_t> moment{
            0, static_cast<std::int64_t>(reference.took.count() * KillSpan)};
        const Milliseconds_t delay{moment(random)};
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed) + ": " + operation.name +
                     " killed after " + std::to_string(delay.count()) + " ms");

        Reset();
        const DriverRun_t run = RunDriver(Work(), operation.arguments, delay);
        ASSERT_TRUE(run.Says("started")) << Text(run.lines);
        killed[operation.name] += run.killed;
        kills += run.killed;
        ASSERT_EQ(StartAndEndKorrimo(Work()), "");
        const std::vector<std::string> faults = Check(operation);
        ASSERT_TRUE(faults.empty()) << Text(faults);

        // What the command left beside its targets goes when it runs again, some time later.
        const auto later = fs::file_time_type::clock::now() - std::chrono::hours{1};
        for (const fs::path& left : Leftovers(Work()))
            fs::last_write_time(left, later);
        const DriverRun_t again = RunDriver(Work(), operation.arguments);
        ASSERT_TRUE(again.Says("finished")) << Text(again.lines);
        EXPECT_THAT(Leftovers(Work()), IsEmpty()) << "left behind by " << operation.name;
    }
    for (const auto& [name, count] : killed)
        std::cout << name << ": killed " << count << " times\n";
    EXPECT_EQ(kills, rounds) << "the commands kept ending before their moments";
}

/// Whether two files hold the same bytes, read a piece at a time.
bool SameBytes(const fs::path& one, const fs::path& other)
{
    std::error_code error;
    if (fs::file_size(one, error) != fs::file_size(other, error) || error)
        return false;
    std::ifstream a{one, std::ios::binary};
    std::ifstream b{other, std::ios::binary};
    std::vector<char> pieceA(1 << 20);
    std::vector<char> pieceB(1 << 20);
    while (a && b) {
        a.read(pieceA.data(), std::ssize(pieceA));
        b.read(pieceB.data(), std::ssize(pieceB));
        if (a.gcount() != b.gcount() || !std::equal(pieceA.begin(), pieceA.begin() + a.gcount(), pieceB.begin()))
            return false;
    }
    return true;
}

TEST_F(Faults, AKillOfABackupOrARestoreOfALargeAccountLeavesTheAccountAndTheBackupWhole)
{
    // The account grows by rows of random bytes, which the program keeps as they are and a restore drops as no part
    // of its own, and its backup is made of that; each round starts from a copy of both.
    const fs::path large = *root_ / "large-template";
    Reset();
    sql::Database_t{glo::FromUtf8(Database().string())}.ExecuteScript(
        "create table Filler (Bytes blob);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(LargeAccountMegabytes) + ") insert into Filler select randomblob(1048576) from n;");
    const DriverRun_t made = RunDriver(Work(), {"backup"});
    ASSERT_TRUE(made.Says("finished")) << Text(made.lines);
    fs::remove_all(large);
    fs::copy(Work(), large, fs::copy_options::recursive);
    const auto resetLarge = [&] {
        fs::remove_all(Work());
        fs::copy(large, Work(), fs::copy_options::recursive);
    };
    const Items_t before = ReadStoredItems(Database());

    const Operation_t operations[] = {{"backup", {"backup"}}, {"restore", {"restore"}}};
    std::map<std::string, std::pair<Items_t, Milliseconds_t>> references;
    for (const Operation_t& operation : operations) {
        resetLarge();
        const DriverRun_t run = RunDriver(Work(), operation.arguments);
        ASSERT_TRUE(run.Says("finished")) << operation.name << Text(run.lines);
        references[operation.name] = {ReadStoredItems(Database()), run.took};
        std::cout << operation.name << " of the large account takes " << run.took.count() << " ms\n";
    }

    const unsigned rounds = EnvironmentNumber("KORRIMO_LARGE_FAULT_ROUNDS", DefaultLargeRounds);
    const unsigned seed = EnvironmentNumber("KORRIMO_FAULT_SEED", DefaultSeed);
    std::mt19937 random{seed};
    for (unsigned round = 0; round < rounds; ++round) {
        const Operation_t& operation = operations[round % std::size(operations)];
        const Items_t& after = references[operation.name].first;
        resetLarge();
        // The kill comes where the driver stopped itself: before a chunk of the copy, chosen from the size of the
        // file that the command copies, or, for a moment past its end, once the result shows. A machine's speed
        // moves neither.
        const std::uint64_t copied = fs::file_size(operation.name == "backup" ? Database() : Backup());
        std::uniform_int_distribution<std::uint64_t> moment{
            0, static_cast<std::uint64_t>(static_cast<double>(copied) * KillSpan)};
        const std::uint64_t stopAt = moment(random);
        SCOPED_TRACE("large round " + std::to_string(round) + " of seed " + std::to_string(seed) + ": " +
                     operation.name + " killed at byte " + std::to_string(stopAt) + " of " + std::to_string(copied));

        std::vector<std::string> arguments = operation.arguments;
        arguments.insert(arguments.end(), {"--stop-at", std::to_string(stopAt)});
        const DriverRun_t run = RunDriverToItsStop(Work(), arguments);
        ASSERT_TRUE(run.Says("started")) << Text(run.lines);
        ASSERT_TRUE(run.killed) << "the driver never stopped: " << Text(run.lines);
        ASSERT_EQ(StartAndEndKorrimo(Work()), "");
        EXPECT_THAT(Leftovers(Work()), IsEmpty()) << "left by " << operation.name << " through a start";
        const fs::path database = Database();
        ASSERT_FALSE(database.empty()) << "the account has no one database file";
        ASSERT_EQ(CheckIntegrity(database), "ok");
        const DriverRun_t accounts = RunDriver(Work(), {"accounts"});
        EXPECT_EQ(accounts.lines, std::vector<std::string>{"account " + database.string()});
        const Items_t now = ReadStoredItems(database);
        if (operation.name == "backup") {
            EXPECT_EQ(now, before);
            EXPECT_TRUE(SameBytes(Backup(), database) || SameBytes(Backup(), large / fs::relative(Backup(), Work())))
                << "the backup file is neither the old one nor a copy of the account";
        } else {
            EXPECT_TRUE(now == before || now == after) << "the account is neither what it was nor the backup";
        }

        const auto later = fs::file_time_type::clock::now() - std::chrono::hours{1};
        for (const fs::path& left : Leftovers(Work()))
            fs::last_write_time(left, later);
        const DriverRun_t again = RunDriver(Work(), operation.arguments);
        ASSERT_TRUE(again.Says("finished")) << Text(again.lines);
        EXPECT_THAT(Leftovers(Work()), IsEmpty()) << "left behind by " << operation.name;
    }
    fs::remove_all(large);
    Reset();
}

/// Every file below the folder with its bytes, by path.
std::map<fs::path, std::string> FilesBelow(const fs::path& folder)
{
    std::map<fs::path, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{folder})
        if (entry.is_regular_file())
            files.emplace(fs::relative(entry.path(), folder), support::ReadFile(entry.path()));
    return files;
}

TEST_F(Faults, AFullDiskGivesTheProgramsMessageAndLeavesTheOldData)
{
    constexpr const char* Room = "16384";
    const fs::path oldExport = Work() / "export" / "all.kwx";
    const struct {
        Operation_t operation;
        std::string message;
        /// Whether a limit on the size of each file stands for a full disk: not for a send, which first rewrites
        /// some of the database in place, which such a limit forbids altogether.
        bool limitStandsIn;
    } cases[] = {
        {{"import", {"importHistory", (Inputs() / "long.fit").string()}}, "could not be imported.", true},
        {{"export", {"export", oldExport.string()}}, "could not be written.", true},
        {{"backup", {"backup"}}, "Backup Not Completed", true},
        {{"send", {"sendToDevice"}}, "There was a problem sending the", false},
    };
    for (const auto& each : cases)
        for (const bool limit : {false, true}) {
            if (limit && !each.limitStandsIn)
                continue;
            SCOPED_TRACE(each.operation.name + (limit ? " with files of limited size" : " on a full disk"));
            // Rows that the operation changes whenever it runs, such as the unit that becomes the current device.
            std::multiset<std::string> changed;
            for (std::string& row : MissingRows(Baseline().rows, ReferenceOf(each.operation).after.rows))
                changed.insert(std::move(row));
            Reset();
            support::WriteFile(oldExport, "an export of last year");
            const StoredData_t before = ReadStoredData(Database());
            const auto filesBefore = FilesBelow(Work());

            std::vector<std::string> arguments = each.operation.arguments;
            if (limit)
                arguments.insert(arguments.end(), {"--limit", Room});
            else
                arguments.insert(arguments.end(), {"--disk", Work().string(), Room});
            const DriverRun_t run = RunDriver(Work(), arguments);
            if (!limit && run.Says("disk file-size-limit")) {
                std::cout << "No disk of its own can be mounted here: each file may only grow by " << Room
                          << " bytes\n";
                if (!each.limitStandsIn) {
                    std::cout << "so the " << each.operation.name << " is not tried on a full disk\n";
                    continue;
                }
            }
            ASSERT_EQ(run.exitCode, 0) << Text(run.lines);
            ASSERT_TRUE(run.Says("finished")) << Text(run.lines);
            EXPECT_THAT(run.Messages(), Contains(HasSubstr(each.message))) << Text(run.lines);

            EXPECT_EQ(CheckIntegrity(Database()), "ok");
            const StoredData_t after = ReadStoredData(Database());
            for (const std::string& row : MissingRows(before.rows, after.rows))
                EXPECT_TRUE(changed.contains(row)) << "lost " << row;
            EXPECT_EQ(after.items, before.items);
            // What was there is as it was, and nothing is left half written beside it. The database was looked at row
            // by row, and the settings are the program's to rewrite. So is Qt's own file, in which the toolkit's file
            // dialog keeps the folders it showed, its sidebar's width and its columns each time one closes: it is no
            // data of the program's, and what it holds depends on the dialog's layout when the driver answered it,
            // not on anything that the program stores.
            const auto filesAfter = FilesBelow(Work());
            for (const auto& [path, bytes] : filesBefore) {
                if (path == fs::relative(Database(), Work()) || path.filename() == "settings.conf" ||
                    path == fs::path{"config"} / "QtProject.conf")
                    continue;
                const auto found = filesAfter.find(path);
                EXPECT_TRUE(found != filesAfter.end() && found->second == bytes) << path << " changed";
            }
            for (const auto& [path, bytes] : filesAfter)
                EXPECT_FALSE(path.extension() == ".tmp") << path << " is left behind";
            EXPECT_EQ(StartAndEndKorrimo(Work()), "");
        }
}

} // namespace
} // namespace faults
