#pragma once

#include "zdx/Finders.h"

#include <string>

namespace zdx {

/// The removable drives that carry no description, as memory cards; with `notReady` also those without a medium
/// in them, such as an empty card reader.
class RemovableMediaFinder_t : public FinderIntf_t {
public:
    explicit RemovableMediaFinder_t(bool notReady) : notReady_(notReady) {}

    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;
    /// Clears the drive list, so that the search lists the drives anew.
    void Reset() override;

    virtual DevicePtr_t CreateDevice(const std::wstring& root, const std::wstring& name);

private:
    bool notReady_;
};

} // namespace zdx
