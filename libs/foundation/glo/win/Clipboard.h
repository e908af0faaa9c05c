#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace bin {
class ostream;
class stringstream;
} // namespace bin

namespace win {

/// A block of bytes for the clipboard or for dragging.
class OClipData_t {
public:
    const glo::Bytes_t& GetBytes() const { return bytes_; }

protected:
    explicit OClipData_t(glo::Bytes_t bytes) : bytes_(std::move(bytes)) {}

private:
    glo::Bytes_t bytes_;
};

/// The text and a zero byte.
class OClipText_t : public OClipData_t {
public:
    explicit OClipText_t(std::string_view text);
};

/// The text and a zero, as little-endian UTF-16.
class OWClipText_t : public OClipData_t {
public:
    explicit OWClipText_t(std::wstring_view text);
};

/// A 32-bit count, then all the bytes of the stream.
class OClipBinary_t : public OClipData_t {
public:
    explicit OClipBinary_t(const bin::stringstream& stream);
};

/// Reads what an `OClipBinary_t` wrote, perhaps in another process.
class IClipBinary_t {
public:
    explicit IClipBinary_t(glo::ByteView_t block) : block_(block.begin(), block.end()) {}

    /// A block that is shorter than it claims writes nothing and fails the stream.
    void WriteTo(bin::ostream& stream) const;

private:
    glo::Bytes_t block_;
};

enum class ClipFormat_t { Text, UnicodeText };

/// Replaces the clipboard's content, when it goes, with what it was given. For the user-interface thread.
class OClipboard_t : glo::NonCopyable_t {
public:
    /// Puts a text on the desktop's clipboard.
    using Handler_t = std::function<void(const std::wstring&)>;

    /// Returns the previous handler. Without one, nothing is copied.
    static Handler_t SetHandler(Handler_t handler);

    OClipboard_t() = default;
    ~OClipboard_t();

    /// The desktop has one kind of text, so `UnicodeText` wins when both are set.
    void SetData(ClipFormat_t format, const OClipData_t& data);

private:
    std::map<ClipFormat_t, std::wstring> texts_;
};

} // namespace win
