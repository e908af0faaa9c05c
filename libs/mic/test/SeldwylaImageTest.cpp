#include "mic/MapImage.h"

#include "glo/Encoding.h"
#include "mic/test/TrimmerSupport.h"
#include "mpl/access/IndexedMap.h"
#include "mpl/access/MapsDatabase.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The map image that an independent map compiler made of the small invented town for a unit (zmapsupp.img in
// tests/maps/seldwyla), against the one that this program makes of the same selection from the installed product.
namespace mic {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t SeldwylaProduct = 0x18B40001;
constexpr std::uint32_t SeldwylaTile = 63240001;

fs::path Seldwyla()
{
    return support::SourceFolder() / "tests/maps/seldwyla";
}

/// The product installed in machine settings of its own, as its notes say.
class Installed_t {
public:
    Installed_t() : settings_(support::MakeFolder()), machine_("XDG_CONFIG_DIRS", settings_.string())
    {
        const fs::path folder = support::MakeFolder() / "seldwyla";
        fs::create_directories(folder);
        for (const char* name : {"63240000.img", "63240000.mdx", "63240000.tdb", "63240000_mdr.img", "63240001.img"})
            fs::copy_file(Seldwyla() / name, folder / name);
        const std::string dir = folder.string();
        support::WriteFile(settings_ / "Velmor/settings.conf",
                           "[Software\\Velmor\\Ostrel\\Families\\Seldwyla Test]\nID=hex:b418\nIDX=text:" + dir +
                               "/63240000.mdx\nMDR=text:" + dir +
                               "/63240000_mdr.img\n\n"
                               "[Software\\Velmor\\Ostrel\\Families\\Seldwyla Test\\1]\nLoc=text:" +
                               dir + "/\nBmap=text:" + dir + "/63240000.img\nTDB=text:" + dir + "/63240000.tdb\n");
    }

private:
    fs::path settings_;
    support::ScopedVariable_t machine_;
};

struct Messages_t : tui::MessageBoxIntf_t {
    std::vector<std::wstring> shown;

    win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
    {
        shown.push_back(text);
        return win::Answer_t::Ok;
    }
};

struct Phases_t : MapImagePhaseChangeIntf_t {
    void StartIndex() override {}
    void StartTraffic() override {}
    void StartMapSet() override {}
};

std::string ReadSubfile(const mpl::MapsDatabase_t& database, const std::string& name)
{
    const fs::path host = support::MakeFolder() / name;
    database.ExportSubfile(name, glo::FromUtf8(host.string()));
    return support::ReadFile(host);
}

/// The records of a product list by type letter, each with its payloads in file order.
std::map<char, std::vector<std::string>> ReadRecords(const std::string& bytes)
{
    std::map<char, std::vector<std::string>> records;
    for (std::size_t at = 0; at + 3 <= bytes.size();) {
        const std::size_t length = static_cast<unsigned char>(bytes[at + 1]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8;
        records[bytes[at]].push_back(bytes.substr(at + 3, length));
        at += 3 + length;
    }
    return records;
}

TEST(SeldwylaImage, TheImageOfTheTownHoldsWhatTheOtherCompilersImageHolds)
{
    const Installed_t installed;
    support::InFreshProcess([] {
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        store.InsertMap(zgb::Map_t{SeldwylaTile, L"Seldwyla test map", SeldwylaProduct, L"Seldwyla Series",
                                   L"Seldwyla"});
        store.SetVol({L"Our map set", false});
        Messages_t messages;
        Phases_t phases;
        thr::Progress_t progress;
        thr::CancelRequestedFunctor_t cancel;
        const fs::path path = support::MakeFolder() / "map.img";
        CreateMapImage(messages, progress, cancel, phases, glo::FromUtf8(path.string()), store, L"Unit", {}, true,
                       false, false, true);
        EXPECT_TRUE(messages.shown.empty());

        const mpl::MapsDatabase_t ours = mpl::OpenImageDatabase(glo::FromUtf8(path.string()));
        const mpl::MapsDatabase_t theirs =
            mpl::OpenImageDatabase(glo::FromUtf8((Seldwyla() / "zmapsupp.img").string()));
        // Ours adds the secondary index beside the search index.
        std::vector<std::string> expected = theirs.GetSubfileNames();
        expected.push_back("00006324.MD2");
        std::ranges::sort(expected);
        EXPECT_EQ(ours.GetSubfileNames(), expected);
        for (const char* name : {"63240001.RGN", "63240001.TRE", "63240001.LBL", "63240001.NET", "63240001.NOD",
                                 "63240001.DEM", "00006324.SRT"})
            EXPECT_EQ(ReadSubfile(ours, name), ReadSubfile(theirs, name)) << name;

        // The tile, the map set and the family are told alike; ours also says that the product is complete.
        auto our = ReadRecords(ReadSubfile(ours, "OSTRELPK.OPK"));
        auto their = ReadRecords(ReadSubfile(theirs, "OSTRELPK.OPK"));
        for (const char type : {'L', 'V', 'F'})
            EXPECT_EQ(our[type], their[type]) << type;
        ASSERT_EQ(our['P'].size(), 1u);
        EXPECT_EQ(our['P'][0].substr(6), std::string("\1\0\0\0", 4));

        // The trimmed search index names the same cities, streets and points under the same map.
        const auto EntriesIn = [](const mpl::MapsDatabase_t& image) {
            mdr::trimming::Index_t index{ReadSubfile(image, "00006324.MDR")};
            return mdr::trimming::EntriesOf(*index.directory);
        };
        EXPECT_EQ(EntriesIn(ours), EntriesIn(theirs));
    });
}

} // namespace
} // namespace mic
