#pragma once

#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "glo/win/RegKey.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace win {

/// A number stored as `RegType_t::Dword`. Plain integers are stored as `RegType_t::Binary`.
struct Dword_t {
    std::uint32_t value = 0;

    constexpr Dword_t(std::uint32_t number = 0) : value(number) {}
    constexpr operator std::uint32_t() const { return value; }
};

namespace impl {

/// Writes to the debug log that the stored value of the setting is not the `wanted` type, or not `size` bytes
/// long, and so counts as missing. Never throws.
void LogSettingOfOtherType(const RegKey_t& key, std::wstring_view name, const RegData_t& stored, RegType_t wanted,
                           std::size_t size) noexcept;

} // namespace impl

/// One setting, read when it is built and by `Read`; `Get` never touches the file. Any thread may use it.
///
/// `T` is `std::wstring`, `Dword_t`, or a type without padding or pointers that is stored as its bytes:
/// `bool`, a fixed-width number, an enumeration, `glo::TimeSpan_t`, `Rect_t`.
///
/// The settings file is text that people edit, so a stored value of another type or size is never an error here:
/// it counts as missing, with a line in the debug log, and `HasOtherType` tells it to a caller for which that
/// means something else. `RegKey_t::ReadRaw` and `ReadString` are the reads that throw on it.
template <class T>
class ConstRegValue_t {
public:
    ConstRegValue_t(RegKey_t key, std::wstring_view name) : ConstRegValue_t(std::move(key), name, std::nullopt)
    {
        Read();
    }

    ConstRegValue_t(const ConstRegValue_t& other)
        : key_(other.key_), name_(other.name_), value_(other.Find()), otherType_(other.HasOtherType())
    {
    }

    ConstRegValue_t& operator=(const ConstRegValue_t& other)
    {
        key_ = other.key_;
        name_ = other.name_;
        const bool otherType = other.HasOtherType();
        Hold(other.Find());
        const glo::Lock_t lock{mutex_};
        otherType_ = otherType;
        return *this;
    }

    /// Takes the stored value when there is one of this type and size; the held value stays as it is when the
    /// stored one is missing or of another type or size.
    void Read()
    {
        const glo::Optional_t<RegData_t> stored = key_.FindValue(name_);
        glo::Optional_t<T> value;
        if (stored) {
            value = Decode(*stored);
            if (!value)
                impl::LogSettingOfOtherType(key_, name_, *stored, RawType, IsText ? 0 : sizeof(T));
        }
        const glo::Lock_t lock{mutex_};
        otherType_ = stored && !value;
        if (value)
            value_ = std::move(value);
    }

    bool IsPresent() const { return Find().IsPresent(); }

    /// Whether the last read found a stored value of another type or size.
    bool HasOtherType() const
    {
        const glo::Lock_t lock{mutex_};
        return otherType_;
    }

    /// Throws `RegException_t` when no value is held.
    T Get() const
    {
        if (const glo::Lock_t lock{mutex_}; value_)
            return *value_;
        throw RegException_t{L"\\" + name_};
    }

    glo::Optional_t<T> Find() const
    {
        const glo::Lock_t lock{mutex_};
        return value_;
    }

    const RegKey_t& GetKey() const { return key_; }
    const std::wstring& GetName() const { return name_; }

protected:
    ConstRegValue_t(RegKey_t key, std::wstring_view name, glo::Optional_t<T> initial)
        : key_(std::move(key)), name_(name), value_(std::move(initial))
    {
    }

    void Hold(glo::Optional_t<T> value)
    {
        const glo::Lock_t lock{mutex_};
        value_ = std::move(value);
    }

    void Store(const T& value) const
    {
        if constexpr (IsText)
            key_.WriteString(name_, value);
        else
            key_.WriteRaw(name_, RawType, std::bit_cast<Raw_t>(value));
    }

private:
    using Raw_t = std::array<std::uint8_t, sizeof(T)>;

    static constexpr bool IsText = std::is_same_v<T, std::wstring>;
    static constexpr RegType_t RawType = IsText                       ? RegType_t::String
                                         : std::is_same_v<T, Dword_t> ? RegType_t::Dword
                                                                      : RegType_t::Binary;
    static_assert(std::endian::native == std::endian::little);

    /// None when the stored value has another type or size.
    static glo::Optional_t<T> Decode(const RegData_t& stored)
    {
        if (stored.type != RawType)
            return {};
        if constexpr (IsText) {
            return RegKey_t::DecodeString(stored);
        } else {
            if (stored.bytes.size() != sizeof(T))
                return {};
            Raw_t raw;
            std::ranges::copy(stored.bytes, raw.begin());
            if constexpr (std::is_same_v<T, bool>)
                return raw[0] != 0;
            else
                return std::bit_cast<T>(raw);
        }
    }

    RegKey_t key_;
    std::wstring name_;
    mutable glo::Mutex_t mutex_;
    glo::Optional_t<T> value_ GLO_GUARDED_BY(mutex_);
    bool otherType_ GLO_GUARDED_BY(mutex_) = false;
};

/// A setting that can be changed. Each change is written at once.
template <class T>
class RegValue_t : public ConstRegValue_t<T> {
public:
    /// The default is written when the stored value is missing or of another type or size. Without a default,
    /// such a value is left as it is, and none is held.
    RegValue_t(RegKey_t key, std::wstring_view name, glo::Optional_t<T> defaultValue = {})
        : ConstRegValue_t<T>(std::move(key), name, std::nullopt), default_(std::move(defaultValue))
    {
        this->Read();
        if (default_ && !this->IsPresent())
            Set(*default_);
    }

    void Set(const T& value)
    {
        this->Hold(value);
        Write();
    }

    /// Stores the held value, if there is one.
    void Write() const
    {
        if (const auto value = this->Find())
            this->Store(*value);
    }

    /// Sets the default. Without one, deletes the stored value and leaves the held one as it is.
    void Reset()
    {
        if (default_)
            Set(*default_);
        else
            this->GetKey().DeleteValue(this->GetName());
    }

    const glo::Optional_t<T>& GetDefault() const { return default_; }

private:
    glo::Optional_t<T> default_;
};

/// A setting that is never written: it holds its default while the stored value is missing or of another type or
/// size.
template <class T>
class OptionalRegValue_t : public ConstRegValue_t<T> {
public:
    OptionalRegValue_t(RegKey_t key, std::wstring_view name, const T& defaultValue)
        : ConstRegValue_t<T>(std::move(key), name, defaultValue)
    {
        this->Read();
    }
};

} // namespace win
