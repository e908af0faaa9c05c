#pragma once

#include "glo/Exception.h"
#include "iol/Packet.h"

#include <cstdint>
#include <string>
#include <vector>

// Fetching a whole file from a unit: the host names it, the unit says how many data packets follow, and sends them.

namespace ioa {

GLO_EXCEPTION(ZftpException_t, glo::Exception_t);
GLO_EXCEPTION(ZftpInternalError_t, ZftpException_t);

/// The local file cannot be opened or written.
class ZftpLocalFileError_t : public ZftpException_t {
public:
    explicit ZftpLocalFileError_t(std::wstring_view path, std::source_location where = std::source_location::current())
        : ZftpException_t(L"Cannot write the unit's file to " + std::wstring{path}, where), path_(path)
    {
    }

    const std::wstring& GetPath() const { return path_; }

private:
    std::wstring path_;
};

/// The unit answered with an error: "Code: n" and its text. Code 2 is a file that does not exist.
class ZftpTransferError_t : public ZftpException_t {
public:
    ZftpTransferError_t(std::uint32_t code, std::wstring_view text,
                        std::source_location where = std::source_location::current());

    std::uint32_t GetCode() const { return code_; }
    const std::wstring& GetText() const { return text_; }

private:
    std::uint32_t code_;
    std::wstring text_;
};

/// Which file of the unit.
struct ZftpFileSpec_t {
    /// 0 to 5.
    std::uint32_t selectorA = 0;
    /// 0 to 3, or 10.
    std::uint32_t selectorB = 0;
    std::wstring fileName;
};

/// The host's request (89).
class ZftpRequest_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 89;

    using FileSpec_t = ZftpFileSpec_t;

    explicit ZftpRequest_t(FileSpec_t wanted = {}, std::uint16_t kind = 0)
        : iol::Packet_t(Id), requestKind(kind), file(std::move(wanted))
    {
    }

    /// 0 or 1.
    std::uint16_t requestKind;
    FileSpec_t file;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// A piece of the file (90): a sequence byte and up to 254 bytes. Fewer than 254 end the file.
class ZftpData_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 90;
    static constexpr std::size_t FullSize = 254;

    ZftpData_t() : iol::Packet_t(Id) {}

    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> data;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// An error (92), either way; the host sends code 0 with no text to stop a transfer.
class ZftpError_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 92;
    static constexpr std::uint16_t LastCode = 5;

    explicit ZftpError_t(std::uint16_t value = 0, std::wstring words = {})
        : iol::Packet_t(Id), code(value), text(std::move(words))
    {
    }

    std::uint16_t code;
    /// In the ANSI code page on the wire.
    std::wstring text;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

} // namespace ioa
