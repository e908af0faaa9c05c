#include "zip/impl/EntryCodec.h"

#include "zip/impl/Check.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <utility>

namespace zip::impl {
namespace {

constexpr int MemoryLevel = 8;
constexpr std::size_t OutputBlockSize = 8192;

std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte)
{
    return ::get_crc_table()[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

/// Runs `step` until it has used up the input and has no more output. `what` names a step that fails.
void Pump(z_stream& stream, glo::ByteView_t input, const std::function<int()>& step, const BlockSink_t& sink,
          std::wstring_view what)
{
    std::array<std::uint8_t, OutputBlockSize> output;
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    do {
        stream.next_out = output.data();
        stream.avail_out = output.size();
        const int result = step();
        Check(result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR, what, result);
        sink({output.data(), output.size() - stream.avail_out});
    } while (stream.avail_out == 0);
}

} // namespace

Cipher_t::Cipher_t(std::string_view password)
{
    for (const std::uint8_t byte : glo::AsBytes(password))
        Absorb(byte);
}

glo::Bytes_t Cipher_t::Encrypt(glo::ByteView_t plain)
{
    glo::Bytes_t secret;
    for (const std::uint8_t byte : plain) {
        secret.push_back(byte ^ NextMask());
        Absorb(byte);
    }
    return secret;
}

glo::Bytes_t Cipher_t::Decrypt(glo::ByteView_t secret)
{
    glo::Bytes_t plain;
    for (const std::uint8_t byte : secret)
        Absorb(plain.emplace_back(byte ^ NextMask()));
    return plain;
}

std::uint8_t Cipher_t::NextMask() const
{
    const std::uint32_t low = (keys_[2] & 0xFFFF) | 2;
    return static_cast<std::uint8_t>(low * (low ^ 1) >> 8);
}

void Cipher_t::Absorb(std::uint8_t plain)
{
    constexpr std::uint32_t Multiplier = 134775813;
    keys_[0] = CrcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * Multiplier + 1;
    keys_[2] = CrcStep(keys_[2], keys_[1] >> 24);
}

void Digest_t::Add(glo::ByteView_t block)
{
    size += block.size();
    crc = static_cast<std::uint32_t>(::crc32_z(crc, block.data(), block.size()));
}

Encoder_t::Encoder_t(int level, std::string_view password, std::uint32_t crc, BlockSink_t sink)
    : sink_{std::move(sink)}, compresses_{level != Z_NO_COMPRESSION}
{
    if (!password.empty()) {
        cipher_.Emplace(password);
        std::random_device noise;
        std::array<std::uint8_t, Cipher_t::HeaderSize> header;
        std::ranges::generate(header, std::ref(noise));
        header.back() = crc >> 24;
        Emit(header);
    }
    const int result = ::deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, MemoryLevel, Z_DEFAULT_STRATEGY);
    Check(result == Z_OK, L"The compression of an entry cannot begin at its level", result);
}

Encoder_t::~Encoder_t()
{
    ::deflateEnd(&stream_);
}

void Encoder_t::Write(glo::ByteView_t block)
{
    digest_.Add(block);
    if (compresses_)
        Deflate(block, Z_NO_FLUSH);
    else
        Emit(block);
}

Digest_t Encoder_t::Finish()
{
    if (compresses_)
        Deflate({}, Z_FINISH);
    return digest_;
}

void Encoder_t::Deflate(glo::ByteView_t block, int flush)
{
    Pump(
        stream_, block, [&] { return ::deflate(&stream_, flush); }, std::bind_front(&Encoder_t::Emit, this),
        L"An entry cannot be compressed");
}

void Encoder_t::Emit(glo::ByteView_t block)
{
    if (cipher_)
        sink_(cipher_->Encrypt(block));
    else
        sink_(block);
}

Decoder_t::Decoder_t(bool compressed, std::string_view password, const Digest_t& expected, BlockSink_t sink)
    : sink_{std::move(sink)}, compressed_{compressed}, expected_{expected}
{
    if (!password.empty())
        cipher_.Emplace(password);
    const int result = ::inflateInit2(&stream_, -MAX_WBITS);
    Check(result == Z_OK, L"The decompression of an entry cannot begin", result);
}

Decoder_t::~Decoder_t()
{
    ::inflateEnd(&stream_);
}

void Decoder_t::Write(glo::ByteView_t block)
{
    if (!cipher_) {
        Expand(block);
        return;
    }
    const glo::Bytes_t plain = cipher_->Decrypt(block);
    const std::size_t header = std::min(headerLeft_, plain.size());
    headerLeft_ -= header;
    Expand(glo::ByteView_t{plain}.subspan(header));
}

void Decoder_t::Finish() const
{
    if (digest_ != expected_) [[unlikely]]
        Fail(fmt::format(L"An entry's content has {} bytes and the CRC 0x{:08X}, its header gives {} bytes and "
                         L"0x{:08X}: it is damaged, or the password is wrong",
                         digest_.size, digest_.crc, expected_.size, expected_.crc),
             nullptr, std::source_location::current());
}

void Decoder_t::Expand(glo::ByteView_t block)
{
    if (compressed_)
        Pump(
            stream_, block, [&] { return ::inflate(&stream_, Z_NO_FLUSH); }, std::bind_front(&Decoder_t::Emit, this),
            L"An entry's compressed data is damaged, or the password is wrong");
    else
        Emit(block);
}

void Decoder_t::Emit(glo::ByteView_t block)
{
    digest_.Add(block);
    if (digest_.size > expected_.size) [[unlikely]]
        Fail(fmt::format(L"An entry's content runs past the {} bytes that its header gives", expected_.size), nullptr,
             std::source_location::current());
    sink_(block);
}

} // namespace zip::impl
