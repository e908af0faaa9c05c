#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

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

/// A seek could not reach its position.
class BadFilePosition_t : public FileError_t {
public:
    BadFilePosition_t(std::wstring_view path, std::uint32_t position,
                      std::source_location where = std::source_location::current())
        : FileError_t(path, where), position_(position)
    {
    }

    std::uint32_t GetPosition() const { return position_; }

private:
    std::uint32_t position_;
};

/// The medium that holds a map product is absent.
GLO_EXCEPTION(MediaUnavailable_t, glo::Exception_t);

} // namespace fil
