#pragma once

#include "afx/core/Idle.h"
#include "afx/core/Text.h"

#include <QAction>

#include <functional>
#include <vector>

namespace afx {

/// Something the user can do from a menu, a tool bar or the keyboard. It asks for its own state, so that no code has
/// to remember to enable or check it:
///
///     commands_.Add("delete", strings::Delete, [this] { OnDelete(); })
///         .EnabledWhen([this] { return HasSelection(); })
///         .WithShortcut(QKeySequence::Delete);
class Command_t : public QAction {
    Q_OBJECT

public:
    Command_t(const char* name, const Text_t& text, std::function<void()> handler, QObject* parent);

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

/// The commands of one window or pane. They are brought up to date when a menu of them opens, before one runs, and
/// whenever the program goes idle while the owner is on screen and not behind a modal dialog.
class CommandSet_t : private IdleListener_t {
public:
    /// Shortcuts work while `owner` is in the active window.
    explicit CommandSet_t(QWidget& owner);

    Command_t& Add(const char* name, const Text_t& text, std::function<void()> handler);

    /// The command must have been added.
    Command_t& Get(const char* name) const;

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
