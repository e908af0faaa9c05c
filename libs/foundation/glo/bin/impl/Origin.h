/*
 * Gives the absolute position of a seek origin, to which both stream sides add their signed
 * offset.
 */
#pragma once

#include "glo/bin/ios.h"

#include <cstddef>
#include <cstdint>

namespace bin::impl {

constexpr std::int64_t GetOriginPosition(Origin_t origin, std::size_t current, std::size_t size)
{
    return static_cast<std::int64_t>(origin == Origin_t::Begin ? 0 : origin == Origin_t::Current ? current : size);
}

} // namespace bin::impl
