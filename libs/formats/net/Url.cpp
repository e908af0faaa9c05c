#include "net/Url.h"

#include "glo/Encoding.h"
#include "glo/NumberText.h"
#include "glo/PercentEncoding.h"
#include "glo/Text.h"

#include <curl/curl.h>

#include <memory>

namespace net {
namespace {

std::wstring GetPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    ::curl_url_get(url, part, &text, CURLU_DEFAULT_PORT);
    const std::unique_ptr<char, decltype(&::curl_free)> owner{text, ::curl_free};
    return glo::FromUtf8(text ? text : "");
}

Scheme_t ToScheme(std::wstring_view name)
{
    if (name == L"https")
        return Scheme_t::Https;
    return name == L"http" ? Scheme_t::Http : Scheme_t::Other;
}

} // namespace

glo::Optional_t<Url_t> CrackUrl(std::wstring_view url)
{
    constexpr unsigned Lenient = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_PATH_AS_IS;
    const std::unique_ptr<CURLU, decltype(&::curl_url_cleanup)> parsed{::curl_url(), ::curl_url_cleanup};
    if (::curl_url_set(parsed.get(), CURLUPART_URL, glo::ToUtf8(url).c_str(), Lenient) != CURLUE_OK)
        return {};

    const std::wstring path = GetPart(parsed.get(), CURLUPART_PATH);
    const std::size_t nameStart = path.rfind(L'/') + 1;
    return Url_t{.scheme = ToScheme(GetPart(parsed.get(), CURLUPART_SCHEME)),
                 .host = GetPart(parsed.get(), CURLUPART_HOST),
                 .port = glo::ParseNumber<int>(GetPart(parsed.get(), CURLUPART_PORT)).GetOr(0),
                 .directory = path.substr(0, nameStart),
                 .fileName = path.substr(nameStart),
                 // A fragment is the reader's own and never goes to the server, so the query ends before it.
                 .query = GetPart(parsed.get(), CURLUPART_QUERY)};
}

std::string EncodeText(std::string_view text)
{
    return glo::PercentEncode(text, "-._~/:?@!$'()*,");
}

std::string FormEncode(std::string_view bytes)
{
    return glo::PercentEncode(bytes);
}

// The blanks are restored before the escapes are undone: an escaped "+" is a plus that the writer meant. The escaped
// bytes are read as UTF-8, as forms encode text today, so that "%C3%BC" is one letter and not two; bytes that are no
// UTF-8 were written in a single-byte code page, and are read in ours rather than lost.
std::wstring DecodeText(std::wstring_view text)
{
    const std::string bytes = glo::PercentDecode(glo::ReplaceAll(glo::ToUtf8(text), "+", " "));
    const std::wstring decoded = glo::FromUtf8(bytes);
    return glo::ToUtf8(decoded) == bytes ? decoded : glo::ToWide(bytes, glo::DefaultCodePage);
}

} // namespace net
