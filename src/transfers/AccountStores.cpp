/*
 * Connects the transfers with the open account: the stores pass received activities, workouts and
 * courses to the account front, and read folders, workouts and courses back from it. FillTree
 * turns a listing into the rows of a tree through FillFolderTree and TreeFiller_t, with a name
 * filter and the account's own selection. The rows hold addresses into the listing, so the listing
 * must stay alive and unmoved while they are in use. Two hooks let other code supply the selection
 * and the images; without them FillTree selects nothing and no row gets an icon.
 */
#include "transfers/AccountStores.h"

#include "accounts/Database.h"
#include "afx/drawing/Icon.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Assert.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/ResourceString.h"
#include "glo/win/VersionInfo.h"
#include "transfers/Strings.h"
#include "tui/MessageBox.h"

#include <QTreeWidget>

#include <algorithm>
#include <tuple>
#include <vector>

namespace ko {

namespace {

std::wstring TextOf(const fdi::TransferItem_t& item)
{
    // An item that ends with an empty text is left out by Fill together with all below it; an
    // activity without a name escapes that when it has a start time.
    if (!item.name.empty())
        return item.name;
    if (item.kind == fdi::TransferItemKind_t::Activity && item.startTime)
        return win::LocalizedTime_t{*item.startTime}.FormatDateTime();
    return {};
}

/// Builds one level below `parent`, sorted, and remembers the last item of the id in the listing's order.
class TreeFiller_t {
public:
    TreeFiller_t(const IncludeTransferItem_t& include, const glo::Optional_t<fdi::Id_t>& selectedId)
        : include_(include), selectedId_(selectedId)
    {
    }

    void Fill(const fdx::TransferItems_t& items, const std::function<void(QTreeWidgetItem*)>& attach)
    {
        std::vector<std::pair<const fdi::TransferItem_t*, QTreeWidgetItem*>> made;
        for (const fdi::TransferItem_t& item : items) {
            // Folders skip the filter, so one stays in the tree even when nothing in it passes. An
            // empty `include` lets everything through.
            if (item.kind != fdi::TransferItemKind_t::Folder && include_ && !include_(item))
                continue;
            const std::wstring text = TextOf(item);
            if (text.empty())
                continue;
            auto* node = new QTreeWidgetItem{QStringList{QString::fromStdWString(text)}};
            node->setData(0, fdx::TransferItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item)));
            if (const auto images = TransferItemImages().Get()) {
                const auto [image, selectedImage] = images(item);
                QIcon icon = afx::ImageListReference_t::Instance().GetIcon(image);
                // A second picture goes in for the selected state, at each size it has; the pair
                // {1, 0} of a folder needs this, while a pair of equal images does not.
                if (selectedImage != image) {
                    const QIcon selected = afx::ImageListReference_t::Instance().GetIcon(selectedImage);
                    for (const QSize& size : selected.availableSizes())
                        icon.addPixmap(selected.pixmap(size), QIcon::Selected);
                }
                node->setIcon(0, icon);
            }
            if (selectedId_ && item.id == *selectedId_)
                selected_ = node;
            made.emplace_back(&item, node);
            // The children are hung on a node that is not in the tree yet, so a whole branch
            // enters the view with one attachment.
            Fill(item.children, [node](QTreeWidgetItem* child) { node->addChild(child); });
        }
        // Sorting before attaching puts the rows in place without moving any, and the stable sort
        // keeps items that compare equal in the listing's order.
        std::ranges::stable_sort(made,
                                 [](const auto& a, const auto& b) { return TransferItemLess(*a.first, *b.first); });
        for (const auto& [item, node] : made)
            attach(node);
    }

    QTreeWidgetItem* GetSelected() const { return selected_; }

private:
    // Both are references to the caller's objects, which must outlive the filler.
    const IncludeTransferItem_t& include_;
    const glo::Optional_t<fdi::Id_t>& selectedId_;
    QTreeWidgetItem* selected_ = nullptr;
};

/// The id of the item selected in the account's own tree of `items`, whatever its kind.
glo::Optional_t<fdi::Id_t> GetSelectedId(fds::NodeType_t items)
{
    const auto selection = OwnTreeSelection().Get();
    const fds::NodePtr_t selected = selection ? selection(items) : fds::NodePtr_t{};
    if (!selected)
        return {};
    return selected->GetId();
}

} // namespace

void HistoryStore_t::StoreHistory(const fdb::History_t& history, const thr::CancelRequested_t& cancel)
{
    if (history.IsEmpty())
        return;
    // When the front returns 0, `lastStored_` keeps the id of an earlier history.
    if (const fds::Id_t stored = Database_t::Instance().AddReceivedActivities(history, cancel))
        lastStored_ = stored;
}

// The store gives a section's folders as a list, read whole from the root folder that every database is made with:
// an empty list is a section without folders, not a tree that is missing, so neither listing refuses it.
fdx::TransferItems_t WorkoutDatabaseXferIntf_t::ListItems()
{
    return Database_t::Instance().GetFolderTree(fdi::SectionType_t::Workouts);
}

void WorkoutDatabaseXferIntf_t::StoreReceived(const fdb::WorkoutData_t& workouts, tui::MessageBoxIntf_t& messageBox,
                                              const thr::CancelRequested_t& cancel)
{
    if (workouts.IsEmpty())
        return;
    auto& front = Database_t::Instance();
    // The engine hands the workouts as a list; split by sport they make the library of the three sport folders
    // against which the account's workouts are compared.
    fdb::WorkoutFolder_t library;
    workouts.SplitBySport(library);
    // The question counts and the store takes `added`, not all that was received; when it is empty
    // the user is not asked.
    const fdb::WorkoutData_t added = front.GetNewWorkouts(library, cancel);
    if (added.IsEmpty())
        return;
    const std::wstring question = win::ResourceString_t{transfers::strings::SaveReceivedWorkouts}.Format(
        {std::to_wstring(added.GetCount()), win::VersionInfo_t::Get().GetProductName()});
    if (messageBox.Show(question, win::Buttons_t::YesNo, win::Icon_t::None) == win::Answer_t::Yes)
        front.AddReceivedWorkouts(added, cancel);
}

fdb::WorkoutData_t WorkoutDatabaseXferIntf_t::ReadAll()
{
    return Database_t::Instance().GetAllWorkouts();
}

void WorkoutDatabaseXferIntf_t::FillTree(QTreeWidget& tree, const fdx::TransferItems_t& listing,
                                         const std::set<std::wstring>& shown)
{
    // The set names the workouts to show, while the course store's set names those to hide. The
    // match is by name alone, so workouts of the same name in different folders are treated alike.
    FillFolderTree(
        tree, listing, [names = shown](const fdi::TransferItem_t& item) { return names.contains(item.name); },
        GetSelectedId(fds::NodeType_t::Workout));
}

fdx::TransferItems_t CourseDatabaseXferIntf_t::ListItems()
{
    return Database_t::Instance().GetFolderTree(fdi::SectionType_t::Courses);
}

void CourseDatabaseXferIntf_t::StoreReceived(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel)
{
    if (!courses.IsEmpty())
        Database_t::Instance().AddReceivedCourses(courses, cancel);
}

fdb::CourseData_t CourseDatabaseXferIntf_t::ReadAll()
{
    return Database_t::Instance().GetAllCourses();
}

void CourseDatabaseXferIntf_t::FillTree(QTreeWidget& tree, const fdx::TransferItems_t& listing,
                                        const std::set<std::wstring>& hidden)
{
    FillFolderTree(
        tree, listing, [names = hidden](const fdi::TransferItem_t& item) { return !names.contains(item.name); },
        GetSelectedId(fds::NodeType_t::Course));
}

void FillFolderTree(QTreeWidget& tree, const fdx::TransferItems_t& listing, const IncludeTransferItem_t& include,
                    const glo::Optional_t<fdi::Id_t>& selectedId)
{
    // Painting is off while the rows change, so the tree is drawn once, with the selection already
    // in view.
    tree.setUpdatesEnabled(false);
    tree.clear();
    TreeFiller_t filler{include, selectedId};
    filler.Fill(listing, [&tree](QTreeWidgetItem* item) { tree.addTopLevelItem(item); });
    if (QTreeWidgetItem* selected = filler.GetSelected()) {
        tree.setCurrentItem(selected);
        tree.scrollToItem(selected);
    }
    tree.setUpdatesEnabled(true);
}

const fdi::TransferItem_t* TransferItemOf(const QTreeWidgetItem& item)
{
    // An item that was never given the role yields 0 and so a null pointer.
    return reinterpret_cast<const fdi::TransferItem_t*>(item.data(0, fdx::TransferItemRole).value<quintptr>());
}

bool TransferItemLess(const fdi::TransferItem_t& a, const fdi::TransferItem_t& b)
{
    // Kinds stand in the order of their enumerators, then names by character code, so "Zone" comes
    // before "apple".
    if (a.kind != b.kind)
        return a.kind < b.kind;
    switch (a.kind) {
    case fdi::TransferItemKind_t::Folder:
    case fdi::TransferItemKind_t::Course:
    case fdi::TransferItemKind_t::Workout:
        return a.name < b.name;
    case fdi::TransferItemKind_t::Activity:
        // Activities without a start time come first, and two without one count as equal; the
        // others run from the earliest to the latest.
        return a.startTime.IsPresent() != b.startTime.IsPresent() ? !a.startTime.IsPresent()
                                                                  : a.startTime && *a.startTime < *b.startTime;
    }
    glo::FailAssertion();
}

glo::Hook_t<fds::NodePtr_t(fds::NodeType_t items)>& OwnTreeSelection()
{
    static glo::Hook_t<fds::NodePtr_t(fds::NodeType_t items)> hook;
    return hook;
}

glo::Hook_t<std::pair<int, int>(const fdi::TransferItem_t&)>& TransferItemImages()
{
    static glo::Hook_t<std::pair<int, int>(const fdi::TransferItem_t&)> hook;
    return hook;
}

} // namespace ko
