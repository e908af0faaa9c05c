#include "afx/dialog/TextWindow.h"

#include "afx/Strings.h"
#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"

#include <QFile>
#include <QPushButton>

namespace afx {
namespace {

constexpr int TextColumns = 72;
constexpr int TextLines = 18;

} // namespace

TextWindow_t::TextWindow_t(glo::Optional_t<std::wstring> path, QWidget* owner)
    : NoRegDialog_t(strings::Notice, owner), path_(std::move(path))
{
    text_.setReadOnly(true);
    text_.setMinimumSize(TextSize(text_, TextColumns, TextLines));

    SetForm(Column({text_, Buttons(QDialogButtonBox::Ok)}), Sizing_t::Resizable);
    SetText(GetButton(QDialogButtonBox::Ok), strings::Close);
}

void TextWindow_t::OnInitDialog()
{
    if (caption_)
        setWindowTitle(*caption_);
    if (path_)
        SetNotice(ReadTextFile());
}

std::wstring TextWindow_t::ReadTextFile() const
{
    const std::wstring path = win::ResolvePath(*path_);
    QFile file{Text_t{path}};
    // A folder of that name, or a file that this user may not read, is a link that cannot be opened as well: the
    // reader says so rather than stopping the program.
    if (!win::IsRegularFile(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return win::ResourceString_t{strings::CannotOpenLink}.Format(*path_);
    // Read as text, the file's lines end in "\n" whether it wrote "\r\n" or "\n": the text box here breaks its lines at
    // "\n", as the desktop's own text does, and needs no "\r" before it. The code page is the one of all the program's
    // narrow text and converts a byte at a time, so the whole file converts as its lines would.
    // Every line ends in one, the last too.
    std::wstring text = glo::ToWide(file.readAll().toStdString(), glo::DefaultCodePage);
    if (!text.empty() && !text.ends_with(L'\n'))
        text += L'\n';
    return text;
}

} // namespace afx
