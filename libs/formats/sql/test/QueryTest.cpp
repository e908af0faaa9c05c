/*
 * Runs the SQL layer against a real SQLite file, new for each test, and checks binding, typed
 * reads, statement reuse, error texts and savepoints. The fixture opens the file and creates table
 * T, whose CHECK on W gives the tests an insert that fails on demand: 10 is refused, 9 passes.
 * Most tests write rows through one statement and read them back through another, so that they
 * judge what was stored and not what was bound. Expected failures are compared by a fragment of
 * the exception's message, or by the whole message where its layout is the subject.
 */
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "sql/Database.h"
#include "sql/Savepoint.h"
#include "sql/SqlException.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <limits>
#include <random>

namespace sql {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Matches a callable, not a value: gMock calls it and looks for the text in what() of the
// SqlException_t it throws. The failing call therefore has to sit in a lambda, and a call that
// throws nothing or another type fails the match.
auto FailsWith(const std::string& text)
{
    return testing::ThrowsMessage<SqlException_t>(HasSubstr(text));
}

class QueryTest : public testing::Test {
protected:
    // V and W have no declared type, so SQLite keeps each value in the storage class it was bound
    // with. Inserts that leave W out still pass, because a CHECK that evaluates to NULL is no
    // violation. Id is SQLite's row number: the rows of an empty table get 1, 2, 3, which lets
    // tests ask for a row by number.
    QueryTest() { database.ExecuteScript("create table T (Id integer primary key, V, W check (W < 10))"); }

    // Writes the value to a new row and reads V of just that row as T, so several calls in one
    // test do not see each other's rows. The result is unset where the row gives no value of type
    // T.
    template <class T>
    glo::Optional_t<T> RoundTrip(const Value_t& value)
    {
        std::int64_t id = 0;
        database.ExecuteInsert("insert into T (V) values (@V)", id, {{"@V", value}});
        return database.SelectValue<T>("select V from T where Id = @Id", {{"@Id", id}});
    }

    // The result is dereferenced unchecked because count(*) gives one row even for an empty table.
    int CountRows() { return *database.SelectValue<int>("select count(*) from T"); }

    // Must stay above the database: members are initialised in order of declaration, and the
    // database opens this path.
    const std::filesystem::path path = support::MakeFolder() / "test.db";
    Database_t database{win::FromFilesystemPath(path)};
};

TEST_F(QueryTest, ValuesKeepTheirStoredForm)
{
    // The apostrophe would end an SQL literal if the text were pasted into the statement, and the
    // last character lies beyond U+FFFF, so it takes two units in the UTF-16 database.
    EXPECT_EQ(RoundTrip<std::wstring>(L"Zürich's \U0001F6B4"), L"Zürich's \U0001F6B4");
    EXPECT_EQ(RoundTrip<std::string>(L"Zürich"), "Zürich");
    EXPECT_EQ(RoundTrip<std::wstring>(L""), L"");
    // The largest 32-bit unsigned number; passed through a signed 32-bit integer it would come
    // back as -1.
    EXPECT_EQ(RoundTrip<std::int64_t>(std::uint32_t{4'294'967'295}), 4'294'967'295);
    EXPECT_EQ(RoundTrip<int>(std::uint8_t{200}), 200);
    // A date is stored as the number year * 10000 + month * 100 + day: 1975 * 10000 + 3 * 100 + 21
    // = 19750321. The next line reads such a number back as a date.
    EXPECT_EQ(RoundTrip<int>(glo::Date_t{1975, 3, 21}), 19750321);
    EXPECT_EQ(RoundTrip<glo::Date_t>(19750321), (glo::Date_t{1975, 3, 21}));
    EXPECT_EQ(RoundTrip<glo::Time_t>(glo::Time_t{86400}), glo::Time_t{86400});
    // An unset optional does not equal false, so this also fails if a stored false comes back as
    // NULL.
    EXPECT_EQ(RoundTrip<bool>(glo::Optional_t<bool>{false}), false);
    EXPECT_EQ(RoundTrip<bool>("yes"), true);
    EXPECT_FALSE(RoundTrip<int>(glo::Optional_t<int>{}));
    EXPECT_FALSE(RoundTrip<double>(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(database.SelectValue<std::string>("pragma encoding"), "UTF-16le");
}

TEST_F(QueryTest, NumbersAreToldFromNullWhateverTheRowBeforeHeld)
{
    // SQLite converts NULL to 0 when a number is asked for, so 0 and NULL need telling apart. The
    // rows put NULL after a number and after another NULL, and zeros after both NULL and a number.
    // The last row holds the text '0', which must read as the number 0.
    database.ExecuteScript("insert into T (V, W) values (null, null), (0, 0.0), (7, 2.5), (null, null), (null, null), "
                           "(3, -0.5), (0, 0.0), ('0', null)");
    std::vector<std::string> read;
    database.ForEachRow("select V, W from T order by Id", {}, [&](const Query_t& row) {
        const auto number = row.GetOptionalInt64("V");
        const auto fraction = row.GetOptionalDouble("W");
        // std::to_string writes a double with six decimals, hence "7/2.500000"; a dash stands for
        // unset.
        read.push_back((number ? std::to_string(*number) : "-") + "/" + (fraction ? std::to_string(*fraction) : "-"));
    });

    EXPECT_THAT(read, ElementsAre("-/-", "0/0.000000", "7/2.500000", "-/-", "-/-", "3/-0.500000", "0/0.000000", "0/-"));
}

TEST_F(QueryTest, AStoredValueThatTheTypeCannotHoldIsUnsetAndNeverCutToItsLowBits)
{
    // Cut to eight bits, the first three would pass for ordinary values: 100000 as 160, 256 as 0
    // and -1 as 255. 255 is the largest that fits. Text counts if it is a number, with spaces
    // around it allowed, so ' 0 ' and '7' are read while 'abc' and the blob are unset for both
    // types.
    database.ExecuteScript("insert into T (V) values (100000), (256), (-1), (255), ('abc'), (x'00'), (' 0 '), ('7')");
    std::vector<std::string> read;
    database.ForEachRow("select V from T order by Id", {}, [&](const Query_t& row) {
        const auto narrow = row.GetOptional<std::uint8_t>("V");
        const auto fraction = row.GetOptional<float>("V");
        read.push_back((narrow ? std::to_string(*narrow) : "-") + "/" +
                       (fraction ? fmt::format("{}", *fraction) : "-"));
    });
    EXPECT_THAT(read, ElementsAre("-/100000", "-/256", "-/-1", "255/255", "-/-", "-/-", "0/0", "7/7"));

    // Row 2 holds 256, whose low byte is 0. A cut value would turn up as First, a valid
    // enumerator, and go unnoticed.
    enum class Code_t : std::int8_t { First };
    const auto readCode = [&] { return database.SelectValue<Code_t>("select V from T where Id = 2"); };
    EXPECT_FALSE(readCode());
    // A value that must be there fails as NULL does.
    EXPECT_THAT(
        [&] {
            // Get throws where GetOptional gives an unset value: 100000 is above 65535. The column
            // is asked for by index, yet the message names its table and column.
            database.ForEachRow("select V from T where Id = 1", {},
                                [](const Query_t& row) { row.Get<std::uint16_t>(0); });
        },
        FailsWith("Value 100000 out of range in column 'T.V'"));
    // The refused reads leave the row as it was, and a type wide enough still gets the number.
    EXPECT_EQ(database.SelectValue<std::int64_t>("select V from T where Id = 1"), 100000);
}

TEST_F(QueryTest, AValueTakenAsUnsetIsNamedInTheDebugLog)
{
    support::InFreshProcess([&] {
        const auto config = support::MakeFolder();
        support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
        // Created after the settings file is written and alive to the end of the lambda, so both
        // the reads and the lookup of the log's path happen while it exists.
        const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
        database.ExecuteScript("insert into T (V) values (70000), ('abc')");
        // The value read is dropped, as the line it leaves in the log is what counts. The two rows
        // give the two reasons: 70000 is a number above 255, and 'abc' is no number at all.
        database.ForEachRow("select V from T order by Id", {},
                            [](const Query_t& row) { row.GetOptional<std::uint8_t>("V"); });
        const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
        EXPECT_THAT(log, HasSubstr("Stored T.V taken as unset: value 70000 out of range\n"));
        EXPECT_THAT(log, HasSubstr("Stored T.V taken as unset: no number\n"));
    });
}

TEST_F(QueryTest, SteppingClearsTheBindingsForTheNextRun)
{
    // Four runs of one statement: the first has both values, the second only V = 3, the third
    // nothing. In the fourth W is bound to 4 and then to NULL, and the later binding wins.
    const auto insert = database.Prepare("insert into T (V, W) values (@V, @W)", {{"@V", 1}, {"@W", 2}});
    insert->Execute();
    insert->Bind("@V", 3);
    insert->Execute();
    insert->Execute();
    insert->Bind("@W", 4);
    insert->BindNull("@W");
    insert->Execute();

    // quote() turns NULL into the word NULL. Without it one NULL would make the whole joined text
    // NULL.
    EXPECT_THAT(database.SelectValues<std::string>("select quote(V) || ' ' || quote(W) from T"),
                ElementsAre("1 2", "3 NULL", "NULL NULL", "NULL NULL"));
}

TEST_F(QueryTest, EachRunHoldsWhatWasBoundForItAndNullForTheRest)
{
    // Runs of one statement, each binding some parameters to a value, some to NULL and leaving the others alone,
    // some failing, some after a restart: a row holds just what its own run bound. With more parameters than 64 too.
    for (const int columns : {3, 70}) {
        SCOPED_TRACE(columns);
        std::string create = "create table R (Run";
        std::string insertText = "insert into R values (@Run";
        for (int column = 0; column < columns; ++column) {
            create += fmt::format(", C{}", column);
            insertText += fmt::format(", @C{}", column);
        }
        // The table is made anew for each width, and before the insert is prepared, as preparing
        // needs the table. The check on C0 lets a run fail by binding -1, the only negative value
        // used.
        database.ExecuteScript("drop table if exists R; " + create + ", check (C0 is null or C0 >= 0));");
        insertText += ")";
        const auto insert = database.CreateQuery(insertText);

        // A fixed seed, with the standard's exactly defined generator, gives the same runs each
        // time. The draws use % because the results of the standard distributions differ between
        // libraries.
        std::mt19937 random{static_cast<std::uint32_t>(columns)};
        std::vector<std::string> expected;
        for (int run = 0; run < 300; ++run) {
            const bool fails = random() % 10 == 0;
            const bool kept = random() % 4 == 0;
            // Two statements of the same text take turns at random, the kept one and the test's
            // own, and fill the same table. What one run leaves in either must not reach a later
            // run.
            Query_t& query = kept ? database.GetKeptQuery(insertText) : *insert;
            query.Bind(1, run);
            std::string row = std::to_string(run);
            for (int column = 0; column < columns; ++column) {
                // SQLite numbers parameters from 1 and @Run is the first, so column 0 is parameter
                // 2.
                const int parameter = column + 2;
                // Case 0 binds nothing and still expects NULL, whatever an earlier run gave that
                // parameter. Case 1 binds NULL outright, and case 2 replaces a value by NULL
                // before the run.
                switch (random() % 4) {
                case 0:
                    row += " NULL";
                    break;
                case 1:
                    query.Bind(parameter, Value_t{});
                    row += " NULL";
                    break;
                case 2:
                    query.Bind(parameter, 7);
                    query.Bind(parameter, Value_t{});
                    row += " NULL";
                    break;
                default:
                    // With at most 70 columns, run * 100 + column differs for each run and column:
                    // run 12, column 3 gives 1203. A value left over from elsewhere is thus
                    // recognised by its number.
                    query.Bind(parameter, column == 0 && fails ? -1 : run * 100 + column);
                    row += " " + std::to_string(column == 0 && fails ? -1 : run * 100 + column);
                    break;
                }
            }
            // A run drawn to fail does so only if column 0 also got a value, about one in forty of
            // all runs. Without " -1" in the text it must succeed like the others. After a failure
            // the loop goes on with the next run at once, with no reset in between.
            if (fails && row.find(" -1") != std::string::npos) {
                EXPECT_THROW(query.Execute(), SqlException_t);
                continue;
            }
            query.Execute();
            expected.push_back(row);
        }

        // Builds the same text per row as the loop did, such as "12 NULL 1201 7", from what the
        // table holds. A failed run leaves no row, and rowid order is the order of the runs.
        std::string select = "select Run";
        for (int column = 0; column < columns; ++column)
            select += fmt::format(" || ' ' || quote(C{})", column);
        EXPECT_EQ(database.SelectValues<std::string>(select + " from R order by rowid"), expected);
    }
}

TEST_F(QueryTest, KeptStatementComesBackAfreshAndOutlivesAChangeOfSchema)
{
    const std::string sqlText = "insert into T (V, W) values (@V, @W)";
    Query_t& insert = database.GetKeptQuery(sqlText);
    insert.Bind("@V", 1);
    insert.Bind("@W", 2);
    insert.Execute();
    // Bound but never run: the 5 must be gone when the statement is fetched again, hence NULL in
    // the second row.
    database.GetKeptQuery(sqlText).Bind("@V", 5);
    // A new index changes the schema under the statement already compiled, which must still run
    // afterwards.
    database.ExecuteScript("create index T_V on T (V)");

    Query_t& again = database.GetKeptQuery(sqlText);
    // The same object comes back, so the earlier reference stays valid across the change of
    // schema.
    EXPECT_EQ(&again, &insert);
    again.Bind("@W", 3);
    again.Execute();
    EXPECT_THAT(database.SelectValues<std::string>("select quote(V) || ' ' || quote(W) from T"),
                ElementsAre("1 2", "NULL 3"));
}

TEST_F(QueryTest, AQueryOfATextRunBeforeStartsAfreshAndSeesTheTablesAsTheyAreNow)
{
    // Each query of a text prepared before takes the statement that the last one left: nothing of that run is left.
    const std::string insertText = "insert into T (V, W) values (@V, @W)";
    database.Execute(insertText, {{"@V", "kept long"}, {"@W", 1}});
    // Leaves @V out, which must give NULL and not the long text bound by the call before.
    database.Execute(insertText, {{"@W", 2}});
    // A different text runs in between and raises W of the second row from 2 to 3.
    database.Execute("update T set W = W + 1 where V is null");
    database.Execute(insertText, {{"@V", "x"}});
    EXPECT_THAT(database.SelectValues<std::string>("select quote(V) || ' ' || quote(W) from T order by Id"),
                ElementsAre("'kept long' 1", "NULL 3", "'x' NULL"));

    // Two queries of one text at once each have their own statement.
    {
        const std::string selectText = "select V from T where V is not null order by Id";
        const auto outer = database.CreateQuery(selectText);
        ASSERT_TRUE(outer->Next());
        // Runs the same text to its end while the outer query stands on its first row. If both
        // shared one statement, the outer query would lose its place and the reads below would not
        // give "kept long" and then "x".
        EXPECT_EQ(database.SelectValues<std::string>(selectText), (std::vector<std::string>{"kept long", "x"}));
        EXPECT_EQ(outer->GetString(0), "kept long");
        ASSERT_TRUE(outer->Next());
        EXPECT_EQ(outer->GetString(0), "x");
    }

    // A change of the tables, through a query or a script, shows in the columns of a text read before it, even
    // before that statement runs.
    const std::string all = "select * from T";
    EXPECT_THAT(database.CreateQuery(all)->GetColumnNames(), ElementsAre("Id", "V", "W"));
    database.Execute("alter table T add column X");
    EXPECT_THAT(database.CreateQuery(all)->GetColumnNames(), ElementsAre("Id", "V", "W", "X"));
    database.ExecuteScript("drop table T; create table T (Id integer primary key, Y)");
    EXPECT_THAT(database.CreateQuery(all)->GetColumnNames(), ElementsAre("Id", "Y"));
    database.Execute("insert into T (Y) values (7)");
    EXPECT_EQ(database.SelectFirst(all, {}, [](const Query_t& row) { return row.GetInt("Y"); }), 7);
}

TEST_F(QueryTest, NextHandsOutTheRowThatExecuteReached)
{
    // The first row is (1, 0). Execute already stands on it, so it can be read without Next, and
    // ReadAll must start with it instead of skipping to the second.
    const auto query = database.CreateQuery("select 1 as b, 0 as a union all select 2, 0");
    query->Execute();

    EXPECT_EQ(query->GetInt("b"), 1);
    EXPECT_THAT(query->ReadAll([](const Query_t& row) { return row.GetInt("b"); }), ElementsAre(1, 2));
    EXPECT_FALSE(query->Next());
    // The names come back in alphabetical order, though the select lists b first.
    EXPECT_THAT(query->GetColumnNames(), ElementsAre("a", "b"));
}

TEST_F(QueryTest, FailedStepReportsItsWholeContextAndCanBeRunAgain)
{
    const std::string sqlText = "insert into T (Id, V, W) values (@Id, @V, @W)";
    const auto insert = database.CreateQuery(sqlText);
    // The wide string is a temporary, destroyed when this statement ends, yet the message composed
    // later must show its text. The values are bound in another order than the SQL names them, and
    // the message lists them in the order of binding. Sixty seconds fails W < 10 and is written as
    // a time, one minute into 1970.
    insert->Bind({{"@V", std::wstring{L"a text that is gone by then"}}, {"@W", glo::Time_t{60}}, {"@Id", {}}});

    EXPECT_THAT([&] { insert->Execute(); },
                testing::Throws<SqlException_t>(testing::Property(
                    &SqlException_t::GetMessage,
                    L"DATABASE:" + win::FromFilesystemPath(path) +
                        L"\nMESSAGE:Cannot step\nRETURN CODE=19\n"
                        L"SQLITE MESSAGE=CHECK constraint failed: W < 10\nSQLITE ERROR CODE=19\nSQL:" +
                        glo::FromUtf8(sqlText) +
                        L"\nPARAMETERS:\n@V=a text that is gone by then\n@W=1970-01-01T00:01:00Z\n@Id=NULL\n")));

    // 1 passes the check. Id has no value in this run, so SQLite assigns the next row number.
    insert->Bind("@W", 1);
    EXPECT_EQ(insert->Execute(), 1);
}

TEST_F(QueryTest, AnUnknownParameterIsReportedWithTheValueMeantForIt)
{
    const auto insert = database.CreateQuery("insert into T (V, W) values (@V, @W)");
    insert->Bind("@V", 1);

    // The name is refused by Bind itself, before any step. The message lists the values bound so
    // far and then the one that found no parameter.
    EXPECT_THAT([&] { insert->Bind("@Value", 2.5); }, FailsWith("MESSAGE:Parameter '@Value' is invalid\n"));
    EXPECT_THAT([&] { insert->Bind("@Value", 2.5); }, FailsWith("PARAMETERS:\n@V=1\n@Value=2.5\n"));
    // The statement starts afresh, as for any value bound after a run.
    insert->Execute();
    // @V = 1 belonged to the run before and is no longer listed. @W was bound before the unknown
    // name was reached, so it is.
    EXPECT_THAT([&] { insert->Bind({{"@W", 3}, {"@Value", 2.5}}); }, FailsWith("PARAMETERS:\n@W=3\n@Value=2.5\n"));
}

TEST_F(QueryTest, MisuseIsNamed)
{
    const auto row = database.CreateQuery("select 'maybe' as Word, null as Missing, -1 as Negative");
    // Steps to the single row; the column reads below need a current row.
    row->Next();

    EXPECT_THAT([&] { row->GetInt("Missing"); }, FailsWith("The value in column '1' is null"));
    // An index past the last column is reported just like a NULL.
    EXPECT_THAT([&] { row->GetInt(7); }, FailsWith("The value in column '7' is null"));
    EXPECT_THAT([&] { row->GetWString("Missing"); }, FailsWith("The value in column '1' is null"));
    EXPECT_THAT([&] { row->GetBool("Missing"); }, FailsWith("The value in column '1' is null"));
    EXPECT_THAT([&] { row->GetWString(7); }, FailsWith("The value in column '7' is null"));
    // Column names are matched by case, so "word" does not find Word.
    EXPECT_THAT([&] { row->GetInt("word"); }, FailsWith("Column 'word' is invalid"));
    EXPECT_THAT([&] { row->GetBool("Word"); }, FailsWith("Invalid value in a boolean column  ColumnIndex=0"));
    EXPECT_THAT([&] { row->GetTime("Negative"); }, FailsWith("Invalid value in a time column"));
    EXPECT_THAT([&] { row->Bind("@Id", 1); }, FailsWith("Parameter '@Id' is invalid"));
    EXPECT_THAT([&] { database.CreateQuery("select * from Nowhere"); }, FailsWith("Cannot Prepare"));
    // The path treats the database file as a folder, so nothing can be opened there. The assertion
    // covers both the constructor and the call, whichever of them throws.
    EXPECT_THROW(Database_t{win::FromFilesystemPath(path / "below a file")}.TableExists("T"), SqlOpenException_t);
}

TEST_F(QueryTest, InnerSavepointRollsBackAlone)
{
    Savepoint_t outer{database};
    database.Execute("insert into T (V) values (1)");
    {
        // Leaves its scope without Release, which takes back the insert of 2 and nothing before
        // it.
        const Savepoint_t inner{database};
        database.Execute("insert into T (V) values (2)");
    }
    outer.Release();

    // Reads through a second connection, which sees only committed data: releasing the outermost
    // savepoint has to commit.
    EXPECT_THAT(Database_t{win::FromFilesystemPath(path)}.SelectValues<int>("select V from T"), ElementsAre(1));
}

TEST_F(QueryTest, FailedRollbackDoesNotHideTheFirstError)
{
    const auto write = [&] {
        const Savepoint_t savepoint{database};
        database.Execute("insert into T (W) values (1)");
        // "or rollback" makes SQLite undo and end the whole transaction when the check fails, and
        // the savepoint goes with it. The destructor of the savepoint then has nothing left to
        // roll back to, and the CHECK error must still be the one that arrives. The first insert
        // is undone too, hence no rows.
        database.Execute("insert or rollback into T (W) values (10)");
    };

    EXPECT_THAT(write, FailsWith("CHECK constraint failed"));
    EXPECT_EQ(CountRows(), 0);
}

} // namespace
} // namespace sql
