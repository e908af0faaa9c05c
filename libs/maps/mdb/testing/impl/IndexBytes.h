#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Byte and bit writers of the companion files (elevation, draw styles, sort tables, location and index files).
namespace mapfixture::impl {

[[noreturn]] inline void Refuse(const std::string& why)
{
    throw std::invalid_argument("map fixture: " + why);
}

/// Writes the low `width` bytes of `value` at `at`, growing the string with zeros as needed.
inline void Put(std::string& bytes, std::size_t at, std::uint32_t value, int width)
{
    if (bytes.size() < at + width)
        bytes.resize(at + width, '\0');
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void Append(std::string& bytes, std::uint32_t value, int width)
{
    Put(bytes, bytes.size(), value, width);
}

/// Bits packed least significant first; the byte being filled is already in the string.
class LowFirstBits_t {
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++used_) {
            if (used_ % 8 == 0)
                bytes_.push_back('\0');
            if (value >> i & 1)
                bytes_.back() = static_cast<char>(bytes_.back() | (1 << (used_ % 8)));
        }
    }
    const std::string& Get() const { return bytes_; }

private:
    std::string bytes_;
    int used_ = 0;
};

/// Little-endian fields appended one at a time, or put at an offset.
class Bytes_t {
public:
    void U8(std::uint32_t v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
    void U16(std::uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U24(std::uint32_t v)
    {
        U16(v);
        U8(v >> 16);
    }
    void U32(std::uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    /// The low `width` bytes of v.
    void Sized(std::uint32_t v, std::uint32_t width)
    {
        for (std::uint32_t i = 0; i < width; ++i)
            U8(v >> (8 * i));
    }
    void Text(const std::string& text) { bytes_ += text; }
    void Zeros(std::size_t n) { bytes_.append(n, '\0'); }
    void PadTo(std::size_t size)
    {
        if (bytes_.size() < size)
            bytes_.resize(size, '\0');
    }
    void Put8(std::size_t at, std::uint32_t v) { bytes_.at(at) = static_cast<char>(v & 0xFF); }
    void Put16(std::size_t at, std::uint32_t v)
    {
        Put8(at, v);
        Put8(at + 1, v >> 8);
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Put16(at, v);
        Put16(at + 2, v >> 16);
    }
    void Append(const std::string& more) { bytes_ += more; }
    std::size_t Size() const { return bytes_.size(); }
    const std::string& Get() const { return bytes_; }

    /// The 21-byte header that every map file starts with, then zeros up to `length`; the caller fills the rest.
    static Bytes_t Header(std::uint16_t length, const char* kind)
    {
        Bytes_t b;
        b.U16(length);
        b.Text(std::string("VELMOR ") + kind);
        b.U16(1);
        b.U8(0);
        b.U16(2005);
        b.PadTo(length);
        return b;
    }

private:
    std::string bytes_;
};

/// Bits appended most significant first.
class MsbBits_t {
public:
    void Bit(std::uint32_t bit)
    {
        current_ = static_cast<std::uint8_t>(current_ << 1 | (bit & 1));
        if (++used_ == 8) {
            bytes_.push_back(static_cast<char>(current_));
            current_ = 0;
            used_ = 0;
        }
    }
    void Bits(std::uint32_t value, std::uint32_t n)
    {
        for (std::uint32_t i = n; i-- > 0;)
            Bit(value >> i);
    }
    std::string Finish()
    {
        while (used_ != 0)
            Bit(0);
        return bytes_;
    }

private:
    std::string bytes_;
    std::uint8_t current_ = 0;
    std::uint32_t used_ = 0;
};

/// Bits appended least significant first.
class LsbBits_t {
public:
    void Bits(std::uint64_t value, std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (value >> i & 1)
                current_ = static_cast<std::uint8_t>(current_ | 1u << used_);
            if (++used_ == 8)
                Flush();
        }
    }
    void Align()
    {
        if (used_ != 0)
            Flush();
    }
    std::string Finish()
    {
        Align();
        return bytes_;
    }

private:
    void Flush()
    {
        bytes_.push_back(static_cast<char>(current_));
        current_ = 0;
        used_ = 0;
    }
    std::string bytes_;
    std::uint8_t current_ = 0;
    std::uint32_t used_ = 0;
};

} // namespace mapfixture::impl
