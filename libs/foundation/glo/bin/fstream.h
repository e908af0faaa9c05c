#pragma once

#include "glo/bin/iostream.h"
#include "glo/fil/File.h"

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string_view>

namespace bin {

/// What the file streams share. A file that does not open, and any later file error, makes the stream bad.
class filebase : public virtual ios {
public:
    using Share_t = fil::File_t::Share_t;

    bool IsOpen() const { return file_.IsOpen(); }
    std::uint64_t GetSize() const { return file_.GetSize(); }

    /// Clears the state, and returns whether the stream was usable to the last. A writer must look: data is
    /// buffered, so a full disk may show only now, and then the stream stays bad.
    bool Close();

protected:
    void OpenFile(std::wstring_view path, fil::File_t::Mode_t mode, Share_t share);
    glo::ByteView_t ReadFile(std::size_t position);
    /// Reads `count` bytes from a position straight into `buffer`; false when they cannot all be read.
    bool ReadFileInto(std::size_t position, void* buffer, std::size_t count);
    std::size_t WriteFile(std::size_t position, glo::ByteView_t bytes);

private:
    fil::File_t file_;
};

class ifstream : public filebase, public istream {
public:
    ifstream() = default;
    explicit ifstream(std::wstring_view path, Share_t share = Share_t::DenyNone) { Open(path, share); }

    void Open(std::wstring_view path, Share_t share = Share_t::DenyNone);

    /// Unlike on the other streams, reading no bytes fails. Reads of `DirectReadSize` bytes and more go from the
    /// file straight into the buffer, not a page at a time.
    istream& Read(void* buffer, std::size_t count) override;

    static constexpr std::size_t DirectReadSize = 65536;

private:
    std::size_t GetInputSize() const override { return GetSize(); }
    glo::ByteView_t GetInput(std::size_t position) override { return ReadFile(position); }
};

/// Creates or empties its file. To replace one safely, open the path of a `win::SafeFile_t`.
class ofstream : public filebase, public ostream {
public:
    ofstream() = default;
    explicit ofstream(std::wstring_view path, Share_t share = Share_t::DenyNone) { Open(path, share); }

    void Open(std::wstring_view path, Share_t share = Share_t::DenyNone);
    std::int64_t TellP() const override { return IsOpen() && *this ? ostream::TellP() : -1; }

private:
    std::size_t GetOutputSize() const override { return GetSize(); }
    std::size_t PutOutput(std::size_t position, glo::ByteView_t bytes) override { return WriteFile(position, bytes); }
};

/// Its reads are served a page at a time from the file's own window (`fil::File_t::GetContents`, 4096 bytes), which
/// stands in for a read cache of the stream's: one read of the file per page, and every write through the stream
/// empties the window, so that what was written is what is read next.
class fstream : public filebase, public iostream {
public:
    fstream() = default;
    fstream(std::wstring_view path, std::ios::openmode mode, Share_t share = Share_t::DenyNone)
    {
        Open(path, mode, share);
    }

    /// The mode is `in`, or `out` or `in | out` with at most one of `trunc` and `app`; any other makes the
    /// stream bad. With `ate` both positions start at the end.
    void Open(std::wstring_view path, std::ios::openmode mode, Share_t share = Share_t::DenyNone);
    std::int64_t TellP() const override { return IsOpen() && *this ? ostream::TellP() : -1; }

private:
    std::size_t GetInputSize() const override { return GetSize(); }
    glo::ByteView_t GetInput(std::size_t position) override { return ReadFile(position); }
    std::size_t GetOutputSize() const override { return GetSize(); }
    std::size_t PutOutput(std::size_t position, glo::ByteView_t bytes) override;
};

} // namespace bin
