#pragma once

#include <map>
#include <string>
#include <string_view>

namespace net {

enum class Verb_t { Head, Get, Post, Put, Delete };

enum class Security_t { Plain, Secure };

inline constexpr int StatusOk = 200;
inline constexpr int StatusProxyLoginRequired = 407;

using HttpHeaders_t = std::map<std::wstring, std::wstring>;

/// The header lines of an answer, by their names in capitals. Of two with the same name the first counts.
/// Raises `Exception_t` for a zero character.
HttpHeaders_t ParseHeaders(std::wstring_view text);

} // namespace net
