#pragma once

// What the fitness transfer is given of the open account. The application implements them. The transfer thread
// calls ListItems, StoreReceived and ReadAll directly while the user-interface thread waits in the transfer dialog,
// whose views do not query the store meanwhile; FillTree is called on the user-interface thread by the selection
// dialogs, with a listing that ListItems gave.

#include "fdi/items/TransferItems.h"

#include <set>
#include <string>
#include <vector>

class QTreeWidget;

namespace fdb {
class CourseData_t;
class History_t;
class WorkoutData_t;
} // namespace fdb
namespace thr {
class CancelRequested_t;
}
namespace tui {
class MessageBoxIntf_t;
}

namespace fdx {

/// The folders of one section of the account, each with all that it holds.
using TransferItems_t = std::vector<fdi::TransferItem_t>;

/// FillTree gives each tree item, in column 0 under this role (Qt::UserRole), the address of its
/// fdi::TransferItem_t in the listing as a quintptr; the listing must outlive the tree's items.
inline constexpr int TransferItemRole = 0x0100;

class HistoryDatabaseIntf_t {
public:
    virtual ~HistoryDatabaseIntf_t() = default;
    /// Keeps the activities that are not stored yet; those that are, are left out.
    virtual void StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t& cancel) = 0;
};

class WorkoutDatabaseIntf_t {
public:
    virtual ~WorkoutDatabaseIntf_t() = default;
    /// The account's workout folders.
    virtual TransferItems_t ListItems() = 0;
    /// Offers the user, through the message box, to keep those of the received workouts that the account lacks.
    virtual void StoreReceived(const fdb::WorkoutData_t& workouts, tui::MessageBoxIntf_t& messageBox,
                               const thr::CancelRequested_t& cancel) = 0;
    /// Every workout of the account, with its dates.
    virtual fdb::WorkoutData_t ReadAll() = 0;
    /// Shows the listing's folders and, of its workouts, those named in `shown`; the item of the account's own
    /// workouts tree that is selected is selected here too, when it is shown.
    virtual void FillTree(QTreeWidget& tree, const TransferItems_t& listing, const std::set<std::wstring>& shown) = 0;
};

class CourseDatabaseIntf_t {
public:
    virtual ~CourseDatabaseIntf_t() = default;
    /// The account's course folders.
    virtual TransferItems_t ListItems() = 0;
    /// Keeps every received course that the account does not hold yet, without asking.
    virtual void StoreReceived(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel) = 0;
    virtual fdb::CourseData_t ReadAll() = 0;
    /// Shows the listing's folders and, of its courses, those not named in `hidden`.
    virtual void FillTree(QTreeWidget& tree, const TransferItems_t& listing, const std::set<std::wstring>& hidden) = 0;
};

} // namespace fdx
