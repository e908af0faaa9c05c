#pragma once

#include "glo/Bytes.h"

#include <cstdint>
#include <source_location>
#include <string_view>

namespace win {

/// A file embedded in the program: `Resource_t{"XSD", 25652, "kwx/ko2/KorrimoDatabasev2.xsd"}`.
struct Resource_t {
    std::string_view type;
    std::uint32_t id = 0;

    /// The library's folder, then the file's path below its `resources` folder.
    std::string_view path;

    friend constexpr bool operator==(const Resource_t&, const Resource_t&) = default;
};

/// The bytes, which stay valid until the process ends. Any thread may call.
/// Throws `Error_t` when the resource is missing or empty.
glo::ByteView_t LoadCustomResource(const Resource_t& resource,
                                   std::source_location where = std::source_location::current());

} // namespace win
