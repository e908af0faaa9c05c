#pragma once

#include "glo/Encoding.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"

#include <bit>
#include <cstdint>
#include <type_traits>

// Binary streams. Numbers are little-endian with no padding, a bool is one byte, and a text is its bytes
// and a zero. Bad data never throws: it leaves the stream unusable, further operations do nothing, and the
// caller tests the stream after a group of them. A stream belongs to one thread.

namespace bin {

static_assert(std::endian::native == std::endian::little, "numbers are streamed as they lie in memory");

/// Streamed with its own size: use fixed-width types, and cast enumerations to the width of the format.
template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, wchar_t>;

enum class Origin_t { Begin, Current, End };

/// The state of a stream.
class ios : glo::NonCopyable_t {
public:
    virtual ~ios() = default;

    /// Usable: neither bad nor failed. Being at the end does not matter.
    explicit operator bool() const { return !bad_ && !failed_; }
    bool operator!() const { return bad_ || failed_; }

    /// The file below failed, or the data makes no sense.
    bool IsBad() const { return bad_; }

    /// There was too little data, or a position lay beyond it.
    bool IsFailed() const { return failed_; }

    /// Reading has reached the end.
    bool IsEnd() const { return end_; }

    void SetBad() { bad_ = true; }
    void SetFailed() { failed_ = true; }
    void Clear() { bad_ = failed_ = end_ = false; }

    /// Streaming wide text asserts that there is a code page. There is none at first.
    void SetCodePage(glo::Optional_t<glo::CodePage_t> codePage) { codePage_ = codePage; }
    glo::Optional_t<glo::CodePage_t> GetCodePage() const { return codePage_; }

protected:
    ios() = default;

    void SetEnd(bool end) { end_ = end; }

private:
    bool bad_ = false;
    bool failed_ = false;
    bool end_ = false;
    glo::Optional_t<glo::CodePage_t> codePage_;
};

} // namespace bin
