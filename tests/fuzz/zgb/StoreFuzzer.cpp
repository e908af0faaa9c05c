#include "glo/Encoding.h"
#include "glo/doc/FileReader.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/ReadContext.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// A store file as a handheld leaves it, read into a new store with a side folder beside it, and then used as the
// receive uses it: its tracks walked, the store copied and cleared. The first byte of the input says whether the
// side folder is given.

namespace {

namespace fs = std::filesystem;

void UseStore(zgb::Database_t& store)
{
    for (auto track = store.GetTracks().begin(); track != store.GetTracks().end(); ++track) {
        zgb::Track_t copy = track->second;
        for (auto point = copy.Begin(); point != copy.End(); ++point)
            ;
        copy.GetDisplayPolylines(9000);
        copy.AddPoint(zgb::TrackPoint_t{});
    }
    for (const auto& [key, route] : store.GetRoutes())
        for (const auto& point : route)
            point.GetLink();
    zgb::Database_t copy{store};
    copy.EndTransaction();
    store.Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool withSideFolder = data[0] & 1;
    static const fs::path folder = support::SandboxFolder() / "store";
    fs::remove_all(folder);
    fs::create_directories(folder / "TrackSegments");
    const fs::path file = folder / "store.dat";
    support::WriteFile(file, support::AsText(data + 1, size - 1));

    support::Refusing([&] {
        doc::FileReader_t reader{glo::FromUtf8(file.string())};
        zgb::ReadContext_t context{reader.GetStream(), reader.GetHeader(),
                                   withSideFolder ? reader.GetFolder() : std::wstring{}};
        if (!context.IsGood())
            return;
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 32};
        try {
            store.Read(context);
        } catch (const zgb::BadStream_t&) {
            store.Clear();
            return;
        }
        UseStore(store);
    });
    return 0;
}
