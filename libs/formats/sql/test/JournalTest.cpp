/*
 * Tests undo and redo on real SQLite files, mostly by comparing a table's rows, rendered as one
 * string, around each step. JournalTest pairs a journaling connection with a plain one on the same
 * file, which sets up data, changes rows without the journal noticing and reads the results.
 * ChildJournalTest stores the same parent and kids in different ways and expects equal entries and
 * rows. Writes that should be undone together are grouped by a Savepoint_t.
 */
#include "glo/win/Path.h"
#include "sql/Savepoint.h"
#include "sql/SqlException.h"
#include "sql/impl/JournalScript.h"
#include "sql/journal/JournalingDatabase.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace sql {
namespace {

class JournalTest : public testing::Test {
protected:
    JournalTest()
    {
        // Child's key is deferred, so a row without a parent is refused only when the transaction
        // ends, not by its insert.
        plain.ExecuteScript("create table T (Id integer primary key, V unique);"
                            "create table Child (Parent references T deferrable initially deferred);"
                            "create table LogMessages (Message);");
    }

    // Opens a new journaling connection to the file that `plain` holds open. Its triggers are
    // temporary, so they fire for its own writes alone; what `plain` writes leaves no entry in its
    // journal.
    glo::AutoPtr_t<JournalingDatabase_t> Open(const std::vector<std::string>& tables = {"T", "Child"})
    {
        auto journal = glo::MakeAuto<JournalingDatabase_t>(glo::MakeAuto<Database_t>(path));
        journal->SetForeignKeys(true);
        journal->CacheUndoSql(tables, "Test", false);
        return journal;
    }

    std::string Rows()
    {
        // quote keeps types apart: the integer 1 gives 1=1, the text a gives 1='a'. group_concat
        // over no rows is null, which GetOr turns into an empty string.
        return plain.SelectValue<std::string>("select group_concat(Id || '=' || quote(V), ' ') from T").GetOr("");
    }

    const std::wstring path = win::FromFilesystemPath(support::MakeFolder() / "test.db");
    Database_t plain{path};
};

TEST_F(JournalTest, EachWriteOrSavepointIsOneStepBackAndForth)
{
    const auto journal = Open();
    std::vector<std::string> states{Rows()};
    // Values easily damaged when written out as SQL: a quote, a fraction that needs 17 digits, and
    // a blob with a zero byte.
    journal->ExecuteScript("insert into T values (7, 'it''s'), (8, 0.1 + 0.2), (9, x'00ff')");
    states.push_back(Rows());
    // The 120 updates make one page, so a single Undo has to take row 8 from 119 back to the
    // fraction.
    Savepoint_t savepoint{*journal};
    for (int value = 0; value < 120; ++value)
        journal->Execute("update T set V = @V where Id = 8", {{"@V", value}});
    savepoint.Release();
    states.push_back(Rows());
    journal->Execute("delete from T");
    states.push_back(Rows());

    for (std::size_t step = states.size() - 1; step-- > 0;) {
        journal->Undo();
        EXPECT_EQ(Rows(), states[step]);
    }
    EXPECT_FALSE(journal->CanUndo());
    for (std::size_t step = 1; step < states.size(); ++step) {
        journal->Redo();
        EXPECT_EQ(Rows(), states[step]);
    }
    EXPECT_FALSE(journal->CanRedo());
}

TEST_F(JournalTest, OnlyAWriteThatChangesAJournaledRowIsAStepAndEndsRedo)
{
    const auto journal = Open();
    {
        const Savepoint_t rolledBack{*journal};
        journal->Execute("insert into T values (2, 2)");
    }
    journal->Execute("insert into T values (1, 1)");
    journal->Undo();
    // T is empty again after the Undo, so this write changes no row and redo survives it.
    journal->Execute("delete from T");
    journal->LogMessage("not journaled");
    EXPECT_FALSE(journal->CanUndo());
    EXPECT_TRUE(journal->CanRedo());

    journal->Execute("insert into T values (3, 3)");
    EXPECT_FALSE(journal->CanRedo());
}

TEST_F(JournalTest, FailedUndoChangesNothingAndCanBeTriedAgain)
{
    plain.Execute("insert into T values (1, 'a'), (2, 'b')");
    const auto journal = Open();
    journal->Execute("delete from T");
    // Takes the unique value 'a' under another Id, so putting back row 1 fails. Row 2 must not
    // stay behind either, and the page has to remain undoable for the second try.
    plain.Execute("insert into T values (3, 'a')");

    EXPECT_THROW(journal->Undo(), SqlException_t);
    EXPECT_EQ(Rows(), "3='a'");
    EXPECT_FALSE(journal->CanRedo());

    plain.Execute("delete from T");
    journal->Undo();
    EXPECT_EQ(plain.SelectValue<int>("select count(*) from T"), 2);
}

TEST_F(JournalTest, FailedReleaseLeavesLaterStepsApart)
{
    const auto journal = Open();
    {
        Savepoint_t savepoint{*journal};
        // No T row has Id 99, yet this insert passes; the deferred key makes Release throw
        // instead. Were the savepoint still counted as open after the block, the next two inserts
        // would share a page and one Undo would remove both.
        journal->Execute("insert into Child values (99)");
        EXPECT_THROW(savepoint.Release(), SqlException_t);
    }
    journal->Execute("insert into T values (1, 1)");
    journal->Execute("insert into T values (2, 2)");

    journal->Undo();
    EXPECT_EQ(Rows(), "1=1");
}

TEST_F(JournalTest, NothingThatTheFileHoldsIsRunAsSql)
{
    Open();
    EXPECT_TRUE(plain.HasRow("select 1 from Test_UndoCacheSql where Sql like '%T_jit%'"));
    // The stored script now drops T, should Open ever run it. The new table's name contains a
    // quote that would end its quoted identifier early, so T would also go if the journal used the
    // name without doubling that quote.
    plain.ExecuteScript(R"(update Test_UndoCacheSql set Sql = 'drop table T';
                           create table "x""; drop table T; --" ("it's ""odd""");
                           insert into "x""; drop table T; --" values (1))");

    const auto journal = Open({R"(x"; drop table T; --)"});
    journal->Execute(R"(update "x""; drop table T; --" set "it's ""odd""" = 2)");
    journal->Execute(R"(delete from "x""; drop table T; --")");
    journal->Undo();
    journal->Undo();

    EXPECT_TRUE(plain.TableExists("T"));
    EXPECT_EQ(plain.SelectValue<int>(R"(select * from "x""; drop table T; --")"), 1);
}

/// A parent and its children, which go with it, stored in one step by plain inserts, through InsertUnderNewParents,
/// or through InsertUnderNewParent once for each parent.
class ChildJournalTest : public testing::Test {
protected:
    enum class Store_t { ByTrigger, UnderNewParents, UnderEachParent };

    struct Journal_t {
        const std::wstring path = win::FromFilesystemPath(support::MakeFolder() / "children.db");
        glo::AutoPtr_t<JournalingDatabase_t> connection;

        Journal_t()
        {
            // The cascade is what lets new kids go without entries: undoing the insert of parent 2
            // deletes them too. It needs foreign keys switched on, as done below.
            Database_t{path}.ExecuteScript("create table Parent (Id integer primary key);"
                                           "create table Kid (Id integer primary key, "
                                           "ParentId int not null references Parent (Id) on delete cascade, V);"
                                           "insert into Parent values (1);");
            connection = glo::MakeAuto<JournalingDatabase_t>(glo::MakeAuto<Database_t>(path));
            connection->SetForeignKeys(true);
            connection->CacheUndoSql({"Parent", "Kid"}, "Test", false);
        }

        /// A new parent with three kids, and two kids for the parent stored before.
        void Store(Store_t how)
        {
            // Holds everything in one page. Otherwise parent 2 would have a page of its own, and
            // its kids would no longer count as new.
            Savepoint_t step{*connection};
            connection->Execute("insert into Parent values (2)");
            const auto newKids = [&] {
                for (int kid = 0; kid < 3; ++kid)
                    connection->Execute("insert into Kid (ParentId, V) values (2, @V)", {{"@V", kid}});
            };
            const auto oldKids = [&] {
                connection->Execute("insert into Kid (ParentId, V) values (1, 'a'), (1, 'b')");
            };
            switch (how) {
            case Store_t::ByTrigger:
                newKids();
                oldKids();
                break;
            case Store_t::UnderNewParents:
                // One call with mixed parents: kids 1 to 3 belong to parent 2 and need no entry,
                // while 4 and 5 belong to parent 1 and are recorded afterwards.
                InsertUnderNewParents(*connection, "Kid", [&] {
                    newKids();
                    oldKids();
                });
                break;
            case Store_t::UnderEachParent:
                // Each call may hold kids of one parent only. Parent 2 is new in this page, so its
                // kids are skipped; parent 1 is not, so its two are recorded.
                InsertUnderNewParent(*connection, "Kid", 2, newKids);
                InsertUnderNewParent(*connection, "Kid", 1, oldKids);
                break;
            }
            step.Release();
        }

        std::vector<std::string> Entries()
        {
            // With the page number in each string, equal lists mean the same statements in the
            // same order and pages.
            return connection->SelectValues<std::string>(
                "select PageId || ': ' || Sql from JournalEntries order by ItemId");
        }

        std::string Rows()
        {
            return connection
                ->SelectValue<std::string>("select group_concat(Id || '/' || ParentId || '=' || V, ' ') "
                                           "from (select * from Kid order by Id)")
                .GetOr("");
        }
    };
};

TEST_F(ChildJournalTest, RecordsWhatTheTriggerWouldAndUndoesTheSame)
{
    Journal_t plain;
    plain.Store(Store_t::ByTrigger);
    for (const Store_t how : {Store_t::UnderNewParents, Store_t::UnderEachParent}) {
        Journal_t quick;
        quick.Store(how);

        // Equal because the trigger, too, skips kids whose parent is new in the page.
        EXPECT_EQ(quick.Entries(), plain.Entries());
        // Only the parent and the kids of the old parent have an entry.
        EXPECT_EQ(std::ranges::count_if(quick.Entries(),
                                        [](const std::string& entry) { return entry.find("\"Kid\"") != entry.npos; }),
                  2);
        EXPECT_EQ(quick.Rows(), plain.Rows());
        const std::string stored = quick.Rows();
        // Deleting parent 2 takes kids 1 to 3 along; the entries remove 4 and 5. The redo page
        // must hold the cascaded kids as well, or Redo would bring back parent 2 without them.
        quick.connection->Undo();
        EXPECT_EQ(quick.Rows(), "");
        quick.connection->Redo();
        EXPECT_EQ(quick.Rows(), stored);

        // The trigger is back: a kid for an old parent, stored on its own, is a step of its own.
        quick.connection->Execute("insert into Kid (ParentId, V) values (1, 'c')");
        quick.connection->Undo();
        EXPECT_EQ(quick.Rows(), stored);
    }
}

TEST_F(ChildJournalTest, KeptInsertFollowsTheTriggerBeingSetAsideAndPutBack)
{
    // A statement kept on the connection was prepared with the insert trigger in place or set aside; each time that it
    // runs, it must follow the trigger as it stands then.
    const std::string insertKid = "insert into Kid (ParentId, V) values (@ParentId, @V)";
    Journal_t plain;
    Journal_t kept;
    // Runs the same SQL through Execute for `plain` and through GetKeptQuery for `kept`, so that
    // `plain` gives the entries that `kept` has to match.
    const auto insert = [&](Journal_t& journal, int parent, const std::string& value) {
        if (&journal == &plain) {
            journal.connection->Execute(insertKid, {{"@ParentId", parent}, {"@V", value}});
            return;
        }
        Query_t& query = journal.connection->GetKeptQuery(insertKid);
        query.Bind({{"@ParentId", parent}, {"@V", value}});
        query.Execute();
    };
    const auto store = [&](Journal_t& journal, int parent) {
        Savepoint_t step{*journal.connection};
        journal.connection->Execute("insert into Parent values (@Id)", {{"@Id", parent}});
        InsertUnderNewParent(*journal.connection, "Kid", parent, [&] { insert(journal, parent, "new"); });
        step.Release();
    };
    // Kids 1 and 3 go in with the trigger set aside, 2 and 4 with it in place, so the kept
    // statement meets the switch in both directions.
    for (Journal_t* journal : {&plain, &kept}) {
        store(*journal, 2);
        insert(*journal, 1, "old");
        store(*journal, 3);
        insert(*journal, 1, "older");
    }

    EXPECT_EQ(kept.Entries(), plain.Entries());
    const std::string stored = "1/2=new 2/1=old 3/3=new 4/1=older";
    EXPECT_EQ(kept.Rows(), stored);
    for (const std::string& before : {"1/2=new 2/1=old 3/3=new", "1/2=new 2/1=old", "1/2=new", ""}) {
        kept.connection->Undo();
        EXPECT_EQ(kept.Rows(), before);
    }
    while (kept.connection->CanRedo())
        kept.connection->Redo();
    EXPECT_EQ(kept.Rows(), stored);
}

TEST_F(ChildJournalTest, SettingTheTriggerAsideChangesNoSchemaAndTheFileKeepsAScriptThatRunsAnywhere)
{
    // A change of the schema would have SQLite compile every statement of the connection again.
    Journal_t journal;
    const auto schemaVersion = [&] { return journal.connection->SelectValue<int>("pragma temp.schema_version"); };
    const auto before = schemaVersion();
    journal.Store(Store_t::UnderEachParent);
    // Removes parent 2, whose insert the second Store repeats with the same key.
    journal.connection->Undo();
    journal.Store(Store_t::UnderNewParents);
    EXPECT_EQ(schemaVersion(), before);

    // The script that the file keeps names nothing that only this connection defines.
    journal.connection.Reset();
    Database_t other{journal.path};
    const auto script = other.SelectValue<std::string>("select Sql from Test_UndoCacheSql");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->find(SetAsideFunction), std::string::npos);
    other.SetForeignKeys(true);
    other.ExecuteScript(*script);
    other.Execute("insert into Kid (ParentId, V) values (1, 'z')");
    // Id is an integer primary key and thus the rowid, so the entry names the newest kid's Id.
    EXPECT_EQ(other.SelectValue<std::string>("select Sql from JournalEntries order by ItemId desc limit 1"),
              "DELETE FROM \"Kid\" WHERE rowid=" + std::to_string(*other.SelectValue<int>("select max(Id) from Kid")));
}

TEST_F(ChildJournalTest, AFailedInsertLeavesNothingAndTheTriggerInPlace)
{
    Journal_t journal;
    const std::vector<std::string> before = journal.Entries();
    // The first insert is valid; the second fails at once, as there is no parent 9 and this key is
    // not deferred. The first has to go with it, although the trigger did not record it.
    EXPECT_THROW(InsertUnderNewParents(*journal.connection, "Kid",
                                       [&] {
                                           journal.connection->Execute("insert into Kid (ParentId, V) values (1, 'x')");
                                           journal.connection->Execute("insert into Kid (ParentId, V) values (9, 'y')");
                                       }),
                 SqlException_t);
    EXPECT_EQ(journal.Rows(), "");
    EXPECT_EQ(journal.Entries(), before);

    // Gets Id 1, as the failed call left no row. That Undo removes it shows that the trigger
    // records again.
    journal.connection->Execute("insert into Kid (ParentId, V) values (1, 'z')");
    EXPECT_EQ(journal.Rows(), "1/1=z");
    journal.connection->Undo();
    EXPECT_EQ(journal.Rows(), "");
}

TEST_F(JournalTest, TheScriptThatTheFileKeepsNotesEachEntryAsOlderProgramsRead)
{
    // Another program that opens the file runs this script, and tells a new write from the entry it notes last.
    Open().Reset();
    plain.ExecuteScript(*plain.SelectValue<std::string>("select Sql from Test_UndoCacheSql"));
    // Entries take their page number from JournalControl, so both below begin with 5.
    plain.Execute("update JournalControl set PageId = 5");
    plain.Execute("insert into T values (1, 'a')");
    plain.Execute("update T set V = 'b'");

    // A delete reverses the insert; the update is reversed by writing back the whole old row, here
    // with V 'a'.
    EXPECT_THAT(plain.SelectValues<std::string>("select PageId || ' ' || Sql from JournalEntries_vw order by ItemId"),
                testing::ElementsAre("5 DELETE FROM \"T\" WHERE rowid=1",
                                     "5 UPDATE \"T\" set \"Id\"=1,\"V\"='a' WHERE rowid=1"));
    EXPECT_EQ(plain.SelectValue<std::int64_t>("select LastJournalEntryRowId from JournalControl"),
              plain.SelectValue<std::int64_t>("select max(ItemId) from JournalEntries"));
}

TEST_F(JournalTest, JournalThatCannotBeInstalledIsAnError)
{
    // The failure has to come out of Open, or the caller would go on with a connection whose
    // writes cannot be undone.
    plain.Execute("create view Unwritable as select 1");

    EXPECT_THROW(Open({"Unwritable"}), SqlException_t);
}

} // namespace
} // namespace sql
