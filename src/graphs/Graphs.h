#pragma once

// The graphs' part of the main window: the graph panes under the history and course lists, and the Compare command.
namespace ko {

/// Registers the panes and the command with the shell. Call once, before the main window is made.
void RegisterGraphs();

/// Whether the selected item of the tree on show is an activity or a course that can be compared.
bool CanCompareSelection();
/// Asks for a second item and shows the two in one graph.
void CompareSelection();

} // namespace ko
