#pragma once

#include "glo/NonCopyable.h"
#include "glo/SmartPtr.h"

#include <cstdint>

namespace fil {

/// A random-access file. Sizes and positions are 64 bits; one read or write moves less than 4 GiB. A format
/// whose own fields are narrower checks what it takes from here (`CheckedSize`). Failures throw `FileError_t`
/// and leave the position as it was. An object belongs to one thread at a time.
///
/// The system's offsets are 64 bits, and a map image, a backup or a card of years of recordings may well pass
/// 4 GiB or 2 GiB: counted in 32 bits such a file could not be opened at all, or seeks past 2 GiB would fail,
/// while nothing in the file itself is wrong. Only what a 32-bit format takes from here is limited, where it is
/// taken.
class FileIntf_t : public glo::RefCounter_t, glo::NonCopyable_t {
public:
    virtual std::uint64_t GetSize() const = 0;

    /// Returns the bytes read, which are fewer than `count` only at the end.
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t ReadAt(std::uint64_t position, void* buffer, std::uint32_t count) = 0;
    virtual void Write(const void* buffer, std::uint32_t count) = 0;

    virtual std::uint64_t GetPosition() const = 0;

    /// Both return the new position.
    virtual std::uint64_t Skip(std::int64_t distance) = 0;
    virtual std::uint64_t Seek(std::uint64_t position) = 0;

    /// Points `bytes` at the current position, without moving it, and returns how many can be read there:
    /// 0, with a null pointer, at the end and after a failure. `behind` receives how many bytes can be read
    /// backwards, the current one included. They stay valid until the next call, write or close.
    virtual std::uint32_t GetContents(const std::uint8_t*& bytes, std::uint32_t* behind = nullptr) = 0;

    /// Another object on the same file, for reading, at position 0.
    virtual glo::SmartPtr_t<FileIntf_t> Clone() const = 0;
};

} // namespace fil
