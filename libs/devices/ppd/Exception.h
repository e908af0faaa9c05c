#pragma once

// The errors of the handheld layer. Each carries the display name of the handheld as it stood when the error was
// made, and shows it in its message: the text it was made with, the name, then what the error adds (the system's
// message, the call's result, the details of the call). The callers name the handheld in what they tell the user
// with it. Making an error touches no session: it only copies the name, so a failed start cannot start another.

#include "glo/Exception.h"
#include "ppd/RemoteApi.h"

#include <cstdint>
#include <string>

namespace ppd {

/// Marks the text of an error as what it adds after the handheld's name, such as "\nVersion: 105".
struct Extended_t {};
inline constexpr Extended_t Extended{};

class Exception_t : public glo::CommunicationsError_t {
public:
    explicit Exception_t(std::source_location where = std::source_location::current());
    Exception_t(Extended_t, std::wstring_view extension, std::source_location where = std::source_location::current());
    explicit Exception_t(std::wstring_view message, std::source_location where = std::source_location::current());
    Exception_t(std::wstring_view message, std::string_view subId,
                std::source_location where = std::source_location::current());

    const std::wstring& GetDisplayName() const { return displayName_; }

private:
    std::wstring displayName_;
};

/// A call failed; the interface's last error is kept, and is the sub-id in decimal.
class Error_t : public Exception_t {
public:
    explicit Error_t(std::source_location where = std::source_location::current());
    explicit Error_t(std::wstring_view message, std::source_location where = std::source_location::current());
    /// Also names the result of the call that failed, followed by `extension`.
    Error_t(Result_t result, std::wstring_view extension, std::source_location where = std::source_location::current());

    std::uint32_t GetError() const { return error_; }

private:
    struct Last_t {
        std::uint32_t error;
    };
    Error_t(Last_t last, std::wstring_view message, std::source_location where);

    std::uint32_t error_;
};

GLO_EXCEPTION(FileError_t, Error_t);
GLO_EXCEPTION(FileNotFound_t, Error_t);
/// The session with the handheld could not be started.
GLO_EXCEPTION(InitializationError_t, Exception_t);
/// The navigation application speaks an interface version that this program does not know.
GLO_EXCEPTION(UnknownApiVersion_t, Exception_t);
/// An answer was longer than the room offered for it.
GLO_EXCEPTION(MemoryOverflow_t, Exception_t);

} // namespace ppd
