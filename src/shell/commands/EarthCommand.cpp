/*
 * Writes the selected history or course item to a KML file and opens that file in the earth
 * viewer, or offers to get a viewer when none is installed. GetEarthSelection decides both whether
 * the command is enabled and whether a run does anything, so the two follow the same rule.
 */
#include "accounts/Database.h"
#include "afx/core/WaitCursor.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fds/nodes/Node.h"
#include "glo/win/Folders.h"
#include "shell/Strings.h"
#include "shell/commands/Commands.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "shell/kml/EarthViewer.h"
#include "shell/kml/KmlConversion.h"
#include "shell/trees/AbstractTree.h"

// Shows the selected activities or courses in the earth viewer.
namespace ko {
namespace {

TreeNodePtr_t GetEarthSelection()
{
    TreeNodePtr_t selected = GetActiveSelection();
    // A selection exists only when the main window does, so the null test has to come before
    // Instance. The tree is tested as well because the type Folder does not tell which tree a
    // folder is in.
    if (!selected || MainFrame_t::Instance().GetActiveTree().GetKind() == TreeKind_t::Workouts)
        return {};
    switch (selected->GetNode()->GetType()) {
    case fds::NodeType_t::Folder:
    case fds::NodeType_t::Week:
    case fds::NodeType_t::Activity:
    case fds::NodeType_t::MultisportSession:
    case fds::NodeType_t::MultisportActivity:
    case fds::NodeType_t::Course:
        return selected;
    default:
        return {};
    }
}

} // namespace

bool CanViewInEarth()
{
    return static_cast<bool>(GetEarthSelection());
}

void ViewInEarth()
{
    const TreeNodePtr_t selected = GetEarthSelection();
    if (!selected)
        return;
    auto& front = Database_t::Instance();
    const std::wstring path = win::GetApplicationTempDirectory() + L"temp.kml";
    // Declared outside the block, as the wait cursor has to end before a viewer or dialog opens.
    bool written = false;
    {
        const afx::WaitCursor_t busy;
        fdb::History_t history;
        fdb::CourseData_t courses;
        // One of the two stays empty; WriteKml is given both.
        if (MainFrame_t::Instance().GetActiveTree().GetKind() == TreeKind_t::History)
            history = front.GetFitnessData(*selected->GetNode());
        else
            courses = front.GetCourseData(*selected->GetNode());
        written = WriteKml(history, courses, GetKmlBox(history, courses), path);
    }
    if (!written)
        return;
    if (EarthViewer_t::Instance().IsInstalled())
        EarthViewer_t::Instance().OpenFile(path);
    else
        InstallEarthViewerDialog_t{&MainFrame_t::Instance()}.DoModal();
}

CommandTable_t EarthCommandTable()
{
    return {
        {{.id = commands::ViewInEarth,
          .text = strings::ViewInEarth,
          .run = ViewInEarth,
          .enabled = CanViewInEarth,
          .icon = CommandIcon("Earth"),
          .prompt = strings::ViewInEarthPrompt},
         {{Bar_t::FileMenu, 2, 0}, {Bar_t::TreeMenu, 2, 1}, {Bar_t::ToolBar, 3, 0}}},
    };
}

} // namespace ko
