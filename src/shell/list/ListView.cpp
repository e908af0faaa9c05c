/*
 * Builds the sheet of list, map and notes pages and fills it from the front database's selection.
 * A document update reaches the view, which passes it on to its sheet only while the active tree
 * is of the view's own kind. The sheet then works out the rows, the sport and the text for an
 * empty list, and refreshes the notes.
 */
#include "shell/list/ListView.h"

#include "accounts/Database.h"
#include "afx/dialog/Layout.h"
#include "fds/Database.h"
#include "glo/Text.h"
#include "shell/Strings.h"
#include "shell/frame/MainFrame.h"
#include "shell/list/ItemSport.h"
#include "shell/panes/Panes.h"
#include "shell/trees/AbstractTree.h"

namespace ko {

ListParent_t::ListParent_t(TreeKind_t kind, QWidget& owner)
    : ModelessPropertySheet_t(kind == TreeKind_t::History ? "historySheet" : "courseSheet"),
      kind_(kind),
      list_(kind == TreeKind_t::History ? L"HistoryList" : L"CourseList")
{
    AddPage(list_);
    // Without a maker, MakePane returns a plain hidden widget. The cast then gives null, the sheet
    // has no map page, and the placeholder stays with `owner`.
    if (auto* map = dynamic_cast<afx::PropertyPage_t*>(&MakePane(Pane_t::MapPage, owner))) {
        map_.reset(map);
        AddPage(*map_);
    }
    AddPage(notes_);
    Create();
}

ListParent_t::~ListParent_t() = default;

void ListParent_t::Update()
{
    auto& front = Database_t::Instance();
    const NodeDataPtr_t selection = front.GetSelectedNode();
    std::vector<fds::TotalsInfo_t> rows;
    glo::Optional_t<ftx::Sport_t> sport;
    if (selection) {
        rows = selection->GetView().totals;
        sport = GetMotionSport(*selection->GetNode(), rows);
    }
    std::wstring emptyText;
    // Only a folder, or nothing, can be selected in a history or a list of courses that is empty.
    const bool mayBeEmpty = !selection || selection->GetNode()->IsFolder();
    // An empty store is tested before the selection, so its text wins even when nothing is
    // selected.
    if (mayBeEmpty && kind_ == TreeKind_t::History && !front.GetLatestActivityNode()) {
        rows.clear();
        emptyText = win::ResourceString_t{strings::EmptyHistory}.GetText();
    } else if (mayBeEmpty && kind_ == TreeKind_t::Courses && !fds::Database_t::Instance().HasCourses()) {
        rows.clear();
        emptyText = win::ResourceString_t{strings::EmptyCourses}.GetText();
    } else if (!selection) {
        emptyText = win::ResourceString_t{strings::NothingSelected}.GetText();
    } else if (selection->GetNode()->IsFolder() && rows.empty()) {
        // Reached when other folders may still hold items: the text then names this folder alone.
        emptyText = win::ResourceString_t{kind_ == TreeKind_t::History ? strings::EmptyActivityFolder
                                                                       : strings::EmptyCourseFolder}
                        .Format(glo::Trim(selection->GetNode()->GetName()));
    }
    list_.SetRows(rows, emptyText, sport);
    notes_.Refresh();
}

ListView_t::ListView_t(const char* name, TreeKind_t kind) : kind_(kind), parent_(kind, *this)
{
    setObjectName(name);
    afx::LayOut(*this, afx::Grow(parent_), afx::Margins_t::None);
    Document_t::Instance().AddView(*this);
}

ListView_t::~ListView_t()
{
    // Runs before `parent_` is destroyed, so no update can reach a sheet that is already gone.
    Document_t::Instance().RemoveView(*this);
}

void ListView_t::OnUpdate()
{
    // The sheet of the other kind keeps its old contents until an update comes while its own tree
    // is active.
    if (MainFrame_t::Instance().GetActiveTree().GetKind() == kind_)
        parent_.Update();
}

} // namespace ko
