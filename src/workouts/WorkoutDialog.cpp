/*
 * Edits a workout as a tree of steps, where each tree item carries a pointer to the editor widget
 * that holds its step's values. Loading turns the workout's steps into items and editors; storing
 * walks the tree and asks the editors for steps again, so between the two the tree decides order
 * and nesting. Item, editor and stack entry are therefore created together in InsertItem and
 * removed together in DeleteItem. Handlers change the tree freely and leave it to Refresh to drop
 * empty repeats, renumber the sentences and update the commands. Input events only post such a
 * pass, while OK and Cancel run it at once before they read the tree.
 */
#include "workouts/WorkoutDialog.h"

#include "afx/drawing/Icon.h"
#include "dialogs/items/SportNames.h"
#include "glo/Assert.h"
#include "glo/QtText.h"
#include "glo/win/MessageBox.h"
#include "workouts/Strings.h"
#include "workouts/editors/LeafDialog.h"
#include "workouts/editors/Placement.h"
#include "workouts/editors/RepeatDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QTextDocument>

namespace ko {
namespace {

namespace strings = workouts::strings;

constexpr int EditorRole = Qt::UserRole;
constexpr int NotesLines = 3;
constexpr int TreeLines = 8;
constexpr int TreeColumns = 90;

// The pointer travels through the item as void*, so it must have been stored from a StepDialog_t*,
// as InsertItem does; a pointer stored from another type could come back with the wrong address.
StepDialog_t* EditorOf(const QTreeWidgetItem* item)
{
    glo::Assert(item != nullptr);
    auto* editor = static_cast<StepDialog_t*>(item->data(0, EditorRole).value<void*>());
    glo::Assert(editor != nullptr);
    return editor;
}

// A null parent stands for the top level here and in the helpers below, because Qt reports a null
// parent for top-level items and keeps them in the tree widget itself.
int IndexIn(QTreeWidget& tree, QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    return parent ? parent->indexOfChild(item) : tree.indexOfTopLevelItem(item);
}

QTreeWidgetItem* ChildAt(QTreeWidget& tree, QTreeWidgetItem* parent, int index)
{
    return parent ? parent->child(index) : tree.topLevelItem(index);
}

int ChildCount(QTreeWidget& tree, QTreeWidgetItem* parent)
{
    return parent ? parent->childCount() : tree.topLevelItemCount();
}

// The item comes out with its children still attached, and the caller then owns it: it must be put
// back or deleted.
QTreeWidgetItem* TakeItem(QTreeWidget& tree, QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    return parent ? parent->takeChild(parent->indexOfChild(item))
                  : tree.takeTopLevelItem(tree.indexOfTopLevelItem(item));
}

void PutItem(QTreeWidget& tree, QTreeWidgetItem* parent, int index, QTreeWidgetItem* item)
{
    if (parent)
        parent->insertChild(index, item);
    else
        tree.insertTopLevelItem(index, item);
}

/// Items cannot be folded, so everything below an item that is put back is open again.
void ExpandAll(QTreeWidgetItem* item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandAll(item->child(i));
}

// Counts descendants at any depth but not the item itself: a repeat holding a step and an inner
// repeat of two steps gives 2 + 2 = 4.
int CountBelow(const QTreeWidgetItem& item)
{
    int count = item.childCount();
    for (int i = 0; i < item.childCount(); ++i)
        count += CountBelow(*item.child(i));
    return count;
}

fdb::LeafStep_t MakeDefaultStep()
{
    return fdb::LeafStep_t{glo::MakeAuto<fdb::DurationOpen_t>(), glo::MakeAuto<fdb::TargetOpen_t>()};
}

} // namespace

// The workout is kept by reference, so it must outlive the dialog. The tree stays empty until
// OnInitDialog.
WorkoutDialog_t::WorkoutDialog_t(fdb::Workout_t& workout, ftx::Sport_t sport, fdb::UserProfileData_t profile,
                                 NameFree_t isNameFree, QWidget* owner)
    : NoRegDialog_t(strings::DefaultWorkoutName, owner),
      workout_(workout),
      sport_(sport),
      profile_(std::move(profile)),
      isNameFree_(std::move(isNameFree)),
      originalName_(workout.GetName()),
      name_("name", NameLimit),
      notes_("notes"),
      sports_("sport"),
      stepBar_("stepBar"),
      moveBar_("moveBar"),
      tree_("steps"),
      editors_("stepEditor")
{
    // Each command runs its handler and then Refresh in the same call, so handlers may leave stale
    // numbers or an emptied repeat behind them.
    const auto add = [this](afx::CommandId_t name, const win::String_t& text, const char* icon, auto handler,
                            std::function<bool()> enabled) {
        auto* command = new afx::Command_t(
            name, text, [this, handler] { (this->*handler)(), Refresh(); }, this);
        command->WithIcon(afx::LoadIcon(QString{":/workouts/"} + icon))
            .WithPrompt(text)
            .EnabledWhen(std::move(enabled));
        commands_.push_back(command);
        return command;
    };
    // Inside a repeat a move is possible in both directions, since an item at the edge leaves the
    // repeat. At the top level it needs a neighbour: with 3 items, the last one moving down gives
    // 2 + 1 = 3, which is not below 3, so the command is off. The asserts in the move handlers
    // rely on this.
    const auto canMove = [this](int step) {
        QTreeWidgetItem* item = Selected();
        if (!item)
            return false;
        const int index = IndexIn(tree_, item->parent(), item) + step;
        return item->parent() || (index >= 0 && index < ChildCount(tree_, nullptr));
    };
    auto* up = add(afx::CommandId_t{"moveStepUp"}, strings::MoveStepUp, "MoveStepUp.svg",
                   &WorkoutDialog_t::OnMoveStepUp, [canMove] { return canMove(-1); });
    auto* down = add(afx::CommandId_t{"moveStepDown"}, strings::MoveStepDown, "MoveStepDown.svg",
                     &WorkoutDialog_t::OnMoveStepDown, [canMove] { return canMove(1); });
    auto* newStep = add(afx::CommandId_t{"newStep"}, strings::NewStep, "NewStep.svg", &WorkoutDialog_t::OnNewStep,
                        [this] { return CountItems() <= MaxItems - 1; });
    // A new repeat brings its first step along and so takes two places: with a limit of 20 it is
    // offered up to 18 items, a single step up to 19.
    auto* newRepeat = add(afx::CommandId_t{"newRepeat"}, strings::NewRepeat, "NewRepeat.svg",
                          &WorkoutDialog_t::OnNewRepeat, [this] { return CountItems() <= MaxItems - 2; });
    auto* remove = add(afx::CommandId_t{"deleteStep"}, strings::DeleteStep, "DeleteStep.svg",
                       &WorkoutDialog_t::OnDeleteStep, [this] { return Selected() != nullptr; });
    // Tab never reaches a tool bar's buttons, so each step command has a key of its own: a workout can then be built
    // without the mouse.
    newStep->WithShortcut(Qt::Key_Insert);
    remove->WithShortcut(QKeySequence::Delete);
    up->WithShortcut(Qt::ALT | Qt::Key_Up);
    down->WithShortcut(Qt::ALT | Qt::Key_Down);
    newRepeat->WithShortcut(Qt::CTRL | Qt::Key_Insert);
    // The actions are added to the dialog itself so that their keys work while the focus is on any
    // of its child widgets, not only on the tool bars.
    for (QAction* command : commands_)
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut), addAction(command);
    stepBar_.Add({newStep, newRepeat, remove});
    moveBar_.Add({up, down});
    moveBar_.setOrientation(Qt::Vertical);

    notes_.setTabChangesFocus(true);
    // The notes keep their lines whatever the editors of the step below take or give back; the steps take the rest.
    notes_.setFixedHeight(afx::TextSize(notes_, 1, NotesLines).height() + 2 * notes_.frameWidth() +
                          static_cast<int>(2 * notes_.document()->documentMargin()));
    tree_.setHeaderHidden(true);
    tree_.setColumnCount(1);
    tree_.setItemsExpandable(false);
    tree_.setExpandsOnDoubleClick(false);
    tree_.setRootIsDecorated(false);
    tree_.setMinimumSize(afx::TextSize(tree_, TreeColumns, TreeLines));
    // The column grows with its longest sentence and is not stretched to the view, so a long or
    // deeply nested step can be scrolled to instead of being cut off.
    tree_.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_.header()->setStretchLastSection(false);

    SetForm(
        afx::Column({afx::Form({{strings::Name, name_},
                                {strings::Notes, notes_},
                                {strings::Sport, afx::Row({sports_, afx::Stretch()})}}),
                     afx::Row({stepBar_, afx::Stretch()}),
                     afx::Grow(afx::Row({afx::Align(moveBar_, Qt::AlignTop), afx::Grow(tree_)})), editors_, Buttons()}),
        afx::Sizing_t::Resizable);

    afx::Connect(tree_, &QTreeWidget::currentItemChanged, *this, [this] { OnSelChanged(), RefreshSoon(); });
    afx::Connect(name_, &QLineEdit::textChanged, *this, [this] { RefreshSoon(); });
    // A filter on the application sees the events of all widgets, including step editors created
    // later, which would otherwise each need a filter of their own. eventFilter narrows this down
    // to the dialog's own window.
    qApp->installEventFilter(this);
    afx::OnChoose(sports_, [this] { OnSportChanged(); });
}

WorkoutDialog_t::~WorkoutDialog_t() = default;

void WorkoutDialog_t::OnInitDialog()
{
    // Each DoModal starts here again, so whatever an earlier run of the same object put in the lists goes first.
    sports_.Clear();
    FillSportCombo(sports_);
    DeleteAllItems();
    LoadWorkout();
    SelectFirst();
    // A sport that the list lacks selects nothing, so that OK keeps it rather than taking the first entry.
    if (!sports_.Select(static_cast<int>(sport_)))
        sports_.setCurrentIndex(-1);
    Refresh();
    // The state to compare with is taken after Refresh, so the numbering, and the step given to an
    // empty workout, do not count as the user's edits.
    loaded_ = DescribeEdits();
    loadedSteps_ = BuildSteps();
}

std::wstring WorkoutDialog_t::DescribeEdits() const
{
    std::wstring text = name_.text().toStdWString() + L'\n' + notes_.toPlainText().toStdWString() + L'\n' +
                        std::to_wstring(sports_.currentIndex());
    // The lambda receives itself as an argument because it cannot call itself by name. Children
    // are indented by their depth.
    const auto describe = [&](auto& self, const QTreeWidgetItem& item, int depth) -> void {
        text += L'\n' + std::wstring(static_cast<std::size_t>(depth), L' ') + item.text(0).toStdWString();
        for (int child = 0; child < item.childCount(); ++child)
            self(self, *item.child(child), depth + 1);
    };
    for (int top = 0; top < tree_.topLevelItemCount(); ++top)
        describe(describe, *tree_.topLevelItem(top), 0);
    return text;
}

fdb::StepList_t WorkoutDialog_t::BuildSteps()
{
    fdb::StepList_t steps;
    for (int i = 0; i < tree_.topLevelItemCount(); ++i)
        steps.push_back(BuildStep(*tree_.topLevelItem(i)));
    return steps;
}

bool WorkoutDialog_t::HasEdits()
{
    // A step's sentence leaves out what it does once it has a name of its own, and whether it is a rest.
    return DescribeEdits() != loaded_ || BuildSteps() != loadedSteps_;
}

// Appends to whatever the tree holds, so callers empty it first.
void WorkoutDialog_t::LoadWorkout()
{
    afx::SetText(name_, workout_.GetName());
    // Stored notes break their lines with CR LF, which the text field would show as two breaks.
    notes_.setPlainText(glo::ToQString(workout_.GetNotes()).replace("\r\n", "\n"));
    for (const auto& step : workout_.GetSteps())
        AddStepItem(*step, nullptr);
}

// The item goes into the tree before its children are added, since they need it as their parent.
// The casts are to references, so a step whose IsRepeat disagrees with its class throws instead of
// yielding null.
void WorkoutDialog_t::AddStepItem(const fdb::Step_t& step, QTreeWidgetItem* parent)
{
    StepDialog_t* editor =
        step.IsRepeat() ? static_cast<StepDialog_t*>(new RepeatDialog_t(dynamic_cast<const fdb::RepeatStep_t&>(step)))
                        : new LeafDialog_t(dynamic_cast<const fdb::LeafStep_t&>(step), profile_, sport_);
    QTreeWidgetItem* item = InsertItem(editor, parent, ChildCount(tree_, parent));
    if (step.IsRepeat())
        for (const auto& child : step.GetSteps())
            AddStepItem(*child, item);
}

// The stack becomes the editor's parent widget, while the item merely points to it. The text has
// no number yet; the next Refresh adds it. Expanding comes after the item is in the tree, because
// an item outside a tree has no view in which to be expanded.
QTreeWidgetItem* WorkoutDialog_t::InsertItem(StepDialog_t* editor, QTreeWidgetItem* parent, int index)
{
    editors_.addWidget(editor);
    PutInTabOrderAfter(tree_, *editor);
    auto* item = new QTreeWidgetItem(QStringList{afx::Text_t{editor->GetDescription()}});
    item->setData(0, EditorRole, QVariant::fromValue<void*>(editor));
    PutItem(tree_, parent, index, item);
    if (parent)
        parent->setExpanded(true);
    item->setExpanded(true);
    return item;
}

void WorkoutDialog_t::SelectFirst()
{
    if (tree_.topLevelItemCount() > 0)
        tree_.setCurrentItem(tree_.topLevelItem(0));
}

// Repeats count as well as steps, at every depth, since MaxItems limits both together.
int WorkoutDialog_t::CountItems() const
{
    int count = tree_.topLevelItemCount();
    for (int i = 0; i < tree_.topLevelItemCount(); ++i)
        count += CountBelow(*tree_.topLevelItem(i));
    return count;
}

// The filter runs before the widget has handled the event, so the editors may still hold old
// values; hence the pass is posted, not run here. The event itself goes on to the base class.
bool WorkoutDialog_t::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this)
            RefreshSoon();
        break;
    default:
        break;
    }
    return NoRegDialog_t::eventFilter(watched, event);
}

void WorkoutDialog_t::RefreshSoon()
{
    // One posted pass serves all requests made before it runs: a key release followed by a focus
    // change leads to a single Refresh.
    if (std::exchange(refreshPending_, true))
        return;
    afx::Post(*this, [this] {
        // Cleared before the pass, so that a change made by Refresh itself, such as a new
        // selection, can ask for another one.
        refreshPending_ = false;
        if (IsRunning())
            Refresh();
    });
}

void WorkoutDialog_t::Refresh()
{
    if (windowTitle() != name_.text())
        setWindowTitle(name_.text());
    // The order matters: removing empty repeats may leave the tree empty, the step added then
    // needs a number, and the commands depend on the final count and selection.
    RemoveEmptyRepeats(*tree_.invisibleRootItem());
    if (tree_.topLevelItemCount() == 0)
        OnNewStep();
    UpdateItemTexts(*tree_.invisibleRootItem(), {});
    for (afx::Command_t* command : commands_)
        command->Update();
}

void WorkoutDialog_t::RemoveEmptyRepeats(QTreeWidgetItem& parent)
{
    for (int i = 0; i < parent.childCount();) {
        QTreeWidgetItem* child = parent.child(i);
        // Inner levels go first, so a repeat that held nothing but an empty repeat is itself empty
        // by the time it is tested, and goes too.
        RemoveEmptyRepeats(*child);
        if (EditorOf(child)->IsRepeat() && child->childCount() == 0) {
            DeleteItem(child);
            // A removal shifts the items after it, so the scan starts over; items already passed
            // are simply found in order again.
            i = 0;
        } else {
            ++i;
        }
    }
}

void WorkoutDialog_t::UpdateItemTexts(QTreeWidgetItem& parent, const std::wstring& prefix)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        QTreeWidgetItem* child = parent.child(i);
        // The number grows with the depth: the second child of the third item gets "3." + "2.",
        // shown as "3.2." before its sentence.
        const std::wstring number = prefix + std::to_wstring(i + 1) + L".";
        const QString text = afx::Text_t{number + L" " + EditorOf(child)->GetDescription()};
        // The pass runs after nearly every key or click, so unchanged texts are left alone to
        // spare the tree needless updates.
        if (child->text(0) != text)
            child->setText(0, text);
        UpdateItemTexts(*child, number);
    }
}

// The place is right after the selected item, within the same parent: with index 2 selected, the
// new item gets index 3. A selected repeat thus gets a sibling, not a child.
std::pair<QTreeWidgetItem*, int> WorkoutDialog_t::GetInsertPlace() const
{
    QTreeWidgetItem* selected = Selected();
    if (!selected)
        return {nullptr, tree_.topLevelItemCount()};
    QTreeWidgetItem* parent = selected->parent();
    // The cast only satisfies IndexIn, which takes a non-const tree but merely looks up a
    // position.
    return {parent, IndexIn(const_cast<QTreeWidget&>(static_cast<const QTreeWidget&>(tree_)), parent, selected) + 1};
}

void WorkoutDialog_t::OnNewStep()
{
    const auto [parent, index] = GetInsertPlace();
    auto* editor = new LeafDialog_t(MakeDefaultStep(), profile_, sport_);
    tree_.setCurrentItem(InsertItem(editor, parent, index));
}

void WorkoutDialog_t::OnNewRepeat()
{
    const auto [parent, index] = GetInsertPlace();
    auto* repeat = new RepeatDialog_t(
        fdb::RepeatStep_t{fdb::RepeatStep_t::DefaultRepetitions, glo::MakeAuto<fdb::DurationOpen_t>()});
    // Without this first step, the Refresh that follows the command would remove the new repeat as
    // empty.
    auto* leaf = new LeafDialog_t(MakeDefaultStep(), profile_, sport_);
    QTreeWidgetItem* repeatItem = InsertItem(repeat, parent, index);
    tree_.setCurrentItem(InsertItem(leaf, repeatItem, 0));
}

// If this takes the last step of a repeat, or of the workout, the Refresh after the command
// removes the repeat or adds a default step.
void WorkoutDialog_t::OnDeleteStep()
{
    QTreeWidgetItem* item = Selected();
    glo::Assert(item != nullptr);
    DeleteItem(item);
}

void WorkoutDialog_t::DeleteItem(QTreeWidgetItem* item)
{
    // Deleting a Qt item also deletes its child items, but not the editors they point to; so the
    // children are taken down one by one first, each with its editor.
    while (item->childCount() > 0)
        DeleteItem(item->child(0));
    // Fetched before the item is deleted, as the item holds the pointer needed below.
    StepDialog_t* editor = EditorOf(item);
    // Out of the tree first, so that the selection moves on to an item whose editor is still there.
    delete TakeItem(tree_, item);
    // Taking a widget out of the stack does not delete it, so that is done separately.
    editors_.removeWidget(editor);
    DeleteLate(editor);
}

void WorkoutDialog_t::DeleteAllItems()
{
    while (tree_.topLevelItemCount() > 0)
        DeleteItem(tree_.topLevelItem(0));
}

// The index counts positions after the item has been taken out, which matters when it stays under
// the same parent. Taking it out moves the selection elsewhere and loses the expanded state, so
// both are restored.
void WorkoutDialog_t::MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index)
{
    const bool selected = item == Selected();
    QTreeWidgetItem* taken = TakeItem(tree_, item);
    PutItem(tree_, parent, index, taken);
    if (parent)
        parent->setExpanded(true);
    ExpandAll(taken);
    if (selected)
        tree_.setCurrentItem(taken);
}

void WorkoutDialog_t::OnMoveStepUp()
{
    QTreeWidgetItem* item = Selected();
    glo::Assert(item != nullptr);
    QTreeWidgetItem* parent = item->parent();
    const int index = IndexIn(tree_, parent, item);
    // The first item of a repeat leaves it and takes the repeat's own place: with the repeat at
    // index 3, the item lands at 3 and the repeat shifts to 4.
    if (index == 0) {
        glo::Assert(parent != nullptr);
        QTreeWidgetItem* outer = parent->parent();
        const int parentIndex = IndexIn(tree_, outer, parent);
        MoveItem(item, outer, parentIndex);
        return;
    }
    QTreeWidgetItem* previous = ChildAt(tree_, parent, index - 1);
    // A repeat above is entered at its end, so that repeated moves pass through every position in
    // the order shown. Any other neighbour just changes places with the item.
    if (EditorOf(previous)->IsRepeat())
        MoveItem(item, previous, previous->childCount());
    else
        MoveItem(item, parent, index - 1);
}

void WorkoutDialog_t::OnMoveStepDown()
{
    QTreeWidgetItem* item = Selected();
    glo::Assert(item != nullptr);
    QTreeWidgetItem* parent = item->parent();
    const int index = IndexIn(tree_, parent, item);
    // The last item of a repeat moves to the place right after it: with the repeat at index 3, the
    // item lands at 4.
    if (index + 1 >= ChildCount(tree_, parent)) {
        glo::Assert(parent != nullptr);
        QTreeWidgetItem* outer = parent->parent();
        const int parentIndex = IndexIn(tree_, outer, parent);
        MoveItem(item, outer, parentIndex + 1);
        return;
    }
    QTreeWidgetItem* next = ChildAt(tree_, parent, index + 1);
    if (EditorOf(next)->IsRepeat())
        MoveItem(item, next, 0);
    else
        MoveItem(item, parent, index + 1);
}

void WorkoutDialog_t::OnSelChanged()
{
    // There is no current item once the tree has been emptied; the stack is then left as it is.
    if (QTreeWidgetItem* item = Selected()) {
        editors_.setCurrentWidget(EditorOf(item));
        editors_.currentWidget()->show();
    }
}

void WorkoutDialog_t::OnSportChanged()
{
    setUpdatesEnabled(false);
    // Storing comes first, because deleting the items also deletes the editors that hold what the
    // user typed. It also updates sport_, which the editors built by LoadWorkout receive. The
    // selection returns to the first item, and the state used to detect edits stays that of the
    // opening.
    StoreWorkout();
    DeleteAllItems();
    LoadWorkout();
    SelectFirst();
    // The idle pass would follow the change anyway; running it here lets the dialog draw again complete.
    Refresh();
    setUpdatesEnabled(true);
}

bool WorkoutDialog_t::ValidateName()
{
    const std::wstring name = afx::GetText(name_);
    if (name.empty()) {
        win::ShowMessageBox(win::ResourceString_t{strings::EnterName}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return false;
    }
    // An empty function is tested before the call, since calling it would throw. The comparison is
    // exact, so a change of case alone is checked as a new name.
    if (name != originalName_ && isNameFree_ && !isNameFree_(name)) {
        win::ShowMessageBox(win::ResourceString_t{strings::NameTaken}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return false;
    }
    return true;
}

void WorkoutDialog_t::StoreWorkout()
{
    // With no sport selected, the index is -1 and the sport given by the caller stays.
    if (sports_.currentIndex() >= 0)
        sport_ = static_cast<ftx::Sport_t>(sports_.GetSelected());
    workout_.SetName(afx::GetText(name_));
    // Reverses the conversion made on loading: "a", line feed, "b" is stored with CR LF between
    // the letters.
    workout_.SetNotes(glo::FromQString(notes_.toPlainText().replace("\n", "\r\n")));
    workout_.GetSteps() = BuildSteps();
}

// A repeat's editor supplies the repeat itself; its children are added from the tree, in the order
// shown there, at any depth.
glo::AutoPtr_t<fdb::Step_t> WorkoutDialog_t::BuildStep(QTreeWidgetItem& item)
{
    glo::AutoPtr_t<fdb::Step_t> step = EditorOf(&item)->CreateStep();
    if (step->IsRepeat())
        for (int i = 0; i < item.childCount(); ++i)
            step->GetSteps().push_back(BuildStep(*item.child(i)));
    return step;
}

// The sentences compared by HasEdits are the items' texts, so a pass must bring them up to date
// with the editors first.
void WorkoutDialog_t::OnCancel()
{
    // Escape is easily pressed by mistake, and a workout of many steps is long to build again: a changed workout is
    // dropped only when the user says so.
    Refresh();
    if (HasEdits() &&
        win::ShowMessageBox(win::ResourceString_t{strings::DiscardWorkoutChanges}.Format(name_.text().toStdWString()),
                            win::Buttons_t::YesNoDefaultNo, win::Icon_t::Question) != win::Answer_t::Yes)
        return;
    NoRegDialog_t::OnCancel();
}

void WorkoutDialog_t::OnOK()
{
    // A pass still waiting for its turn runs first, so an empty repeat left by the last move is not stored. The views
    // are brought up to date by the callers, after they have stored the workout, so that they show the stored one.
    Refresh();
    // A refused name leaves the dialog open and the workout untouched by this attempt.
    if (!ValidateName())
        return;
    StoreWorkout();
    NoRegDialog_t::OnOK();
}

} // namespace ko
