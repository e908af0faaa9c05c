#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace support {
namespace {

/// Writes the checks of the current test that failed to standard error, which the parent shows, and gives the exit
/// status of the process.
int ReportTheChecks()
{
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i)
        if (const testing::TestPartResult& part = result.GetTestPartResult(i); part.failed())
            std::cerr << (part.file_name() ? part.file_name() : "") << ':' << part.line_number() << ": "
                      << part.message() << '\n';
    std::cerr.flush();
    return result.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace

void InFreshProcess(const std::function<void()>& body)
{
    // A fork would inherit what the earlier tests built; the new process is started from the program anew.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::_Exit(ReportTheChecks());
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "")
        << "the checks in a fresh process";
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace support
