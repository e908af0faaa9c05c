#pragma once

#include "afx/core/Idle.h"
#include "afx/core/Text.h"

#include "glo/win/ResourceString.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace afx {

/// The name of a command, declared once as a constant beside the table that adds it, so that a misspelt use does not
/// compile. The name is also the object name of the command's action, by which tests and scripts find it.
///
///     inline constexpr afx::CommandId_t Undo{"undo"};
class CommandId_t {
public:
    explicit constexpr CommandId_t(const char* name) : name_(name) {}

    constexpr const char* GetName() const { return name_; }

private:
    const char* name_;
};

/// Something the user can do from a menu, a tool bar or the keyboard. It asks for its own state, so that no code has
/// to remember to enable or check it:
///
///     commands_.Add(commands::Delete, strings::Delete, [this] { OnDelete(); })
///         .EnabledWhen([this] { return HasSelection(); })
///         .WithShortcut(QKeySequence::Delete);
class Command_t : public QAction {
    Q_OBJECT

public:
    Command_t(CommandId_t id, const Text_t& text, std::function<void()> handler, QObject* parent);

    Command_t& EnabledWhen(std::function<bool()> condition);
    Command_t& CheckedWhen(std::function<bool()> condition);

    /// As CheckedWhen, but shown as one of several choices.
    Command_t& ChosenWhen(std::function<bool()> condition);

    /// For any other state, such as a text that changes.
    Command_t& OnUpdate(std::function<void(Command_t&)> update);

    Command_t& WithIcon(const QIcon& icon);
    Command_t& WithShortcut(const QKeySequence& keys);

    /// `prompt` is the status bar's line, optionally followed by a line feed and a shorter tool tip.
    Command_t& WithPrompt(const Text_t& prompt);

    /// Asks the conditions again. They run often, so they should be quick.
    void Update();

private:
    void Execute();

    std::function<void()> handler_;
    std::vector<std::function<void(Command_t&)>> updates_;
};

/// A command as a table declares it: what is left empty does not apply.
///
///     const afx::CommandDeclaration_t table[]{
///         {.id = commands::ZoomIn, .text = strings::ZoomIn, .run = [this] { ZoomIn(); },
///          .enabled = [this] { return CanZoomIn(); }, .icon = Icon("ZoomIn"), .prompt = strings::ZoomInPrompt},
///     };
///     commands_.AddAll(table);
struct CommandDeclaration_t {
    CommandId_t id;
    win::String_t text;
    std::function<void()> run;
    std::function<bool()> enabled = {};
    std::function<bool()> checked = {};
    /// As `checked`, but drawn as one of several choices.
    std::function<bool()> chosen = {};
    /// The chosen commands of a set that name the same group exclude each other; without one, the conditions alone
    /// do the excluding.
    const char* group = nullptr;
    /// Whether it shows in its menus and bars now; a hidden command does not answer its shortcut either.
    std::function<bool()> visible = {};
    /// For any other state, such as a text that changes.
    std::function<void(Command_t&)> update = {};
    QIcon icon = {};
    QKeySequence keys = {};
    /// As for Command_t::WithPrompt; none when its number is 0.
    win::String_t prompt = {};
};

/// The commands of one window or pane. They are brought up to date when a menu of them opens, before one runs, and
/// whenever the program goes idle while the owner is on screen and not behind a modal dialog.
class CommandSet_t : private IdleListener_t {
public:
    /// Shortcuts work while `owner` is in the active window.
    explicit CommandSet_t(QWidget& owner);

    Command_t& Add(CommandId_t id, const Text_t& text, std::function<void()> handler);
    Command_t& Add(const CommandDeclaration_t& declaration);
    void AddAll(std::span<const CommandDeclaration_t> table);

    /// The command must have been added.
    Command_t& Get(CommandId_t id) const;
    /// The command of that name, for a name that comes from outside the program; null if there is none.
    Command_t* Find(std::string_view name) const;

    void Update();

private:
    bool OnIdle() override;

    QWidget& owner_;
    QObject commands_; ///< Their parent, so that they go when the set does.
    IdleSubscription_t idle_{*this};
};

/// The tool tip within a command's prompt: what follows the first line feed, or else all of it.
QString GetToolTipText(const QString& prompt);

/// What a tool button shows and says of a command's text: what follows the last line feed, less a shortcut after
/// a tab, the mnemonic marks and trailing dots.
QString GetIconText(const QString& text);

} // namespace afx
