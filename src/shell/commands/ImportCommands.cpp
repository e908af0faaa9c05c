#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/FileDialog.h"
#include "dio/Exception.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/Optional.h"
#include "glo/win/DebugServer.h"
#include "glo/win/MessageBox.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "nlf1/ClientProfile.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/ProgressDlg.h"
#include "tui/Proxies.h"

#include <QStatusBar>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>

// Imports of files into the open account. Each file goes into a new folder, which the tree then shows.
namespace ko {
namespace {

using Import_t = ImportResult_t (*)(const std::wstring&, TreeNodePtr_t&);
using ImportDocument_t = ImportResult_t (*)(const kwx::KorrimoDatabaseDocument_t&, TreeNodePtr_t&);

struct ImportKind_t {
    MainFrame_t::ViewType_t view;
    TreeKind_t tree;
    win::String_t filter;
    Import_t fit;
    ImportDocument_t kwx;
    win::String_t unreadable;
    win::String_t empty;
};

bool IsFitFile(const std::wstring& path)
{
    return glo::NoCaseEqual(std::filesystem::path{path}.extension().wstring(), L".fit");
}

/// A value of the file beyond what it may hold leaves nothing of it to import; the log says which value.
void LogOutOfRange(const std::wstring& path, const glo::OutOfRange_t& failure)
{
    win::DebugServer_t::Instance() << L"Value out of range in " << path << L": " << failure.GetMessage() << "\n";
}

/// How an import on the worker ended. Shared, since a worker that does not stop in time outlives its dialog.
struct ImportOutcome_t {
    ImportResult_t result = ImportResult_t::Unreadable;
    TreeNodePtr_t node;
    glo::Optional_t<std::wstring> failure; ///< Present once the import threw, whether or not the failure says why.
    std::wstring reason; ///< Why an unreadable file was refused, naming what was wrong and where, when that is known.
    bool cancelled = true;
};

/// Moves the dialog's bar as the file is read.
class BarProgress_t : public thr::Progress_t {
public:
    explicit BarProgress_t(tui::ProxyProgressDlg_t& dialog) : dialog_(dialog) {}

protected:
    void OnChanged() override { dialog_.SetPosition(GetPercentRounded()); }

private:
    tui::ProxyProgressDlg_t& dialog_;
};

/// Imports one file of the KWX family or GPX on a worker, with the toolkit's progress dialog, so that the window goes
/// on painting. Reading and converting the file, which is most of the time that a long one takes, can be cancelled,
/// and then nothing is stored, as after a file that fails; storing cannot, so Cancel is off while it runs.
class ImportProgressDlg_t : public tui::ProgressDlg_t {
public:
    /// The dialog shows only for an import that lasts.
    static constexpr std::chrono::milliseconds Delay{500};

    ImportProgressDlg_t(ImportDocument_t import, std::wstring path, QWidget& owner)
        : ProgressDlg_t(strings::ImportTitle, {.owner = &owner, .delay = Delay}),
          import_(import),
          path_(std::move(path))
    {
        setObjectName("importProgress");
    }

    const ImportOutcome_t& GetOutcome() const { return *outcome_; }

protected:
    void OnInitDialog() override
    {
        ProgressDlg_t::OnInitDialog();
        SetControlText(tui::controls::Status, path_);
        StartWorker([import = import_, path = path_, outcome = outcome_](const dio::UIAccessPoint_t& window,
                                                                         const win::Event_t& stop) {
            Run(import, path, *outcome, window, stop);
        });
    }

private:
    static void Run(ImportDocument_t import, const std::wstring& path, ImportOutcome_t& outcome,
                    const dio::UIAccessPoint_t& window, const win::Event_t& stop)
    {
        tui::ProxyProgressDlg_t dialog{window};
        try {
            const thr::AbortSignaledFunctor_t cancel{stop};
            BarProgress_t progress{dialog};
            glo::AutoPtr_t<kwx::KorrimoDatabaseDocument_t> document;
            try {
                document =
                    kwx::OpenKorrimoDatabaseDocument(path, {.progress = &progress, .cancel = &cancel}, &outcome.reason);
            } catch (const glo::Terminate_t&) {
                throw;
            } catch (const dio::Exception_t&) {
                throw;
            } catch (const glo::Exception_t& failure) {
                win::DebugServer_t::Instance() << L"Unreadable KWX file: " << failure.GetMessage() << "\n";
                outcome.reason = failure.GetMessage();
            }
            dialog.DisableCancel();
            thr::ThrowIfCancelled(cancel);
            dialog.StartIndefinite();
            outcome.result = document ? import(*document, outcome.node) : ImportResult_t::Unreadable;
        } catch (const glo::Terminate_t&) {
            return;
        } catch (const dio::Exception_t&) {
            return; // The dialog has gone: the user cancelled.
        } catch (const glo::OutOfRange_t& error) {
            LogOutOfRange(path, error);
            outcome.result = ImportResult_t::Unreadable;
            outcome.reason = error.GetMessage();
        } catch (const glo::Exception_t& error) {
            outcome.failure = error.GetMessage();
        } catch (const std::exception& error) {
            outcome.failure = glo::ToWide(error.what(), glo::DefaultCodePage);
        }
        outcome.cancelled = false;
        dialog.ShowFinished();
        dialog.End();
    }

    ImportDocument_t import_;
    std::wstring path_;
    std::shared_ptr<ImportOutcome_t> outcome_ = std::make_shared<ImportOutcome_t>();
};

/// Empty for a cancelled import. A FIT file, which is never large, is read on this thread.
glo::Optional_t<ImportOutcome_t> ImportOne(const ImportKind_t& kind, const std::wstring& path, MainFrame_t& frame)
{
    if (!IsFitFile(path)) {
        ImportProgressDlg_t dialog{kind.kwx, path, frame};
        {
            const Database_t::WorkerScope_t worker;
            dialog.DoModal();
        }
        if (dialog.GetOutcome().cancelled)
            return {};
        return dialog.GetOutcome();
    }
    ImportOutcome_t outcome;
    const afx::WaitCursor_t busy;
    frame.statusBar()->showMessage(afx::Text_t{path});
    try {
        outcome.result = kind.fit(path, outcome.node);
    } catch (const glo::OutOfRange_t& error) {
        LogOutOfRange(path, error);
        outcome.result = ImportResult_t::Unreadable;
        outcome.reason = error.GetMessage();
    } catch (const glo::Exception_t& error) {
        outcome.failure = error.GetMessage();
    } catch (const std::exception& error) {
        outcome.failure = glo::ToWide(error.what(), glo::DefaultCodePage);
    }
    frame.statusBar()->clearMessage();
    outcome.cancelled = false;
    return outcome;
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
    bool cancelled = false;
    const auto& paths = dialog.GetPathNames();
    for (const std::wstring& path : paths) {
        const auto outcome = ImportOne(kind, path, frame);
        // A cancel ends the whole import; the files before it stay imported.
        if (!outcome) {
            cancelled = true;
            break;
        }
        if (outcome->failure)
            win::ShowMessageBox(win::ResourceString_t{strings::ImportFailed}.Format({path, *outcome->failure}),
                                win::Buttons_t::Ok, win::Icon_t::Error);
        else if (outcome->result == ImportResult_t::Unreadable)
            win::ShowMessageBox(win::ResourceString_t{kind.unreadable}.Format(path) +
                                    (outcome->reason.empty() ? L"" : L"\n\n" + outcome->reason),
                                win::Buttons_t::Ok, win::Icon_t::Warning);
        else if (outcome->result == ImportResult_t::Empty)
            win::ShowMessageBox(win::ResourceString_t{kind.empty}.Format(path), win::Buttons_t::Ok,
                                win::Icon_t::Warning);
        else {
            last = outcome->node;
            ++imported;
        }
    }
    if (paths.size() > 1 && !cancelled)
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
    glo::Optional_t<std::wstring> failure; // Present once the import threw, whether or not the failure says why.
    bool found = false;
    {
        const afx::WaitCursor_t busy;
        try {
            glo::AutoPtr_t<kwx::KorrimoDatabaseDocument_t> document;
            try {
                document = kwx::OpenKorrimoDatabaseDocument(path);
            } catch (const glo::OutOfRange_t& error) {
                // No assessment can be read from it, so the file is told as one without.
                LogOutOfRange(path, error);
            }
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
            failure = glo::ToWide(error.what(), glo::DefaultCodePage);
        }
    }
    if (failure) {
        win::ShowMessageBox(win::ResourceString_t{strings::ImportFailed}.Format({path, *failure}), win::Buttons_t::Ok,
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
            &Database_t::ImportFitActivities, &Database_t::ImportKwxActivitiesDocument, strings::InvalidHistoryFile,
            strings::NoActivities});
}

void ImportWorkouts()
{
    Import({MainFrame_t::ViewType_t::Workouts, TreeKind_t::Workouts, strings::ImportWorkoutsFilter,
            &Database_t::ImportFitWorkouts, &Database_t::ImportKwxWorkoutsDocument, strings::InvalidWorkoutFile,
            strings::NoWorkouts});
}

void ImportCourses()
{
    Import({MainFrame_t::ViewType_t::Courses, TreeKind_t::Courses, strings::ImportCoursesFilter,
            &Database_t::ImportFitCourses, &Database_t::ImportKwxCoursesDocument, strings::InvalidCourseFile,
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
