/*
 * Turns the selected tree node into an Export_t job and carries it out. ExportSelection picks a
 * maker by the kind of the active tree; the maker loads the data at once and leaves closures that
 * share it for checking, writing and reporting. The order matters: isEmpty has to be tested before
 * hasPositions or write run, since for a folder they dereference a pointer that isEmpty has found
 * to be set. Each job writes KWX only, and GPX is derived from that output through a temporary
 * file.
 */
#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fds/export/ExportData.h"
#include "fds/nodes/Nodes.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/Error.h"
#include "glo/win/Folders.h"
#include "glo/win/MessageBox.h"
#include "glo/win/SmartTempFile.h"
#include "kwx/convert/Stylesheets.h"
#include "kwx/write/Writers.h"
#include "shell/Registry.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/SaveFileDialog.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/kml/KmlConversion.h"
#include "shell/trees/AbstractTree.h"
#include "xsl/TransformXml.h"

#include <QStatusBar>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>

// Exports of the selected item, with everything below it, as KWX or GPX.
namespace ko {
namespace {

using Writer_t = std::function<void(const std::wstring& path)>;

// These values are the keys of Export_t::filters and are compared with the type that the save
// dialog returns, so both sides have to use the same numbers.
enum Filter_t : std::uint16_t { Kwx = 1, Gpx = 2 };

Database_t& Front()
{
    return Database_t::Instance();
}

/// A name for a file: what the item is called, without the characters that file names cannot hold.
std::wstring MakeFileName(const std::wstring& name)
{
    std::wstring file;
    // Each forbidden character becomes one hyphen, so the length stays the same: "Run 5/12: hills"
    // gives "Run 5-12- hills". An empty name stays empty.
    for (wchar_t c : name)
        file += (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
                 c == L'>' || c == L'|')
                    ? L'-'
                    : c;
    return file;
}

/// GPX is made from the KWX file by a stylesheet.
void WriteGpx(const std::wstring& path, const Writer_t& writeKwx)
{
    // Lives to the end of the function, because the transform reads the file by its path after the
    // writer has returned. If the writer throws, the transform is never reached.
    const win::SmartTempFile_t kwx{L"kwx"};
    writeKwx(kwx.GetPath());
    xsl::TransformXml(kwx.GetPath(), path, kwx::stylesheets::ToGpx);
}

/// Tells the user of the items that the file could not tell apart from others, and so left out.
template <class Data>
void ReportDuplicates(const Data& data,
                      const std::function<std::wstring(const typename decltype(Data::duplicates)::key_type&)>& describe)
{
    if (data.duplicates.empty())
        return;
    std::wstring list;
    // Only the key is shown: a key that stands for three ids still gives one line.
    for (const auto& [key, ids] : data.duplicates)
        list += describe(key) + L"\n";
    win::ShowMessageBox(win::ResourceString_t{strings::ExportDuplicates}.Format(list), win::Buttons_t::Ok,
                        win::Icon_t::Information);
}

// What a maker hands to ExportSelection. The closures own their data through a shared pointer, so
// the job stays usable after the maker has returned.
struct Export_t {
    // Also tells which formats the job offers: GPX is written only if its key is in here.
    FileExtensionFilters_t filters;
    // Points at a value held by the registry singleton, which the job does not own; the save
    // dialog receives it along with the filters.
    win::RegValue_t<std::int16_t>* filterIndex = nullptr;
    Writer_t write;       ///< As KWX.
    bool isEmpty = false; ///< Nothing would be written.
    /// GPX holds only what has positions: without any, its file would be an empty track.
    std::function<bool()> hasPositions = [] { return true; };
    // Run only after a successful write. Left unset when there is nothing to report, so it has to
    // be tested before the call.
    std::function<void()> afterwards;
};

// Searches depth first and stops at the first folder whose activities span a box that is not
// empty. A folder without activities or subfolders gives false.
bool HasPositions(const fdb::BinaryActivitiesFolder_t& folder)
{
    return !GetKmlBox(folder.GetActivities(), {}).IsEmpty() ||
           std::ranges::any_of(folder.GetSubfolders(), [](const auto& subfolder) { return HasPositions(*subfolder); });
}

Export_t MakeHistoryExport(const fds::Node_t& node)
{
    Export_t result;
    result.filterIndex = &Registry_t::Instance().historyExportFilter;
    if (node.GetType() == fds::NodeType_t::Folder) {
        // One copy of the data serves the three closures below, which outlive this function.
        auto data = std::make_shared<fds::ActivityFolderExportData_t>(Front().GetActivityFolderExportData(node));
        result.filters = {{Kwx, win::ResourceString_t{strings::KwxHistoryFilter}.GetText()},
                          {Gpx, win::ResourceString_t{strings::GpxFilter}.GetText()}};
        // A missing folder counts as empty, which is what lets the closures dereference it without
        // a test of their own.
        result.isEmpty = !data->folder || data->folder->IsEmpty();
        result.hasPositions = [data] { return HasPositions(*data->folder); };
        result.write = [data](const std::wstring& path) { kwx::WriteHistoryFile(path, *data->folder); };
        result.afterwards = [data] {
            // Duplicates in the history are keyed by start time, so with no name to pass, the time
            // itself is what the user sees listed.
            ReportDuplicates(*data, [](glo::Time_t time) { return fds::NameOrStartTime({}, time); });
        };
    } else {
        auto history = std::make_shared<fdb::History_t>(Front().GetFitnessData(node));
        result.filters = {{Kwx, win::ResourceString_t{strings::KwxActivitiesFilter}.GetText()},
                          {Gpx, win::ResourceString_t{strings::GpxFilter}.GetText()}};
        result.isEmpty = history->IsEmpty();
        // Worked out only when the user picks GPX, so a KWX export does not pay for it.
        result.hasPositions = [history] { return !GetKmlBox(*history, {}).IsEmpty(); };
        result.write = [history](const std::wstring& path) { kwx::WriteActivitiesFile(path, *history); };
    }
    return result;
}

// Offers KWX alone. ExportSelection therefore never takes the GPX path for workouts, and
// hasPositions keeps its default.
Export_t MakeWorkoutExport(const fds::Node_t& node)
{
    Export_t result;
    result.filterIndex = &Registry_t::Instance().workoutExportFilter;
    result.filters = {{Kwx, win::ResourceString_t{strings::KwxWorkoutsFilter}.GetText()}};
    if (node.GetType() == fds::NodeType_t::Folder) {
        auto data = std::make_shared<fds::WorkoutFolderExportData_t>(Front().GetWorkoutFolderExportData(node));
        // Only a missing folder counts as empty here; one that exists but holds no workouts is
        // still written.
        result.isEmpty = !data->folder;
        result.write = [data](const std::wstring& path) { kwx::WriteWorkoutLibraryFile(path, *data->folder); };
        result.afterwards = [data] { ReportDuplicates(*data, [](const std::wstring& name) { return name; }); };
    } else {
        auto workouts = std::make_shared<fdb::WorkoutData_t>(Front().GetWorkoutData(node));
        result.isEmpty = workouts->IsEmpty();
        result.write = [workouts](const std::wstring& path) { kwx::WriteWorkoutFile(path, *workouts); };
    }
    return result;
}

// Offers both formats but leaves hasPositions at its default of true, so a GPX export of courses
// goes ahead without a check for positions.
Export_t MakeCourseExport(const fds::Node_t& node)
{
    Export_t result;
    result.filterIndex = &Registry_t::Instance().courseExportFilter;
    result.filters = {{Kwx, win::ResourceString_t{strings::KwxCoursesFilter}.GetText()},
                      {Gpx, win::ResourceString_t{strings::GpxFilter}.GetText()}};
    if (node.GetType() == fds::NodeType_t::Folder) {
        auto data = std::make_shared<fds::CourseFolderExportData_t>(Front().GetCourseFolderExportData(node));
        result.isEmpty = !data->folder;
        result.write = [data](const std::wstring& path) { kwx::WriteCourseFolderFile(path, *data->folder); };
        result.afterwards = [data] { ReportDuplicates(*data, [](const std::wstring& name) { return name; }); };
    } else {
        auto courses = std::make_shared<fdb::CourseData_t>(Front().GetCourseData(node));
        result.isEmpty = courses->IsEmpty();
        result.write = [courses](const std::wstring& path) { kwx::WriteCoursesFile(path, *courses); };
    }
    return result;
}

} // namespace

// Decides by the type of the node alone, without loading data, as it also serves as the enabled
// state of the command. An empty folder therefore passes here and is caught later by isEmpty.
bool CanExport()
{
    const TreeNodePtr_t selected = GetActiveSelection();
    if (!selected)
        return false;
    switch (selected->GetNode()->GetType()) {
    case fds::NodeType_t::Folder:
    case fds::NodeType_t::Week:
    case fds::NodeType_t::Activity:
    case fds::NodeType_t::MultisportSession:
    case fds::NodeType_t::MultisportActivity:
    case fds::NodeType_t::Course:
    case fds::NodeType_t::Workout:
        return true;
    default:
        return false;
    }
}

void ExportSelection()
{
    // Besides the type, this rules out a missing selection, which the lines below dereference
    // without a test.
    if (!CanExport())
        return;
    auto& frame = MainFrame_t::Instance();
    const TreeNodePtr_t selected = frame.GetActiveTree().GetSelectedNode();
    const fds::Node_t& node = *selected->GetNode();

    Export_t job;
    {
        // Its scope ends before any box or dialog opens, so the wait cursor covers just the
        // loading.
        const afx::WaitCursor_t busy;
        switch (frame.GetActiveTree().GetKind()) {
        case TreeKind_t::History:
            job = MakeHistoryExport(node);
            break;
        case TreeKind_t::Workouts:
            job = MakeWorkoutExport(node);
            break;
        case TreeKind_t::Courses:
            job = MakeCourseExport(node);
            break;
        }
    }
    if (job.isEmpty) {
        win::ShowMessageBox(win::ResourceString_t{strings::NothingToExport}.Format(node.GetName()), win::Buttons_t::Ok,
                            win::Icon_t::Information);
        return;
    }
    const auto [path, type] = ShowSaveFileDialog(MakeFileName(node.GetName()), job.filters, job.filterIndex);
    if (path.empty())
        return;
    // The returned type counts only if the job offered GPX, which keeps a workout export on the
    // KWX path whatever the dialog reports.
    const bool asGpx = job.filters.contains(Gpx) && type == Gpx;
    if (asGpx && !job.hasPositions()) {
        win::ShowMessageBox(win::ResourceString_t{strings::GpxWithoutPositions}.Format(node.GetName()),
                            win::Buttons_t::Ok, win::Icon_t::Warning);
        return;
    }
    // Present once the write threw, whether or not the failure says why.
    glo::Optional_t<std::wstring> failure;
    {
        const afx::WaitCursor_t busy;
        frame.statusBar()->showMessage(afx::Text_t{path});
        try {
            if (asGpx)
                WriteGpx(path, job.write);
            else
                job.write(path);
        } catch (const glo::Exception_t& error) {
            failure = error.GetMessage();
        } catch (const std::exception& error) {
            // The text of a standard exception is narrow and has to be converted, unlike the
            // message of the program's own exceptions.
            failure = win::FromSystemText(error.what());
        }
        // Reached after a caught failure as well, so the path does not linger in the status bar
        // while the error box is open.
        frame.statusBar()->clearMessage();
    }
    if (failure) {
        win::ShowMessageBox(win::ResourceString_t{strings::ExportFailed}.Format({path, *failure}), win::Buttons_t::Ok,
                            win::Icon_t::Error);
        // Leaves out the duplicates report, which would describe a file that was not completed.
        return;
    }
    if (job.afterwards)
        job.afterwards();
}

// Ties the id to ExportSelection and CanExport, and places the one command in the file menu, the
// tree menu and the toolbar.
CommandTable_t ExportCommandTable()
{
    return {
        {{.id = commands::Export,
          .text = strings::Export,
          .run = ExportSelection,
          .enabled = CanExport,
          .icon = CommandIcon("ExportFile"),
          .keys = Qt::CTRL | Qt::Key_E,
          .prompt = strings::ExportPrompt},
         {{Bar_t::FileMenu, 0, 1}, {Bar_t::TreeMenu, 2, 0}, {Bar_t::ToolBar, 1, 1}}},
    };
}

} // namespace ko
