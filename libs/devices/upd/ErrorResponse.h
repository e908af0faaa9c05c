#pragma once

#include <cstdint>
#include <source_location>
#include <string>

namespace upd {

/// What went wrong in a check, as the user is told.
enum class ErrorKind_t : std::uint8_t {
    NoDiskSpace,
    LocalFile,
    HttpStatus,
    NoConnection,
    InternetAccess,
    ProxyLogin,
    InvalidResponse,
    Unknown,
};

/// A failed check, on its way from the checker's thread to the user. It crosses threads as a copy in the call's
/// parcel (thr/Proxy.h), so it has no byte form of its own to write and read.
struct ErrorResponse_t {
    ErrorResponse_t() = default;
    ErrorResponse_t(ErrorKind_t kind, std::string sourcePath, std::uint16_t line, std::wstring detail)
        : sourcePath{std::move(sourcePath)}, line{line}, kind{kind}, detail{std::move(detail)}
    {
    }
    /// At the place given.
    ErrorResponse_t(ErrorKind_t kind, std::wstring detail = {},
                    std::source_location where = std::source_location::current())
        : ErrorResponse_t{kind, where.file_name(), static_cast<std::uint16_t>(where.line()), std::move(detail)}
    {
    }

    /// The text of the kind, for the user.
    std::wstring GetMessage() const;
    /// The same, and the address that could not be reached when that is what went wrong, so that the user can tell
    /// whether it is the network or the address.
    std::wstring GetMessageForUser() const;

    bool operator==(const ErrorResponse_t&) const = default;

    std::string sourcePath;
    std::uint16_t line = 0;
    ErrorKind_t kind = ErrorKind_t::Unknown;
    /// The failure's own message; may be empty.
    std::wstring detail;
};

} // namespace upd
