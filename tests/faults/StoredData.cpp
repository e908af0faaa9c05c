/*
 * Turns a SQLite database file into plain text, so that the states before and after a run can be
 * compared without the program's own classes. ReadStoredData takes tables and columns from the
 * schema and renders each row as one string, and MissingRows then subtracts one such set of rows
 * from another. ReadStoredItems gives a coarser view, a key and a line of counts for each
 * activity, course and workout. The functions share no state: those that read a database open
 * their own connection to it.
 */
#include "faults/StoredData.h"

#include "glo/Encoding.h"
#include "sql/Database.h"
#include "sql/Query.h"

#include <algorithm>

namespace faults {
namespace {

namespace fs = std::filesystem;

// Each query yields the key in column 0 and the counts in column 1, as ReadStoredItems expects.
// The counts are separate subqueries because joining laps and points at once would multiply them.
constexpr const char* ItemQueries[] = {
    "select 'activity ' || a.StartTime, "
    "  (select count(*) from ActivityLaps l where l.ActivityId = a.ActivityId) || ' laps, ' || "
    "  (select count(*) from TrackPoints p join TrackSegments s using (TrackSegmentId) where s.TrackId = a.TrackId) "
    "  || ' points, ' || (select count(*) from FolderActivities f where f.ActivityId = a.ActivityId) || ' folders' "
    "from Activities a order by a.ActivityId",
    "select 'course ' || c.Name, "
    "  (select count(*) from CourseLaps l where l.CourseId = c.CourseId) || ' laps, ' || "
    "  (select count(*) from CoursePoints p where p.CourseId = c.CourseId) || ' course points, ' || "
    "  (select count(*) from TrackPoints p join TrackSegments s using (TrackSegmentId) where s.TrackId = c.TrackId) "
    "  || ' points, ' || (select count(*) from FolderCourses f where f.CourseId = c.CourseId) || ' folders' "
    "from Courses c order by c.CourseId",
    "select 'workout ' || w.Name, "
    "  (select count(*) from WorkoutSteps s where s.WorkoutId = w.WorkoutId) || ' steps, ' || "
    "  (select count(*) from FolderWorkouts f where f.WorkoutId = w.WorkoutId) || ' folders' "
    "from Workouts w order by w.WorkoutId",
};

sql::Database_t Open(const fs::path& database)
{
    return sql::Database_t{glo::FromUtf8(database.string())};
}

std::vector<std::string> Column(sql::Database_t& connection, const std::string& text, int column = 0)
{
    const auto query = connection.CreateQuery(text);
    std::vector<std::string> values;
    while (query->Next())
        values.push_back(query->IsNull(column) ? "NULL" : query->GetString(column));
    return values;
}

} // namespace

std::string CheckIntegrity(const fs::path& database)
{
    if (!fs::exists(database))
        return "the file is gone";
    auto connection = Open(database);
    std::string found;
    for (const std::string& line : Column(connection, "pragma integrity_check"))
        found += line + "\n";
    if (found != "ok\n")
        return found;
    for (const std::string& table : Column(connection, "pragma foreign_key_check"))
        found += "a row of " + table + " names a row that is gone\n";
    return found == "ok\n" ? "ok" : found;
}

StoredData_t ReadStoredData(const fs::path& database)
{
    auto connection = Open(database);
    StoredData_t data;
    for (const std::string& table :
         Column(connection, "select name from sqlite_master where type = 'table' and name not like 'sqlite_%'")) {
        std::string values;
        // Columns A and B give quote("A") || '|' || quote("B"). Without quote() a single NULL
        // would make the whole row NULL.
        for (const std::string& column : Column(connection, "pragma table_info(\"" + table + "\")", 1))
            values += (values.empty() ? "quote(\"" : " || '|' || quote(\"") + column + "\")";
        // Naming the entry here creates it for a table without rows too.
        auto& rows = data.rows[table];
        for (std::string& row : Column(connection, "select " + values + " from \"" + table + "\""))
            rows.insert(std::move(row));
    }
    data.items = ReadStoredItems(database);
    return data;
}

Items_t ReadStoredItems(const fs::path& database)
{
    auto connection = Open(database);
    Items_t items;
    for (const char* text : ItemQueries) {
        const auto query = connection.CreateQuery(text);
        while (query->Next()) {
            // Three courses called Loop become "course Loop", "course Loop #2" and "course Loop
            // #3", in the order of their ids.
            std::string key = query->GetString(0);
            // Items of one name are told apart by their order.
            for (int copy = 2; items.contains(key); ++copy)
                key = query->GetString(0) + " #" + std::to_string(copy);
            items.emplace(std::move(key), query->GetString(1));
        }
    }
    return items;
}

std::vector<std::string> MissingRows(const Rows_t& before, const Rows_t& after)
{
    std::vector<std::string> missing;
    for (const auto& [table, rows] : before) {
        const auto found = after.find(table);
        // A copy, from which each match is used up: two equal rows before and one after report one
        // missing. Rows that only `after` has are ignored.
        std::multiset<std::string> left = found == after.end() ? std::multiset<std::string>{} : found->second;
        for (const std::string& row : rows) {
            if (const auto match = left.find(row); match != left.end())
                left.erase(match);
            else
                missing.push_back(table + ": " + row);
        }
    }
    return missing;
}

std::vector<fs::path> FindDatabases(const fs::path& folder)
{
    std::vector<fs::path> found;
    if (!fs::exists(folder))
        return found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{folder})
        if (entry.is_regular_file() && entry.path().extension() == ".krd")
            found.push_back(entry.path());
    // Directory iteration has no fixed order.
    std::ranges::sort(found);
    return found;
}

} // namespace faults
