#include "glo/doc/FileReader.h"

#include "glo/bin/fstream.h"
#include "glo/win/Path.h"

namespace doc {
namespace {

glo::AutoPtr_t<bin::istream> OpenOrThrow(std::wstring_view path)
{
    auto stream = glo::MakeAuto<bin::ifstream>(path);
    if (!stream->IsOpen()) {
        // A stream keeps the reason to itself; a file throws it.
        const fil::File_t file{path};
        throw fil::FileError_t{path};
    }
    return stream;
}

} // namespace

FileReader_t::FileReader_t(std::wstring_view path)
    : folder_(win::SplitPath_t{path}.GetFolder()), file_(OpenOrThrow(path)), input_(*file_)
{
}

} // namespace doc
