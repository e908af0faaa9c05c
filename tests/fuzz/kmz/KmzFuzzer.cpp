/*
 * Takes each input through a round trip: the bytes become a package on disk, the import fills a
 * store, the store's first overlay set is packed into a second package, and that one is imported
 * into a fresh store. The paths are the same for every input, so a run first clears what the last
 * one unpacked.
 */
#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "kml/overlay/Overlays.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "zgb/Database.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// A KMZ package of a unit's custom maps, imported into a store as an overlay set and packed again, as the transfers
// do; the package written must import too.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = support::SandboxFolder() / "unit";
    const std::wstring package = glo::FromUtf8((folder / "Maps.kmz").string());
    const std::wstring unpack = glo::FromUtf8((folder / "Unpacked" / "Maps").string()) + L"/";
    // Both unpack folders, Maps and Copy, lie below this one, so a single delete clears them.
    if (const std::wstring old = glo::FromUtf8((folder / "Unpacked").string()); win::IsDirectory(old))
        win::DeleteDirectory(old);
    support::WriteFile(folder / "Maps.kmz", support::AsText(data, size));
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    support::Refusing([&] { kml::LoadOverlays(package, L"KmlOverlays", store, unpack); });
    support::Refusing([&] {
        // The begin() below may be dereferenced only when there is an entry.
        if (store.GetKmlOverlays().empty() || store.GetGroundOverlayMap().empty())
            return;
        kml::GroundOverlays_t overlays;
        store.GetGroundOverlays(store.GetKmlOverlays().begin()->second.groundOverlays, overlays);
        const std::wstring copy = glo::FromUtf8((folder / "Copy.kmz").string());
        kml::SaveKmz(overlays, copy);
        zgb::Database_t again{zgb::KeyName_t{L"WPT"}, 30};
        kml::LoadOverlays(copy, L"KmlOverlays", again, glo::FromUtf8((folder / "Unpacked" / "Copy").string()) + L"/");
        // Compares counts, not contents: 3 ground overlays in the first store must give 3 in the
        // second.
        glo::Assert(again.GetGroundOverlayMap().size() == store.GetGroundOverlayMap().size());
    });
    return 0;
}
