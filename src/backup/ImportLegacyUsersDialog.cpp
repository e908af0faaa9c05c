/*
 * Searches a folder for legacy accounts, lists them with check boxes and gives back the ticked
 * ones. FillList keeps the search result in explorer_, and each row carries the index of its
 * account in that result, by which OnOK finds it again. Rows and explorer_ therefore have to be
 * replaced together. The first search runs when the dialog opens, another when a different folder
 * is picked.
 */
#include "backup/ImportLegacyUsersDialog.h"

#include "afx/core/WaitCursor.h"
#include "afx/dialog/FileDialog.h"
#include "backup/Strings.h"
#include "fdb/legacy/Input.h"
#include "glo/win/Path.h"

#include <QTreeWidgetItem>

namespace ko {
namespace {

namespace strings = backup::strings;

constexpr int ListLines = 8;
constexpr int ListCharacters = 50;

} // namespace

ImportLegacyUsersDialog_t::ImportLegacyUsersDialog_t(const std::wstring& message, const win::String_t& caption,
                                                     glo::Optional_t<std::wstring> nameToTick, QWidget* owner)
    : Dialog_t(caption, L"ImportLegacyUsersDialog", owner),
      // The picker's folder is compared with this one, and it gives its folders with the separator added: a stored
      // folder without one would otherwise look like another folder and lose the user's ticks.
      folder_{win::WithTrailingSlash(fdb::LegacyDatabasePath())},
      nameToTick_{std::move(nameToTick)},
      browse_{"browse", strings::Browse},
      browseText_{"browseText", strings::BrowseForAccounts},
      note_{"note", strings::MayTakeMinutes}
{
    using namespace afx;
    setObjectName("importLegacyUsersDialog");
    message_.setWordWrap(true);
    message_.SetText(message);
    list_.setHeaderLabels({Text_t{strings::ColumnUserAccountName}});
    // Only the check boxes choose accounts; a highlighted row would suggest a second kind of
    // choice.
    list_.setSelectionMode(QAbstractItemView::NoSelection);
    list_.setMinimumSize(TextSize(list_, ListCharacters, ListLines));
    SetForm(Column({message_, Grow(Panel(group_, Column({list_, Row({browse_, browseText_, Stretch()})}))),
                    Row({Stretch(), note_}), Buttons()}),
            Sizing_t::Resizable);
    SetText(GetButton(QDialogButtonBox::Ok), strings::Continue);
    OnClick(browse_, [this] { OnBrowse(); });
}

ImportLegacyUsersDialog_t::~ImportLegacyUsersDialog_t() = default;

void ImportLegacyUsersDialog_t::OnInitDialog()
{
    FillList(true);
}

// `tick` is true only for the first fill. After a change of folder nothing is ticked in advance,
// even if an account there has the name in nameToTick_.
void ImportLegacyUsersDialog_t::FillList(bool tick)
{
    // The search reads every candidate folder's files, which can take minutes on a large history.
    const afx::WaitCursor_t wait;
    group_.setTitle(afx::Text_t{win::ResourceString_t{strings::AccountsFoundIn}.Format(folder_)});
    list_.setUpdatesEnabled(false);
    // The old rows go before the new search, as their indices belong to the result that it
    // replaces.
    list_.clear();
    explorer_ = fdb::FindLegacyUsers(folder_);
    const auto& users = explorer_->GetUsers();
    for (std::size_t index = 0; index < users.size(); ++index) {
        const std::wstring name = users[index].GetDisplayName();
        auto* item = new QTreeWidgetItem{&list_};
        item->setText(0, afx::Text_t{name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The whole display name has to match, and if several accounts share it, each of them is
        // ticked.
        item->setCheckState(0, tick && nameToTick_ && *nameToTick_ == name ? Qt::Checked : Qt::Unchecked);
        // The index tells accounts apart even where their names are equal.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(index));
    }
    list_.AutoSizeColumns();
    list_.setUpdatesEnabled(true);
}

void ImportLegacyUsersDialog_t::OnBrowse()
{
    const std::wstring chosen = afx::BrowseForFolder(this, folder_, strings::SelectAccountsFolder);
    if (chosen.empty())
        return;
    const std::wstring folder = win::WithTrailingSlash(chosen);
    if (folder != folder_) {
        folder_ = folder;
        FillList(false);
    }
}

void ImportLegacyUsersDialog_t::OnOK()
{
    // The selection is built anew from the present ticks, so nothing from before can remain in it.
    selected_.clear();
    const auto& users = explorer_->GetUsers();
    for (int row = 0; row < list_.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list_.topLevelItem(row);
        const auto index = item->data(0, Qt::UserRole).toULongLong();
        // The range check comes before the access, so an index outside the result is passed over.
        if (item->checkState(0) == Qt::Checked && index < users.size())
            selected_.push_back(users[index]);
    }
    Dialog_t::OnOK();
}

} // namespace ko
