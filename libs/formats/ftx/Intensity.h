#pragma once

namespace ftx {

enum class Intensity_t { Active, Resting };

} // namespace ftx
