#include "afx/dialog/FileDialog.h"

#include "afx/core/Application.h"
#include "glo/Assert.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace afx {
namespace {

/// Where the last file of this run was chosen; a dialog without a folder of its own opens there, or else in the
/// user's home folder, rather than wherever the program was started from.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

/// Qt's icons and type names of files come from the desktop's MIME database. Where the environment names none (an
/// $XDG_DATA_DIRS without it), the dialog's list stopped after the first hundred entries of a folder, and only those
/// could be chosen. There files get the plain icons of files and folders, and a type named by their extension.
class PlainFileIcons_t : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() || info.suffix().isEmpty() ? QFileIconProvider::type(info) : info.suffix().toUpper();
    }
};

void KeepListingWithoutMimeTypes(QFileDialog& dialog)
{
    static const bool hasMimeTypes = QMimeDatabase{}.mimeTypeForName("text/plain").isValid();
    static PlainFileIcons_t plain;
    if (!hasMimeTypes)
        dialog.setIconProvider(&plain);
}

/// Qt's file dialog opens small, with its details' columns sized for short names, sizes and dates, so that a long
/// name, a size in bytes or a date with seconds is cut short. It opens wider, within its screen, and as the list fills
/// each column widens to what its rows show, the name's as far as the others leave room. A column that a user made
/// wider stays so.
void FitToItsFiles(QFileDialog& dialog)
{
    const QFontMetrics metrics = dialog.fontMetrics();
    QSize size = dialog.sizeHint().expandedTo({metrics.averageCharWidth() * 140, metrics.height() * 30});
    if (const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);

    auto* details = dialog.findChild<QTreeView*>("treeView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!details || !model)
        return;
    // Once the view has laid out what came, and after the dialog has its width.
    auto* widen = new QTimer{&dialog};
    widen->setSingleShot(true);
    widen->setInterval(0);
    Connect(*widen, &QTimer::timeout, dialog, [details] {
        QHeaderView& header = *details->header();
        auto& view = static_cast<QAbstractItemView&>(*details);
        // The last column may stretch over what the others leave; the name's room counts only what it needs.
        const int last = header.count() - 1;
        int others = 0;
        for (int column = 1; column <= last; ++column) {
            if (header.isSectionHidden(column))
                continue;
            const int needed = view.sizeHintForColumn(column);
            header.resizeSection(column, std::max(header.sectionSize(column), needed));
            others += column == last && header.stretchLastSection() ? needed : header.sectionSize(column);
        }
        const int room = details->viewport()->width() - others;
        header.resizeSection(0, std::max(header.sectionSize(0), std::min(view.sizeHintForColumn(0), room)));
    });
    const auto later = [widen] { widen->start(); };
    Connect(*model, &QFileSystemModel::rowsInserted, dialog, later);
    Connect(*model, &QFileSystemModel::dataChanged, dialog, later);
    Connect(*model, &QFileSystemModel::directoryLoaded, dialog, later);
    Connect(*details->header(), &QHeaderView::geometriesChanged, dialog, later);
}

/// Qt's dialog answers each change of the selection, and of the current file, by finding every chosen file in the
/// folder again, a search through the folder's names for each: Ctrl+A over 50,000 files took 10 s, and much longer
/// while the list still filled, as each new part of it changed the selection again. For files that the list itself
/// shows, that search can only find them, so the dialog's own answer is replaced by one that takes the selection as it
/// is: the names of the chosen files go into the name field, and Open is enabled while anything is chosen. Without a
/// selection, what was typed decides, as before. Where Qt names its answers otherwise, they stay.
void ChooseManyAtOnce(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QListView*>("listView");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    auto* files = dialog.findChild<QFileSystemModel*>();
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!name || !open || !files || !selection || list->model() != files)
        return;
    if (!QObject::disconnect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), &dialog,
                             SLOT(_q_selectionChanged())))
        return;
    if (!QObject::disconnect(selection, SIGNAL(currentChanged(QModelIndex, QModelIndex)), &dialog,
                             SLOT(_q_currentChanged(QModelIndex)))) {
        QObject::connect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), &dialog,
                         SLOT(_q_selectionChanged()));
        return;
    }
    const auto updateOpen = [&dialog, selection, open] {
        if (selection->hasSelection())
            open->setEnabled(true);
        else
            QMetaObject::invokeMethod(&dialog, "_q_updateOkButton");
    };
    Connect(*selection, &QItemSelectionModel::selectionChanged, dialog, [selection, files, name, updateOpen] {
        QStringList names;
        for (const QModelIndex& row : selection->selectedRows())
            if (!files->isDir(row))
                names.append(row.data().toString());
        if (names.size() > 1)
            for (QString& each : names)
                each = '"' + each + '"';
        // Quietly, since the field's own answer to a change is to look each name up and select it again.
        if (!names.isEmpty() && !name->hasFocus() && name->isVisible()) {
            const QSignalBlocker quiet{name};
            name->setText(names.join(' '));
        }
        updateOpen();
    });
    Connect(*selection, &QItemSelectionModel::currentChanged, dialog,
            [&dialog, updateOpen](const QModelIndex& current) {
                updateOpen();
                emit dialog.currentChanged(current.data(QFileSystemModel::FilePathRole).toString());
            });
}

} // namespace

FileDialog_t::FileDialog_t(Mode_t mode, std::wstring defaultExtension, std::wstring initialName,
                           const std::wstring& filter, QWidget* owner)
    : mode_(mode), defaultExtension_(std::move(defaultExtension)), initialName_(std::move(initialName)), owner_(owner)
{
    static const QRegularExpression patternsInDescription{R"(\s*\([^()]*\)\s*$)"};
    const QStringList fields = Text_t{filter}.split('|', Qt::SkipEmptyParts);
    for (qsizetype index = 0; index + 1 < fields.size(); index += 2) {
        const QString description = QString{fields[index]}.remove(patternsInDescription);
        const QStringList patterns = QString{fields[index + 1]}.replace("*.*", "*").remove(' ').split(';');
        types_.push_back({description + " (" + patterns.join(' ') + ')', QFileInfo{patterns.front()}.suffix()});
    }
}

void FileDialog_t::SetFilterIndex(int index)
{
    glo::Assert(index >= 0 && index < std::ssize(types_));
    filterIndex_ = index;
}

DialogResult_t FileDialog_t::DoModal()
{
    const QString folder = !initialFolder_.empty()   ? Text_t{initialFolder_}
                           : !LastFolder().isEmpty() ? LastFolder()
                                                     : QDir::homePath();
    QFileDialog dialog{owner_ ? owner_ : GetFrontWindow(), title_, folder};
    KeepListingWithoutMimeTypes(dialog);
    FitToItsFiles(dialog);
    Prepare(dialog);
    Connect(dialog, &QFileDialog::filterSelected, dialog, [&](const QString& filter) { OnTypeChange(dialog, filter); });

    paths_.clear();
    if (ExecGuarded(dialog) == QDialog::Accepted) {
        for (const QString& path : dialog.selectedFiles())
            paths_.push_back(path.toStdWString());
        if (!paths_.empty())
            LastFolder() = QFileInfo{dialog.selectedFiles().front()}.absolutePath();
    }
    return paths_.empty() ? DialogResult_t::Cancel : DialogResult_t::Ok;
}

const std::wstring& FileDialog_t::GetPathName() const
{
    glo::Assert(!paths_.empty());
    return paths_.front();
}

void FileDialog_t::Prepare(QFileDialog& dialog) const
{
    if (mode_ == Mode_t::Save)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    else
        dialog.setFileMode(mode_ == Mode_t::Open ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    if (mode_ == Mode_t::OpenMany)
        ChooseManyAtOnce(dialog);

    QStringList nameFilters;
    for (const FileType_t& type : types_)
        nameFilters << type.nameFilter;
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        dialog.selectNameFilter(nameFilters[filterIndex_]);
    }
    dialog.setDefaultSuffix(Text_t{defaultExtension_});
    dialog.selectFile(Text_t{initialName_});
}

void FileDialog_t::OnTypeChange(QFileDialog& dialog, const QString& nameFilter)
{
    const auto type = std::ranges::find(types_, nameFilter, &FileType_t::nameFilter);
    if (type == types_.end())
        return;
    filterIndex_ = static_cast<int>(type - types_.begin());
    if (type->extension.isEmpty())
        return;
    if (!defaultExtension_.empty())
        dialog.setDefaultSuffix(type->extension);

    // A dialog of the desktop's own has no such field for us, and changes the extension by itself.
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (name && !name->text().isEmpty()) {
        const qsizetype suffixLength = QFileInfo{name->text()}.suffix().size();
        name->setText(name->text().chopped(suffixLength > 0 ? suffixLength + 1 : 0) + '.' + type->extension);
    }
}

// The folder dialog shows the path of the folder in its own field as the user moves, so it needs no status line of the
// chosen path; and a path here has no length that the dialog cannot take, so the initial folder is not held to one.
std::wstring BrowseForFolder(QWidget* owner, const std::wstring& initialFolder, const Text_t& title)
{
    QFileDialog dialog{owner ? owner : GetFrontWindow(), title, Text_t{initialFolder}};
    KeepListingWithoutMimeTypes(dialog);
    FitToItsFiles(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ExecGuarded(dialog) != QDialog::Accepted)
        return {};
    return QDir::cleanPath(dialog.selectedFiles().value(0)).toStdWString();
}

} // namespace afx
