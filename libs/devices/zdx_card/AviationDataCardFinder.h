#pragma once

#include "zdx/Finders.h"

#include <cstdint>
#include <string>

namespace zdx {

class AvtnCardProgrammer_t;

/// The programmers of aviation cards. With probing, a programmer without a card in it is left out.
class AviationDataCardDeviceFinder_t : public Finder_t {
public:
    explicit AviationDataCardDeviceFinder_t(bool probe) : probe_{probe} {}

    void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) override;

    virtual DevicePtr_t CreateDevice(const std::wstring& description, const std::wstring& devicePath);

    /// The serial number of the card in the programmer, which opening gives one when it has none. Raises what
    /// opening the card raises (`usb::DataCardMissing_t` for an empty slot).
    static std::uint32_t ProbeCard(const AvtnCardProgrammer_t& programmer);

private:
    bool probe_;
};

} // namespace zdx
