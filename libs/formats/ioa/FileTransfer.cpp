#include "ioa/FileTransfer.h"

#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "iol/FrameStream.h"

namespace ioa {

namespace {

constexpr std::uint32_t LastSelectorA = 5;
constexpr std::uint32_t LastSelectorB = 3;
constexpr std::uint32_t OtherSelectorB = 10;

std::wstring Describe(std::uint32_t code, std::wstring_view text)
{
    std::wstring message = L"Code: " + std::to_wstring(code);
    if (!text.empty())
        message.append(L", ").append(text);
    return message;
}

} // namespace

ZftpTransferError_t::ZftpTransferError_t(std::uint32_t code, std::wstring_view text, std::source_location where)
    : ZftpException_t(Describe(code, text), where), code_(code), text_(text)
{
}

void ZftpRequest_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto kind = stream.Get<std::uint16_t>();
    const auto a = stream.Get<std::uint16_t>();
    const auto b = stream.Get<std::uint16_t>();
    std::string name;
    stream.ReadString(name);
    stream.Check(kind <= 1 && a <= LastSelectorA && (b <= LastSelectorB || b == OtherSelectorB));
    requestKind = kind;
    file = {a, b, glo::FromUtf8(name)};
}

void ZftpRequest_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << requestKind << static_cast<std::uint16_t>(file.selectorA) << static_cast<std::uint16_t>(file.selectorB)
           << std::string_view{glo::ToUtf8(file.fileName)};
}

void ZftpData_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto number = stream.Get<std::uint8_t>();
    stream.Check();
    sequence = number;
    data = stream.ReadBytes(stream.Available());
}

void ZftpData_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << sequence;
    stream.Write(data);
}

void ZftpError_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto value = stream.Get<std::uint16_t>();
    std::string bytes;
    stream.ReadString(bytes);
    stream.Check(value <= LastCode);
    code = value;
    text = glo::ToWide(bytes, win::GetUserAnsiCodePage());
}

void ZftpError_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << code << std::string_view{glo::ToNarrow(text, win::GetUserAnsiCodePage())};
}

} // namespace ioa
