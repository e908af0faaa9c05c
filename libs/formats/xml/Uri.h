#pragma once

#include <string>
#include <string_view>

namespace xml {

/// The path that a link of a document names, with its escapes undone and without "file://".
///
/// Escapes are bytes of the document's code page. In a document that is neither UTF-8 nor 1252 only a link made wholly
/// of escapes can be read, as ASCII; any other gives an empty path.
std::wstring UriToPath(std::wstring_view uri, int codePage);

/// The link for a path or URL: UTF-8, with what a URI cannot hold escaped. A scheme stays as it is.
/// Escapes take small hexadecimal digits. The GPX writer, whose links escape with capital ones and turn backslashes
/// into slashes first, has a rule of its own (`gpxex::LinkToUri`) and does not come here.
std::wstring PathToUri(std::wstring_view path);

} // namespace xml
