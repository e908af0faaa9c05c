/*
 * Builds the status of an unusable file and puts each kind into words for the problem report.
 */
#include "sql/DatabaseStatus.h"

#include "glo/Assert.h"

namespace sql {

DatabaseStatus_t DatabaseStatus_t::Problem(Kind_t kind)
{
    glo::Assert(kind != Kind_t::Ok);
    return {.kind = kind, .storedVersion = 0, .hasCriticalTable = false};
}

std::string DatabaseStatus_t::GetText() const
{
    switch (kind) {
    case Kind_t::Ok:
        return "Database OK";
    case Kind_t::VersionTableEmpty:
        return "Version table empty";
    case Kind_t::LaterVersion:
        return "User has later version";
    case Kind_t::CriticalTableMissing:
        return "Has version table but no critical table";
    }
    // Reached only by a value outside the enumeration, since each named kind returns above.
    return "Unknown Problem";
}

} // namespace sql
