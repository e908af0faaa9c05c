#pragma once

// The page on which the user picks the storage location of a handheld for the maps that are sent: a list of the
// locations with the room each offers, disabled while no maps are chosen. It shows locations that belong to the
// list that made it and that live as long as the page. User-interface thread only.

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "ppd/Device.h"
#include "ppd/Exception.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;

namespace ppd {

/// "684 KB", "5.00 MB", "20.0 MB": kilobytes rounded below 1000 of them, then megabytes with two decimals, and
/// with one from 10000 kilobytes on.
std::wstring FormatLocationSize(std::uint64_t bytes);

class SettingsDialog_t : public QWidget, glo::NonCopyable_t {
public:
    /// In free-space mode a location shows its free bytes and those of the map file it holds, and one that does not
    /// know its free space is left out; otherwise it shows what its map file takes. `currentName` is the location
    /// chosen last time.
    SettingsDialog_t(QWidget* parent, std::vector<const LocationIntf_t*> locations, bool freeSpaceMode,
                     std::wstring currentName);
    template <class Location>
    SettingsDialog_t(QWidget* parent, const std::vector<Location>& locations, bool freeSpaceMode,
                     std::wstring currentName)
        : SettingsDialog_t(parent, Pointers(locations), freeSpaceMode, std::move(currentName))
    {
    }

    /// Lists the locations, enables the list and selects the current one, else the first row. Disabled and empty
    /// when there are none.
    void Fill();
    /// Removes every row and disables the list.
    void Clear();
    bool IsEnabled() const;
    /// Nothing without rows; the index in the list of the selected row's location, or 0 when none is selected.
    glo::Optional_t<std::size_t> GetSelectedIndex() const;

private:
    template <class Location>
    static std::vector<const LocationIntf_t*> Pointers(const std::vector<Location>& locations)
    {
        std::vector<const LocationIntf_t*> pointers;
        pointers.reserve(locations.size());
        for (const Location& location : locations)
            pointers.push_back(&location);
        return pointers;
    }

    QTreeWidget* list_;
    bool freeSpaceMode_;
    std::vector<const LocationIntf_t*> locations_;
    std::wstring currentName_;
};

/// The storage locations of one kind that the navigation application reports, read once when made. A failure to
/// read them is told to the user, and the list keeps what it had read.
class DeviceLocationList_t : glo::NonCopyable_t {
public:
    DeviceLocationList_t(Device_t& device, bool freeSpaceMode, std::uint8_t kind);

    const StorageLocations_t& GetLocations() const { return locations_; }
    bool IsFreeSpaceMode() const { return freeSpaceMode_; }

private:
    void Refresh();

    StorageLocations_t locations_;
    Device_t& device_;
    bool freeSpaceMode_;
    std::uint8_t kind_;
};

/// The texts by which the Pocket PC tells the user of an error of this layer: 8214, 8215 or 8216.
std::wstring DescribeFailure(const Exception_t& failure);

} // namespace ppd
