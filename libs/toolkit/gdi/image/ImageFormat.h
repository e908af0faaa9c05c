#pragma once

namespace gdi {

/// The formats that images are written in. JPEG keeps no transparency.
enum class ImageFormat_t { Png, Jpeg };

} // namespace gdi
