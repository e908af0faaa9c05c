#pragma once

#include "ko2/KorrimoDatabase.h"

#include <string>

namespace kwx {

/// A root with nothing but its schema location and this program as its author.
ko2::KorrimoDatabase_t MakeRoot();

/// Raises xml::Exception_t, and then leaves an existing file as it was.
void WriteRootFile(const std::wstring& path, const ko2::KorrimoDatabase_t& root);

} // namespace kwx
