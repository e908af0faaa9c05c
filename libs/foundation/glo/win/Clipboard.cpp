#include "glo/win/Clipboard.h"

#include "glo/Hook.h"
#include "glo/Nonfatal.h"
#include "glo/Numeric.h"
#include "glo/bin/memstream.h"
#include "glo/bin/stringstream.h"
#include "glo/win/CodePage.h"

namespace win {
namespace {

auto& GetHook()
{
    static glo::Hook_t<void(const std::wstring&)> hook;
    return hook;
}

glo::Bytes_t Terminate(std::string_view text, std::size_t zeroBytes)
{
    glo::Bytes_t bytes{text.begin(), text.end()};
    bytes.resize(bytes.size() + zeroBytes);
    return bytes;
}

glo::Bytes_t PrefixCount(const glo::Bytes_t& payload)
{
    bin::stringstream block;
    block << glo::NarrowCast<std::uint32_t>(payload.size());
    block.Write(payload);
    return block.GetBytes();
}

} // namespace

OClipText_t::OClipText_t(std::string_view text) : OClipData_t(Terminate(text, sizeof(char))) {}

OWClipText_t::OWClipText_t(std::wstring_view text)
    : OClipData_t(Terminate(glo::ToNarrow(text, Utf16CodePage), sizeof(char16_t)))
{
}

OClipBinary_t::OClipBinary_t(const bin::stringstream& stream) : OClipData_t(PrefixCount(stream.GetBytes())) {}

// The block comes from whatever program the drop came from, so its count is checked against the bytes there are:
// a block that is empty or shorter than it claims fails the stream, and nothing is read past its end.
void IClipBinary_t::WriteTo(bin::ostream& stream) const
{
    bin::imemstream block{block_};
    const glo::Bytes_t payload = block.ReadBytes(block.Get<std::uint32_t>());
    if (block)
        stream.Write(payload);
    else
        stream.SetFailed();
}

OClipboard_t::Handler_t OClipboard_t::SetHandler(Handler_t handler)
{
    return GetHook().Set(std::move(handler));
}

OClipboard_t::~OClipboard_t()
{
    try {
        if (const auto copy = GetHook().Get())
            copy(texts_[texts_.contains(ClipFormat_t::UnicodeText) ? ClipFormat_t::UnicodeText : ClipFormat_t::Text]);
    } catch (...) {
        // A destructor: a copy that fails is logged, never thrown.
        glo::LogCurrentException();
    }
}

void OClipboard_t::SetData(ClipFormat_t format, const OClipData_t& data)
{
    const glo::CodePage_t codePage = format == ClipFormat_t::UnicodeText ? Utf16CodePage : GetUserAnsiCodePage();
    const std::wstring text = glo::ToWide(glo::AsText(data.GetBytes()), codePage);
    texts_[format] = text.substr(0, text.find(L'\0'));
}

} // namespace win
