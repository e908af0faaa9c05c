/*
 * Builds the message of a refused file size out of line; an empty path adds no leading space.
 */
#include "glo/fil/FileError.h"

#include "glo/NumberText.h"

namespace fil {

void ThrowSizeTooLarge(std::uint64_t size, std::wstring_view path, std::source_location where)
{
    std::wstring message{path};
    if (!message.empty())
        message += L" ";
    throw BadFile_t{path, message + L"File size: " + glo::ToWString(size), where};
}

} // namespace fil
