#pragma once

#include "glo/Bytes.h"

#include <string>

namespace UTL {

/// Writes the bytes as the whole content of a work file of the image build, creating or emptying it. Such a file
/// lives under the user's temporary folder and is deleted however the build ends, so it is neither written beside
/// nor synced: a crash loses nothing that the next build would not make again. Returns false when the file cannot
/// be opened or written whole.
bool WriteScratchFile(const std::wstring& path, glo::ByteView_t bytes);

} // namespace UTL
