#include "accounts/Database.h"
#include "dialogs/accounts/AddUserDeviceDialog.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "transfers/DeviceCommands.h"
#include "transfers/Strings.h"

// Receive from Device and Send to Device, whose work lies in the transfers library.
namespace ko {
namespace {

/// An account without a device adds one before its first transfer, so that the transfer knows which unit is the
/// account's; the transfer does not start unless a device was added.
bool HasDeviceOrAddsOne()
{
    if (!Database_t::Instance().GetCurrentUser().devices.empty())
        return true;
    const bool added = AddUserDevice();
    MainFrame_t::Instance().UpdateFrame();
    return added;
}

} // namespace

CommandTable_t TransferCommandTable()
{
    return {
        {{.id = commands::ReceiveFromDevice,
          .text = transfers::strings::ReceiveCommand,
          .run =
              [] {
                  MainFrame_t& frame = MainFrame_t::Instance();
                  frame.ShowView(MainFrame_t::ViewType_t::History);
                  if (!HasDeviceOrAddsOne())
                      return;
                  ReceiveFromDevice(&frame);
                  frame.UpdateFrame();
              },
          .enabled = HasOpenUser,
          .icon = CommandIcon("ReceiveFromDevice"),
          .prompt = transfers::strings::ReceivePrompt},
         {{Bar_t::FileMenu, 1, 0}, {Bar_t::ToolBar, 4, 0}}},
        {{.id = commands::SendToDevice,
          .text = transfers::strings::SendCommand,
          .run =
              [] {
                  MainFrame_t& frame = MainFrame_t::Instance();
                  if (!HasDeviceOrAddsOne())
                      return;
                  SendToDevice(&frame);
                  frame.UpdateFrame();
              },
          .enabled =
              [] {
                  return HasOpenUser() && (Database_t::Instance().HasWorkouts() || Database_t::Instance().HasCourses());
              },
          .icon = CommandIcon("SendToDevice"),
          .keys = Qt::CTRL | Qt::SHIFT | Qt::Key_W,
          .prompt = transfers::strings::SendPrompt},
         {{Bar_t::FileMenu, 1, 1}, {Bar_t::ToolBar, 4, 1}}},
    };
}

} // namespace ko
