#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/FileDialog.h"
#include "dio/Exception.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/Optional.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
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

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Imports of files into the open account. Each file goes into a new folder, which the tree then shows.
namespace ko {
namespace {

using Import_t = ImportResult_t (*)(const std::wstring&, TreeNodePtr_t&, std::wstring*);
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
    return glo::EqualsIgnoringCase(win::FromFilesystemPath(win::ToFilesystemPath(path).extension()), L".fit");
}

/// A value of the file beyond what it may hold leaves nothing of it to import; the log says which value.
void LogOutOfRange(const std::wstring& path, const glo::OutOfRange_t& failure)
{
    win::DebugServer_t::Instance() << L"Value out of range in " << path << L": " << failure.GetMessage() << "\n";
}

/// How the import of one chosen file ended.
struct FileOutcome_t {
    std::wstring path;
    ImportResult_t result = ImportResult_t::Unreadable;
    TreeNodePtr_t node;
    glo::Optional_t<std::wstring> failure; ///< Present once the import threw, whether or not the failure says why.
    std::wstring reason; ///< Why an unreadable file was refused, naming what was wrong and where, when that is known.
};

/// How an import on the worker ended. Shared, since a worker that does not stop in time outlives its dialog; read once
/// the worker has ended.
struct ImportOutcome_t {
    std::vector<FileOutcome_t> files; ///< Those whose import ended, in the order chosen.
    bool cancelled = true;
};

/// Whether a file is being stored, which cannot be cancelled, and whether Abort came meanwhile. Abort stays pressable
/// while a file is stored: the import then stops as soon as that file is in.
class StoreGuard_t {
public:
    /// On the window's thread, for Abort: true when a file is being stored, which then ends the import once it is in.
    /// Else the import stops at once, and no file starts to be stored any more.
    bool StopAfterStoring()
    {
        const std::lock_guard lock{mutex_};
        if (storing_)
            stopAfter_ = true;
        else
            cancelled_ = true;
        return storing_;
    }

    /// On the worker, before a file is stored; throws glo::Terminate_t when Abort came first.
    void BeginStoring()
    {
        const std::lock_guard lock{mutex_};
        if (cancelled_)
            throw glo::Terminate_t{};
        storing_ = true;
    }

    /// On the worker, once the file is stored: whether Abort came while it was.
    bool EndStoring()
    {
        const std::lock_guard lock{mutex_};
        storing_ = false;
        return stopAfter_;
    }

private:
    std::mutex mutex_;
    bool storing_ = false;
    bool stopAfter_ = false;
    bool cancelled_ = false;
};

/// Moves the dialog's bar as a file is read, over that file's share of the whole import.
class BarProgress_t : public thr::Progress_t {
public:
    BarProgress_t(tui::ProxyProgressDlg_t& dialog, std::size_t index, std::size_t count)
        : dialog_(dialog), index_(index), count_(count)
    {
    }

protected:
    void OnChanged() override
    {
        dialog_.SetPosition(static_cast<int>((index_ * 100 + static_cast<std::size_t>(GetPercentRounded())) / count_));
    }

private:
    tui::ProxyProgressDlg_t& dialog_;
    std::size_t index_;
    std::size_t count_;
};

/// Imports the chosen files one after another on a worker, with the toolkit's progress dialog, so that the window goes
/// on painting. The dialog counts the files done; Cancel ends the import before the next file, and the files before
/// stay imported. Reading and converting a file of the KWX family or GPX can be cancelled too, and then nothing of it
/// is stored, as after a file that fails; storing cannot, so an Abort meanwhile ends the import once the file is in.
/// The last file, after which there is nothing left to stop, is stored with Abort off.
class ImportProgressDlg_t : public tui::ProgressDlg_t {
public:
    /// The dialog shows only for an import that lasts.
    static constexpr std::chrono::milliseconds Delay{500};
    /// How often the dialog is told which file is being imported, at most, while FIT files go by.
    static constexpr std::chrono::milliseconds TellEvery{100};

    ImportProgressDlg_t(const ImportKind_t& kind, std::vector<std::wstring> paths, QWidget& owner)
        : ProgressDlg_t(strings::ImportTitle, {.owner = &owner, .delay = Delay}), kind_(kind), paths_(std::move(paths))
    {
        setObjectName("importProgress");
    }

    const ImportOutcome_t& GetOutcome() const { return *outcome_; }

protected:
    void OnCancel() override
    {
        if (!IsCancelBlocked() && guard_->StopAfterStoring()) {
            // Heeded: the worker ends the dialog once the file is stored.
            DisableCancel();
            return;
        }
        ProgressDlg_t::OnCancel();
    }

    void OnInitDialog() override
    {
        ProgressDlg_t::OnInitDialog();
        StartWorker([kind = kind_, paths = paths_, outcome = outcome_,
                     guard = guard_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
            Run(kind, paths, *outcome, *guard, window, stop);
        });
    }

private:
    static void Run(const ImportKind_t& kind, const std::vector<std::wstring>& paths, ImportOutcome_t& outcome,
                    StoreGuard_t& guard, const dio::UIAccessPoint_t& window, const win::Event_t& stop)
    {
        tui::ProxyProgressDlg_t dialog{window};
        try {
            const thr::AbortSignaledFunctor_t cancel{stop};
            // FIT files go by in milliseconds each: the window is told of them a few times a second, not of each.
            glo::Optional_t<std::chrono::steady_clock::time_point> told;
            for (std::size_t index = 0; index < paths.size(); ++index) {
                const std::wstring& path = paths[index];
                const bool isFit = IsFitFile(path);
                const auto now = std::chrono::steady_clock::now();
                if (!isFit || !told || now - *told >= TellEvery) {
                    told = now;
                    if (paths.size() > 1)
                        dialog.SetControlText(tui::controls::Heading,
                                              win::ResourceString_t{strings::ImportingFile}.Format(
                                                  {std::to_wstring(index + 1), std::to_wstring(paths.size())}));
                    dialog.SetControlText(tui::controls::Status, path);
                    dialog.SetPosition(static_cast<int>(index * 100 / paths.size()));
                }
                // After the texts, which wait for the window: a cancel meanwhile stops before this file.
                thr::ThrowIfCancelled(cancel);
                FileOutcome_t file{.path = path};
                const bool moreToCome = index + 1 < paths.size();
                const bool stopAsked =
                    isFit ? ImportFit(kind, file, guard)
                          : ImportDocument(kind, file, dialog, BarProgress_t{dialog, index, paths.size()}, cancel,
                                           guard, moreToCome, paths.size() == 1);
                outcome.files.push_back(std::move(file));
                if (stopAsked && moreToCome) {
                    dialog.End();
                    return;
                }
            }
            dialog.SetPosition(100);
        } catch (const glo::Terminate_t&) {
            return;
        } catch (const dio::Exception_t&) {
            return; // The dialog has gone: the user cancelled.
        }
        outcome.cancelled = false;
        dialog.ShowFinished();
        dialog.End();
    }

    /// Runs the import of the file, and takes what it throws into the file's outcome; a cancel, and a dialog that has
    /// gone, go on up.
    template <class Work>
    static void TakeFailures(FileOutcome_t& file, const Work& work)
    {
        try {
            work();
        } catch (const glo::Terminate_t&) {
            throw;
        } catch (const dio::Exception_t&) {
            throw;
        } catch (const glo::OutOfRange_t& error) {
            LogOutOfRange(file.path, error);
            file.result = ImportResult_t::Unreadable;
            file.reason = error.GetMessage();
        } catch (const glo::Exception_t& error) {
            file.failure = error.GetMessage();
        } catch (const std::exception& error) {
            file.failure = win::FromSystemText(error.what());
        }
    }

    /// Reads and stores a FIT file, which is never large, in one step. Returns whether Abort came meanwhile.
    static bool ImportFit(const ImportKind_t& kind, FileOutcome_t& file, StoreGuard_t& guard)
    {
        guard.BeginStoring();
        TakeFailures(file, [&] { file.result = kind.fit(file.path, file.node, &file.reason); });
        return guard.EndStoring();
    }

    /// Throws dio::Exception_t when cancelled while the file is read, and then stores nothing of it. Returns whether
    /// Abort came while it was stored. Only the one file of an import has the bar run to and fro meanwhile: of many,
    /// the bar counts the files.
    static bool ImportDocument(const ImportKind_t& kind, FileOutcome_t& file, tui::ProxyProgressDlg_t& dialog,
                               BarProgress_t progress, const thr::AbortSignaledFunctor_t& cancel, StoreGuard_t& guard,
                               bool moreToCome, bool alone)
    {
        bool stopAsked = false;
        TakeFailures(file, [&] {
            glo::AutoPtr_t<kwx::KorrimoDatabaseDocument_t> document;
            try {
                document = kwx::OpenKorrimoDatabaseDocument(file.path, {.progress = &progress, .cancel = &cancel},
                                                            &file.reason);
            } catch (const glo::Terminate_t&) {
                throw;
            } catch (const dio::Exception_t&) {
                throw;
            } catch (const glo::Exception_t& failure) {
                win::DebugServer_t::Instance() << L"Unreadable KWX file: " << failure.GetMessage() << "\n";
                file.reason = failure.GetMessage();
            }
            if (!moreToCome)
                dialog.DisableCancel();
            thr::ThrowIfCancelled(cancel);
            guard.BeginStoring();
            if (alone)
                dialog.StartIndefinite();
            try {
                file.result = document ? kind.kwx(*document, file.node) : ImportResult_t::Unreadable;
            } catch (...) {
                stopAsked = guard.EndStoring();
                throw;
            }
            stopAsked = guard.EndStoring();
        });
        return stopAsked;
    }

    ImportKind_t kind_;
    std::vector<std::wstring> paths_;
    std::shared_ptr<ImportOutcome_t> outcome_ = std::make_shared<ImportOutcome_t>();
    std::shared_ptr<StoreGuard_t> guard_ = std::make_shared<StoreGuard_t>();
};

/// What the user is told of a file that was not imported; empty for one that was.
std::wstring DescribeRefusal(const ImportKind_t& kind, const FileOutcome_t& file)
{
    if (file.failure)
        return win::ResourceString_t{strings::ImportFailed}.Format({file.path, *file.failure});
    if (file.result == ImportResult_t::Unreadable)
        return win::ResourceString_t{kind.unreadable}.Format(file.path) +
               (file.reason.empty() ? L"" : L"\n\n" + file.reason);
    if (file.result == ImportResult_t::Empty)
        return win::ResourceString_t{kind.empty}.Format(file.path);
    return {};
}

/// One file's refusal has a box of its own. After several files, one box counts them and gives the refusals in the
/// order chosen; after a cancel, which keeps what came in before it, the count says how many were not read.
void Report(const ImportKind_t& kind, std::size_t chosen, const ImportOutcome_t& outcome)
{
    std::size_t imported = 0;
    std::vector<std::wstring> refusals;
    bool failed = false;
    for (const FileOutcome_t& file : outcome.files) {
        if (std::wstring refusal = DescribeRefusal(kind, file); !refusal.empty()) {
            refusals.push_back(std::move(refusal));
            failed = failed || file.failure;
        } else {
            ++imported;
        }
    }
    const win::Icon_t icon = failed ? win::Icon_t::Error : win::Icon_t::Warning;
    if (chosen == 1) {
        if (!refusals.empty())
            win::ShowMessageBox(refusals.front(), win::Buttons_t::Ok, icon);
        return;
    }
    std::wstring text =
        outcome.cancelled
            ? win::ResourceString_t{strings::ImportStopped}.Format({std::to_wstring(chosen), std::to_wstring(imported),
                                                                    std::to_wstring(refusals.size()),
                                                                    std::to_wstring(chosen - outcome.files.size())})
            : win::ResourceString_t{strings::ImportCount}.Format(
                  {std::to_wstring(chosen), std::to_wstring(imported), std::to_wstring(chosen - imported)});
    for (const std::wstring& refusal : refusals)
        text += L"\n\n" + refusal;
    win::ShowMessageBox(text, win::Buttons_t::Ok, refusals.empty() ? win::Icon_t::Information : icon);
}

void ImportFiles(const ImportKind_t& kind, const std::vector<std::wstring>& paths)
{
    auto& frame = MainFrame_t::Instance();
    frame.ShowView(kind.view);
    ImportProgressDlg_t dialog{kind, paths, frame};
    {
        const Database_t::WorkerScope_t worker;
        dialog.DoModal();
    }
    const ImportOutcome_t& outcome = dialog.GetOutcome();
    Report(kind, paths.size(), outcome);

    // Every folder made is shown, also one that a file whose items could not be kept left empty; the last one made
    // is selected.
    std::vector<TreeNodePtr_t> made;
    for (const FileOutcome_t& file : outcome.files) {
        if (file.node)
            made.push_back(file.node);
    }
    AbstractTree_t& tree = frame.GetTree(kind.tree);
    if (!made.empty())
        tree.ShowImportedNodes(made, made.back());
    tree.UpdateNodeSelect();
}

void Import(const ImportKind_t& kind)
{
    auto& frame = MainFrame_t::Instance();
    afx::FileDialog_t dialog{
        afx::FileDialog_t::Mode_t::OpenMany, {}, {}, win::ResourceString_t{kind.filter}.GetText(), &frame};
    dialog.SetTitle(strings::ImportTitle);
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return;
    ImportFiles(kind, dialog.GetPathNames());
}

const ImportKind_t HistoryKind{.view = MainFrame_t::ViewType_t::History,
                               .tree = TreeKind_t::History,
                               .filter = strings::ImportHistoryFilter,
                               .fit = &Database_t::ImportFitActivities,
                               .kwx = &Database_t::ImportKwxActivitiesDocument,
                               .unreadable = strings::InvalidHistoryFile,
                               .empty = strings::NoActivities};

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
            failure = win::FromSystemText(error.what());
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
    Import(HistoryKind);
}

void ImportHistoryFiles(const std::vector<std::wstring>& paths)
{
    ImportFiles(HistoryKind, paths);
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
