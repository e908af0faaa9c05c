#pragma once

#include "glo/bin/fstream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zjx {

/// An input stream on a raster-tile file, with UTF-8 texts, and the version that its header gave.
class FileReader_t {
public:
    /// Throws `FileOpenException_t` when no file can be opened at the path.
    explicit FileReader_t(std::wstring_view path);

    bin::ifstream& GetStream() { return stream_; }
    std::uint32_t GetVersion() const { return version_; }
    void SetVersion(std::uint32_t version) { version_ = version; }

private:
    std::uint32_t version_ = 0;
    bin::ifstream stream_;
};

} // namespace zjx
