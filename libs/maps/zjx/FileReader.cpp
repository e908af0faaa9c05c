/*
 * Opens the file or throws, then sets the stream to read texts as UTF-8.
 */
#include "zjx/FileReader.h"

#include "glo/Encoding.h"
#include "zjx/Exceptions.h"

namespace zjx {

FileReader_t::FileReader_t(std::wstring_view path) : stream_(path)
{
    if (!stream_.IsOpen())
        throw FileOpenException_t(path, L"");
    stream_.SetCodePage(glo::Utf8CodePage);
}

} // namespace zjx
