#pragma once

#include "accounts/TreeNode.h"
#include "ftx/Sport.h"

#include <string>
#include <vector>

// What the commands of the main window do, each on the selection of the tree on show. A file that cannot be read or
// written is told to the user, naming it, and nothing else happens. User-interface thread only.
namespace ko {

class AbstractTree_t;

/// The selected item of the tree on show; null when no account is open, that tree is closed or nothing is selected.
TreeNodePtr_t GetActiveSelection();

// Imports into the open account; the tree then shows the new folder.
void ImportHistory();
/// Imports those files as Import History does once they are chosen.
void ImportHistoryFiles(const std::vector<std::wstring>& paths);
void ImportWorkouts();
void ImportCourses();
/// A New Leaf assessment into the user's profile, which then goes to the next device that a send reaches; the
/// file's workouts, if it has any, into a new workouts folder.
void ImportNewLeaf();

/// Whether the selected item of the tree on show can be exported.
bool CanExport();
/// Saves the selected item, with all it holds, as a file of the user's choice.
void ExportSelection();

bool CanAddFolder();
/// A new folder in the selected folder, whose name the user then types.
void AddFolder();
bool CanRename();
void Rename();
bool CanDelete();
/// Asks first.
void DeleteSelection();
bool CanChangeSport();
void ChangeSport(ftx::Sport_t sport);
bool CanCreateCourse();
/// A course along the selected activity or leg, in "My Courses"; the courses layout then shows it.
void CreateCourseFromActivity();

bool CanUndo();
bool CanRedo();
void Undo();
void Redo();

/// Reads every tree again, keeping what is expanded and selected, and updates the views.
void RefreshAllTrees();

bool CanViewInEarth();
/// Writes the selection as KML and hands it to the earth viewer.
void ViewInEarth();

bool CanDeleteUser();
/// Asks first, then deletes the open account and opens another.
void DeleteUser();

} // namespace ko
