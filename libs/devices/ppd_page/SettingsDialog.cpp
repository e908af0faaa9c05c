/*
 * Shows a device's storage locations with their sizes in a two-column list and reports which one
 * the user picked. The page starts empty and disabled; Fill builds the rows from the location
 * pointers given at construction, and GetSelectedIndex translates the selected row back into an
 * index into those locations. DeviceLocationList_t does the reading from the device, and turns
 * failures into message boxes worded by DescribeFailure.
 */
#include "ppd_page/SettingsDialog.h"

#include "afx/core/Text.h"
#include "afx/core/WaitCursor.h"
#include "glo/Assert.h"
#include "glo/NumberText.h"
#include "glo/win/Locale.h"
#include "glo/win/MessageBox.h"
#include "glo/win/VersionInfo.h"
#include "ppd/Exception.h"
#include "ppd/Strings.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ppd {

namespace {

constexpr int NameColumnWidth = 120;
// The page's least size, as the chooser's settings area should give it.
constexpr QSize PageSize{214, 100};
constexpr int SizeColumnWidth = 80;
constexpr int IndexRole = Qt::UserRole;
constexpr std::uint64_t KilobyteLimit = 1000;
constexpr std::uint64_t FineMegabyteLimit = 10000;

} // namespace

std::wstring FormatLocationSize(std::uint64_t bytes)
{
    // Rounds to the nearest kilobyte, so 1536 bytes count as 2. This rounded value also picks the
    // unit and the number of decimals below.
    const std::uint64_t kilobytes = (bytes + 512) / 1024;
    if (kilobytes < KilobyteLimit)
        return win::ResourceString_t{strings::Kilobytes}.Format(std::to_wstring(kilobytes));
    // Units change at 1000 kilobytes, not 1024: 1024000 bytes already appear as about 0.98
    // megabytes. From 10000 kilobytes on, about 9.8 megabytes, one decimal is used instead of two.
    const double megabytes = static_cast<double>(bytes) / 1048576.0;
    // With the decimal sign of the user's locale, as the user reads numbers.
    return win::ResourceString_t{strings::Megabytes}.Format(
        win::ToLocalNumber(glo::ToFixedWString(megabytes, kilobytes < FineMegabyteLimit ? 2 : 1)));
}

// Takes pointers without owning the locations, so these must stay alive for as long as Fill may be
// called. Child widgets belong to the page through their Qt parent.
SettingsDialog_t::SettingsDialog_t(QWidget* parent, std::vector<const LocationIntf_t*> locations, bool freeSpaceMode,
                                   std::wstring currentName)
    : QWidget(parent),
      list_(new QTreeWidget{this}),
      freeSpaceMode_(freeSpaceMode),
      locations_(std::move(locations)),
      currentName_(std::move(currentName))
{
    setObjectName("storageLocationPage");
    setMinimumSize(PageSize);
    list_->setObjectName("storageLocations");
    list_->setColumnCount(2);
    list_->setHeaderLabels({afx::Text_t{strings::AvailableLocations},
                            afx::Text_t{freeSpaceMode_ ? strings::FreeSpace : strings::UsedSpace}});
    list_->header()->setSectionsClickable(false);
    list_->header()->setDefaultAlignment(Qt::AlignCenter);
    list_->setColumnWidth(0, NameColumnWidth);
    list_->setColumnWidth(1, SizeColumnWidth);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stays disabled until Fill has rows to offer; IsEnabled reports this same state.
    list_->setEnabled(false);
    auto* label = new QLabel{afx::Text_t{strings::StorageLocation}, this};
    label->setObjectName("storageLocationLabel");
    auto* column = new QVBoxLayout{this};
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label);
    column->addWidget(list_);
}

// Can be called repeatedly, since it starts from an empty list. It preselects the row whose name
// equals currentName_, or else the first row.
void SettingsDialog_t::Fill()
{
    list_->clear();
    if (locations_.empty()) {
        list_->setEnabled(false);
        return;
    }
    QTreeWidgetItem* current = nullptr;
    for (std::size_t index = 0; index < locations_.size(); ++index) {
        const LocationIntf_t& location = *locations_[index];
        std::uint64_t shown = location.GetUsedSpace();
        if (freeSpaceMode_) {
            const glo::Optional_t<std::uint64_t> free = location.GetFreeSpace();
            // A location whose free space is not known gets no row in this mode, so row numbers
            // and location indexes can drift apart.
            if (!free.IsPresent())
                continue;
            shown += *free;
        }
        const std::wstring name = location.GetName();
        auto* row = new QTreeWidgetItem{
            list_, {QString::fromStdWString(name), QString::fromStdWString(FormatLocationSize(shown))}};
        row->setTextAlignment(1, Qt::AlignCenter);
        // Remembers the position in locations_. If the second of three locations was left out, the
        // second row holds index 2.
        row->setData(0, IndexRole, QVariant::fromValue<qulonglong>(index));
        // With equal names the last match wins.
        if (name == currentName_)
            current = row;
    }
    list_->setEnabled(true);
    if (!current)
        current = list_->topLevelItem(0);
    // topLevelItem returns null when every location was left out, so there may be nothing to
    // select.
    if (current) {
        list_->setCurrentItem(current);
        current->setSelected(true);
    }
}

void SettingsDialog_t::Clear()
{
    list_->clear();
    list_->setEnabled(false);
}

bool SettingsDialog_t::IsEnabled() const
{
    return list_->isEnabled();
}

// The result counts in locations_, not in rows, and is absent when the list has no rows.
glo::Optional_t<std::size_t> SettingsDialog_t::GetSelectedIndex() const
{
    if (list_->topLevelItemCount() == 0)
        return {};
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return glo::Optional_t<std::size_t>{std::size_t{0}};
    return glo::Optional_t<std::size_t>{static_cast<std::size_t>(selected.front()->data(0, IndexRole).toULongLong())};
}

// Picks the message by the failure's dynamic type; whatever is neither of the two special types is
// reported as a communication error. The incompatibility message names this program's product as
// well as the device.
std::wstring DescribeFailure(const Exception_t& failure)
{
    if (dynamic_cast<const InitializationError_t*>(&failure))
        return win::ResourceString_t{strings::CannotFind}.Format(failure.GetDisplayName());
    if (dynamic_cast<const UnknownApiVersion_t*>(&failure))
        return win::ResourceString_t{strings::NotCompatible}.Format(
            {failure.GetDisplayName(), win::VersionInfo_t::Get().GetProductName()});
    return win::ResourceString_t{strings::CommunicationError}.Format(failure.GetDisplayName());
}

// Reads from the device at once, so constructing the list can take time and can bring up a message
// box.
DeviceLocationList_t::DeviceLocationList_t(Device_t& device, bool freeSpaceMode, std::uint8_t kind)
    : device_(device), freeSpaceMode_(freeSpaceMode), kind_(kind)
{
    Refresh();
}

void DeviceLocationList_t::Refresh()
{
    locations_.clear();
    const afx::WaitCursor_t wait;
    // Runs inside the catch handlers below, so an exception from building or showing the message
    // is swallowed here rather than leaving Refresh.
    const auto tell = [](const Exception_t& failure) {
        try {
            win::ShowMessageBox(DescribeFailure(failure));
        } catch (...) {
            // Telling is best effort: what was read before the failure stays either way.
        }
    };
    // What was read before a failure stays.
    try {
        device_.GetStorageLocations(locations_, kind_);
    } catch (const InitializationError_t& failure) {
        tell(failure);
    } catch (const UnknownApiVersion_t& failure) {
        tell(failure);
    } catch (const Error_t& failure) {
        tell(failure);
    }
}

} // namespace ppd
