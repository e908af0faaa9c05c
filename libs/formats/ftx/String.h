#pragma once

#include <cstddef>
#include <string>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace ftx {

/// The most characters that units keep of the name of a workout, a step, a course or a speed zone.
inline constexpr std::size_t MaxNameLength = 15;

/// A text field of a packet: `maxLength` bytes in the ANSI code page, filled up with zeros, and one more zero.
class String_t {
public:
    explicit String_t(std::size_t maxLength, std::wstring text = {});

    const std::wstring& GetText() const { return text_; }

    /// A longer text is cut.
    void Write(bin::ostream& stream) const;
    /// A field without any zero byte, an empty one or a failed read leaves the text held.
    void Read(bin::istream& stream);
    /// Like Read, for the fields that units may fill to the end: the last byte counts as zero.
    void ReadCutToLength(bin::istream& stream);

private:
    std::size_t maxLength_;
    std::wstring text_;
};

} // namespace ftx
