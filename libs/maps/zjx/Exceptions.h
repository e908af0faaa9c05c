#pragma once

#include "glo/Exception.h"

#include <source_location>
#include <string>
#include <string_view>

// The failures of reading raster-tile overlay files. Each carries the path of the file concerned.
namespace zjx {

class Exception_t : public glo::Exception_t {
public:
    explicit Exception_t(std::wstring_view message, std::source_location where = std::source_location::current())
        : glo::Exception_t(message, where)
    {
    }
};

class FileException_t : public Exception_t {
public:
    FileException_t(std::wstring_view path, std::wstring_view message,
                    std::source_location where = std::source_location::current())
        : Exception_t(message, where), path_(path)
    {
    }

    const std::wstring& GetPath() const { return path_; }
    void SetPath(std::wstring_view path) { path_ = path; }

private:
    std::wstring path_;
};

/// No file could be opened at the path.
class FileOpenException_t : public FileException_t {
public:
    using FileException_t::FileException_t;
};

/// The content is not of this format, or is cut short.
class InvalidFileException_t : public FileException_t {
public:
    using FileException_t::FileException_t;
};

/// The file, or its supplemental info, is of a version newer than this system reads.
class FutureFileException_t : public InvalidFileException_t {
public:
    using InvalidFileException_t::InvalidFileException_t;
};

/// For failures while writing such a file.
class FileWriteException_t : public FileException_t {
public:
    using FileException_t::FileException_t;
};

} // namespace zjx
