#include "mic/md2/Builder.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"
#include "mic/mdr/impl/Work.h"
#include "mic/test/TrimmerSupport.h"

#include "glo/win/Path.h"
#include "mdb/Mdr.h"
#include "mpl_access/IndexedMap.h"
#include "mpl_access/MapsDatabase.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

// The search index that an independent map compiler wrote for the small invented town (tests/maps/seldwyla), cut
// down by the trimmer as a map image for a unit takes it, and read back by the engine.
namespace mdr {
namespace {

using namespace trimming;

constexpr std::uint16_t SeldwylaFamily = 6324;
constexpr std::uint32_t SeldwylaTile = 63240001;

std::filesystem::path Seldwyla()
{
    return support::SourceFolder() / "tests/maps/seldwyla";
}

TEST(SeldwylaTrim, TheIndexOfAnotherCompilerKeepsEveryEntryOfItsOneTile)
{
    const auto image = mpl::OpenImageDatabase(win::FromSystemPath((Seldwyla() / "63240000_mdr.img").native()));
    mpl::MapDirectory_t source{SeldwylaFamily, image, "63240000", "63240000"};
    const Entries_t before = EntriesOf(source);
    ASSERT_EQ(before.size(), 1u + 30 + 23) << "the town, its streets and its points";

    const auto path = support::MakeFolder() / "00006324.MDR";
    trimmer_t{source}.Run(win::FromSystemPath(path.native()), {SeldwylaTile}, nullptr, nullptr);
    const std::string output = support::ReadFile(path);
    ExpectSectionsApart(output);

    Index_t trimmed{output};
    EXPECT_EQ(EntriesOf(*trimmed.directory), before);
    EXPECT_EQ(trimmed.directory->codePage, 1252);
    // The secondary index of the trimmed one lists the tile; the trimmed index carries no string table.
    const auto md2 = support::MakeFolder() / "00006324.MD2";
    md2::builder_t{*trimmed.directory}.Build(win::FromSystemPath(md2.native()), nullptr, nullptr);
    const std::string secondary = support::ReadFile(md2);
    ASSERT_GE(secondary.size(), 240u);
    EXPECT_EQ(Get(secondary, 0x0B, 4), 236u);
    EXPECT_EQ(Get(secondary, 0x17, 4) & 1, 1u);
    EXPECT_EQ(Get(secondary, 236, 4), SeldwylaTile);
    // A tile that the index does not list is refused before anything is written.
    EXPECT_THROW(trimmer_t{source}.Run(win::FromSystemPath(path.native()), {SeldwylaTile + 1}, nullptr, nullptr),
                 Assert_t);
}

} // namespace
} // namespace mdr
