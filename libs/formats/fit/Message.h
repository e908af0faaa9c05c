#pragma once

#include "fit/codec/LittleEndian.h"
#include "fit/profile/Field.h"
#include "glo/Assert.h"
#include "glo/Bytes.h"
#include "glo/Optional.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace fit {

/// Whether a text may take the last byte of its field, or leaves that for a zero.
enum class Terminator_t { Required, Optional };

/// The bytes of one message, held in the message itself. A long recording has a message for each second; a list of
/// bytes of its own for each would cost an allocation to read it and another to free it, and would scatter the records
/// over the heap, where reading them one after another meets them in no order.
class MessageBytes_t {
public:
    /// No message of the profile is larger.
    static constexpr std::size_t Capacity = 68;

    MessageBytes_t() = default;
    /// Zeros.
    explicit MessageBytes_t(std::size_t size) : size_(Fit(size)) {}
    explicit MessageBytes_t(glo::ByteView_t bytes) : size_(Fit(bytes.size()))
    {
        std::ranges::copy(bytes, bytes_.begin());
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t& operator[](std::size_t index) { return bytes_[index]; }
    std::uint8_t operator[](std::size_t index) const { return bytes_[index]; }

    bool operator==(const MessageBytes_t& other) const { return std::ranges::equal(*this, other); }

private:
    static std::uint8_t Fit(std::size_t size)
    {
        glo::Assert(size <= Capacity);
        return static_cast<std::uint8_t>(size);
    }

    std::uint8_t size_ = 0;
    std::array<std::uint8_t, Capacity> bytes_{};
};

/// One message in the layout of the profile. Name its fields with the constants of "fit/profile/Fields.h";
/// using a field of another message fails an assertion.
struct Message_t {
    /// With every field absent. The profile must have the number.
    explicit Message_t(MessageNumber_t messageNumber);
    Message_t(MessageNumber_t messageNumber, glo::ByteView_t bytes);

    /// Empty when the field holds its invalid value.
    template <typename T>
    glo::Optional_t<T> Get(const Field_t<T>& field) const
    {
        const std::uint64_t bits = LoadLittleEndian(GetBytes(field));
        if (bits == GetTraits(field.definition.type).invalidBits)
            return {};
        return static_cast<T>(bits);
    }

    /// What the field holds, even if that is its invalid value.
    template <typename T>
    T GetRaw(const Field_t<T>& field) const
    {
        return static_cast<T>(LoadLittleEndian(GetBytes(field)));
    }

    template <typename T>
    Message_t& Set(const Field_t<T>& field, std::type_identity_t<T> value)
    {
        return SetBits(field, static_cast<std::uint64_t>(value));
    }

    /// An empty value makes the field absent.
    template <typename T>
    Message_t& SetOptional(const Field_t<T>& field, const glo::Optional_t<std::type_identity_t<T>>& value)
    {
        return value ? Set(field, *value) : SetBits(field, GetTraits(field.definition.type).invalidBits);
    }

    /// Empty when the field is absent.
    std::wstring GetText(const TextField_t& field) const;
    /// A text that is too long is cut between two characters.
    Message_t& SetText(const TextField_t& field, std::wstring_view text,
                       Terminator_t terminator = Terminator_t::Required);

    /// Asked for each value of each record of a long recording, so it is compiled into its callers.
    glo::ByteView_t GetBytes(const BytesField_t& field) const
    {
        const std::size_t size = field.definition.GetSize();
        glo::Assert(field.message == number && field.offset + size <= data.size());
        return std::span{data}.subspan(field.offset, size);
    }
    /// The bytes before the first zero, or all when there is none.
    std::string GetNarrowText(const BytesField_t& field) const;

    bool operator==(const Message_t&) const = default;

    MessageNumber_t number;
    MessageBytes_t data;

private:
    std::span<std::uint8_t> GetWritableBytes(const BytesField_t& field);
    Message_t& SetBits(const BytesField_t& field, std::uint64_t bits);
};

} // namespace fit
