/*
 * Declares the commands that end the program and show its name and file version, both working
 * through the main window.
 */
#include "glo/win/MessageBox.h"
#include "glo/win/VersionInfo.h"
#include "shell/Strings.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "tdb_splash/SlideShow.h"

// The commands of the program itself: its end, and what it says of itself.
namespace ko {
namespace {

void ShowAbout()
{
    const std::wstring name = win::ResourceString_t{strings::AppName}.GetText();
    win::ShowMessageBox(
        win::ResourceString_t{strings::AboutText}.Format({name, win::VersionInfo_t::Get().GetFileVersion().ToString()}),
        win::Buttons_t::Ok, win::Icon_t::Information);
    // Comes after the message box, so the slide show opens once the box has been dismissed.
    tdb::SlideShow_t{true, nullptr, &MainFrame_t::Instance()}.DoModal();
}

} // namespace

CommandTable_t ProgramCommandTable()
{
    // Exit closes the main window instead of quitting the application, so the window's own close
    // handling still runs and can refuse.
    return {
        {{.id = commands::Exit,
          .text = strings::Exit,
          .run = [] { MainFrame_t::Instance().close(); },
          .keys = QKeySequence::Quit,
          .prompt = strings::ExitPrompt},
         {{Bar_t::FileMenu, 3, 0}}},
        {{.id = commands::About, .text = strings::About, .run = ShowAbout, .prompt = strings::AboutPrompt},
         {{Bar_t::HelpMenu, 0, 0}}},
    };
}

} // namespace ko
