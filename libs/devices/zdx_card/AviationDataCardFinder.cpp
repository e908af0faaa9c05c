/*
 * Lists the aviation card programmers on the machine as devices. When the finder probes, it keeps
 * only those whose card answers.
 */
#include "zdx_card/AviationDataCardFinder.h"

#include "glo/win/ResourceString.h"
#include "thr/CancelRequested.h"
#include "usb/AvtnCard.h"
#include "usb/Exceptions.h"
#include "usb/Programmer.h"
#include "zdx_card/DataCardFinder.h"
#include "zdx_card/DataCardProgrammer.h"
#include "zdx_card/Strings.h"

namespace zdx {

void AviationDataCardDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    const thr::CancelRequestedFunctor_t never;
    const std::vector<std::wstring> names = usb::FindAviationCardProgrammers(never);
    if (names.empty())
        return; // Without looking up the name, which every search would pay on a machine without a programmer.
    const std::wstring text = win::ResourceString_t{card::strings::AviationCardProgrammer}.GetText();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The number counts all programmers found, so leaving one out does not renumber the rest:
        // with the second of three empty, 1 and 3 remain.
        DevicePtr_t device = CreateDevice(NumberDescription(text, i + 1, names.size()), names[i]);
        if (probe_) {
            try {
                // The cast to a reference throws if CreateDevice ever makes another type.
                ProbeCard(dynamic_cast<const AvtnCardProgrammer_t&>(*device));
            } catch (const usb::DataCardMissing_t&) {
                // Only a missing card passes over a programmer; other errors end the search.
                continue;
            }
        }
        devices.push_back(std::move(device));
    }
}

DevicePtr_t AviationDataCardDeviceFinder_t::CreateDevice(const std::wstring& description,
                                                         const std::wstring& devicePath)
{
    return DevicePtr_t{new AvtnCardProgrammer_t{description, devicePath}};
}

// Reading the serial number is what needs a card, and a missing one is thrown on to the caller.
std::uint32_t AviationDataCardDeviceFinder_t::ProbeCard(const AvtnCardProgrammer_t& programmer)
{
    const thr::CancelRequestedFunctor_t never;
    usb::AvtnNandDataCard_t card{never, programmer.GetDevicePath()};
    return card.GetSerialNumber();
}

} // namespace zdx
