#include "accounts/Database.h"
#include "afx/commands/Menu.h"
#include "backup/AccountCommands.h"
#include "backup/Strings.h"
#include "dialogs/Strings.h"
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/AddUserDeviceDialog.h"
#include "dialogs/profile/UserProfileDialog.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"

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
    const std::wstring name = HasOpenUser() ? Database_t::Instance().GetCurrentUser().name : std::wstring{};
    command.setText(
        afx::Text_t{name.empty() ? win::ResourceString_t{backup::strings::BackupCommand}.GetText()
                                 : win::ResourceString_t{strings::BackupNamedUser}.Format(afx::EscapeMenuText(name))});
}

} // namespace

CommandTable_t UserCommandTable()
{
    return {
        {{.id = commands::UserProfile,
          .text = dialogs::strings::UserProfileCommand,
          .run =
              [] {
                  if (ShowUserProfile())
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
          .run =
              [] {
                  RestoreFromBackup();
                  Frame().UpdateFrame();
              },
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
                      Frame().ShowView(MainFrame_t::ViewType_t::History);
                      Frame().UpdateFrame();
                  }
              },
          .prompt = backup::strings::MigrateLegacyPrompt},
         {{Bar_t::UserMenu, 4, 0}}},
    };
}

} // namespace ko
