/*
 * Builds the wide-character message of each card failure and hands it, with the place of the
 * throw, to the base class. The default location is evaluated at the call, so it names the
 * thrower's line and not this code.
 */
#include "usb/Exceptions.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace usb {

DataCardMissing_t::DataCardMissing_t(std::source_location where) : Exception_t(L"Data card is missing", where) {}

// Hexadecimal without padding, so an id of 5 reads 0x5.
DataCardUnknown_t::DataCardUnknown_t(const CardId_t& id, std::source_location where)
    : Exception_t(fmt::format(L"Unknown data card (Mfr=0x{:X} Dev=0x{:X})", id.manufacturer, id.device), where), id_{id}
{
}

CardCorrupted_t::CardCorrupted_t(std::source_location where) : Exception_t(L"Data card is corrupted", where) {}

CardCorrupted_t::CardCorrupted_t(std::wstring_view detail, std::source_location where)
    : Exception_t(fmt::format(L"Data card is corrupted: {}", detail), where)
{
}

// The location comes first to keep this overload apart from the public one, which would put its
// own prefix before the text.
CardCorrupted_t::CardCorrupted_t(std::source_location where, std::wstring_view message) : Exception_t(message, where) {}

BbtCorrupted_t::BbtCorrupted_t(std::source_location where) : CardCorrupted_t(where, L"BBT is corrupted") {}

// The view passed up refers to a temporary string that lasts only until the base constructor
// returns.
BbtCorrupted_t::BbtCorrupted_t(std::wstring_view detail, std::source_location where)
    : CardCorrupted_t(where, fmt::format(L"BBT is corrupted: {}", detail))
{
}

// Page 300 reads 0x12C in the text.
PageCorrupted_t::PageCorrupted_t(std::uint32_t page, std::source_location where)
    : CardCorrupted_t(where, fmt::format(L"Data card is corrupted at page 0x{:X}", page)), page_{page}
{
}

EzUsbDeviceError_t::EzUsbDeviceError_t(int code, std::source_location where) : win::Error_t(code, where) {}

AvtnRegionInvalid_t::AvtnRegionInvalid_t(std::uint16_t region, std::source_location where)
    : Exception_t(fmt::format(L"Region {} is not a valid region number for transfer to an aviation data card.", region),
                  where)
{
}

// The page size is shown as the code the geometry holds, such as 11 for large pages, not in bytes.
AvtnDataCardUnknown_t::AvtnDataCardUnknown_t(const CardGeometry_t& geometry, std::source_location where)
    : Exception_t(fmt::format(L"Unknown aviation data card geometry\n  DevSize: {}\n  BlockSize: {}\n  PageSize: {}\n"
                              L"  SpareSize: {}\n  EraseBytes: {}\n  ReadWriteBytes: {}\n",
                              geometry.devSize, geometry.blockSize, geometry.pageSize, geometry.spareSize,
                              geometry.eraseBytes, geometry.readWriteBytes),
                  where)
{
}

} // namespace usb
