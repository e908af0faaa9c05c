#pragma once

#include "glo/Bytes.h"
#include "glo/bin/ios.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bin {

/// The writing side of a stream.
class ostream : public virtual ios {
public:
    ostream& Write(const void* buffer, std::size_t count);
    ostream& Write(glo::ByteView_t bytes) { return Write(bytes.data(), bytes.size()); }

    /// Writes `count` copies of the byte.
    ostream& Fill(std::uint8_t byte, std::size_t count);

    /// The same at the end of the data, leaving the position where it was.
    ostream& AppendFill(std::size_t count, std::uint8_t byte);

    /// Fails beyond the end, except on a `stringstream`, which grows by zeros.
    ostream& SeekP(std::int64_t position);
    ostream& SeekFrom(std::int64_t offset, Origin_t origin);

    /// The write position, also on a stream that a read has failed. The file streams answer -1 when closed or not
    /// usable.
    virtual std::int64_t TellP() const;

    template <Number T>
    ostream& operator<<(T value)
    {
        return Write(&value, sizeof value);
    }

    template <std::same_as<bool> T>
    ostream& operator<<(T value)
    {
        return *this << static_cast<std::uint8_t>(value);
    }

    /// A text ends at its first zero character, as it will for its reader.
    ostream& operator<<(std::string_view text);
    ostream& operator<<(std::wstring_view text);

protected:
    virtual std::size_t GetOutputSize() const = 0;

    /// Stores the bytes and returns the position behind them, or marks the stream and returns `position`.
    virtual std::size_t PutOutput(std::size_t position, glo::ByteView_t bytes) = 0;

    /// Asked before a seek beyond the end.
    virtual bool GrowOutput(std::size_t /*size*/) { return false; }

    void SetWritePosition(std::size_t position) { position_ = position; }

private:
    std::size_t position_ = 0;
};

/// A presence byte, then the value if there is one.
template <class T>
ostream& operator<<(ostream& stream, const glo::Optional_t<T>& optional)
{
    stream << optional.IsPresent();
    if (optional)
        stream << *optional;
    return stream;
}

} // namespace bin
