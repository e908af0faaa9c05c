#pragma once

#include "glo/Exception.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace fil {

/// A failure of a `FileIntf_t`. Unless another is given, the message is the path.
class FileError_t : public glo::Exception_t {
public:
    explicit FileError_t(std::source_location where = std::source_location::current()) : Exception_t(where) {}

    explicit FileError_t(std::wstring_view path, std::source_location where = std::source_location::current())
        : FileError_t(path, path, where)
    {
    }

    FileError_t(std::wstring_view path, std::wstring_view message,
                std::source_location where = std::source_location::current())
        : Exception_t(message, where), path_(path)
    {
    }

    const std::wstring& GetPath() const { return path_; }

private:
    std::wstring path_;
};

/// The file did not open, for any reason but `FileInUse_t`.
GLO_EXCEPTION(FileNotFound_t, FileError_t);

/// Another holder's share mode forbids opening the file.
GLO_EXCEPTION(FileInUse_t, FileError_t);

GLO_EXCEPTION(FileNotOpen_t, FileError_t);
GLO_EXCEPTION(FileIsOpen_t, FileError_t);
GLO_EXCEPTION(BadFile_t, FileError_t);
GLO_EXCEPTION(BadFileName_t, FileError_t);

/// Throws `BadFile_t` for a file too large for what reads it.
[[noreturn]] void ThrowSizeTooLarge(std::uint64_t size, std::wstring_view path, std::source_location where);

/// A seek could not reach its position.
class BadFilePosition_t : public FileError_t {
public:
    BadFilePosition_t(std::wstring_view path, std::uint64_t position,
                      std::source_location where = std::source_location::current())
        : FileError_t(path, where), position_(position)
    {
    }

    /// With a message of its own, for a position that the file's own data gave.
    BadFilePosition_t(std::wstring_view path, std::uint64_t position, std::wstring_view message,
                      std::source_location where = std::source_location::current())
        : FileError_t(path, message, where), position_(position)
    {
    }

    std::uint64_t GetPosition() const { return position_; }

private:
    std::uint64_t position_;
};

/// A size of a file for a format or a buffer that holds less: one that does not fit throws `BadFile_t` with
/// the path and "File size: " and the size, never a cut value.
template <std::integral To = std::uint32_t>
To CheckedSize(std::uint64_t size, std::wstring_view path = {},
               std::source_location where = std::source_location::current())
{
    if (!std::in_range<To>(size)) [[unlikely]]
        ThrowSizeTooLarge(size, path, where);
    return static_cast<To>(size);
}

/// A position in a file for a format that holds less: one that does not fit throws `BadFilePosition_t`.
template <std::integral To = std::uint32_t>
To CheckedPosition(std::uint64_t position, std::wstring_view path = {},
                   std::source_location where = std::source_location::current())
{
    if (!std::in_range<To>(position)) [[unlikely]]
        throw BadFilePosition_t{path, position, where};
    return static_cast<To>(position);
}

/// The medium that holds a map product is absent.
GLO_EXCEPTION(MediaUnavailable_t, glo::Exception_t);

} // namespace fil
