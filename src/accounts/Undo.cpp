/*
 * Passes undo, redo and the questions about them to the store. Undo and Redo drop the selection
 * afterwards, because its data was read before the change.
 */
#include "accounts/Database.h"

namespace ko {

void Database_t::Undo()
{
    fds::Database_t::Instance().Undo();
    ClearSelectedNode();
}

void Database_t::Redo()
{
    fds::Database_t::Instance().Redo();
    ClearSelectedNode();
}

bool Database_t::CanUndo()
{
    return fds::Database_t::Instance().CanUndo();
}

bool Database_t::CanRedo()
{
    return fds::Database_t::Instance().CanRedo();
}

bool Database_t::HasCourses()
{
    return fds::Database_t::Instance().HasCourses();
}

bool Database_t::HasWorkouts()
{
    return fds::Database_t::Instance().HasWorkouts();
}

} // namespace ko
