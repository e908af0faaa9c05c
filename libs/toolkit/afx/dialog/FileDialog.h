#pragma once

#include "afx/core/Text.h"
#include "afx/dialog/Dialog.h"

#include <string>
#include <vector>

class QFileDialog;

namespace afx {

/// Asks for a file to open, which must exist, or for one to save, warning before it overwrites.
class FileDialog_t {
public:
    enum class Mode_t { Open, OpenMany, Save };

    /// `filter` alternates descriptions and patterns: L"Courses (*.kwx)|*.kwx;*.crs|All files|*.*||".
    /// `defaultExtension`, without a dot, goes on a name typed without one, until the user picks another file type.
    FileDialog_t(Mode_t mode, std::wstring defaultExtension, std::wstring initialName, const std::wstring& filter,
                 QWidget* owner = nullptr);

    void SetTitle(const Text_t& title) { title_ = title; }
    /// Without one the dialog opens where the last file of the run was chosen, or in the home folder.
    void SetInitialFolder(std::wstring folder) { initialFolder_ = std::move(folder); }

    /// The file type that is chosen, counted from 0.
    int GetFilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index);

    DialogResult_t DoModal();

    // What was chosen, after DoModal has returned Ok.
    const std::wstring& GetPathName() const;
    const std::vector<std::wstring>& GetPathNames() const { return paths_; }

private:
    struct FileType_t {
        QString nameFilter;
        QString extension; ///< Empty when the type takes any file.
    };

    void Prepare(QFileDialog& dialog) const;
    void OnTypeChange(QFileDialog& dialog, const QString& nameFilter);

    Mode_t mode_;
    std::wstring defaultExtension_;
    std::wstring initialName_;
    std::wstring initialFolder_;
    QString title_;
    std::vector<FileType_t> types_;
    int filterIndex_ = 0;
    QWidget* owner_;
    std::vector<std::wstring> paths_;
};

/// Asks for an existing folder. Returns an empty text when the user cancels.
std::wstring BrowseForFolder(QWidget* owner, const std::wstring& initialFolder, const Text_t& title);

} // namespace afx
