#pragma once

// The open account as the fitness transfer sees it. The transfer thread calls StoreHistory, StoreReceived, ReadAll
// and ListItems while the user-interface thread waits in the transfer dialog under a ko::Database_t::WorkerScope_t;
// FillTree runs on the user-interface thread.

#include "fds/nodes/Node.h"
#include "fdx/transfer/Stores.h"
#include "glo/Hook.h"
#include "glo/Optional.h"

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <utility>

class QTreeWidgetItem;

namespace ko {

/// Received activities join "My Activities", those stored already left out.
class HistoryStore_t final : public fdx::HistoryDatabaseIntf_t {
public:
    void StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t& cancel) override;

    /// The activity stored last, or 0 when none was. Read once the transfer has ended.
    fds::Id_t GetLastStored() const { return lastStored_; }

private:
    std::atomic<fds::Id_t> lastStored_ = 0;
};

class WorkoutDatabaseXferIntf_t final : public fdx::WorkoutDatabaseIntf_t {
public:
    fdx::TransferItems_t ListItems() override;
    /// Asks whether to keep the workouts that the account lacks, by name, sport and steps, and stores them on Yes.
    void StoreReceived(const fdb::WorkoutData_t& workouts, tui::MessageBoxIntf_t& messageBox,
                       const thr::CancelRequested_t& cancel) override;
    fdb::WorkoutData_t ReadAll() override;
    void FillTree(QTreeWidget& tree, const fdx::TransferItems_t& listing, const std::set<std::wstring>& shown) override;
};

class CourseDatabaseXferIntf_t final : public fdx::CourseDatabaseIntf_t {
public:
    fdx::TransferItems_t ListItems() override;
    void StoreReceived(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel) override;
    fdb::CourseData_t ReadAll() override;
    void FillTree(QTreeWidget& tree, const fdx::TransferItems_t& listing,
                  const std::set<std::wstring>& hidden) override;
};

/// Whether an item of a listing is shown; folders are shown whatever it answers.
using IncludeTransferItem_t = std::function<bool(const fdi::TransferItem_t&)>;

/// A free function rather than a member of Database_t, which stays free of widgets; it reads nothing of the account.
/// Empties the tree and fills it with the listing: each folder, and each item that `include` accepts, below its
/// folder, every level in the order of TransferItemLess. An item without a name shows its start time when it is an
/// activity that has one, and is left out with all below it otherwise. Of the items whose id is `selectedId`,
/// whatever their kind, the last in the listing's order is selected and scrolled to. Each tree item holds the
/// address of its transfer item, which must outlive the tree (see TransferItemOf).
void FillFolderTree(QTreeWidget& tree, const fdx::TransferItems_t& listing, const IncludeTransferItem_t& include,
                    const glo::Optional_t<fdi::Id_t>& selectedId);

/// The transfer item that FillFolderTree put into the tree item; null for another item.
const fdi::TransferItem_t* TransferItemOf(const QTreeWidgetItem& item);

/// Folders first, then courses, workouts and activities; of one kind, by name in character order, and activities
/// by start time, those without one first.
bool TransferItemLess(const fdi::TransferItem_t& a, const fdi::TransferItem_t& b);

/// The node selected in the account's own tree of the items given (workouts or courses), which the transfer trees
/// select too; empty while that tree selects nothing. The program's main window sets it while it exists: the trees
/// are its own, and this layer cannot reach them.
glo::Hook_t<fds::NodePtr_t(fds::NodeType_t items)>& OwnTreeSelection();

/// The image of an item and that of the item when selected, as positions of afx::ImageListReference_t. The
/// program's trees set it at start-up; until then items have no icon.
glo::Hook_t<std::pair<int, int>(const fdi::TransferItem_t&)>& TransferItemImages();

} // namespace ko
