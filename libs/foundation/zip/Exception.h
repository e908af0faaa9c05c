#pragma once

#include "glo/Exception.h"

#include <source_location>
#include <string>
#include <string_view>

namespace zip {

GLO_EXCEPTION(Exception_t, glo::Exception_t);
/// The archive is damaged or could not be written, or the password is wrong.
GLO_EXCEPTION(InvalidZipFileFormatException_t, Exception_t);

/// The message is the path.
class FileException_t : public Exception_t {
public:
    explicit FileException_t(std::wstring_view path = {}, std::source_location where = std::source_location::current())
        : Exception_t{path, where}, path_{path}
    {
    }
    explicit FileException_t(std::source_location where) : Exception_t{where} {}

    const std::wstring& GetPath() const { return path_; }

private:
    std::wstring path_;
};

/// A file to be packed is missing, or is a folder.
GLO_EXCEPTION(InvalidFileException_t, FileException_t);
/// The archive to read is missing, or the one to write is a folder or has no folder.
GLO_EXCEPTION(InvalidZipFileException_t, FileException_t);
GLO_EXCEPTION(FileAlreadyExistsException_t, FileException_t);
GLO_EXCEPTION(CreateDirectoryException_t, FileException_t);
GLO_EXCEPTION(InvalidOutputDirectoryException_t, FileException_t);
GLO_EXCEPTION(NotEnoughSpaceException_t, FileException_t);
/// The archive unpacks to more bytes than its reader allows.
GLO_EXCEPTION(TooLargeException_t, FileException_t);

} // namespace zip
