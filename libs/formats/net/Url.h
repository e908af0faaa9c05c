#pragma once

#include "glo/Optional.h"

#include <string>
#include <string_view>

namespace net {

inline constexpr int HttpPort = 80;
inline constexpr int HttpsPort = 443;

enum class Scheme_t { Http, Https, Other };

/// The parts of a URL, with their escapes as they were.
struct Url_t {
    /// What to ask the server for: directory, file name and query.
    std::wstring GetResource() const { return directory + fileName + (query.empty() ? L"" : L"?") + query; }

    Scheme_t scheme = Scheme_t::Other;
    std::wstring host;
    /// The scheme's own when the URL names none.
    int port = 0;
    /// Up to and with the last "/".
    std::wstring directory;
    std::wstring fileName;
    /// Without its "?".
    std::wstring query;
};

/// Absent when the text is not an absolute URL.
glo::Optional_t<Url_t> CrackUrl(std::wstring_view url);

/// Escapes what is unsafe in a URL or means something in a form: "%", "&", "+" and "=" among it, so that a value
/// sent in a form can neither end its field nor add another.
std::string EncodeText(std::string_view text);
/// Escapes every byte but letters and digits.
std::string FormEncode(std::string_view bytes);
/// Undoes the escapes of a form field, in which "+" stands for a blank. They are read as UTF-8 where they can be.
std::wstring DecodeText(std::wstring_view text);

} // namespace net
