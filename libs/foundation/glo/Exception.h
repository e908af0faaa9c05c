#pragma once

#include "glo/Assert.h"

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

/// Declares an exception class that adds nothing to its base. Inheriting the constructors by hand is not
/// enough: the implicit default constructor would report the line of the class instead of that of the throw.
/// The arguments are names of classes, which parentheses would not leave names.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define GLO_EXCEPTION(Name, Base)                                                                                      \
    class Name : public Base {                                                                                         \
        using Base_t = Base;                                                                                           \
                                                                                                                       \
    public:                                                                                                            \
        using Base_t::Base_t;                                                                                          \
        explicit Name(std::source_location where = std::source_location::current()) : Base_t(where) {}                 \
    }
// NOLINTEND(bugprone-macro-parentheses)

namespace glo {

/// What every failure can carry, a failed allocation included: a dump of the process.
class ExceptionBase_t {
public:
    virtual ~ExceptionBase_t() = default;

    /// Dumps the calling thread's stack and keeps the path, which is empty when nothing could be written.
    void WriteMiniDump() noexcept;
    const std::wstring& GetMiniDumpPath() const { return miniDumpPath_; }

private:
    std::wstring miniDumpPath_;
};

/// The root of the program's failures. Building one writes a line to the debug log; copying one does not.
///
/// Each module derives a root of its own from this class, or from `CommunicationsError_t` when it talks to
/// devices. The place of the throw is always the last constructor argument and is filled in by default.
class Exception_t : public ExceptionBase_t, public std::exception {
public:
    explicit Exception_t(std::source_location where = std::source_location::current());
    explicit Exception_t(std::wstring_view message, std::source_location where = std::source_location::current());
    Exception_t(std::wstring_view message, std::string_view subId,
                std::source_location where = std::source_location::current());

    /// A narrow message is in `DefaultCodePage`.
    explicit Exception_t(std::string_view message, std::source_location where = std::source_location::current());
    Exception_t(std::string_view message, std::string_view subId,
                std::source_location where = std::source_location::current());

    /// The message in `DefaultCodePage`.
    const char* what() const noexcept override { return narrowMessage_.c_str(); }

    /// Adds to the message, with no separator.
    void AppendMessage(std::wstring_view text);

    std::source_location GetLocation() const { return where_; }
    std::string GetSourcePath() const { return where_.file_name(); }
    std::uint16_t GetLine() const { return static_cast<std::uint16_t>(where_.line()); }
    const std::wstring& GetMessage() const { return message_; }

    /// A short code that tells failures of one place apart, such as an error number. Often empty.
    const std::string& GetSubId() const { return subId_; }

    /// Where the calls stood when it was made, innermost first, as offsets into their modules; empty unless
    /// `SetReturnAddressCapture` asked for them and the exception takes them.
    const std::vector<std::uint32_t>& GetReturnAddresses() const { return returnAddresses_; }

protected:
    /// Takes the calling thread's return addresses, up to `MaxReturnAddresses`, when the program asked for them.
    void CaptureReturnAddresses() noexcept;

private:
    std::source_location where_;
    std::wstring message_;
    std::string narrowMessage_;
    std::string subId_;
    std::vector<std::uint32_t> returnAddresses_;
};

inline constexpr std::size_t MaxReturnAddresses = 50;

/// Whether assertions take their return addresses from now on, for programs whose reports carry them. Off at first.
void SetReturnAddressCapture(bool capture);

/// A broken invariant. Comes with a dump, and with the return addresses if they are taken.
class Assert_t : public Exception_t {
public:
    explicit Assert_t(std::source_location where = std::source_location::current());
};

/// A value lies outside its range or its set of allowed values.
GLO_EXCEPTION(OutOfRange_t, Exception_t);

/// A text is not a number. The message is that text.
GLO_EXCEPTION(BadNumberFormat_t, Exception_t);

/// An operation stopped because it was asked to.
GLO_EXCEPTION(Terminate_t, Exception_t);

/// The base of all failures of a link to a device, or of a transfer over it.
GLO_EXCEPTION(CommunicationsError_t, Exception_t);

/// A device did not answer in time.
GLO_EXCEPTION(Timeout_t, CommunicationsError_t);

/// A stylesheet could not be applied. The message is the path of the input file.
GLO_EXCEPTION(XsltException_t, Exception_t);

/// A text that the user entered cannot be used.
class InvalidInput_t : public Exception_t {
public:
    explicit InvalidInput_t(std::wstring_view input = {}, std::source_location where = std::source_location::current())
        : Exception_t(where), input_(input)
    {
    }

    const std::wstring& GetInput() const { return input_; }

private:
    std::wstring input_;
};

/// The path of the file that a failure is about, for the failures of any branch of the tree that carry one.
class WithPath_t {
public:
    const std::wstring& GetPath() const { return path_; }

protected:
    explicit WithPath_t(std::wstring_view path) : path_(path) {}

private:
    std::wstring path_;
};

/// A file cannot be used.
class FileError_t : public Exception_t, public WithPath_t {
public:
    explicit FileError_t(std::wstring_view path, std::source_location where = std::source_location::current())
        : Exception_t(where), WithPath_t(path)
    {
    }
};

/// Thrown to leave a worker thread's loop. Not an error, and so outside the tree of failures.
class ExitThread_t {
public:
    virtual ~ExitThread_t() = default;
};

} // namespace glo
