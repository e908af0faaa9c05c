#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// What an account's database file holds, read with SQLite alone, for comparing the files that a run left behind.
namespace faults {

/// Every row of every table, each as one text of its quoted values.
using Rows_t = std::map<std::string, std::multiset<std::string>>;

/// What makes each item whole: an activity by its start, a course and a workout by name, each with the counts of the
/// rows that belong to it and of the folders that hold it.
using Items_t = std::map<std::string, std::string>;

struct StoredData_t {
    Rows_t rows;
    Items_t items;
};

/// "ok", or what SQLite found wrong, foreign keys included.
std::string CheckIntegrity(const std::filesystem::path& database);

StoredData_t ReadStoredData(const std::filesystem::path& database);
/// The items alone, for accounts too large to be read row by row.
Items_t ReadStoredItems(const std::filesystem::path& database);

/// The rows of `before` that `after` lacks, "table: row" each.
std::vector<std::string> MissingRows(const Rows_t& before, const Rows_t& after);

/// The account databases below the folder.
std::vector<std::filesystem::path> FindDatabases(const std::filesystem::path& folder);

} // namespace faults
