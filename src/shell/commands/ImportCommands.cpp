#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/FileDialog.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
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
    for (const std::wstring& path : dialog.GetPathNames()) {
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
        else
            last = node;
    }
    AbstractTree_t& tree = frame.GetTree(kind.tree);
    if (last)
        tree.ShowImportedNode(last);
    else
        tree.RefreshKeepingState();
    tree.UpdateNodeSelect();
}

} // namespace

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

} // namespace ko
