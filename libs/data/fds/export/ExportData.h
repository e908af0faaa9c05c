#pragma once

#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/tables/Row.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <map>
#include <set>
#include <string>

namespace fds {

/// Which items of a folder tree an export took. A file tells its items apart by `Key`, so it can hold only the first
/// item of each: every later one, the third and on too, goes under `duplicates` and is left out, since taking it
/// again would write two items of one key. Both maps stay empty when a single item is exported.
template <class Key>
struct AbstractFolderData_t {
    /// Records the item and returns whether it is taken. One without a key is neither. Only the first item of a key
    /// is taken: a key already among the duplicates is not taken again, which would put a third item of one name
    /// (or start) into the same file as the first, and a fourth, the clash that the record is there to prevent.
    bool AddItem(const glo::Optional_t<Key>& key, fdi::Id_t itemId)
    {
        if (!key)
            return false;
        const bool isFirst = !exported.contains(*key);
        (isFirst ? exported : duplicates)[*key].insert(itemId);
        return isFirst;
    }

    std::map<Key, std::set<fdi::Id_t>> exported;
    std::map<Key, std::set<fdi::Id_t>> duplicates;
};

using AbstractFolderDataByName_t = AbstractFolderData_t<std::wstring>;
using AbstractFolderDataByTime_t = AbstractFolderData_t<glo::Time_t>;

// In each of these the folder is empty when there is nothing to write. That is all a caller tests, so a node that
// exports nothing (a week, a course point) is answered with such a value rather than with no value at all.

struct ActivityFolderExportData_t : AbstractFolderDataByTime_t {
    glo::AutoPtr_t<fdb::BinaryActivitiesFolder_t> folder;
};

struct WorkoutFolderExportData_t : AbstractFolderDataByName_t {
    glo::AutoPtr_t<fdb::WorkoutFolder_t> folder;
};

struct CourseFolderExportData_t : AbstractFolderDataByName_t {
    glo::AutoPtr_t<fdb::BinaryCoursesFolder_t> folder;
};

} // namespace fds
