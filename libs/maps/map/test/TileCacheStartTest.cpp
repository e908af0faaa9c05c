/*
 * Checks how the tile cache on disk gets its limit from the settings, what the first scan of its
 * folder keeps, and what a flush removes. The factory is a single instance for the process and
 * scans the folder when it is first asked for, so the settings and files that the scan is to meet
 * must be written before that call. Tests that make the factory therefore run in a process of
 * their own.
 */
#include "map/TileFactory.h"

#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace map {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SettingsHeading = "[Software\\Velmor\\Korrimo\\Settings]\n";

// The DoSerial line is written every time, so with an empty `line` the section still exists and
// only the tested value is absent.
void WriteSetting(std::string_view line)
{
    support::WriteFile(support::SettingsFile(), std::string{SettingsHeading} + "DoSerial=hex:00\n" + std::string{line});
}

std::uint64_t FreeBytes()
{
    return fs::space(GetTileCacheFolder()).available;
}

/// A tile file of the cache folder, named as the factory names it, with a header only.
fs::path WriteTileFile(std::int32_t column)
{
    TileDescriptor_t descriptor;
    descriptor.productId = 9;
    descriptor.level = 3;
    descriptor.column = column;
    descriptor.row = 1;
    descriptor.box = geo::Box_t{geo::Position_t{1 << 20, 1 << 20}, geo::Position_t{0, 0}};
    return support::WriteFile(MakeTileFileName(descriptor), "not read by the scan");
}

// Takes in everything in the folder, whatever its extension, so files that must survive are
// compared too. A set makes the folder's own order irrelevant.
std::set<fs::path> TileFiles()
{
    std::set<fs::path> files;
    for (const auto& item : fs::directory_iterator{GetTileCacheFolder()})
        files.insert(item.path());
    return files;
}

TEST(TileCacheSettingTest, OnlyFourBytesOfBinaryAreASetting)
{
    // The bytes are read lowest first: 4b 00 00 00 is 75, and 20 4e 00 00 is 0x4E20 = 20000. The
    // name matches in either case. Zero is a setting in its own right, distinct from the empty
    // result that another type or length gives.
    const struct {
        const char* line;
        glo::Optional_t<std::uint32_t> expected;
    } cases[] = {
        {"", {}},
        {"DiskTileCacheSize=hex:4b 00 00 00\n", 75u},
        {"disktilecachesize=hex:20 4e 00 00\n", 20000u},
        {"DiskTileCacheSize=hex:00 00 00 00\n", 0u},
        {"DiskTileCacheSize=dword:75\n", {}},
        {"DiskTileCacheSize=hex:4b 00\n", {}},
        {"DiskTileCacheSize=hex:4b 00 00 00 00\n", {}},
        {"DiskTileCacheSize=hex:\n", {}},
        {"DiskTileCacheSize=text:75\n", {}},
    };
    for (const auto& each : cases) {
        WriteSetting(each.line);
        EXPECT_EQ(TileFactory_t::ReadDiskCacheSetting(), each.expected) << each.line;
    }
    // This test runs in the shared process, so it must not leave its last setting behind for
    // others.
    support::ResetSettings();
}

TEST(TileCacheSettingTest, ASettingOfAnotherTypeBuildsTheFactoryWithTheDefaultLimit)
{
    for (const char* line :
         {"DiskTileCacheSize=dword:75\n", "DiskTileCacheSize=hex:4b 00\n", "DiskTileCacheSize=text:seventy-five\n"}) {
        // The limit is settled once per factory, so each line needs a new process.
        support::InFreshProcess([line] {
            WriteSetting(line);
            // The default limit follows the disk's free room, which other programs change while the factory is
            // made: the limit must lie between the defaults of the room before and after.
            const auto before = TileFactory_t::ComputeDiskLimit(FreeBytes(), {});
            const auto limit = TileFactory_t::Instance().GetDiskLimit();
            const auto after = TileFactory_t::ComputeDiskLimit(FreeBytes(), {});
            EXPECT_GE(limit, std::min(before, after)) << line;
            EXPECT_LE(limit, std::max(before, after)) << line;
        });
    }
}

TEST(TileCacheStartTest, TheScanKeepsTheLimitDeletesTheEarliestAndWhatDoesNotParseAndTheOldFolderGoes)
{
    support::InFreshProcess([] {
        WriteSetting("DiskTileCacheSize=hex:4b 00 00 00\n");
        for (std::int32_t column = 0; column < 100; ++column)
            WriteTileFile(column);
        const auto stray = support::WriteFile(GetTileCacheFolder() / "abc.tile", "");
        const auto other = support::WriteFile(GetTileCacheFolder() / "notes.txt", "kept");
        const auto old = GetOldTileCacheFolder();
        support::WriteFile(old / "00000009 3 0 100000 0 100000 0 0 1 b 0.tile", "");
        support::WriteFile(old / "inner" / "deeper.bin", "");

        // The scan enters files in the order that the folder gives them; the first valid ones beyond the limit go.
        // The limit is 75 wherever 750 MiB are free.
        const auto limit = TileFactory_t::ComputeDiskLimit(FreeBytes(), 75u);
        // The order has to be noted before the factory exists, because its scan deletes files.
        std::vector<fs::path> order;
        for (const auto& item : fs::directory_iterator{GetTileCacheFolder()})
            if (item.path().extension() == ".tile" && item.path() != stray)
                order.push_back(item.path());
        ASSERT_EQ(order.size(), 100u);

        auto& factory = TileFactory_t::Instance();
        EXPECT_EQ(factory.GetDiskLimit(), limit);
        EXPECT_EQ(factory.GetDiskCount(), limit);
        // With a limit of 75 the first 25 of the 100 files go and the last 75 stay. This counts on
        // the folder listing its files in the same order for the test and for the scan.
        std::set<fs::path> expected(order.end() - static_cast<std::ptrdiff_t>(limit), order.end());
        expected.insert(other);
        EXPECT_EQ(TileFiles(), expected);
        EXPECT_FALSE(fs::exists(old));
    });
}

TEST(TileCacheStartTest, AFlushDeletesEveryFileNamedAsATileIndexedOrNot)
{
    support::InFreshProcess([] {
        auto& factory = TileFactory_t::Instance();
        const auto indexed = WriteTileFile(1);
        factory.SetDiskLimit(4);
        factory.Flush();
        const auto stray = support::WriteFile(GetTileCacheFolder() / "stray.tile", "");
        // For std::filesystem a name that is only ".tile" has no extension, so a flush that
        // compared extension() alone would leave this file behind.
        const auto bare = support::WriteFile(GetTileCacheFolder() / ".tile", "");
        const auto other = support::WriteFile(GetTileCacheFolder() / "notes.txt", "kept");
        const auto longer = support::WriteFile(GetTileCacheFolder() / "a.tiles", "kept");
        // The new files were put there without the factory, so this flush has to look at the
        // folder itself.
        factory.Flush();
        EXPECT_EQ(TileFiles(), (std::set<fs::path>{other, longer}));
        EXPECT_FALSE(fs::exists(indexed));
    });
}

} // namespace
} // namespace map
