/*
 * Opens regular files for reading, as a descriptor or as a stream that takes over that descriptor.
 */
#include "glo/win/ReadOnlyFile.h"

#include "glo/win/Path.h"
#include "glo/win/impl/Posix.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>

namespace win {
namespace {

/// Owns the descriptor, through its buffer.
class DescriptorStream_t : public std::istream {
public:
    explicit DescriptorStream_t(Handle_t file) : std::istream(nullptr), buffer_(file.Release(), std::ios::in)
    {
        // The base is built before buffer_, so it starts with null; setting the buffer here also
        // clears the bad state that null caused.
        rdbuf(&buffer_);
    }

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

} // namespace

Handle_t OpenRegularForReading(std::wstring_view path)
{
    return impl::OpenRegular(ToSystemPath(path), O_RDONLY);
}

std::unique_ptr<std::istream> OpenInputStream(std::wstring_view path)
{
    Handle_t file = OpenRegularForReading(path);
    if (!file.IsValid())
        return std::make_unique<std::istream>(nullptr);
    return std::make_unique<DescriptorStream_t>(std::move(file));
}

} // namespace win
