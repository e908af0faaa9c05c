/*
 * Declares the commands for accounts and their backups, most of which call a dialog or backup
 * function and then refresh the main window if something changed. Restoring takes more work: the
 * selections of the three trees are noted first, the restore runs, the frame is refreshed, and the
 * items are then looked up again in the restored account. That order matters, because tree nodes
 * from before the restore are not used after it.
 */
#include "accounts/Database.h"
#include "afx/commands/Menu.h"
#include "backup/AccountCommands.h"
#include "backup/Strings.h"
#include "dialogs/Strings.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/AddUserDeviceDialog.h"
#include "dialogs/profile/UserProfileDialog.h"
#include "fds/nodes/Nodes.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"

#include <algorithm>
#include <vector>

// The commands of the user's accounts: the profile, devices, new and deleted accounts, backups, and the older
// program's accounts.
namespace ko {
namespace {

MainFrame_t& Frame()
{
    return MainFrame_t::Instance();
}

/// The menu names the account that a backup would save.
void NameBackedUpAccount(afx::Command_t& command)
{
    // The name stays empty without an open account, and the menu then shows the plain command
    // text.
    const std::wstring name = HasOpenUser() ? Database_t::Instance().GetCurrentUser().name : std::wstring{};
    // The name is escaped because Qt reads "&" in a menu text as the mark of a shortcut letter, so
    // an account called "A & B" would otherwise show wrongly.
    command.setText(
        afx::Text_t{name.empty() ? win::ResourceString_t{backup::strings::BackupCommand}.GetText()
                                 : win::ResourceString_t{strings::BackupNamedUser}.Format(afx::EscapeMenuText(name))});
}

/// The item that a tree had selected, as the store names it.
struct KeptSelection_t {
    TreeKind_t tree;
    fds::NodePtr_t node;
};

/// Restores an account from a backup. When the open account is the one that comes back, each tree selects again what
/// it had selected, where the backup holds it, and the layout on show its own last.
void RestoreKeepingSelection()
{
    auto& front = Database_t::Instance();
    // Copied before the restore, to be compared with the account that is open afterwards. Empty
    // stands for no open account.
    const std::string guid = HasOpenUser() ? front.GetCurrentUser().guid : std::string{};
    const TreeKind_t shown = Frame().GetActiveTree().GetKind();
    std::vector<KeptSelection_t> kept;
    for (const TreeKind_t tree : {TreeKind_t::History, TreeKind_t::Workouts, TreeKind_t::Courses}) {
        // A tree that is not open is not asked for its selection; like a tree with nothing
        // selected, it adds no entry.
        const AbstractTree_t& view = Frame().GetTree(tree);
        if (const TreeNodePtr_t selected = view.IsOpen() ? view.GetSelectedNode() : TreeNodePtr_t{})
            kept.push_back({tree, selected->GetNode()});
    }
    // Moves the entry of the layout on show to the end and keeps the others in order. With the
    // workouts on show, History, Workouts, Courses becomes History, Courses, Workouts.
    std::ranges::stable_partition(kept, [shown](const KeptSelection_t& entry) { return entry.tree != shown; });

    RestoreFromBackup();
    // Runs whatever the restore did, and before any node is shown again, so that the selections
    // are made in a refreshed frame.
    Frame().UpdateFrame();
    // The kept nodes belong to the account that was open before, so they are dropped when there
    // was none, when none is open now, or when another one is. A restore that left the same
    // account open goes on and selects its items again.
    if (guid.empty() || !HasOpenUser() || front.GetCurrentUser().guid != guid)
        return;
    for (const auto& [tree, node] : kept) {
        // A week is looked up by its first and last date as well as its id; other nodes need just
        // id and type.
        const fds::Week_t* week = node->GetType() == fds::NodeType_t::Week ? &node->As<fds::Week_t>() : nullptr;
        const TreeNodePtr_t again =
            week ? front.MakeTreeNode(node->GetId(), node->GetType(), week->GetFromDate(), week->GetToDate())
                 : front.MakeTreeNode(node->GetId(), node->GetType());
        // An item that the restored account does not hold gives null and is passed over, without
        // stopping the rest.
        if (again)
            Frame().ShowImportedNode(tree, again);
    }
    // Done once, after the last node has been shown, so that it reflects the final selection.
    Frame().UpdateNodeSelect();
}

} // namespace

// New user, restore and migration have no enabled test, so they can be used with no account open,
// as on a first start. Merging is declared here with the other account commands but stands in the
// import menu.
CommandTable_t UserCommandTable()
{
    return {
        {{.id = commands::UserProfile,
          .text = dialogs::strings::UserProfileCommand,
          .run =
              [] {
                  // A profile dialog that reports no change leaves title and trees as they are.
                  if (!ShowUserProfile())
                      return;
                  // The title bar names the account, whose name the profile may have changed.
                  Frame().UpdateTitle();
                  RefreshAllTrees();
              },
          .enabled = HasOpenUser,
          .keys = Qt::CTRL | Qt::Key_U,
          .prompt = dialogs::strings::UserProfilePrompt},
         {{Bar_t::UserMenu, 1, 0}}},
        {{.id = commands::AddDevice,
          .text = dialogs::strings::AddDeviceCommand,
          .run =
              [] {
                  // The frame is refreshed only when a device was added.
                  if (AddUserDevice())
                      Frame().UpdateFrame();
              },
          .enabled = HasOpenUser,
          .prompt = dialogs::strings::AddDevicePrompt},
         {{Bar_t::UserMenu, 1, 1}}},
        {{.id = commands::NewUser,
          .text = dialogs::strings::NewUserCommand,
          .run =
              [] {
                  if (NewUser({}))
                      Frame().UpdateFrame();
              },
          .prompt = dialogs::strings::NewUserPrompt},
         {{Bar_t::UserMenu, 2, 0}}},
        {{.id = commands::DeleteUser,
          .text = strings::DeleteUser,
          .run = DeleteUser,
          .enabled = CanDeleteUser,
          .prompt = strings::DeleteUserPrompt},
         {{Bar_t::UserMenu, 2, 1}}},
        {{.id = commands::Backup,
          .text = backup::strings::BackupCommand,
          .run = BackupOpenUser,
          .enabled = HasOpenUser,
          .update = NameBackedUpAccount,
          .prompt = backup::strings::BackupPrompt},
         {{Bar_t::UserMenu, 3, 0}}},
        {{.id = commands::Restore,
          .text = backup::strings::RestoreCommand,
          .run = RestoreKeepingSelection,
          .prompt = backup::strings::RestorePrompt},
         {{Bar_t::UserMenu, 3, 1}}},
        {{.id = commands::MergeLegacy,
          .text = backup::strings::MergeLegacyCommand,
          .run = [] { MergeLegacyUserData(); },
          .enabled = HasOpenUser,
          .prompt = backup::strings::MergeLegacyPrompt},
         {{Bar_t::ImportMenu, 1, 1}}},
        {{.id = commands::MigrateLegacy,
          .text = backup::strings::MigrateLegacyCommand,
          .run =
              [] {
                  if (MigrateLegacyUsers(win::ResourceString_t{backup::strings::MigrateInstructions}.GetText())) {
                      // The history layout is shown first, so the refresh that follows already
                      // works on it. Neither happens when the migration returns false.
                      Frame().ShowView(MainFrame_t::ViewType_t::History);
                      Frame().UpdateFrame();
                  }
              },
          .prompt = backup::strings::MigrateLegacyPrompt},
         {{Bar_t::UserMenu, 4, 0}}},
    };
}

} // namespace ko
