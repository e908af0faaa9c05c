#include "sql/Savepoint.h"

#include "sql/DatabaseIntf.h"

#include <exception>

namespace sql {

Savepoint_t::Savepoint_t(DatabaseIntf_t& connection) : connection_(connection), name_(connection.BeginSavepoint()) {}

Savepoint_t::~Savepoint_t()
{
    if (released_)
        return;
    try {
        connection_.RollbackSavepoint(name_);
    } catch (const std::exception&) {
        // After some errors, such as a full disk, SQLite has rolled the whole transaction back by itself.
    }
}

void Savepoint_t::Release()
{
    connection_.ReleaseSavepoint(name_);
    released_ = true;
}

} // namespace sql
