#include "sql/impl/ErrorText.h"

#include "glo/Encoding.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace sql {

std::string MakeErrorText(const Failure_t& failure, const std::wstring& path, sqlite3* handle)
{
    // UTF-8 throughout, so that a path or a value outside ASCII reaches the message whole, not as question marks.
    std::string text = fmt::format("DATABASE:{}\nMESSAGE:{}\n", glo::ToUtf8(path), failure.message);
    if (failure.returnCode)
        text += fmt::format("RETURN CODE={}\n", *failure.returnCode);
    text += fmt::format("SQLITE MESSAGE={}\nSQLITE ERROR CODE={}\n", sqlite3_errmsg(handle), sqlite3_errcode(handle));
    if (!failure.sqlText.empty())
        text += fmt::format("SQL:{}\n", failure.sqlText);
    if (!failure.parameterLog.empty())
        text += fmt::format("PARAMETERS:\n{}", failure.parameterLog);
    return text;
}

} // namespace sql
