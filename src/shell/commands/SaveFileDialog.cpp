#include "shell/commands/SaveFileDialog.h"

#include "afx/dialog/FileDialog.h"
#include "glo/NoCase.h"
#include "glo/win/FileSystem.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "shell/Strings.h"

namespace ko {

std::wstring FileExtensionFilters_t::GetExtension(std::uint16_t index) const
{
    const auto entry = find(index);
    if (entry == end())
        return {};
    const std::wstring& text = entry->second;
    const std::size_t start = text.find(L"|*");
    if (start == std::wstring::npos)
        return {};
    const std::size_t end = text.find(L'|', start + 2);
    if (end == std::wstring::npos)
        return {};
    return text.substr(start + 2, end - start - 2);
}

std::uint16_t FileExtensionFilters_t::FindType(const std::wstring& path, std::uint16_t chosen) const
{
    // Split as wide text: the standard library's paths refuse a wide name with letters outside ASCII.
    const std::wstring typed = win::SplitPath_t{path}.GetExtension();
    if (typed.empty() || glo::EqualsIgnoringCase(typed, GetExtension(chosen)))
        return chosen;
    for (const auto& [index, filter] : *this) {
        if (glo::EqualsIgnoringCase(typed, GetExtension(index)))
            return index;
    }
    return chosen;
}

std::wstring MakeFilterText(const FileExtensionFilters_t& filters)
{
    std::wstring text;
    for (const auto& [index, filter] : filters)
        text += filter;
    return text;
}

SaveChoice_t ShowSaveFileDialog(const std::wstring& defaultName, const FileExtensionFilters_t& filters,
                                win::RegValue_t<std::int16_t>* filterIndex)
{
    afx::FileDialog_t dialog{afx::FileDialog_t::Mode_t::Save, {}, defaultName, MakeFilterText(filters)};
    dialog.SetTitle(strings::SaveAs);
    // A remembered index that names none of these types, as a list with fewer types or a damaged setting can leave,
    // would select no type at all: the dialog then opens on its first one.
    const int typeCount = static_cast<int>(filters.size());
    if (filterIndex && filterIndex->IsPresent() && filterIndex->Get() >= 1 && filterIndex->Get() <= typeCount)
        dialog.SetFilterIndex(filterIndex->Get() - 1);

    while (dialog.DoModal() == afx::DialogResult_t::Ok) {
        std::wstring path = dialog.GetPathName();
        // The type chosen in the dialog, also where no index is remembered: the first type's extension would give a
        // file of one type the name of another.
        const std::uint16_t chosen = filters.FindType(path, static_cast<std::uint16_t>(dialog.GetFilterIndex() + 1));
        if (filterIndex)
            filterIndex->Set(static_cast<std::int16_t>(chosen));
        if (win::SplitPath_t{path}.GetExtension().empty()) {
            path += filters.GetExtension(chosen);
            // The dialog asked about the name as it was typed, not about this one.
            if (path != dialog.GetPathName() && (win::IsFile(path) || win::IsDirectory(path)) &&
                win::ShowMessageBox(win::ResourceString_t{strings::ConfirmOverwrite}.Format(path),
                                    win::Buttons_t::YesNoDefaultNo, win::Icon_t::Warning) != win::Answer_t::Yes)
                continue;
        }
        return {path, chosen};
    }
    return {};
}

} // namespace ko
