/*
 * Runs each history operation on the shared connection through one helper, which asks at run time
 * whether that connection keeps a journal.
 */
#include "fdi/database/Undo.h"

#include "fdi/Connection.h"
#include "sql/journal/JournalingDatabase.h"

#include <functional>
#include <type_traits>

namespace fdi {
namespace {

template <class Operation>
auto OnJournal(Operation operation)
{
    using Result_t = std::invoke_result_t<Operation, sql::JournalingDatabase_t&>;
    const auto connection = GetConnection();
    auto* journal = dynamic_cast<sql::JournalingDatabase_t*>(&*connection);
    // Without a journal Result_t() stands in: false for the two questions, and a plain void for
    // the two actions.
    return journal ? std::invoke(operation, *journal) : Result_t();
}

} // namespace

void Undo()
{
    OnJournal(&sql::JournalingDatabase_t::Undo);
}

void Redo()
{
    OnJournal(&sql::JournalingDatabase_t::Redo);
}

bool CanUndo()
{
    return OnJournal(&sql::JournalingDatabase_t::CanUndo);
}

bool CanRedo()
{
    return OnJournal(&sql::JournalingDatabase_t::CanRedo);
}

} // namespace fdi
