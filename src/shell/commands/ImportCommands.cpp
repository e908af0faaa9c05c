#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/FileDialog.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "kwx/ko2/KorrimoDatabase.h"
#include "kwx/nlf1/ClientProfile.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"
#include "win/MessageBox.h"

#include <QStatusBar>

#include <exception>
#include <filesystem>

// Imports of files into the open account. Each file goes into a new folder, which the tree then shows.
namespace ko {
namespace {

using Import_t = ImportResult_t (*)(const std::wstring&, TreeNodePtr_t&);

struct ImportKind_t {
    MainFrame_t::ViewType_t view;
    TreeKind_t tree;
    win::String_t filter;
    Import_t fit;
    Import_t kwx;
    win::String_t unreadable;
    win::String_t empty;
};

bool IsFitFile(const std::wstring& path)
{
    return glo::NoCaseEqual(std::filesystem::path{path}.extension().wstring(), L".fit");
}

void Import(const ImportKind_t& kind)
{
    auto& frame = MainFrame_t::Instance();
    afx::FileDialog_t dialog{
        afx::FileDialog_t::Mode_t::OpenMany, {}, {}, win::ResourceString_t{kind.filter}.GetText(), &frame};
    dialog.SetTitle(strings::ImportTitle);
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return;
    frame.ShowView(kind.view);

    TreeNodePtr_t last;
    std::size_t imported = 0;
    const auto& paths = dialog.GetPathNames();
    for (const std::wstring& path : paths) {
        TreeNodePtr_t node;
        ImportResult_t result = ImportResult_t::Unreadable;
        std::wstring failure;
        {
            const afx::WaitCursor_t busy;
            frame.statusBar()->showMessage(afx::Text_t{path});
            try {
                result = (IsFitFile(path) ? kind.fit : kind.kwx)(path, node);
            } catch (const glo::Exception_t& error) {
                failure = error.GetMessage();
            } catch (const std::exception& error) {
                failure = glo::ToWide(error.what());
            }
            frame.statusBar()->clearMessage();
        }
        if (!failure.empty())
            win::ShowMessageBox(win::ResourceString_t{strings::ImportFailed}.Format({path, failure}),
                                win::Buttons_t::Ok, win::Icon_t::Error);
        else if (result == ImportResult_t::Unreadable)
            win::ShowMessageBox(win::ResourceString_t{kind.unreadable}.Format(path), win::Buttons_t::Ok,
                                win::Icon_t::Warning);
        else if (result == ImportResult_t::Empty)
            win::ShowMessageBox(win::ResourceString_t{kind.empty}.Format(path), win::Buttons_t::Ok,
                                win::Icon_t::Warning);
        else {
            last = node;
            ++imported;
        }
    }
    if (paths.size() > 1)
        win::ShowMessageBox(
            win::ResourceString_t{strings::ImportCount}.Format(
                {std::to_wstring(paths.size()), std::to_wstring(imported), std::to_wstring(paths.size() - imported)}),
            win::Buttons_t::Ok, imported == paths.size() ? win::Icon_t::Information : win::Icon_t::Warning);
    AbstractTree_t& tree = frame.GetTree(kind.tree);
    if (last)
        tree.ShowImportedNode(last);
    else
        tree.RefreshKeepingState();
    tree.UpdateNodeSelect();
}

/// The first assessment among the extensions of a KWX v2 file, or null.
const nlf1::ClientProfile_t* FindAssessment(const kwx::KorrimoDatabaseDocument_t* document)
{
    const ko2::KorrimoDatabase_t* database =
        document && document->GetRoot() ? document->GetRoot().Find<ko2::KorrimoDatabase_t>() : nullptr;
    return database && database->extensions ? database->extensions->Find<nlf1::ClientProfile_t>() : nullptr;
}

} // namespace

void ImportNewLeaf()
{
    auto& frame = MainFrame_t::Instance();
    afx::FileDialog_t dialog{
        afx::FileDialog_t::Mode_t::Open, {}, {}, win::ResourceString_t{strings::NewLeafFilter}.GetText(), &frame};
    dialog.SetTitle(strings::NewLeafTitle);
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return;
    const std::wstring path = dialog.GetPathName();
    auto& front = Database_t::Instance();
    TreeNodePtr_t workouts;
    std::wstring failure;
    bool found = false;
    {
        const afx::WaitCursor_t busy;
        try {
            const auto document = kwx::OpenKorrimoDatabaseDocument(path);
            if (const nlf1::ClientProfile_t* assessment = FindAssessment(document.Get())) {
                found = true;
                front.ImportNewLeaf(*assessment);
                front.SetForceProfileTransfer(true);
                if (document->HasWorkouts())
                    Database_t::ImportKwxWorkoutsDocument(*document, workouts);
            }
        } catch (const glo::Exception_t& error) {
            failure = error.GetMessage();
        } catch (const std::exception& error) {
            failure = glo::ToWide(error.what());
        }
    }
    if (!failure.empty()) {
        win::ShowMessageBox(win::ResourceString_t{strings::ImportFailed}.Format({path, failure}), win::Buttons_t::Ok,
                            win::Icon_t::Error);
        return;
    }
    if (!found) {
        win::ShowMessageBox(win::ResourceString_t{strings::NoNewLeafData}.Format(path), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return;
    }
    if (workouts) {
        frame.ShowView(MainFrame_t::ViewType_t::Workouts);
        frame.GetTree(TreeKind_t::Workouts).ShowImportedNode(workouts);
    }
    Document_t::Instance().UpdateAllViews();
    win::ShowMessageBox(win::ResourceString_t{strings::NewLeafImported}.Format(path), win::Buttons_t::Ok,
                        win::Icon_t::Information);
}

void ImportHistory()
{
    Import({MainFrame_t::ViewType_t::History, TreeKind_t::History, strings::ImportHistoryFilter,
            &Database_t::ImportFitActivities, &Database_t::ImportKwxActivities, strings::InvalidHistoryFile,
            strings::NoActivities});
}

void ImportWorkouts()
{
    Import({MainFrame_t::ViewType_t::Workouts, TreeKind_t::Workouts, strings::ImportWorkoutsFilter,
            &Database_t::ImportFitWorkouts, &Database_t::ImportKwxWorkouts, strings::InvalidWorkoutFile,
            strings::NoWorkouts});
}

void ImportCourses()
{
    Import({MainFrame_t::ViewType_t::Courses, TreeKind_t::Courses, strings::ImportCoursesFilter,
            &Database_t::ImportFitCourses, &Database_t::ImportKwxCourses, strings::InvalidCourseFile,
            strings::NoCourses});
}

CommandTable_t ImportCommandTable()
{
    return {
        {{.id = commands::ImportHistory,
          .text = strings::ImportHistory,
          .run = ImportHistory,
          .enabled = HasOpenUser,
          .icon = CommandIcon("ImportFile"),
          .keys = Qt::CTRL | Qt::Key_I,
          .prompt = strings::ImportHistoryPrompt},
         {{Bar_t::ImportMenu, 0, 0}, {Bar_t::ToolBar, 1, 0}}},
        {{.id = commands::ImportWorkouts,
          .text = strings::ImportWorkouts,
          .run = ImportWorkouts,
          .enabled = HasOpenUser,
          .prompt = strings::ImportWorkoutsPrompt},
         {{Bar_t::ImportMenu, 0, 1}}},
        {{.id = commands::ImportCourses,
          .text = strings::ImportCourses,
          .run = ImportCourses,
          .enabled = HasOpenUser,
          .prompt = strings::ImportCoursesPrompt},
         {{Bar_t::ImportMenu, 0, 2}}},
        {{.id = commands::ImportNewLeaf,
          .text = strings::ImportNewLeaf,
          .run = ImportNewLeaf,
          .enabled = HasOpenUser,
          .prompt = strings::ImportNewLeafPrompt},
         {{Bar_t::ImportMenu, 1, 0}}},
    };
}

} // namespace ko
