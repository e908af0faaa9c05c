#pragma once

#include "xml/Element.h"

namespace kwx::common {

/// The version of a program or of a device's software.
struct Version_t {
    std::uint16_t versionMajor = 0;
    std::uint16_t versionMinor = 0;
    glo::Optional_t<std::uint16_t> buildMajor;
    glo::Optional_t<std::uint16_t> buildMinor;

    void Members(auto& bind)
    {
        bind.Child("VersionMajor", versionMajor);
        bind.Child("VersionMinor", versionMinor);
        bind.Child("BuildMajor", buildMajor);
        bind.Child("BuildMinor", buildMinor);
    }
};

} // namespace kwx::common
