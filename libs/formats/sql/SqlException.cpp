/*
 * Both throw functions share one template, which builds the exception from UTF-8 text and, while a
 * process-wide atomic switch is on, writes a dump before throwing.
 */
#include "sql/SqlException.h"

#include "glo/Encoding.h"

#include <atomic>

namespace sql {
namespace {

std::atomic<bool> miniDumpOnException = false;

template <class Exception>
[[noreturn]] void Throw(const std::string& text, std::source_location where)
{
    // `where` is handed down from the caller; taken here, it would name this template for every
    // failure.
    Exception exception{glo::FromUtf8(text), where};
    if (miniDumpOnException)
        exception.WriteMiniDump();
    throw exception;
}

} // namespace

void SetMiniDumpOnException(bool enabled)
{
    miniDumpOnException = enabled;
}

bool GetMiniDumpOnException()
{
    return miniDumpOnException;
}

ScopedMiniDumpOnException_t::ScopedMiniDumpOnException_t(bool enabled)
    : previous_(miniDumpOnException.exchange(enabled))
{
}

ScopedMiniDumpOnException_t::~ScopedMiniDumpOnException_t()
{
    // Puts back the setting found on entry, so overlapping scopes must end in reverse order.
    miniDumpOnException = previous_;
}

void ThrowSqlException(const std::string& text, std::source_location where)
{
    Throw<SqlException_t>(text, where);
}

void ThrowSqlOpenException(const std::string& text, std::source_location where)
{
    Throw<SqlOpenException_t>(text, where);
}

} // namespace sql
