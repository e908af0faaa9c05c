#include "glo/Encoding.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "xif/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// A photo of a unit or a card, as a geotagged photo becomes a waypoint: its position is read, or refused.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = support::SandboxFolder() / "photos" / "photo.jpg";
    support::WriteFile(file, support::AsText(data, size));
    support::Refusing([&] {
        const xif::Image_t image{glo::FromUtf8(file.string())};
        if (const auto& position = image.GetPosition())
            glo::Assert(position->GetLatitude() >= -(1 << 30) && position->GetLatitude() <= (1 << 30));
    });
    return 0;
}
