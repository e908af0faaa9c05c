/*
 * Appends one device to the caller's list for each programmer name the usb library reports, with
 * that name as its device path. Entries already in the list stay, and finding nothing adds
 * nothing.
 */
#include "zdx_card/DataCardFinder.h"

#include "glo/win/ResourceString.h"
#include "thr/CancelRequested.h"
#include "usb/Programmer.h"
#include "zdx_card/DataCardProgrammer.h"
#include "zdx_card/Strings.h"

namespace zdx {

std::wstring NumberDescription(const std::wstring& text, std::size_t ordinal, std::size_t found)
{
    // With three programmers found, ordinal 2 gives the text followed by " 2"; a lone programmer
    // keeps the bare text.
    return found < 2 ? text : text + L" " + std::to_wstring(ordinal);
}

void DataCardDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    const thr::CancelRequestedFunctor_t never;
    const std::vector<std::wstring> names = usb::FindDataCardProgrammers(never);
    if (names.empty())
        return; // Without looking up the name, which every search would pay on a machine without a programmer.
    const std::wstring text = win::ResourceString_t{card::strings::DataCardProgrammer}.GetText();
    for (std::size_t i = 0; i < names.size(); ++i)
        devices.push_back(CreateDevice(NumberDescription(text, i + 1, names.size()), names[i]));
}

DevicePtr_t DataCardDeviceFinder_t::CreateDevice(const std::wstring& description, const std::wstring& devicePath)
{
    return DevicePtr_t{new DataCardProgrammer_t{description, devicePath}};
}

} // namespace zdx
