#pragma once

// The failures of the card library. All but the programmer's own are communication errors, so a caller that does
// not know cards still reports them as trouble with a device.

#include "glo/Exception.h"
#include "glo/win/Error.h"
#include "usb/CardTypes.h"

#include <cstdint>
#include <source_location>
#include <string_view>

namespace usb {

GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// The programmer's slot is empty.
class DataCardMissing_t : public Exception_t {
public:
    explicit DataCardMissing_t(std::source_location where = std::source_location::current());
};

/// The chips of the card are not in the table of card types.
class DataCardUnknown_t : public Exception_t {
public:
    explicit DataCardUnknown_t(const CardId_t& id, std::source_location where = std::source_location::current());
    const CardId_t& GetCardId() const { return id_; }

private:
    CardId_t id_;
};

/// What the card holds cannot be right. A detail, when given, follows the fixed text after a colon: it tells whoever
/// traces a failure which check refused the card, while the user is told a fixed text of the transfer's own.
class CardCorrupted_t : public Exception_t {
public:
    explicit CardCorrupted_t(std::source_location where = std::source_location::current());
    explicit CardCorrupted_t(std::wstring_view detail, std::source_location where = std::source_location::current());

protected:
    /// For the kinds that write a whole message of their own.
    CardCorrupted_t(std::source_location where, std::wstring_view message);
};

/// The bad-block table is damaged. A detail, when given, follows the fixed text after a colon.
class BbtCorrupted_t : public CardCorrupted_t {
public:
    explicit BbtCorrupted_t(std::source_location where = std::source_location::current());
    explicit BbtCorrupted_t(std::wstring_view detail, std::source_location where = std::source_location::current());
};

/// A page read back cannot be repaired, or is not the page asked for. Keeps the page number expected.
class PageCorrupted_t : public CardCorrupted_t {
public:
    explicit PageCorrupted_t(std::uint32_t page, std::source_location where = std::source_location::current());
    std::uint32_t GetPage() const { return page_; }

private:
    std::uint32_t page_;
};

/// A control of the programmer's driver failed; the code is the system's. `ECANCELED` means that another device
/// object aborted the pipes, `ENOENT` that no programmer has the name.
class EzUsbDeviceError_t : public win::Error_t {
public:
    explicit EzUsbDeviceError_t(int code, std::source_location where = std::source_location::current());
};

/// A region number that aviation cards do not have.
class AvtnRegionInvalid_t : public Exception_t {
public:
    explicit AvtnRegionInvalid_t(std::uint16_t region, std::source_location where = std::source_location::current());
};

/// A card in an aviation programmer whose geometry is that of no aviation layout.
class AvtnDataCardUnknown_t : public Exception_t {
public:
    explicit AvtnDataCardUnknown_t(const CardGeometry_t& geometry,
                                   std::source_location where = std::source_location::current());
};

} // namespace usb
