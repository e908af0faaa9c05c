/*
 * Lets the user move courses between the account's tree and the list to send, and asks the device
 * after each change whether the choice fits. The set of chosen names, selected_, is the one source
 * for both views: the list shows the names in it and the tree hides them. Adding or removing
 * therefore changes the set first and redraws afterwards. The course data itself is copied only on
 * OK.
 */
#include "fdx_pc/CourseTransferDialog.h"

#include "fdx_pc/Strings.h"
#include "glo/NumberText.h"
#include "glo/QtText.h"
#include "glo/win/Locale.h"
#include "thr/CancelRequested.h"

namespace fdx {

namespace {

// The device's limit calls take a cancel request, and this dialog has none to pass on.
const thr::CancelRequestedFunctor_t NeverCancelled;

/// Above this the chosen courses do not fit.
constexpr double FullPercent = 100;

/// Depth first from the root.
QTreeWidgetItem* FindFirstCourse(QTreeWidgetItem& parent)
{
    for (int index = 0; index < parent.childCount(); ++index) {
        QTreeWidgetItem& child = *parent.child(index);
        // Branches without a course are passed over here, so the descent below is sure to find one
        // and need not come back to try the siblings.
        if (impl::SelectionDialog_t::ItemsOfKind(child, fdi::TransferItemKind_t::Course).empty())
            continue;
        if (impl::SelectionDialog_t::KindOf(child) == fdi::TransferItemKind_t::Course)
            return &child;
        return FindFirstCourse(child);
    }
    return nullptr;
}

} // namespace

CourseTransferDialog_t::CourseTransferDialog_t(CourseDatabaseIntf_t& store, Device_t& device,
                                               const fdb::CourseData_t& courses, Names_t remembered, QWidget* owner)
    : SelectionDialog_t(pc::strings::SendCoursesTitle, L"CourseTransferDialog", pc::strings::CoursesToSend, owner),
      store_(store),
      device_(device),
      library_(courses),
      selected_(std::move(remembered))
{
    setObjectName("courseTransferDialog");
}

void CourseTransferDialog_t::OnInitDialog()
{
    // A copy, because the call reads the preferred names while it writes its choice to selected_.
    const Names_t preferred = selected_;
    device_.SelectCoursesWithinLimits(library_, preferred, selected_, NeverCancelled, nullptr);
    ShowList(selected_);
    if (list_.count() > 0)
        list_.setCurrentRow(0);
    // Kept in a member because the tree's items hold addresses into it. The tree is filled only
    // after selected_ is settled, since it leaves those names out.
    listing_ = store_.ListItems();
    store_.FillTree(tree_, listing_, selected_);
    ShowTree();
    if (QTreeWidgetItem* first = FindFirstCourse(*tree_.invisibleRootItem()))
        tree_.setCurrentItem(first);
    UpdateRoomText();
    UpdateButtons();
}

// Fills the tree from the listing read at the start, without asking the store again.
void CourseTransferDialog_t::Refresh()
{
    ShowList(selected_);
    store_.FillTree(tree_, listing_, selected_);
    ShowTree();
    UpdateRoomText();
}

void CourseTransferDialog_t::UpdateRoomText()
{
    limits_.SetText(device_.DescribeCourseLimits(library_, selected_));
    const double share = device_.CourseLimitValue(library_, selected_);
    // OK depends on this answer of the device, not on the share, which decides only the colour.
    // The colour goes by the unrounded share: 100.04 is red though the text gives one decimal.
    fits_ = device_.CourseFitsLimits(library_, selected_, NeverCancelled, nullptr);
    // The share is a number for the user to read, so it carries the decimal sign of the user's locale like every
    // other number that a window shows.
    status_.SetText(
        win::ResourceString_t{pc::strings::ShareOfSpace}.Format(win::ToLocalNumber(glo::ToFixedWString(share, 1))));
    // Within the room, the text has the colour of every other text rather than black, which a dark colour scheme
    // would hide.
    const QColor color = share > FullPercent ? QColor{Qt::red} : palette().color(QPalette::WindowText);
    // roomColor_ is empty at first, so the first call sets the colour; later calls do so only when
    // it changes.
    if (color != roomColor_) {
        status_.SetTextColor(color);
        roomColor_ = color;
    }
}

// A folder counts too, as long as a course is left under it.
bool CourseTransferDialog_t::CanAdd() const
{
    QTreeWidgetItem* current = tree_.currentItem();
    return current && !ItemsOfKind(*current, fdi::TransferItemKind_t::Course).empty();
}

bool CourseTransferDialog_t::CanConfirm() const
{
    return fits_;
}

void CourseTransferDialog_t::OnAdd()
{
    QTreeWidgetItem* chosen = tree_.currentItem();
    if (!chosen)
        return;
    const QTreeWidgetItem* lastAdded = nullptr;
    std::vector<std::wstring> added;
    for (const QTreeWidgetItem* item : ItemsOfKind(*chosen, fdi::TransferItemKind_t::Course)) {
        added.push_back(NameOf(*item));
        selected_.insert(added.back());
        lastAdded = item;
    }
    // Taken as a name and before Refresh, which fills the tree anew, so that lastAdded and chosen
    // are not used afterwards.
    const std::wstring next = NextAfter(lastAdded, *chosen, fdi::TransferItemKind_t::Course);
    Refresh();
    SelectRows(added);
    if (!next.empty())
        SelectInTree(next);
    UpdateButtons();
}

void CourseTransferDialog_t::RemoveNames(const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
        selected_.erase(name);
}

void CourseTransferDialog_t::OnOK()
{
    // Copied before the base's OnOK, so that GetResult has the choice by the time the dialog has
    // ended.
    result_ = library_.CopySelected(InCourseOrder(selected_));
    SelectionDialog_t::OnOK();
}

} // namespace fdx
