/*
 * Lets the user choose the folder of a backup file and builds the file's full path; the backup
 * itself is not written here. The choice lives in folder_, which starts from the stored setting,
 * changes through the picker and is read on OK. Both settings are stored only on OK, after the
 * folder is known to exist, so a cancelled dialog leaves them as they were.
 */
#include "backup/BackupUserDialog.h"

#include "accounts/BackupRestore.h"
#include "afx/dialog/FileDialog.h"
#include "backup/Strings.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"

#include <cerrno>
#include <exception>

namespace ko {
namespace {

namespace strings = backup::strings;

constexpr int FolderCharacters = 60;

// The one place that names this setting, so that the function that reads it and the dialog that
// stores it cannot drift apart.
win::RegValue_t<std::wstring> BackupFilePathValue()
{
    return {win::ApplicationSettingsKey(), L"BackupFilePath"};
}

} // namespace

std::wstring GetBackupFolderSetting()
{
    const auto stored = BackupFilePathValue().Find();
    // A missing value and an empty one both lead to the default folder. The slash matters because
    // OnOK appends the file name directly.
    return stored && !stored->empty() ? win::WithTrailingSlash(*stored) : GetDefaultBackupFolder();
}

BackupUserDialog_t::BackupUserDialog_t(std::wstring userName, QWidget* owner)
    : Dialog_t(strings::BackupTitle, L"BackupUserDialog", owner),
      folderSetting_{BackupFilePathValue()},
      prependSetting_{win::ApplicationSettingsKey(), L"PrependDateToBackupFileName", true},
      userName_{std::move(userName)},
      folder_{GetBackupFolderSetting()},
      browse_{"browse", strings::Browse},
      prepend_{"prependDate", strings::PrependDate}
{
    using namespace afx;
    setObjectName("backupUserDialog");
    label_.setWordWrap(true);
    // The text changes only through OnBrowse, which keeps it equal to folder_.
    folderField_.setReadOnly(true);
    folderField_.setMinimumWidth(TextSize(folderField_, FolderCharacters).width());
    SetForm(Column({label_, folderField_, Row({browse_, Gap(), prepend_, Stretch()}), Stretch(), Buttons()}),
            Sizing_t::Resizable);
    OnClick(browse_, [this] { OnBrowse(); });
}

void BackupUserDialog_t::OnInitDialog()
{
    label_.SetText(userName_.empty() ? win::ResourceString_t{strings::BackupUnnamed}.GetText()
                                     : win::ResourceString_t{strings::BackupNamed}.Format(userName_));
    folderField_.setText(afx::Text_t{folder_});
    prepend_.setChecked(prependSetting_.Get());
}

bool BackupUserDialog_t::ProvideFolder()
{
    // A folder that cannot be made is told here, and the dialog stays open for another choice: an exception may not
    // leave a handler of Qt's event loop.
    try {
        if (!win::IsDirectory(folder_))
            win::CreateDirectories(folder_);
        return true;
    } catch (const win::FileError_t& error) {
        // Such a folder's name would not fit in the message either.
        const bool tooLong = error.GetCode() == ENAMETOOLONG;
        win::ShowMessageBox(tooLong ? win::ResourceString_t{strings::FolderPathTooLong}.GetText()
                                    : win::ResourceString_t{strings::CannotCreateFolder}.Format(folder_),
                            win::Buttons_t::Ok, win::Icon_t::Warning);
        return false;
    } catch (const std::exception&) {
        win::ShowMessageBox(win::ResourceString_t{strings::CannotCreateFolder}.Format(folder_), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return false;
    }
}

void BackupUserDialog_t::OnBrowse()
{
    // The picker opens in the folder, which is made for it, as a place to start.
    ProvideFolder();
    // The result of ProvideFolder is not needed: after a failure the user has read the message and
    // can pick another folder here.
    const std::wstring chosen = afx::BrowseForFolder(this, folder_, strings::SelectBackupFolder);
    if (chosen.empty())
        return;
    // The slash is added before the comparison, so that picking the same folder again counts as no
    // change.
    const std::wstring folder = win::WithTrailingSlash(chosen);
    if (folder != folder_) {
        folder_ = folder;
        folderField_.setText(afx::Text_t{folder_});
    }
}

void BackupUserDialog_t::OnOK()
{
    const glo::Optional_t<glo::Time_t> now =
        prepend_.isChecked() ? glo::Optional_t<glo::Time_t>{glo::Time_t{}} : glo::Optional_t<glo::Time_t>{};
    // Returning before the base class's OnOK is what keeps the dialog open; neither the path nor a
    // setting has been touched by then.
    if (!ProvideFolder())
        return;
    backupFilePath_ = folder_ + MakeBackupFileName(userName_, now);
    if (!folder_.empty())
        folderSetting_.Set(folder_);
    prependSetting_.Set(prepend_.isChecked());
    Dialog_t::OnOK();
}

} // namespace ko
