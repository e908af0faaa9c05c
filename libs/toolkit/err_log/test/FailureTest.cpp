#include "err_log/Failure.h"

#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>
#include <system_error>

namespace err {
namespace {

/// The library's own texts come in the user's language, and so in letters outside ASCII.
TEST(Failure, TakesTheTextOfASystemErrorInTheLocalesLanguage)
{
    const auto told = [] { return Failure_t{std::system_error{EINVAL, std::generic_category()}}.message; };
    for (const auto& [locale, text] :
         {std::pair{"de_DE", L"Das Argument ist ung\u00FCltig"}, std::pair{"tr_TR", L"Ge\u00E7ersiz arg\u00FCman"},
          std::pair{"en_US", L"Invalid argument"}}) {
        const support::ScopedLocale_t scope{locale};
        EXPECT_EQ(told(), text) << locale;
    }
    // A locale of another encoding gives its texts in that encoding.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.ISO-8859-1"), nullptr);
    EXPECT_EQ(told(), L"Das Argument ist ung\u00FCltig");
    std::setlocale(LC_ALL, before.c_str());
}

/// One of our own exceptions keeps its text when a handler has it only as a `std::exception`: its `what()` is in
/// code page 1252, which the locale's decoding would turn into replacement characters.
TEST(Failure, KeepsTheTextOfOurOwnExceptionCaughtAsAStandardOne)
{
    const glo::Exception_t ours{L"Caf\u00E9 \u20AC", "7"};
    const std::exception& caught = ours;
    const auto at = std::source_location::current();
    const Failure_t failure{caught, at};
    EXPECT_EQ(failure.message, L"Caf\u00E9 \u20AC");
    EXPECT_EQ(failure.line, at.line());
    EXPECT_EQ(failure.subId, "");
    EXPECT_EQ(failure.miniDumpPath, L"");
}

} // namespace
} // namespace err
