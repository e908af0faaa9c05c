/*
 * Drives import, export, backup, restore, device transfer and the map product search with file and
 * folder names outside ASCII, once for each of three locales. Each test gets a running main window
 * on its own account, started in the fixture's constructor and stopped in its destructor. WriteRun
 * puts a small activity file under the shared names, and Import or Receive brings an activity in
 * by running the real menu command while a ModalScript_t plays the user. The script has to exist
 * before the command runs, since the command's dialogs are answered from it. Stored results are
 * judged by CountActivities, mostly as a difference of one.
 */
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "backup/BackupRestoreDialog.h"
#include "backup/BackupUserDialog.h"
#include "backup/RestoreUserDialog.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/testing/FitUnit.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "kwx/testing/KwxText.h"
#include "mdb/testing/Product.h"
#include "shell/Registry.h"
#include "shell/commands/Ids.h"
#include "shell/testing/MainWindow.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "tdb/BundleLocations.h"
#include "tdb/InstalledProducts.h"
#include "zdx/Drives.h"

#include <gmock/gmock.h>

#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <functional>
#include <string>

// A user's files and folders are named in the user's own letters, in every locale: what the program reads, writes
// and finds there takes such names whole.
namespace ko {
namespace {

/// The unit id of the FIT units that the tests write.
constexpr std::uint32_t UnitId = 3000000001;

namespace fs = std::filesystem;
using afx::testing::ModalScript_t;
using ::testing::HasSubstr;

constexpr const char* Folder = "L\u00E4ufe 2026";
// Mixes umlauts, the Turkish dotted capital and dotless small i, and a character beyond U+FFFF.
// That last one takes four bytes in UTF-8 and a surrogate pair in UTF-16, so a conversion that
// cuts or drops units changes the name.
constexpr const char* Name = "Lauf \u00E4\u00F6\u00FC\u00DF \u0130\u0131\u015F \u011F\u00E5\u00E9 \U0001F6B4";
// Start of both the GPX and the KWX run, while the FIT run begins at SampleStart. It has to stay
// within the range that CountActivities asks for.
constexpr glo::Time_t GpxStart{1'300'000'000};

// Counts over a fixed time range, so an activity dated outside 0 to 2,000,000,000 would be missed
// and a test comparing before and after would fail for the wrong reason.
std::size_t CountActivities()
{
    return fds::Database_t::Instance().GetActivityNodesBetween(glo::Time_t{0}, glo::Time_t{2'000'000'000}).size();
}

// The extension decides the content as well as the name: .fit and .gpx have their own branches,
// and any other extension gets KWX text. Only the path is composed here; creating the folder in it
// is left to the writing helpers.
fs::path WriteRun(const std::string& extension)
{
    fs::path path = support::MakeFolder() / Folder / (Name + extension);
    if (extension == ".fit") {
        testing::WriteFitFile(path, testing::MakeFitRun(testing::SampleStart, 300, 100));
        return path;
    }
    if (extension == ".gpx") {
        // Thirty points one second apart move north by 0.0001 degrees each, about 11 m, from
        // latitude 46 to 46.0029 at second 29.
        std::string points;
        for (int second = 0; second < 30; ++second)
            points += "<trkpt lat='" + std::to_string(46 + second * 1e-4) + "' lon='7'><time>" +
                      kwx::testing::TimeText(GpxStart + glo::TimeSpan_t(second)) + "</time></trkpt>";
        return support::WriteFile(path, "<?xml version='1.0'?><gpx version='1.1' creator='phone' "
                                        "xmlns='http://www.topografix.com/GPX/1/1'><trk><trkseg>" +
                                            points + "</trkseg></trk></gpx>");
    }
    using namespace kwx::testing;
    return support::WriteFile(
        path, DatabaseText("<Activities>" + ActivityText(GpxStart, LapText(GpxStart, 20)) + "</Activities>"));
}

/// The main window on a new account, in the locale that the test is given.
class ForeignNames : public testing::MainWindowTest_t, public ::testing::WithParamInterface<const char*> {
protected:
    ForeignNames()
    {
        // The account and the history view are set before Start, so the window finds both when it
        // comes up.
        fds::Database_t::Instance().CreateUser({.name = L"J\u00FCrgen \u00D6zt\u00FCrk", .profile = {}});
        Registry_t::Instance().SetView(Registry_t::ViewType_t::History);
        Start();
    }

    ~ForeignNames() override { Stop(); }

    void Import(const fs::path& path)
    {
        // The script is filled before Run because the file dialog opens inside the command. A
        // message shown during the import fails the test, with the path in the output.
        ModalScript_t script;
        script.ChooseFile(win::FromFilesystemPath(path));
        Run(commands::ImportHistory);
        EXPECT_THAT(script.GetMessages(), ::testing::IsEmpty()) << path;
    }

    /// Receives from a FIT unit in `unit`, found as a drive or in the device folders, that holds one activity beginning
    /// at `start`.
    void Receive(const fs::path& unit, bool asDrive, glo::Time_t start)
    {
        const std::wstring root = fdx::testing::WriteFitUnit(unit);
        if (asDrive)
            win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(L"unit",
                                                                                                            root);
        else // In the device folders, the unit's description lies beside its files.
            fs::copy_file(unit / "Velmor" / "VelmorDevice.xml", unit / "VelmorDevice.xml");
        // The unit's single activity carries the difficult name too, so both the folder of the
        // unit and the file inside it have to be read whole.
        testing::WriteFitFile(unit / "Velmor" / "Activities" / (Name + std::string{".fit"}),
                              testing::MakeFitRun(start, 600, 300));
        // The account knows the unit, as after the Add User Device dialog of its first transfer.
        if (ko::Database_t::Instance().GetCurrentUser().devices.empty())
            ko::Database_t::Instance().RegisterDevice(UnitId, L"Trailrunner 310", true);
        {
            ModalScript_t script;
            script.Then([](QWidget& dialog) {
                // The button named "cancel" reads OK once the transfer is done, so its text is the
                // signal to wait for. Clicking it earlier would press Cancel during the transfer.
                afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, "cancel") == L"OK"; });
                afx::testing::Click(dialog, "cancel");
            });
            Run(commands::ReceiveFromDevice);
        }
        // The registered drive, what Drives_t holds and the files all go, because one test calls
        // Receive twice. A unit left behind would still be there during the second transfer and
        // blur which one gave the activity.
        if (asDrive)
            win::SharedSettingsKey().DeleteSubKey(L"Drives");
        zdx::Drives_t::Instance().Clear();
        fs::remove_all(unit);
    }

    // Being a member, it is set up before the constructor body and destroyed after the destructor
    // body, so creating the account, starting the window and stopping it all happen in the tested
    // locale.
    const support::ScopedLocale_t locale_{GetParam()};
};

TEST_P(ForeignNames, FilesImportUnderTheirOwnNames)
{
    for (const char* extension : {".fit", ".gpx", ".kwx"}) {
        SCOPED_TRACE(extension);
        // The count is taken anew for each file because all three go into one account. The .gpx
        // and .kwx runs both begin at GpxStart, so the last round also requires that a run with an
        // equal start is stored beside the earlier one.
        const std::size_t before = CountActivities();
        Import(WriteRun(extension));
        EXPECT_EQ(CountActivities(), before + 1);
    }
}

TEST_P(ForeignNames, ASelectionExportsToAFileOfSuchAName)
{
    Import(WriteRun(".fit"));
    // The import selected what it stored; the activity below it is the selection to export.
    ASSERT_NE(Tree().currentItem(), nullptr);
    Tree().setCurrentItem(testing::FindItemBelow(*Tree().currentItem(), fds::NodeType_t::Activity,
                                                 [](QTreeWidgetItem&) { return true; }));
    const fs::path target = support::MakeFolder() / Folder / "Ausfahrt \u00E4 \u00F6 \u00FC.gpx";
    fs::create_directories(target.parent_path());
    ModalScript_t script;
    // The dialog is filled in by hand because the test needs a file type chosen as well as a name.
    script.Then<QFileDialog>([&](QFileDialog& dialog) {
        afx::testing::Choose(dialog, "fileTypeCombo", L"GPX Files (*.gpx)");
        afx::testing::Find<QLineEdit>(dialog, "fileNameEdit")
            .setText(QString::fromStdWString(win::FromFilesystemPath(target)));
        // QFileDialog declares accept as protected, while QDialog has it public, hence the cast.
        // The call is virtual and still reaches the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
    });
    Run(commands::Export);
    EXPECT_THAT(script.GetMessages(), ::testing::IsEmpty());
    ASSERT_TRUE(fs::exists(target));
    // A track point in the text shows that the selected activity was written, not just an empty
    // GPX frame.
    EXPECT_THAT(support::ReadFile(target), HasSubstr("<trkpt"));
}

TEST_P(ForeignNames, AnAccountIsBackedUpAndRestoredInAFolderOfSuchAName)
{
    const fs::path backups = support::MakeFolder() / "Sicherungen \u0130\u015F\u0131\u011F\u0131";
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(
        win::FromFilesystemPath(backups));
    Import(WriteRun(".fit"));
    {
        ModalScript_t script;
        script.Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { afx::testing::Click(dialog, "ok"); })
            .Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
                afx::testing::WaitUntil([&] { return dialog.IsFinished(); });
                afx::testing::Click(dialog, "cancel");
            });
        Run(commands::Backup);
    }
    // The test never creates this folder itself. is_empty throws for a path that does not exist,
    // so a backup that went to a differently spelled folder fails here as well.
    ASSERT_FALSE(fs::is_empty(backups));

    ModalScript_t script;
    // The steps stand in the order in which the restore asks: the choice of a backup, a question,
    // then the progress dialog, which is closed only after it has finished.
    script
        .Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
            // The script selects nothing itself, so the one backup must already be selected when
            // the dialog opens, or OK would have nothing to act on.
            EXPECT_EQ(afx::testing::Find<QTreeWidget>(dialog, "backups").selectedItems().size(), 1);
            afx::testing::Click(dialog, "ok");
        })
        .Answer(QMessageBox::Yes)
        .Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
            afx::testing::WaitUntil([&] { return dialog.IsFinished(); });
            afx::testing::Click(dialog, "cancel");
        });
    Run(commands::Restore);
    EXPECT_EQ(script.GetMessages().size(), 1u) << "the restore is told done";
    // The account held one run when it was backed up and still holds it at the restore. A restore
    // that added to the account instead of replacing its content would give 2.
    EXPECT_EQ(CountActivities(), 1u);
}

TEST_P(ForeignNames, AUnitInAFolderOfSuchANameGivesItsActivity)
{
    const fs::path devices = win::ToFilesystemPath(win::GetMakerAppDataFolder(L"Devices"));
    for (const auto& [unit, asDrive] : {std::pair{support::MakeFolder() / ("Uhr " + std::string{Name}), true},
                                        std::pair{devices / "Uhr \u0130\u015F \u00E5\u00E9", false}}) {
        SCOPED_TRACE(asDrive ? "as a drive" : "in the device folders");
        const std::size_t before = CountActivities();
        // The second run starts an hour after the first, so that it is a different activity and
        // cannot be taken for the one already stored.
        Receive(unit, asDrive, testing::SampleStart + glo::TimeSpan_t(asDrive ? 0 : 3600));
        EXPECT_EQ(CountActivities(), before + 1);
    }
}

TEST_P(ForeignNames, AMapProductInAFolderOfSuchANameIsFound)
{
    const fs::path bundles = support::MakeFolder() / "Karten J\u00FCrgen";
    mapfixture::Product_t product;
    product.folderName = "\u00D6zt\u00FCrk \u0130\u015F\u0131\u011F\u0131.zmap";
    mapfixture::WriteProduct(product, bundles);
    const tdb::InstalledProducts_t installed{tdb::BundleLocations_t{{.userFolder = win::FromFilesystemPath(bundles)}},
                                             {}};
    // Asserted, not just expected, because the next line dereferences begin().
    ASSERT_EQ(installed.GetProducts().size(), 1u);
    EXPECT_THAT(installed.GetProducts().begin()->second.tdbPath, HasSubstr(L"\u00D6zt\u00FCrk"));
}

INSTANTIATE_TEST_SUITE_P(Locales, ForeignNames, ::testing::Values("en_US", "de_DE", "tr_TR"));

} // namespace
} // namespace ko
