/*
 * Lets the user pick a backup from a folder and decide whether it replaces its account or becomes
 * a new one. Opening the dialog reads the open account's GUID and the known accounts once; Refresh
 * then derives what is on show from those, the folder and the selected row. A change of selection
 * or of folder comes back to Refresh, which rereads the folder only when it must. Rows refer to
 * entries_ by index, so the list and the vector have to be filled together. Nothing is restored
 * here: the caller reads the chosen backup and the mode afterwards.
 */
#include "backup/RestoreUserDialog.h"

#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/FileDialog.h"
#include "backup/BackupUserDialog.h"
#include "backup/Strings.h"
#include "glo/Optional.h"
#include "glo/win/Path.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidgetItem>

#include <algorithm>

namespace ko {
namespace {

namespace strings = backup::strings;

// These are positions in the tree, so they must keep the order of the labels passed to
// setHeaderLabels.
enum Column_t { NameColumn = 0, FileColumn = 1, CurrentColumn = 2 };
constexpr int ListLines = 8;
constexpr int ListCharacters = 90;

/// The folder searched last, for as long as the program runs.
glo::Optional_t<std::wstring>& LastSearchedFolder()
{
    static glo::Optional_t<std::wstring> folder;
    return folder;
}

} // namespace

RestoreUserDialog_t::RestoreUserDialog_t(QWidget* owner)
    : Dialog_t(strings::RestoreTitle, L"RestoreUserDialog", owner),
      folder_{GetBackupFolderSetting()},
      intro_{"intro", strings::RestoreIntro},
      browse_{"browse", strings::Browse},
      browseText_{"browseText", strings::BrowseForBackups},
      note_{"note", strings::MayTakeMinutes}
{
    using namespace afx;
    setObjectName("restoreUserDialog");
    list_.setHeaderLabels({Text_t{strings::ColumnUserAccountName}, Text_t{strings::ColumnFileName},
                           Text_t{strings::ColumnCurrentAccount}});
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    list_.setMinimumSize(TextSize(list_, ListCharacters, ListLines));
    replace_.setEnabled(false);
    create_.setEnabled(false);
    SetForm(
        Column({intro_, Grow(Panel(group_, Column({list_, Row({browse_, browseText_, Stretch()}), replace_, create_}))),
                Row({Stretch(), note_}), Buttons()}),
        Sizing_t::Resizable);
    SetText(GetButton(QDialogButtonBox::Ok), strings::Continue);
    OnClick(browse_, [this] { OnBrowse(); });
    // Both buttons share one handler, which reads the state of the pair rather than being told
    // which was pressed.
    OnClick(replace_, [this] { OnModeChosen(); });
    OnClick(create_, [this] { OnModeChosen(); });
    Connect(list_, &QTreeWidget::itemSelectionChanged, *this, [this] { Refresh(); });
}

void RestoreUserDialog_t::OnInitDialog()
{
    auto& front = Database_t::Instance();
    // With no account open the GUID stays empty. The comparisons below test for that first, so
    // that a backup is not marked as the open account's by matching two empty strings.
    openGuid_ = front.IsUserOpen() ? front.GetCurrentUser().guid : std::string{};
    accounts_ = front.GetAllUsers();
    listBuilt_ = false;
    Refresh();
}

void RestoreUserDialog_t::Refresh()
{
    const afx::WaitCursor_t wait;
    group_.setTitle(afx::Text_t{win::ResourceString_t{strings::BackupsFoundIn}.Format(folder_)});
    // Selecting a row alone must not rebuild the list, as that would drop the selection just made.
    // An empty list is read again at each call.
    if (!listBuilt_ || LastSearchedFolder() != folder_ || list_.topLevelItemCount() == 0)
        RebuildList();

    const fds::UserInfo_t* entry = GetSelectedEntry();
    // The buttons are set from code below, and restoreMode_ is set beside them, so no signal of
    // theirs is wanted meanwhile.
    const QSignalBlocker blockReplace{replace_};
    const QSignalBlocker blockCreate{create_};
    // Without a usable row the mode is emptied too, or one from an earlier selection would outlive
    // it.
    if (!entry) {
        restoreMode_.Reset();
        // Unchecking one of a group of radio buttons needs the group to allow it for a moment.
        for (QRadioButton* button : {&replace_, &create_}) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
            button->setEnabled(false);
        }
        afx::SetText(replace_, strings::ReplaceWithBackup);
        afx::SetText(create_, strings::CreateFromBackup);
        return;
    }
    // The GUID ties a backup to its account; the name plays no part, so a renamed account is still
    // found.
    const auto account = std::ranges::find(accounts_, entry->guid, &fds::UserInfo_t::guid);
    afx::SetText(create_, strings::CreateFromSelected);
    create_.setEnabled(true);
    if (account == accounts_.end()) {
        afx::SetText(replace_, strings::ReplaceWithBackup);
        replace_.setEnabled(false);
        create_.setChecked(true);
        restoreMode_ = RestoreMode_t::CreateNew;
        return;
    }
    afx::SetText(replace_, win::ResourceString_t{strings::ReplaceNamedWithSelected}.Format(account->name));
    replace_.setEnabled(true);
    // A backup of the open account starts as Replace, one of another existing account as
    // CreateNew. Both stay enabled, so the user can change either.
    const bool isOpen = !openGuid_.empty() && account->guid == openGuid_;
    (isOpen ? replace_ : create_).setChecked(true);
    restoreMode_ = isOpen ? RestoreMode_t::Replace : RestoreMode_t::CreateNew;
}

void RestoreUserDialog_t::RebuildList()
{
    // A selection change signalled from in here would run Refresh, which calls this method.
    // Refresh reads the selection itself once this returns.
    const QSignalBlocker blockList{list_};
    list_.setUpdatesEnabled(false);
    list_.clear();
    entries_ = OrderBackups(Database_t::Instance().GetUsersInFolder(folder_), openGuid_);
    const std::wstring yes = win::ResourceString_t{strings::Yes}.GetText();
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const fds::UserInfo_t& entry = entries_[index];
        auto* item = new QTreeWidgetItem{&list_};
        item->setText(NameColumn, afx::Text_t{entry.name});
        item->setText(FileColumn, afx::Text_t{win::SplitPath_t{entry.databasePath}.GetFullName()});
        item->setText(CurrentColumn, afx::Text_t{!openGuid_.empty() && entry.guid == openGuid_ ? yes : L""});
        // The row carries its index into entries_, so that finding the entry does not depend on
        // where the row stands.
        item->setData(NameColumn, Qt::UserRole, static_cast<qulonglong>(index));
    }
    // A backup that cannot be opened is named with the reason, and cannot be chosen. Left out, as only readable
    // files would be, a backup that the user made would seem lost, with nothing to say what became of it.
    for (const fds::DamagedAccountFile_t& damaged : Database_t::Instance().GetDamagedFilesInFolder(folder_)) {
        auto* item = new QTreeWidgetItem{&list_};
        item->setText(NameColumn, afx::Text_t{win::ResourceString_t{strings::CannotBeRestored}.Format(damaged.why)});
        item->setText(FileColumn, afx::Text_t{win::SplitPath_t{damaged.path}.GetFullName()});
        item->setToolTip(NameColumn, afx::Text_t{damaged.path});
        item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        // This is one past the last entry: after 3 usable backups a damaged row carries 3, which
        // GetSelectedEntry answers with null.
        item->setData(NameColumn, Qt::UserRole, static_cast<qulonglong>(entries_.size()));
    }
    LastSearchedFolder() = folder_;
    listBuilt_ = true;
    // With one backup only there is nothing to choose: it is selected at once, so that its ways to restore are offered
    // without a click that could only pick that row.
    if (list_.topLevelItemCount() == 1)
        list_.topLevelItem(0)->setSelected(true);
    list_.AutoSizeColumns();
    // The list widens, and the dialog with it, until its columns show whole, as far as the screen leaves room.
    int columns = 2 * list_.frameWidth() + list_.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < list_.columnCount(); ++column)
        columns += list_.columnWidth(column);
    const QScreen* screen = list_.screen();
    // At most four fifths of the available width is used: 1536 of 1920 pixels. Without a screen
    // there is no bound.
    const int room = screen ? screen->availableGeometry().width() * 4 / 5 : columns;
    list_.setMinimumWidth(std::max(afx::TextSize(list_, ListCharacters, ListLines).width(), std::min(columns, room)));
    list_.setUpdatesEnabled(true);
}

// The pointer leads into entries_ and holds only until the next RebuildList, so it must not be
// kept.
const fds::UserInfo_t* RestoreUserDialog_t::GetSelectedEntry() const
{
    const auto selected = list_.selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const auto index = selected.front()->data(NameColumn, Qt::UserRole).toULongLong();
    return index < entries_.size() ? &entries_[index] : nullptr;
}

void RestoreUserDialog_t::OnModeChosen()
{
    restoreMode_ = replace_.isChecked()  ? glo::Optional_t<RestoreMode_t>{RestoreMode_t::Replace}
                   : create_.isChecked() ? glo::Optional_t<RestoreMode_t>{RestoreMode_t::CreateNew}
                                         : glo::Optional_t<RestoreMode_t>{};
}

void RestoreUserDialog_t::OnBrowse()
{
    const std::wstring chosen = afx::BrowseForFolder(this, folder_, strings::SelectAccountsFolder);
    if (chosen.empty())
        return;
    // The slash is added before comparing, so that picking the same folder twice gives equal text
    // and no second reading.
    const std::wstring folder = win::WithTrailingSlash(chosen);
    if (folder != folder_) {
        folder_ = folder;
        Refresh();
    }
}

// The entry is copied, so the result does not depend on entries_ once the dialog has ended. With
// no row selected, chosen_ is left as it was.
void RestoreUserDialog_t::OnOK()
{
    if (const fds::UserInfo_t* entry = GetSelectedEntry())
        chosen_ = *entry;
    Dialog_t::OnOK();
}

} // namespace ko
