#pragma once

#include "glo/Bytes.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

/// Compression and encryption of one entry. They are not left to minizip, because the builds of it that distributions
/// ship cannot decrypt, and encrypt in a way that nothing can read. Failures raise `InvalidZipFileFormatException_t`.
namespace zip::impl {

using BlockSink_t = std::function<void(glo::ByteView_t)>;

/// The zip format's traditional stream cipher.
class Cipher_t {
public:
    /// So many bytes of noise come before the content.
    static constexpr std::size_t HeaderSize = 12;

    explicit Cipher_t(std::string_view password);

    glo::Bytes_t Encrypt(glo::ByteView_t plain);
    glo::Bytes_t Decrypt(glo::ByteView_t secret);

private:
    std::uint8_t NextMask() const;
    void Absorb(std::uint8_t plain);

    std::array<std::uint32_t, 3> keys_{0x12345678, 0x23456789, 0x34567890};
};

/// The length and CRC of an entry's content.
struct Digest_t {
    void Add(glo::ByteView_t block);
    bool operator==(const Digest_t&) const = default;

    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

/// Turns content into what the archive stores. Level 0 does not compress, and an empty password does not encrypt.
class Encoder_t : glo::NonCopyable_t {
public:
    /// Readers test a password against the content's CRC, which is therefore needed beforehand to encrypt.
    Encoder_t(int level, std::string_view password, std::uint32_t crc, BlockSink_t sink);
    ~Encoder_t();

    void Write(glo::ByteView_t block);
    Digest_t Finish();

private:
    void Deflate(glo::ByteView_t block, int flush);
    void Emit(glo::ByteView_t block);

    BlockSink_t sink_;
    bool compresses_;
    z_stream stream_{};
    glo::Optional_t<Cipher_t> cipher_;
    Digest_t digest_;
};

/// The reverse. It raises as soon as there is more content than expected.
class Decoder_t : glo::NonCopyable_t {
public:
    Decoder_t(bool compressed, std::string_view password, const Digest_t& expected, BlockSink_t sink);
    ~Decoder_t();

    void Write(glo::ByteView_t block);
    /// Raises unless the content was exactly as expected.
    void Finish() const;

private:
    void Expand(glo::ByteView_t block);
    void Emit(glo::ByteView_t block);

    BlockSink_t sink_;
    bool compressed_;
    z_stream stream_{};
    glo::Optional_t<Cipher_t> cipher_;
    std::size_t headerLeft_ = Cipher_t::HeaderSize;
    Digest_t expected_;
    Digest_t digest_;
};

} // namespace zip::impl
