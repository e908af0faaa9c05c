#include "xml/Uri.h"

#include "glo/Encoding.h"
#include "glo/PercentEncoding.h"

#include <algorithm>

namespace xml {
namespace {

constexpr std::wstring_view FileScheme = L"file://";
constexpr std::wstring_view SchemeEnd = L"://";

/// Characters beyond ASCII are not bytes of the code page, and pass as they are: the document's reader has already
/// made them characters, and cutting one to its low byte to read that byte again would make "ü" in a UTF-8 document
/// a broken byte and lose the file.
std::wstring Unescape(std::wstring_view text, glo::CodePage_t codePage)
{
    std::wstring result;
    while (!text.empty()) {
        const auto ascii =
            text.substr(0, std::ranges::find_if(text, [](wchar_t c) { return c > 0x7F; }) - text.begin());
        result += glo::ToWide(glo::PercentDecode(glo::ToUtf8(ascii)), codePage);
        text.remove_prefix(ascii.size());
        if (!text.empty()) {
            result += text.front();
            text.remove_prefix(1);
        }
    }
    return result;
}

bool IsAllEscapes(std::wstring_view text)
{
    const std::string bytes = glo::ToUtf8(text);
    return glo::PercentDecode(bytes).size() * 3 == bytes.size();
}

} // namespace

std::wstring UriToPath(std::wstring_view uri, int codePage)
{
    const auto declared = static_cast<glo::CodePage_t>(codePage);
    const bool isKnown = declared == glo::DefaultCodePage || declared == glo::Utf8CodePage;
    if (!isKnown && !IsAllEscapes(uri))
        return {};
    const std::wstring path = Unescape(uri, isKnown ? declared : glo::AsciiCodePage);
    return path.starts_with(FileScheme) ? path.substr(FileScheme.size()) : path;
}

std::wstring PathToUri(std::wstring_view path)
{
    // The scheme is kept as the characters it is, not cut to their low bytes: a scheme is ASCII, and a character
    // beyond it cut so would turn into another one.
    const std::size_t schemeEnd = path.find(SchemeEnd);
    const std::wstring scheme{path.substr(0, schemeEnd == std::wstring_view::npos ? 0 : schemeEnd + SchemeEnd.size())};
    return scheme + glo::FromUtf8(glo::PercentEncode(glo::ToUtf8(path.substr(scheme.size())), "-./:?@[]#_~"));
}

} // namespace xml
