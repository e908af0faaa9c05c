/*
 * Lists the sports; packets carry them as one byte.
 */
#pragma once

namespace ftx {

enum class Sport_t { Running, Biking, Other };

inline constexpr int SportCount = 3;

} // namespace ftx
