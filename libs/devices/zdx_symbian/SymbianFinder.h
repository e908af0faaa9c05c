#pragma once

#include "zdx/Finders.h"

namespace zdx {

/// The connected Symbian phones that carry our description, when the vendor's connectivity library loads. A phone
/// whose description cannot be read is left out; a library that fails finds nothing.
class SymbianDeviceFinder_t : public Finder_t {
public:
    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;
};

} // namespace zdx
