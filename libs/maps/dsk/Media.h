#pragma once

#include "glo/NonCopyable.h"
#include "glo/RefCounter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dsk {

/// The bytes under an image: a host file, a data card, a unit's memory. Positions are 64-bit, since an image of the
/// largest geometry is exactly 4 GiB. Failures are the implementation's own exceptions, which the disk layer passes
/// on unchanged. Used by one thread at a time.
class Media_t : public glo::RefCounter_t, glo::NonCopyable_t {
public:
    /// The present length in bytes.
    virtual std::uint64_t GetSize() = 0;

    /// Writes all bytes at the position and moves past them; writing at or past the end lengthens the medium.
    virtual void Write(const void* data, std::uint32_t count) = 0;

    /// Reads at the position and moves past what it read; returns fewer than `count` only at the end.
    virtual std::uint32_t Read(void* data, std::uint32_t count) = 0;

    /// Sets the position to a byte offset, which may lie beyond the end.
    virtual void Seek(std::uint64_t position) = 0;

    /// For a host file its path.
    virtual std::wstring GetName() const = 0;

    virtual bool IsReadOnly() const = 0;

    /// True for a medium that the user can take away (a card). The disk layer never asks.
    virtual bool IsRemovable() const { return false; }

    /// Makes every write so far durable, or throws. A medium without a cache of its own does nothing.
    virtual void Flush() {}
};

/// What a medium on a removable drive asks when it cannot reach its bytes. On `GiveUp` the medium throws
/// `fil::MediaUnavailable_t`.
class MediaPrompterIntf_t {
public:
    enum class Answer_t { Retry = 1, GiveUp = 2 };

    virtual ~MediaPrompterIntf_t() = default;

    /// Shows the message, in which "%s" stands for the drive, and waits for the user.
    virtual Answer_t Prompt(std::wstring_view message, std::wstring_view drive) = 0;
};

} // namespace dsk
