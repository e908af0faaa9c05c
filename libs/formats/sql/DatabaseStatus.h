#pragma once

#include "glo/Optional.h"

#include <string>

namespace sql {

/// What the version table and the critical table say about a file.
struct DatabaseStatus_t {
    enum class Kind_t { Ok, VersionTableEmpty, LaterVersion, CriticalTableMissing };

    Kind_t kind = Kind_t::Ok;
    /// Empty for a file without a version table.
    glo::Optional_t<int> storedVersion;
    bool hasCriticalTable = false;

    /// The status of a file that must not be used; `kind` is not Ok.
    static DatabaseStatus_t Problem(Kind_t kind);

    std::string GetText() const;
};

} // namespace sql
