/*
 * Actions that look up their own state: the conditions given to a command are wrapped as functions
 * in one list, which Update runs at idle time and again just before a triggered command calls its
 * handler. A set owns its commands through a private parent object, where they are found by object
 * name, and adds them to the owner widget so that their shortcuts work there. Declarations from a
 * table go through the same chained calls as commands added by hand.
 */
#include "afx/commands/Command.h"

#include "afx/core/Guard.h"
#include "glo/Assert.h"

#include <QActionGroup>
#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

namespace afx {

Command_t::Command_t(CommandId_t id, const Text_t& text, std::function<void()> handler, QObject* parent)
    : QAction(text, parent), handler_(std::move(handler))
{
    setObjectName(id.GetName());
    // Qt takes a tool button's text, which is also what a screen reader says of it, from the menu text less its
    // mnemonic and dots; a shortcut after a tab, or a status line before the tool tip, would be said too.
    if (text.contains('\t') || text.contains('\n'))
        setIconText(GetIconText(text));
    Connect(*this, &QAction::triggered, *this, [this] { Execute(); });
}

Command_t& Command_t::EnabledWhen(std::function<bool()> condition)
{
    return OnUpdate([condition = std::move(condition)](Command_t& command) { command.setEnabled(condition()); });
}

Command_t& Command_t::CheckedWhen(std::function<bool()> condition)
{
    // Qt flips a checkable action before it emits triggered; the Update in Execute sets the mark
    // back to what the condition says before the handler runs.
    setCheckable(true);
    return OnUpdate([condition = std::move(condition)](Command_t& command) { command.setChecked(condition()); });
}

Command_t& Command_t::ChosenWhen(std::function<bool()> condition)
{
    // A group of its own is enough to be drawn as a radio item; the conditions do the excluding.
    auto* group = new QActionGroup{parent()};
    // This policy allows a group with nothing checked, which is the state of this group of one
    // whenever its condition is false.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    setActionGroup(group);
    return CheckedWhen(std::move(condition));
}

Command_t& Command_t::OnUpdate(std::function<void(Command_t&)> update)
{
    updates_.push_back(std::move(update));
    return *this;
}

Command_t& Command_t::WithIcon(const QIcon& icon)
{
    setIcon(icon);
    return *this;
}

Command_t& Command_t::WithShortcut(const QKeySequence& keys)
{
    setShortcuts(shortcuts() << keys);
    return *this;
}

Command_t& Command_t::WithPrompt(const Text_t& prompt)
{
    setStatusTip(prompt.section('\n', 0, 0));
    setToolTip(GetToolTipText(prompt));
    return *this;
}

void Command_t::Update()
{
    for (const auto& update : updates_)
        update(*this);
}

void Command_t::Execute()
{
    // The state may date from the last idle time, so the conditions are asked again; if the
    // command is now disabled, the handler does not run.
    Update();
    if (isEnabled())
        handler_();
}

CommandSet_t::CommandSet_t(QWidget& owner) : owner_(owner) {}

Command_t& CommandSet_t::Add(CommandId_t id, const Text_t& text, std::function<void()> handler)
{
    auto* command = new Command_t{id, text, std::move(handler), &commands_};
    owner_.addAction(command);
    return *command;
}

Command_t& CommandSet_t::Add(const CommandDeclaration_t& declaration)
{
    Command_t& command = Add(declaration.id, declaration.text, declaration.run);
    if (declaration.enabled)
        command.EnabledWhen(declaration.enabled);
    if (declaration.checked)
        command.CheckedWhen(declaration.checked);
    if (declaration.chosen && declaration.group) {
        // The first command to name a group creates it and later ones find it by that name. It
        // keeps Qt's default policy, so checking one command unchecks the others.
        auto* group = commands_.findChild<QActionGroup*>(declaration.group, Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QActionGroup{&commands_};
            group->setObjectName(declaration.group);
        }
        command.setActionGroup(group);
        command.CheckedWhen(declaration.chosen);
    } else if (declaration.chosen) {
        command.ChosenWhen(declaration.chosen);
    }
    if (declaration.visible)
        command.OnUpdate([visible = declaration.visible](Command_t& shown) { shown.setVisible(visible()); });
    // Updates run in the order they were added, so this one has the last word over the conditions
    // above.
    if (declaration.update)
        command.OnUpdate(declaration.update);
    if (!declaration.icon.isNull())
        command.WithIcon(declaration.icon);
    if (!declaration.keys.isEmpty())
        command.WithShortcut(declaration.keys);
    if (declaration.prompt.id != 0)
        command.WithPrompt(declaration.prompt);
    return command;
}

void CommandSet_t::AddAll(std::span<const CommandDeclaration_t> table)
{
    for (const CommandDeclaration_t& declaration : table)
        Add(declaration);
}

Command_t& CommandSet_t::Get(CommandId_t id) const
{
    Command_t* command = Find(id.GetName());
    glo::Assert(command != nullptr);
    return *command;
}

Command_t* CommandSet_t::Find(std::string_view name) const
{
    // Groups are named children of the same parent; searching by type keeps a group's name from
    // being taken for a command's.
    return commands_.findChild<Command_t*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                           Qt::FindDirectChildrenOnly);
}

void CommandSet_t::Update()
{
    for (Command_t* command : commands_.findChildren<Command_t*>())
        command->Update();
}

bool CommandSet_t::OnIdle()
{
    // Behind a modal dialog the data that the conditions look at may be half changed.
    const QWidget* modal = QApplication::activeModalWidget();
    if (owner_.isVisible() && (!modal || modal == owner_.window()))
        Update();
    return false;
}

QString GetIconText(const QString& text)
{
    // "Saves it\nSave &As...\tF12" becomes "Save &As..." here, then "Save As..." and at last "Save
    // As". A doubled mark matches as one pair, so "R&&D" gives "R&D".
    QString shown = text.section('\n', -1).section('\t', 0, 0);
    static const QRegularExpression mnemonic{"&(.)"};
    shown.replace(mnemonic, "\\1");
    if (shown.endsWith("..."))
        shown.chop(3);
    return shown;
}

QString GetToolTipText(const QString& prompt)
{
    constexpr int LongestToolTip = 80;
    // Without a line feed indexOf gives -1, so the copy starts at 0 and takes the front of the
    // prompt.
    QString tip = prompt.mid(prompt.indexOf('\n') + 1, LongestToolTip);
    // The cut counts UTF-16 units: it must not keep the first half of a character beyond them.
    if (!tip.isEmpty() && tip.back().isHighSurrogate())
        tip.chop(1);
    return tip;
}

} // namespace afx
