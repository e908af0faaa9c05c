#pragma once

#include "support/Sandbox.h"

#include <filesystem>
#include <string>

namespace kwx::testing {

/// A valid file of the folder `samples`, named after its schema: "KorrimoDatabasev2". Between them the samples use
/// every element class, and each is worded as the program would write it.
inline std::filesystem::path SamplePath(const std::string& schema)
{
    return support::SourceFolder() / "libs/formats/kwx_registry/testing/samples" / (schema + ".xml");
}

inline std::string Sample(const std::string& schema)
{
    return support::ReadFile(SamplePath(schema));
}

} // namespace kwx::testing
