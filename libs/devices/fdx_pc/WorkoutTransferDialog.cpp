/*
 * Builds the set of workouts to send as one running choice, selection_, which the device fills
 * when the dialog opens. Each add or removal changes that choice first, and then Refresh draws the
 * list, the tree and the limit text from it. The tree is given the library's names less the ones
 * in the choice. OnOK copies the choice to the result, so after a cancel the result stays empty.
 */
#include "fdx_pc/WorkoutTransferDialog.h"

#include "fdx/Strings.h"
#include "fdx_pc/Strings.h"
#include "glo/Assert.h"
#include "glo/QtText.h"
#include "thr/CancelRequested.h"

namespace fdx {

namespace {

const thr::CancelRequestedFunctor_t NeverCancelled;

} // namespace

WorkoutTransferDialog_t::WorkoutTransferDialog_t(WorkoutDatabaseIntf_t& store, Device_t& device, Names_t remembered,
                                                 QWidget* owner)
    : SelectionDialog_t(pc::strings::SendWorkoutsTitle, L"WorkoutTransferDialog", pc::strings::UnscheduledToSend,
                        owner),
      store_(store),
      device_(device),
      remembered_(std::move(remembered))
{
    setObjectName("workoutTransferDialog");
}

const fdb::WorkoutData_t& WorkoutTransferDialog_t::GetLibrary() const
{
    if (!library_)
        library_ = store_.ReadAll();
    return *library_;
}

fdb::FitWorkoutData_t WorkoutTransferDialog_t::Unscheduled(const std::wstring& name) const
{
    const fdb::FitWorkoutData_t* entry = GetLibrary().Find(name);
    // Refresh gives the store only library names to show, so a name picked in the tree is expected
    // to be found here.
    glo::Assert(entry != nullptr);
    return entry->GetSchedule().empty() ? *entry : entry->WithSchedule({});
}

void WorkoutTransferDialog_t::OnInitDialog()
{
    // The choice and the listing must both be in place before Refresh, which draws from them.
    device_.SelectWorkoutsWithinLimits(selection_, GetLibrary(), remembered_, NeverCancelled, nullptr);
    listing_ = store_.ListItems();
    Refresh();
    UpdateButtons();
}

void WorkoutTransferDialog_t::Refresh()
{
    const Names_t unscheduled = selection_.GetUnscheduledNames();
    ShowList(unscheduled);
    Names_t shown = GetLibrary().GetNames();
    // GetNames, not the unscheduled names alone: a scheduled workout in the choice is sent already
    // and so is not offered in the tree either.
    for (const std::wstring& name : selection_.GetNames())
        shown.erase(name);
    store_.FillTree(tree_, listing_, shown);
    ShowTree();
    limits_.SetText(device_.DescribeWorkoutLimits(selection_));
    status_.SetText(win::ResourceString_t{pc::strings::TotalSelected}.Format(std::to_wstring(unscheduled.size())));
}

bool WorkoutTransferDialog_t::CanAdd() const
{
    QTreeWidgetItem* current = tree_.currentItem();
    if (!current)
        return false;
    const auto items = ItemsOfKind(*current, fdi::TransferItemKind_t::Workout);
    if (items.empty())
        return false;
    // Works on a copy, so asking leaves the choice alone. A folder passes only when all its
    // workouts fit together.
    fdb::WorkoutData_t trial = selection_;
    for (const QTreeWidgetItem* item : items)
        trial.Insert(Unscheduled(NameOf(*item)));
    return device_.WorkoutFitsLimits(trial, NeverCancelled, nullptr);
}

void WorkoutTransferDialog_t::OnAdd()
{
    QTreeWidgetItem* chosen = tree_.currentItem();
    if (!chosen)
        return;
    const QTreeWidgetItem* lastAdded = nullptr;
    for (const QTreeWidgetItem* item : ItemsOfKind(*chosen, fdi::TransferItemKind_t::Workout)) {
        const std::wstring name = NameOf(*item);
        selection_.Insert(Unscheduled(name));
        // Those that do not fit are passed over without a word.
        if (device_.WorkoutFitsLimits(selection_, NeverCancelled, nullptr))
            lastAdded = item;
        else
            selection_.Remove(name);
    }
    // Must come before Refresh: filling the tree anew replaces the items that lastAdded and chosen
    // refer to, so only the name is carried over.
    const std::wstring next = NextAfter(lastAdded, *chosen, fdi::TransferItemKind_t::Workout);
    // The list is drawn anew from the choice, which leaves none of its rows selected.
    Refresh();
    if (!next.empty())
        SelectInTree(next);
    UpdateButtons();
}

void WorkoutTransferDialog_t::RemoveNames(const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
        selection_.Remove(name);
}

void WorkoutTransferDialog_t::OnOK()
{
    result_ = selection_;
    itemWord_ = win::ResourceString_t{strings::Workouts}.GetText();
    SelectionDialog_t::OnOK();
}

} // namespace fdx
