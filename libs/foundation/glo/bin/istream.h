#pragma once

#include "glo/Bytes.h"
#include "glo/bin/ios.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace bin {

/// The reading side of a stream. A read that fails leaves its target and the position as they were.
class istream : public virtual ios {
public:
    /// Reads all `count` bytes, or fails.
    virtual istream& Read(void* buffer, std::size_t count);

    /// Reads as many of `count` bytes as are left, and returns how many.
    std::size_t ReadSome(void* buffer, std::size_t count);

    /// Empty, with the stream failed, when fewer are left: safe for a count that came from the data.
    glo::Bytes_t ReadBytes(std::size_t count);

    istream& ReadString(std::string& text);

    /// The next value; 0 or empty when it cannot be read. `Get()` is the next byte.
    template <class T = std::uint8_t>
    T Get()
    {
        T value{};
        *this >> value;
        return value;
    }

    /// The next byte, which stays unread, or -1.
    int Peek();

    /// Stops at the end without failing, also when it starts there.
    istream& Skip(std::size_t count);
    istream& SkipString();

    /// Fails beyond the end.
    istream& SeekG(std::int64_t position);
    istream& SeekGFrom(std::int64_t offset, Origin_t origin);

    /// -1 when the stream is bad.
    std::int64_t TellG() const;
    std::size_t Available() const;

    /// Checks a count from the data before it is trusted: fails the stream unless that many items of at
    /// least `itemSize` bytes can still follow. Returns whether the stream is usable.
    bool Require(std::uint64_t count, std::size_t itemSize = 1);

    template <Number T>
    istream& operator>>(T& value)
    {
        return Read(&value, sizeof value);
    }

    istream& operator>>(bool& value);
    istream& operator>>(std::string& text) { return ReadString(text); }
    istream& operator>>(std::wstring& text);

protected:
    virtual std::size_t GetInputSize() const = 0;

    /// Some of the bytes from a position, which lies before the end, on. Empty when they cannot be read.
    virtual glo::ByteView_t GetInput(std::size_t position) = 0;

    /// Moves, and sets or clears the end bit, whatever the state.
    void SetReadPosition(std::size_t position);

private:
    glo::ByteView_t Fetch(std::size_t position);

    std::size_t position_ = 0;
};

/// A presence byte, then the value if there is one.
template <class T>
istream& operator>>(istream& stream, glo::Optional_t<T>& optional)
{
    glo::Optional_t<T> read;
    if (stream.Get<bool>())
        stream >> read.Emplace();
    if (stream)
        optional = std::move(read);
    return stream;
}

} // namespace bin
