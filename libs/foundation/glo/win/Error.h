#pragma once

#include "glo/Exception.h"
#include "glo/LocaleId.h"

#include <cerrno>
#include <source_location>
#include <string>
#include <string_view>

namespace win {

/// The system's description of an `errno` value in a language, ending in a line feed. Where the system has no text
/// in that language, or one too long, it is in the user's locale instead; empty for an unknown value.
std::wstring FormatSystemMessage(int code, glo::LocaleId_t language = glo::DefaultLanguageId);

/// A text that the C or C++ library made, such as `strerror`, `std::exception::what()` or
/// `std::error_code::message()`: in the encoding of the locale, which translates it.
std::wstring FromSystemText(std::string_view text);

/// A failed system call. The message holds the code and its description, the sub-id the code alone.
class Error_t : public glo::Exception_t {
public:
    /// Takes the code from `errno`.
    explicit Error_t(std::source_location where = std::source_location::current()) : Error_t(errno, where) {}
    explicit Error_t(int code, std::source_location where = std::source_location::current());

    int GetCode() const { return code_; }
    /// The description of the code in the language of the texts in use.
    std::wstring GetSystemMessage() const;

    /// The message of an error with this code, whose description is always in US English.
    static std::wstring FormatMessageText(int code);

private:
    int code_;
};

/// A failed operation on a file or folder. The message ends with its path.
class FileError_t : public Error_t {
public:
    /// Takes the code from `errno`.
    explicit FileError_t(std::wstring_view path, std::source_location where = std::source_location::current())
        : FileError_t(path, errno, where)
    {
    }

    FileError_t(std::wstring_view path, int code, std::source_location where = std::source_location::current());

    const std::wstring& GetPath() const { return path_; }

private:
    std::wstring path_;
};

/// A file that should exist is missing.
class FileNotFound_t : public FileError_t {
public:
    explicit FileNotFound_t(std::wstring_view path, std::source_location where = std::source_location::current())
        : FileError_t(path, ENOENT, where)
    {
    }
};

} // namespace win
