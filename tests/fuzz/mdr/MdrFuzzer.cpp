#include "glo/Encoding.h"
#include "mic/md2/Builder.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"
#include "mpl_access/IndexedMap.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A family's search index, as a map image build reads it: trimmed to its first and last maps, and the secondary
// index built from what came out.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::wstring trimmed = glo::FromUtf8((support::SandboxFolder() / "00000007.MDR").string());
    static const std::wstring secondary = glo::FromUtf8((support::SandboxFolder() / "00000007.MD2").string());
    support::Refusing([&] {
        auto input = std::make_shared<mpl::MemoryMapsDatabase_t>(true, 512);
        input->Add("00000007.MDR", std::string{support::AsText(data, size)});
        mpl::MapDirectory_t directory{7, mpl::MapsDatabase_t{input}, "00000007"};
        const auto& maps = directory.sections[1];
        std::vector<std::uint32_t> ids;
        for (const std::uint32_t i : {0u, maps.count > 0 ? maps.count - 1 : 0u}) {
            std::uint32_t id = 0;
            if (maps.count > 0 &&
                mpl::MdbFileRead(directory.file, static_cast<std::int32_t>(maps.offset + i * maps.recordSize), &id,
                                 4) == 0)
                ids.push_back(id);
        }
        try {
            mdr::trimmer_t{directory}.EstimateSize(ids);
            mdr::trimmer_t{directory}.Run(trimmed, ids, nullptr, nullptr);
            auto output = std::make_shared<mpl::MemoryMapsDatabase_t>(true, 512);
            output->Add("00000007.MDR", support::ReadFile(support::SandboxFolder() / "00000007.MDR"));
            mpl::MapDirectory_t result{7, mpl::MapsDatabase_t{output}, "00000007"};
            md2::builder_t{result}.Build(secondary, nullptr, nullptr);
        } catch (const mdr::Exception_t&) {
            // How the trimmer and the builder refuse an index, their asserts included: they check outside data.
        }
    });
    return 0;
}
