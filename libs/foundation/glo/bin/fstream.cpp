/*
 * Puts the binary streams on top of a file: opening, closing and transfers go through filebase,
 * which reports failure through the stream's state or a false or empty result. Reading and writing
 * keep separate positions, and each transfer passes its own along, so neither side relies on where
 * the other left the file. The Open methods open the file before they set positions, because
 * SetReadPosition derives the end bit from the file's size.
 */
#include "glo/bin/fstream.h"

#include <algorithm>
#include <cstdint>

#include <utility>

namespace bin {
namespace {

using Mode_t = fil::File_t::Mode_t;

glo::Optional_t<Mode_t> FindFileMode(std::ios::openmode mode)
{
    using std::ios;
    constexpr std::pair<ios::openmode, Mode_t> OpenModeTable[] = {
        {ios::in, Mode_t::Read},
        {ios::out, Mode_t::Write},
        {ios::out | ios::trunc, Mode_t::Write},
        {ios::out | ios::app, Mode_t::Append},
        {ios::in | ios::out, Mode_t::ReadUpdate},
        {ios::in | ios::out | ios::trunc, Mode_t::WriteUpdate},
        {ios::in | ios::out | ios::app, Mode_t::AppendUpdate},
    };
    for (const auto& [bits, fileMode] : OpenModeTable) {
        // `ate` and `binary` choose no file mode: `in | out | ate | binary` matches `in | out` and
        // gives ReadUpdate, while `app` alone matches no row.
        if (bits == (mode & ~(ios::ate | ios::binary)))
            return fileMode;
    }
    return {};
}

} // namespace

bool filebase::Close()
{
    // Taken before Clear, which would wipe an earlier failure from the result.
    const bool wasUsable = static_cast<bool>(*this);
    Clear();
    try {
        file_.Close();
    } catch (const fil::FileError_t&) {
        SetBad();
    }
    return wasUsable && !IsBad();
}

void filebase::OpenFile(std::wstring_view path, Mode_t mode, Share_t share)
{
    Clear();
    try {
        file_.Open(path, mode, share);
    } catch (const fil::FileError_t&) {
        SetBad();
    }
}

glo::ByteView_t filebase::ReadFile(std::size_t position)
{
    try {
        file_.Seek(position);
    } catch (const fil::FileError_t&) {
        return {};
    }
    const std::uint8_t* bytes = nullptr;
    const std::uint32_t count = file_.GetContents(bytes);
    return {bytes, count};
}

bool filebase::ReadFileInto(std::size_t position, void* buffer, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    try {
        for (std::size_t done = 0; done < count;) {
            // ReadAt counts in 32 bits, so 5 GiB takes at least two calls: the first asks for
            // 4294967295 bytes, a later one for the rest.
            const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(count - done, UINT32_MAX));
            const std::uint32_t got = file_.ReadAt(position + done, bytes + done, chunk);
            if (got == 0)
                return false;
            done += got;
        }
    } catch (const fil::FileError_t&) {
        return false;
    }
    return true;
}

std::size_t filebase::WriteFile(std::size_t position, glo::ByteView_t bytes)
{
    try {
        if (std::in_range<std::uint32_t>(bytes.size())) {
            file_.Seek(position);
            file_.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            return file_.GetPosition();
        }
    } catch (const fil::FileError_t&) {
        // Streams report through their state.
    }
    // Also reached for a block whose size does not fit 32 bits, of which nothing is written.
    SetBad();
    return position;
}

void ifstream::Open(std::wstring_view path, Share_t share)
{
    OpenFile(path, Mode_t::Read, share);
    SetReadPosition(0);
    // Only an opened file can be at its end: one that could not be opened is bad alone.
    SetEnd(IsEnd() && IsOpen());
}

istream& ifstream::Read(void* buffer, std::size_t count)
{
    if (count == 0 || !*this)
        SetFailed();
    // If Require has just failed the stream, istream::Read returns at once and the buffer stays
    // untouched.
    if (count < DirectReadSize || !Require(count))
        return istream::Read(buffer, count);
    const auto position = static_cast<std::size_t>(TellG());
    if (ReadFileInto(position, buffer, count))
        SetReadPosition(position + count);
    else
        SetBad();
    return *this;
}

void ofstream::Open(std::wstring_view path, Share_t share)
{
    OpenFile(path, Mode_t::Write, share);
    SetWritePosition(0);
}

void fstream::Open(std::wstring_view path, std::ios::openmode mode, Share_t share)
{
    if (const auto fileMode = FindFileMode(mode)) {
        OpenFile(path, *fileMode, share);
    } else {
        // Close clears the state, so SetBad has to come after it.
        Close();
        SetBad();
    }
    const std::size_t start = mode & std::ios::ate ? GetSize() : 0;
    SetReadPosition(start);
    SetWritePosition(start);
    SetEnd(IsEnd() && IsOpen());
}

std::size_t fstream::PutOutput(std::size_t position, glo::ByteView_t bytes)
{
    const std::size_t end = WriteFile(position, bytes);
    // A write can clear the end bit but never set it: with all 10 bytes read, writing 4 behind
    // them leaves 4 available.
    SetEnd(IsEnd() && Available() == 0);
    return end;
}

} // namespace bin
