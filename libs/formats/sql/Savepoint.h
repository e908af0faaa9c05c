#pragma once

#include "glo/NonCopyable.h"

#include <string>

namespace sql {

class DatabaseIntf_t;

/// Makes the writes of a scope happen whole or not at all: they are rolled back unless Release is reached. On a
/// journaling connection everything inside the outermost savepoint is one step of undo.
class Savepoint_t : glo::NonCopyable_t {
public:
    explicit Savepoint_t(DatabaseIntf_t& connection);
    /// A rollback that fails is only logged, so that the error which caused it is the one that callers see.
    ~Savepoint_t();

    /// Keeps the writes; the outermost savepoint commits them.
    void Release();

private:
    DatabaseIntf_t& connection_;
    std::string name_;
    bool released_ = false;
};

} // namespace sql
