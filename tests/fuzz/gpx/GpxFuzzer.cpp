#include "glo/Encoding.h"
#include "gpxex/Document.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "xml/OStream.h"
#include "zgb/Database.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// A GPX file of a unit, of either version, read into a store as a transfer reads it; what was read is written as
// GPX 1.1 again, and that file must read back.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = support::SandboxFolder() / "unit" / "Current.gpx";
    static const std::filesystem::path again = support::SandboxFolder() / "unit" / "Again.gpx";
    support::WriteFile(file, support::AsText(data, size));
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    support::Refusing([&] {
        if (const auto document = gpxex::DocumentFactory::Open(glo::FromUtf8(file.string())))
            document->ToDatabase(store);
    });
    support::Refusing([&] {
        if (!gpxex::WriteGpxFile(glo::FromUtf8(again.string()), store, false))
            return;
        const auto reread = gpxex::DocumentFactory::Open(glo::FromUtf8(again.string()));
        glo::Assert(reread != nullptr);
        zgb::Database_t copy{zgb::KeyName_t{L"WPT"}, 30};
        reread->ToDatabase(copy);
    });
    return 0;
}
