#include "afx/list/Header.h"

#include "afx/core/Text.h"
#include "glo/Nonfatal.h"
#include "glo/NumberText.h"
#include "glo/win/RegValue.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <vector>

namespace afx {
namespace {

constexpr std::int32_t StandardWidth = 100;
constexpr std::wstring_view FormatName = L"Format";
constexpr std::wstring_view PositionName = L"Position";
constexpr std::wstring_view WidthName = L"Width";
constexpr std::wstring_view AutosizeName = L"Autosize";

Qt::Alignment ToAlignment(Header_t::Format_t format)
{
    switch (format) {
    case Header_t::Format_t::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Header_t::Format_t::Center:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

bool ReadAutosize(const win::RegKey_t& key)
{
    win::RegValue_t<std::uint8_t> flag{key, AutosizeName, 0};
    if (flag.Get() > 1)
        flag.Reset();
    return flag.Get() != 0;
}

/// Every value ends up stored, but only those that differ are written: each write rewrites the settings file, and
/// most lists close with their columns as they opened.
template <class T>
void WriteIfChanged(const win::RegKey_t& key, std::wstring_view name, T value)
{
    win::RegValue_t<T> stored{key, name, value};
    if (stored.Get() != value)
        stored.Set(value);
}

} // namespace

Header_t::Header_t(const win::RegKey_t& parentKey, const std::wstring& name, int columnCount)
    : key_(parentKey, name, win::RegKey_t::Access_t::Create)
{
    // Only the keys named by a column index are columns. Another key beside them, counted too, would make every start
    // find a number of columns other than the list's and forget the widths that the user set.
    std::vector<std::wstring> columns = key_.GetSubKeyNames();
    std::erase_if(columns, [](const std::wstring& name) {
        return name.empty() || !std::ranges::all_of(name, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    });
    const int stored = static_cast<int>(columns.size());
    hasStoredColumns_ = stored > 0 && stored == columnCount;
    if (stored == columnCount)
        return;
    // All in one change: each change rewrites the settings, which so many keys make large. The keys found are
    // dropped whatever their numbers, so that a gap among them leaves no stale column to a later list.
    key_.DeleteSubKeys(columns);
}

Header_t::~Header_t()
{
    try {
        Write();
    } catch (const glo::Exception_t& error) {
        glo::LogNonfatalException(error);
    }
}

void Header_t::AddColumn(int index, glo::Optional_t<std::int32_t> position, std::wstring title,
                         glo::Optional_t<Format_t> format, glo::Optional_t<std::int32_t> width, int minimumWidth)
{
    glo::Assert(index == GetColumnCount());
    const win::RegKey_t key = GetColumnKey(index);
    defaultPositions_.push_back(position.GetOr(index));
    columns_.push_back({std::move(title), win::OptionalRegValue_t{key, PositionName, defaultPositions_.back()}.Get(),
                        win::OptionalRegValue_t{key, FormatName, format.GetOr(Format_t::Left)}.Get(),
                        win::OptionalRegValue_t{key, WidthName, width.GetOr(StandardWidth)}.Get(), minimumWidth,
                        ReadAutosize(key)});
}

Header_t::Column_t& Header_t::GetColumn(int index)
{
    glo::Assert(index >= 0 && index < GetColumnCount());
    return columns_[index];
}

void Header_t::Apply(QTreeWidget& list)
{
    RepairPositions();
    QHeaderView& header = *list.header();
    header.setStretchLastSection(false);
    header.setFirstSectionMovable(true);
    list.setColumnCount(GetColumnCount());
    for (int index = 0; index < GetColumnCount(); ++index) {
        const Column_t& column = columns_[index];
        // A column with a minimum is neither hidden nor narrower than that, whatever the settings hold (a hand
        // edit, or a minimum raised since they were stored), as the user could not make it so either. A width below
        // 0, which only a damaged or hand-edited file holds, hides the column as 0 does, rather than being read as a
        // very wide one; the header menu shows it again.
        const int width = std::max({column.width, column.minimumWidth, 0});
        list.headerItem()->setText(index, Text_t{column.title});
        list.headerItem()->setTextAlignment(index, ToAlignment(column.format));
        header.setSectionHidden(index, width == 0);
        // Qt ignores a size past the header's largest, which would leave the column as it was. A wide column keeps
        // its width whole rather than only its low 16 bits, which would make it narrow.
        if (width > 0)
            header.resizeSection(index, std::min(width, header.maximumSectionSize()));
        header.swapSections(header.visualIndex(index), column.position);
    }
}

void Header_t::Store(const QTreeWidget& list)
{
    glo::Assert(list.columnCount() == GetColumnCount());
    for (int index = 0; index < GetColumnCount(); ++index) {
        columns_[index].position = list.header()->visualIndex(index);
        columns_[index].width = list.columnWidth(index);
    }
}

win::RegKey_t Header_t::GetColumnKey(int index) const
{
    return {key_, glo::ToWString(index), win::RegKey_t::Access_t::Create};
}

void Header_t::RepairPositions()
{
    std::vector<std::int32_t> everyPosition(columns_.size());
    std::iota(everyPosition.begin(), everyPosition.end(), 0);
    const auto isTaken = [this](std::int32_t position) {
        return std::ranges::count(columns_, position, &Column_t::position) > 0;
    };
    if (std::ranges::all_of(everyPosition, isTaken))
        return;
    glo::Assert(std::ranges::is_permutation(defaultPositions_, everyPosition));
    for (std::size_t index = 0; index < columns_.size(); ++index)
        columns_[index].position = defaultPositions_[index];
}

void Header_t::Write() const
{
    for (int index = 0; index < GetColumnCount(); ++index) {
        const win::RegKey_t key = GetColumnKey(index);
        WriteIfChanged(key, PositionName, columns_[index].position);
        WriteIfChanged(key, WidthName, columns_[index].width);
        WriteIfChanged(key, FormatName, columns_[index].format);
        WriteIfChanged(key, AutosizeName, columns_[index].autosize);
    }
}

} // namespace afx
