#pragma once

#include "fdi/activity/Activity.h"
#include "glo/testing/DebugLog.h"
#include "sql/DatabaseIntf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fdi {

/// Gives a test an empty user-data folder, so that its first query creates a real database there. Journaling is on.
class DatabaseTest_t : public testing::Test {
protected:
    DatabaseTest_t();
    ~DatabaseTest_t() override;

    /// As if the program were started again: the database is chosen, opened and tidied anew, and undo is gone.
    static void Restart();

    /// `from` is a table, with a condition if need be: "Folders where ParentId = 98".
    static int CountRows(const std::string& from);

    /// Saves the activity in the folder and returns its id.
    static Id_t FileActivity(Activity_t activity, Id_t folderId);

    /// Runs `body` in a new process of this test, whose debug log is on from its start; `ReadDebugLog` reads it there.
    static void InProcessWithDebugLog(const std::function<void()>& body) { glo::testing::InProcessWithDebugLog(body); }
    static std::string ReadDebugLog();

    /// Every row of every table, with its row id: of the current account, or of another file's connection.
    static std::vector<std::string> DumpDatabase();
    static std::vector<std::string> DumpDatabase(sql::DatabaseIntf_t& connection);
};

} // namespace fdi
