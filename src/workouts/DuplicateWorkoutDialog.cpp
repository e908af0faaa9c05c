/*
 * Copies a stored workout under a new name into a folder the user picks. The dialog fills its name
 * field and folder tree when it opens, and on OK it checks the input before it records the name
 * and folder. DuplicateStoredWorkout reads those two results only after the dialog has closed with
 * OK, then loads the workout, changes the copy and stores it.
 */
#include "workouts/DuplicateWorkoutDialog.h"

#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "glo/Assert.h"
#include "glo/QtText.h"
#include "glo/win/MessageBox.h"
#include "shell/trees/ImageFactory.h"
#include "workouts/Strings.h"

#include <QIcon>
#include <QPushButton>

#include <algorithm>

namespace ko {
namespace {

namespace strings = workouts::strings;

// Each tree item carries its folder's database id under this role, and OnOK turns the id back into
// a node.
constexpr int IdRole = Qt::UserRole;
constexpr int TreeColumns = 32;
constexpr int TreeLines = 10;

/// A folder's icon in the trees, the open folder while it is the one chosen.
QIcon FolderIcon()
{
    const ImageFactory_t& images = ImageFactory_t::Instance();
    QIcon icon = images.GetIcon(ImageFactory_t::Folder);
    const QIcon open = images.GetIcon(ImageFactory_t::FolderOpen);
    // Item views paint a selected row with the Selected pixmaps, so each size of the open folder
    // is added under that mode beside the closed one.
    for (const QSize& size : open.availableSizes())
        icon.addPixmap(open.pixmap(size), QIcon::Selected);
    return icon;
}

void Warn(const win::String_t& text)
{
    win::ShowMessageBox(win::ResourceString_t{text}.GetText(), win::Buttons_t::Ok, win::Icon_t::Warning);
}

} // namespace

DuplicateWorkoutDialog_t::DuplicateWorkoutDialog_t(TreeNodePtr_t workout, QWidget* owner)
    : Dialog_t(strings::DuplicateTitle, L"DuplicateWorkoutDialog", owner),
      workout_(std::move(workout)),
      nameLabel_("nameLabel", strings::NewWorkoutName),
      nameField_("name", NameLimit),
      folderLabel_("folderLabel", strings::NewWorkoutFolder),
      folders_("folders")
{
    glo::Assert(workout_ && workout_->GetNode()->GetType() == fds::NodeType_t::Workout);
    nameLabel_.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameLabel_.setBuddy(&nameField_);
    folderLabel_.setBuddy(&folders_);
    folders_.setHeaderHidden(true);
    folders_.setMinimumSize(afx::TextSize(folders_, TreeColumns, TreeLines));
    SetForm(afx::Column({afx::Row({nameLabel_, afx::Grow(nameField_)}), folderLabel_, afx::Grow(folders_), Buttons()}),
            afx::Sizing_t::Resizable);
    // OnInitDialog also sets the button itself, since no signal comes when the current item stays
    // null.
    afx::Connect(folders_, &QTreeWidget::currentItemChanged, *this,
                 [this] { GetButton(QDialogButtonBox::Ok).setEnabled(folders_.currentItem() != nullptr); });
}

void DuplicateWorkoutDialog_t::OnInitDialog()
{
    const afx::WaitCursor_t wait;
    Database_t& database = Database_t::Instance();
    const std::wstring name = workout_->GetNode()->GetName();
    afx::SetText(nameField_, database.MakeUniqueWorkoutName(name));
    // The constructor could pass only the raw text with its placeholder. For a workout named Tempo
    // the title becomes: Duplicate "Tempo".
    setWindowTitle(afx::Text_t{win::ResourceString_t{strings::DuplicateTitle}.Format(name)});

    folders_.clear();
    QTreeWidgetItem* holder =
        AddFolders(*folders_.invisibleRootItem(), database.GetFolderTree(fdi::SectionType_t::Workouts));
    if (holder) {
        folders_.setCurrentItem(holder);
        folders_.scrollToItem(holder);
    }
    GetButton(QDialogButtonBox::Ok).setEnabled(folders_.currentItem() != nullptr);
    nameField_.setFocus();
    nameField_.selectAll();
}

// Works depth first: a level that lists the workout returns its own parent item, and each caller
// passes that item up. With the workout in A/B/C, the call for C's children returns C's item, and
// C, B and A are expanded on the way back, so the starting folder is in view. Null means that the
// workout is nowhere below.
QTreeWidgetItem* DuplicateWorkoutDialog_t::AddFolders(QTreeWidgetItem& parent,
                                                      const std::vector<fdi::TransferItem_t>& items)
{
    QTreeWidgetItem* holder = nullptr;
    // Pointers into `items`, which outlives the call, so sorting copies no subtrees.
    std::vector<const fdi::TransferItem_t*> folders;
    for (const fdi::TransferItem_t& item : items) {
        if (item.kind == fdi::TransferItemKind_t::Folder)
            folders.push_back(&item);
        else if (item.kind == fdi::TransferItemKind_t::Workout && item.id == workout_->GetNode()->GetId())
            holder = &parent;
    }
    std::ranges::sort(folders, [](const auto* a, const auto* b) { return a->name < b->name; });
    const QIcon icon = FolderIcon();
    for (const fdi::TransferItem_t* folder : folders) {
        // The parent item owns the new one, so clearing the tree deletes it.
        auto* item = new QTreeWidgetItem(&parent, QStringList{afx::Text_t{folder->name}});
        item->setIcon(0, icon);
        item->setData(0, IdRole, static_cast<qlonglong>(folder->id));
        if (QTreeWidgetItem* found = AddFolders(*item, folder->children)) {
            holder = found;
            item->setExpanded(true);
        }
    }
    return holder;
}

// Each early return skips Dialog_t::OnOK, so the dialog stays open with the user's input, and
// name_ and folder_ keep their old values.
void DuplicateWorkoutDialog_t::OnOK()
{
    const std::wstring name = afx::GetText(nameField_);
    // The empty name is caught first, so the database is asked only about a real one.
    if (name.empty())
        return Warn(strings::EnterName);
    Database_t& database = Database_t::Instance();
    if (!database.IsWorkoutNameFree(name))
        return Warn(strings::NameTaken);
    QTreeWidgetItem* folder = folders_.currentItem();
    if (!folder)
        return;
    name_ = name;
    folder_ = database.MakeTreeNode(folder->data(0, IdRole).toLongLong(), fds::NodeType_t::Folder);
    Dialog_t::OnOK();
}

TreeNodePtr_t DuplicateStoredWorkout(const TreeNodePtr_t& workout)
{
    DuplicateWorkoutDialog_t dialog{workout};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return {};
    Database_t& database = Database_t::Instance();
    // An empty result, on which begin() could not be dereferenced, ends here with an empty node,
    // the same answer as a cancel.
    const fdb::WorkoutData_t stored = database.GetWorkoutData(workout);
    if (stored.IsEmpty())
        return {};
    fdb::Workout_t copy = stored.begin()->GetWorkout();
    copy.SetName(dialog.GetName());
    // Clears the schedule that came along with the copied workout; otherwise the duplicate would
    // be planned on the same days as the original.
    copy.SetSchedule({});
    fdb::WorkoutData_t data;
    data.Add(std::move(copy), stored.begin()->GetSport());
    // Without a folder an empty node pointer is passed, rather than calling GetNode on nothing.
    const fds::Id_t id =
        database.AddWorkouts(data, dialog.GetFolder() ? dialog.GetFolder()->GetNode() : fds::NodePtr_t{});
    return database.MakeTreeNode(id, fds::NodeType_t::Workout);
}

} // namespace ko
