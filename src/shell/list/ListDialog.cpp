#include "shell/list/ListDialog.h"

#include "afx/core/Guard.h"
#include "afx/core/Text.h"
#include "fdb_records/Totals.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "mat/Units.h"
#include "shell/Strings.h"
#include "shell/trees/ImageFactory.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ko {
namespace {

enum class Unit_t { None, Distance, Speed, Pace, Elevation };

using Totals_t = fdb::Totals_t;
using Format_t = std::function<std::wstring(const Totals_t&)>;

struct Column_t {
    win::String_t title;
    Unit_t unit;
    Format_t format;
};

constexpr double SecondsPerMinute = 60;
constexpr double SecondsPerHour = 3600;

const mat::UnitConverterIntf_t& Converter(Unit_t unit)
{
    const auto& units = mat::Units_t::Get();
    switch (unit) {
    case Unit_t::Speed:
        return *units.GetSpeedConverter();
    case Unit_t::Pace:
        return *units.GetPaceConverter();
    case Unit_t::Elevation:
        return *units.GetElevationConverter();
    default:
        return *units.GetDistanceConverter();
    }
}

std::wstring Number(long long value)
{
    return std::to_wstring(value);
}

/// "1:02:03", or "2:03" under an hour.
std::wstring Duration(double seconds)
{
    const auto total = static_cast<long long>(std::llround(seconds));
    const long long hours = total / static_cast<long long>(SecondsPerHour);
    const long long minutes = total / static_cast<long long>(SecondsPerMinute) % 60;
    const long long rest = total % 60;
    wchar_t text[32];
    if (hours > 0)
        std::swprintf(text, std::size(text), L"%lld:%02lld:%02lld", hours, minutes, rest);
    else
        std::swprintf(text, std::size(text), L"%lld:%02lld", minutes, rest);
    return text;
}

template <class T>
std::wstring Optional(const glo::Optional_t<T>& value, const std::function<std::wstring(T)>& format)
{
    return value ? format(*value) : std::wstring{};
}

const std::vector<Column_t>& GetColumns()
{
    static const std::vector<Column_t> columns{
        {strings::ColumnName, Unit_t::None, {}},
        {strings::ColumnDistance, Unit_t::Distance,
         [](const Totals_t& t) { return Converter(Unit_t::Distance).FormatMajor(t.totalDistance, true, 2); }},
        {strings::ColumnTime, Unit_t::None, [](const Totals_t& t) { return Duration(t.totalTime); }},
        {strings::ColumnCalories, Unit_t::None, [](const Totals_t& t) { return Number(t.totalCalories); }},
        {strings::ColumnAverageSpeed, Unit_t::Speed,
         [](const Totals_t& t) {
             return Optional<double>(t.averageSpeed,
                                     [](double v) { return Converter(Unit_t::Speed).FormatMajor(v, true, 1); });
         }},
        {strings::ColumnAveragePace, Unit_t::Pace,
         [](const Totals_t& t) {
             return Optional<double>(t.averageSpeed, [](double v) {
                 return v > 0 ? Duration(Converter(Unit_t::Pace).BaseToMajor(1 / v)) : std::wstring{};
             });
         }},
        {strings::ColumnMaximumSpeed, Unit_t::Speed,
         [](const Totals_t& t) {
             return Optional<double>(t.maxSpeed,
                                     [](double v) { return Converter(Unit_t::Speed).FormatMajor(v, true, 1); });
         }},
        {strings::ColumnFatCalories, Unit_t::None,
         [](const Totals_t& t) { return Optional<std::int32_t>(t.totalFatCalories, Number); }},
        {strings::ColumnAverageHeartRate, Unit_t::None,
         [](const Totals_t& t) { return Optional<std::uint8_t>(t.averageHeartRate, Number); }},
        {strings::ColumnMaximumHeartRate, Unit_t::None,
         [](const Totals_t& t) { return Optional<std::uint8_t>(t.maxHeartRate, Number); }},
        {strings::ColumnCadence, Unit_t::None,
         [](const Totals_t& t) {
             return t.averageCadence.HasValue() ? Number(t.averageCadence.GetValue()) : std::wstring{};
         }},
        {strings::ColumnAveragePower, Unit_t::None,
         [](const Totals_t& t) { return Optional<std::uint16_t>(t.averagePower, Number); }},
        {strings::ColumnMaximumPower, Unit_t::None,
         [](const Totals_t& t) { return Optional<std::uint16_t>(t.maxPower, Number); }},
        {strings::ColumnAscent, Unit_t::Elevation,
         [](const Totals_t& t) {
             return Optional<double>(t.totalAscent,
                                     [](double v) { return Converter(Unit_t::Elevation).FormatMajor(v); });
         }},
        {strings::ColumnDescent, Unit_t::Elevation,
         [](const Totals_t& t) {
             return Optional<double>(t.totalDescent,
                                     [](double v) { return Converter(Unit_t::Elevation).FormatMajor(v); });
         }},
    };
    return columns;
}

std::wstring ColumnTitle(const Column_t& column)
{
    const win::ResourceString_t title{column.title};
    if (column.unit == Unit_t::None)
        return title.GetText();
    return title.Format(Converter(column.unit).GetMajorUnitLabel());
}

constexpr int NameWidth = 260;
constexpr int NumberWidth = 80;
/// The least that a name takes of a list that its columns fit.
constexpr int FittedNameWidth = 200;
/// The columns that give way first where the list is too narrow for all: on a ride the pace before the speed.
constexpr std::array<int, 14> ColumnsByRank{12, 11, 7, 14, 10, 6, 9, 13, 3, 5, 8, 4, 2, 1};
/// On foot the speed gives way before the pace.
constexpr std::array<int, 14> ColumnsByRankOnFoot{12, 11, 7, 14, 10, 6, 9, 13, 3, 4, 8, 5, 2, 1};

/// Room beside a column's title for the header's margins and its sort mark.
constexpr int TitlePadding = 28;
/// Set while the stored widths are those that the list fitted, not the user's.
constexpr std::wstring_view FittedValueName = L"FittedColumns";
constexpr int ZoneRowCount = 4;

/// A row of the totals that puts its cells into words only when the list first asks for them, which is when it shows
/// them: a folder of years of weeks then fills the list, and gives way to an activity, in the time that the few rows
/// on show take. The totals are the list page's, which it keeps while the row is in the list.
class TotalsItem_t final : public QTreeWidgetItem {
public:
    TotalsItem_t(const fds::TotalsInfo_t& row, QIcon icon, bool bold) : row_(row), icon_(std::move(icon)), bold_(bold)
    {
    }

    QVariant data(int column, int role) const override
    {
        const auto& columns = GetColumns();
        if (column < 0 || column >= static_cast<int>(columns.size()))
            return QTreeWidgetItem::data(column, role);
        const bool hasFigure = column > 0 && row_.totals;
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0 || hasFigure)
                return Text(column);
            break;
        case Qt::DecorationRole:
            if (column == 0)
                return icon_;
            break;
        case Qt::TextAlignmentRole:
            if (hasFigure)
                return QVariant::fromValue(Qt::Alignment{Qt::AlignRight | Qt::AlignVCenter});
            break;
        case Qt::FontRole:
            if (bold_) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            break;
        default:
            break;
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    const QString& Text(int column) const
    {
        const auto& columns = GetColumns();
        if (texts_.empty())
            texts_.resize(columns.size());
        auto& text = texts_[static_cast<std::size_t>(column)];
        if (!text) {
            text =
                afx::Text_t{column == 0 ? row_.name : columns[static_cast<std::size_t>(column)].format(*row_.totals)};
        }
        return *text;
    }

    const fds::TotalsInfo_t& row_;
    QIcon icon_;
    bool bold_;
    mutable std::vector<std::optional<QString>> texts_;
};

} // namespace

ListDialog_t::ListDialog_t(const std::wstring& settingsName) : PropertyPage_t("listPage", strings::ListPage)
{
    const auto& columns = GetColumns();
    header_ =
        std::make_unique<afx::Header_t>(win::ApplicationSettingsKey(), settingsName, static_cast<int>(columns.size()));
    // Until the user sizes them, the columns are wide enough for their titles.
    const QFontMetrics metrics{list_.header()->font()};
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
        const bool isName = index == 0;
        const std::wstring title = ColumnTitle(columns[index]);
        const int width =
            std::max(isName ? NameWidth : NumberWidth, metrics.horizontalAdvance(afx::Text_t{title}) + TitlePadding);
        header_->AddColumn(index, index, title, isName ? afx::Header_t::Format_t::Left : afx::Header_t::Format_t::Right,
                           width, isName ? NameWidth / 2 : 0);
    }
    list_.SetHeader(*header_, afx::ListCtrlBase_t::ColumnMenu_t::Offered);
    // Widths that were fitted to another list, at another size or scale, are fitted again to this one.
    settingsKey_ = win::RegKey_t{win::ApplicationSettingsKey(), settingsName, win::RegKey_t::Access_t::Create};
    fitColumns_ = !header_->HasStoredColumns() ||
                  win::OptionalRegValue_t<std::uint8_t>{settingsKey_, FittedValueName, 0}.Get() == 1;
    list_.header()->setTextElideMode(Qt::ElideRight);
    afx::Connect(*list_.header(), &QHeaderView::sectionResized, *this, [this] {
        if (!fitting_)
            fitColumns_ = false;
    });
    list_.setRootIsDecorated(false);
    // A scroll bar that came and went with the number of rows would move the columns, and lay the whole list out
    // again, each time a folder of many weeks gave way to an activity of a few laps.
    list_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_.setAlternatingRowColors(true);
    list_.setSelectionMode(QAbstractItemView::NoSelection);
    list_.setFocusPolicy(Qt::NoFocus);

    zones_.setRootIsDecorated(false);
    zones_.header()->setStretchLastSection(false);
    zones_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zones_.setSelectionMode(QAbstractItemView::NoSelection);
    zones_.setFocusPolicy(Qt::NoFocus);
    zones_.setAccessibleName(afx::Text_t{strings::ZoneStatistics});
    zones_.hide();

    empty_.setObjectName("emptyText");
    empty_.setWordWrap(true);
    empty_.setAlignment(Qt::AlignCenter);
    ColourHint();
    empty_.setMargin(24);
    stack_.addWidget(&list_);
    stack_.addWidget(&empty_);

    SetForm(afx::Column({afx::Grow(stack_, 3), zones_}), afx::Margins_t::None);
}

ListDialog_t::~ListDialog_t()
{
    StoreColumns();
}

void ListDialog_t::StoreColumns()
{
    header_->Store(list_);
    // A convenience: settings that cannot be written leave the columns to be fitted as they were when stored.
    try {
        win::RegValue_t<std::uint8_t>{settingsKey_, FittedValueName, 0}.Set(fitColumns_ ? 1 : 0);
    } catch (const glo::Exception_t&) {
        glo::LogCurrentException();
    }
}

void ListDialog_t::SetColumnTitles()
{
    const auto& columns = GetColumns();
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
        list_.headerItem()->setText(index, afx::Text_t{ColumnTitle(columns[index])});
        list_.headerItem()->setToolTip(index, afx::Text_t{ColumnTitle(columns[index])});
    }
}

void ListDialog_t::changeEvent(QEvent* event)
{
    PropertyPage_t::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ColourHint();
}

void ListDialog_t::ColourHint()
{
    // Mostly the text's colour, toned towards the window's, from the page's own colours: a scheme that gives no colour
    // for placeholders would leave one made for light windows, which a dark window all but hides. The tab's pane
    // behind the hint is a little lighter than the window, so the hint keeps most of the text's contrast.
    constexpr double HintShare = 0.8;
    const QColor text = palette().color(QPalette::WindowText);
    const QColor window = palette().color(QPalette::Window);
    const auto mix = [](int a, int b) { return static_cast<int>(std::lround(HintShare * a + (1 - HintShare) * b)); };
    QPalette colours = empty_.palette();
    colours.setColor(QPalette::WindowText, QColor{mix(text.red(), window.red()), mix(text.green(), window.green()),
                                                  mix(text.blue(), window.blue())});
    empty_.setPalette(colours);
}

void ListDialog_t::resizeEvent(QResizeEvent* event)
{
    PropertyPage_t::resizeEvent(event);
    if (fitColumns_)
        FitColumns();
}

void ListDialog_t::FitColumns()
{
    const int room = list_.viewport()->width();
    if (room <= 0)
        return;
    const QScopedValueRollback busy{fitting_, true};
    QHeaderView& header = *list_.header();
    const QFontMetrics metrics{header.font()};
    const int count = static_cast<int>(GetColumns().size());
    // Each column as wide as its title, so that no title is cut.
    std::vector<int> widths(static_cast<std::size_t>(count));
    for (int index = 1; index < count; ++index) {
        widths[static_cast<std::size_t>(index)] =
            std::max(NumberWidth, metrics.horizontalAdvance(list_.headerItem()->text(index)) + TitlePadding);
    }
    const int name = std::max(std::min(NameWidth, room / 3), std::min(FittedNameWidth, room / 2));
    std::vector<bool> shown(static_cast<std::size_t>(count), true);
    int total = name;
    for (int index = 1; index < count; ++index)
        total += widths[static_cast<std::size_t>(index)];
    // Those that matter least give way until the rest fit; then those that matter most come back where they fit in
    // what is left, rather than leave it to the name.
    const auto& ranks = sport_ == ftx::Sport_t::Running ? ColumnsByRankOnFoot : ColumnsByRank;
    for (const int index : ranks) {
        if (total <= room)
            break;
        shown[static_cast<std::size_t>(index)] = false;
        total -= widths[static_cast<std::size_t>(index)];
    }
    for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
        const auto index = static_cast<std::size_t>(*rank);
        if (!shown[index] && total + widths[index] <= room) {
            shown[index] = true;
            total += widths[index];
        }
    }
    for (int index = 1; index < count; ++index) {
        header.setSectionHidden(index, !shown[static_cast<std::size_t>(index)]);
        if (shown[static_cast<std::size_t>(index)])
            header.resizeSection(index, widths[static_cast<std::size_t>(index)]);
    }
    // The name takes what is left.
    header.resizeSection(0, std::max(name, name + room - total));
}

void ListDialog_t::SetRows(const std::vector<fds::TotalsInfo_t>& rows, const std::wstring& emptyText,
                           glo::Optional_t<ftx::Sport_t> sport)
{
    // The rows on show read the totals that they stand for.
    list_.clear();
    rows_ = rows;
    const bool sportChanged = sport != sport_;
    sport_ = sport;
    empty_.setText(afx::Text_t{emptyText});
    stack_.setCurrentWidget(rows_.empty() && !emptyText.empty() ? static_cast<QWidget*>(&empty_) : &list_);
    Reformat();
    if (sportChanged && fitColumns_)
        FitColumns();
}

void ListDialog_t::Reformat()
{
    SetColumnTitles();
    list_.setUpdatesEnabled(false);
    list_.clear();
    const auto& images = ImageFactory_t::Instance();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows_.size()));
    for (const fds::TotalsInfo_t& row : rows_) {
        int image = ImageFactory_t::Folder;
        if (row.sportCategory)
            image = images.GetSportImage(*row.sportCategory);
        else if (row.pointType)
            image = images.GetCoursePointImage(*row.pointType);
        else if (row.nodeType == fds::NodeType_t::Week)
            image = ImageFactory_t::Week;
        else if (row.nodeType == fds::NodeType_t::Lap)
            image = ImageFactory_t::Lap;
        else if (row.nodeType == fds::NodeType_t::Course)
            image = ImageFactory_t::Course;
        else if (row.nodeType == fds::NodeType_t::MultisportSession)
            image = ImageFactory_t::MultisportSession;
        else if (row.nodeType == fds::NodeType_t::MultisportTransition)
            image = ImageFactory_t::MultisportTransition;
        // The selected item's own row stands out from those of its parts.
        items.push_back(new TotalsItem_t{row, images.GetIcon(image), items.empty()});
    }
    list_.addTopLevelItems(items);
    list_.setUpdatesEnabled(true);
}

void ListDialog_t::SetZoneStatistics(const ZoneTable_t& heartRateByTime, const ZoneTable_t& heartRateByDistance,
                                     const ZoneTable_t& speedByTime, const ZoneTable_t& speedByDistance,
                                     const ZoneTable_t& ranges)
{
    const std::pair<win::String_t, const ZoneTable_t*> tables[ZoneRowCount]{
        {strings::HeartRateTime, &heartRateByTime},
        {strings::HeartRateDistance, &heartRateByDistance},
        {strings::SpeedTime, &speedByTime},
        {strings::SpeedDistance, &speedByDistance}};
    // A table without a time or a distance in any zone, as that of the heart rate of an activity without it, is
    // left out.
    const auto isBlank = [](const ZoneTable_t& table) {
        return std::ranges::all_of(table, [](const std::wstring& text) { return text.empty(); });
    };
    std::size_t zoneCount = 0;
    for (const auto& [title, table] : tables)
        if (!isBlank(*table))
            zoneCount = std::max(zoneCount, table->size());
    zones_.clear();
    if (zoneCount == 0) {
        zones_.hide();
        return;
    }
    QStringList titles{QString{}};
    for (std::size_t zone = 1; zone <= zoneCount; ++zone)
        titles << afx::Text_t{win::ResourceString_t{strings::ZoneColumn}.Format(std::to_wstring(zone))};
    zones_.setColumnCount(static_cast<int>(titles.size()));
    zones_.setHeaderLabels(titles);
    for (std::size_t zone = 0; zone < std::min(zoneCount, ranges.size()); ++zone)
        zones_.headerItem()->setToolTip(static_cast<int>(zone) + 1, afx::Text_t{ranges[zone]});
    for (const auto& [title, table] : tables) {
        if (isBlank(*table))
            continue;
        auto* item = new QTreeWidgetItem{&zones_};
        item->setText(0, afx::Text_t{title});
        for (std::size_t zone = 0; zone < table->size(); ++zone) {
            item->setText(static_cast<int>(zone) + 1, afx::Text_t{(*table)[zone]});
            item->setTextAlignment(static_cast<int>(zone) + 1, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    zones_.AutoSizeColumns();
    // As tall as its rows, whatever room the totals leave.
    const int rows = zones_.topLevelItemCount();
    zones_.setFixedHeight(zones_.header()->sizeHint().height() + rows * zones_.sizeHintForRow(0) +
                          zones_.horizontalScrollBar()->sizeHint().height() + 2 * zones_.frameWidth());
    zones_.show();
}

} // namespace ko
