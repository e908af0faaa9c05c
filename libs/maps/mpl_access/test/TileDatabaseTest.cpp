/*
 * Checks how a tile's folder and a family's index folder open as map databases, and how a file
 * serves as a medium. The TileDatabase fixture sets up a product on a card whose Maps folder is
 * missing until InsertCard writes a tile there. Each test can therefore choose whether the medium
 * is absent, comes back while the user is asked, or is present without the wanted tile. Prompter_t
 * stands in for the user and reports what it was asked through a Seen_t that the test owns. The
 * remaining tests need no fixture and work on folders of their own.
 */
#include "mpl/Errors.h"
#include "mpl_access/FileMedia.h"
#include "mpl_access/MapsDatabase.h"

#include "glo/fil/FileError.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "mdb/testing/Product.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "tdb/Family.h"
#include "tdb/InstalledProduct.h"
#include "tdb/Product.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mpl {
namespace {

namespace fs = std::filesystem;

/// The user, asked for the medium: does what `act` does and answers with it.
class Prompter_t : public dsk::MediaPrompterIntf_t {
public:
    // Kept apart from the prompter because OpenTileDatabase takes ownership of that, while the
    // test reads the record after the call has ended.
    struct Seen_t {
        int calls = 0;
        std::wstring message;
        std::wstring drive;
    };

    Prompter_t(Seen_t& seen, std::function<Answer_t()> act) : seen_(seen), act_(std::move(act)) {}

    Answer_t Prompt(std::wstring_view message, std::wstring_view drive) override
    {
        ++seen_.calls;
        seen_.message = message;
        seen_.drive = drive;
        return act_();
    }

private:
    // A reference, so the test's Seen_t has to outlive the prompter.
    Seen_t& seen_;
    std::function<Answer_t()> act_;
};

/// A product whose folder lies on a card that counts as a removable drive while its folder exists.
class TileDatabase : public ::testing::Test {
protected:
    // folder_ is declared before config_ and drive_ because both are built from it, and members
    // are initialised in the order of their declaration. The variable is therefore already set
    // when the body writes the Drives key.
    TileDatabase()
        : folder_(support::MakeFolder()),
          config_("XDG_CONFIG_HOME", (folder_ / "config").string()),
          drive_(win::FromSystemPath((folder_ / "card").string()) + L"/")
    {
        fs::create_directories(folder_ / "card");
        win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(L"Card",
                                                                                                        drive_);
        // Tiles are looked for under the directory by name, so tile 10000001 belongs in
        // Maps/10000001, beside the base map's folder.
        tdb::InstalledProduct_t installed;
        installed.directory = drive_ + L"Maps/";
        installed.baseMapPath = drive_ + L"Maps/10000000/";
        installed.origin = static_cast<std::int32_t>(tdb::Origin_t::InformationFile);
        product_ = std::make_unique<tdb::Product_t>(installed);
    }

    // The constructor creates only the card's own folder, so the product's directory first appears
    // here.
    void InsertCard() const
    {
        const auto tile = mapfixture::AdjoiningProduct().tiles[0];
        mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder_ / "card" / "Maps" / "10000001");
    }

    MapsDatabase_t Open(Prompter_t::Seen_t& seen, std::function<dsk::MediaPrompterIntf_t::Answer_t()> act,
                        const thr::CancelRequested_t& cancel) const
    {
        return OpenTileDatabase(*product_, "10000001", L"Please insert the disk \"Maps\" into drive %s.",
                                std::make_unique<Prompter_t>(seen, std::move(act)), cancel);
    }

    fs::path folder_;
    support::ScopedVariable_t config_;
    std::wstring drive_;
    std::unique_ptr<tdb::Product_t> product_;
    thr::CancelRequestedFunctor_t never_;
};

TEST_F(TileDatabase, TheUserIsAskedForAMissingMediumAndTheTileOpensOnceItIsBack)
{
    Prompter_t::Seen_t seen;
    const auto database = Open(
        seen,
        [&] {
            // The card comes back inside the answer itself: the first attempt has to fail for the
            // prompt to happen, and the retry finds the tile. One recorded call proves both.
            InsertCard();
            return dsk::MediaPrompterIntf_t::Answer_t::Retry;
        },
        never_);
    EXPECT_EQ(database.GetMapNames(), std::vector<std::string>{"10000001"});
    EXPECT_EQ(seen.calls, 1);
    // The message reaches the prompter with its %s unfilled; the drive comes as a separate
    // argument.
    EXPECT_EQ(seen.message, L"Please insert the disk \"Maps\" into drive %s.");
    EXPECT_EQ(seen.drive, drive_);
}

TEST_F(TileDatabase, GivingUpCancellingOrNoOneToAskEndTheWait)
{
    Prompter_t::Seen_t seen;
    EXPECT_THROW(Open(
                     seen, [] { return dsk::MediaPrompterIntf_t::Answer_t::GiveUp; }, never_),
                 fil::MediaUnavailable_t);
    EXPECT_EQ(seen.calls, 1);
    // Without a prompter the missing medium is reported at once.
    EXPECT_THROW(OpenTileDatabase(*product_, "10000001", L"", nullptr, never_), fil::MediaUnavailable_t);

    // Cancelled before the call. The Retry answer would otherwise keep the wait going, since the
    // card is still out.
    thr::CancelRequestedFunctor_t cancel;
    cancel.RequestCancel();
    EXPECT_THROW(Open(
                     seen, [] { return dsk::MediaPrompterIntf_t::Answer_t::Retry; }, cancel),
                 glo::Terminate_t);
    EXPECT_EQ(seen.calls, 1) << "a cancelled wait asks no more";

    // With the medium present, a missing tile is a plain file error that names the folder
    // searched, no longer an unavailable medium.
    InsertCard();
    try {
        OpenTileDatabase(*product_, "10000009", L"", nullptr, never_);
        ADD_FAILURE() << "a tile that is not on the card opened";
    } catch (const MapException_t& error) {
        EXPECT_EQ(error.GetMessage(), L"File not found looking for image " + drive_ + L"Maps/10000009");
    }
}

TEST(FamilyDatabase, OpensTheFolderOfTheSearchIndexOrSaysItFindsNone)
{
    const auto folder = support::MakeFolder();
    // One byte of content is enough, as the test asks only for the names of the index files.
    support::WriteFile(folder / "index" / "FAMILY.MDR", "x");
    const auto index = win::FromSystemPath((folder / "index").string()) + L"/";
    const thr::CancelRequestedFunctor_t never;
    const tdb::Family_t family{7, L"Family", 1, index, index + L"FAMILY.MDX", {}, {}};
    EXPECT_EQ(OpenFamilyDatabase(family, never).GetIndexNames(), std::vector<std::string>{"FAMILY.MDR"});
    try {
        OpenFamilyDatabase(tdb::Family_t{}, never);
        ADD_FAILURE() << "a family without a search index opened one";
    } catch (const MapException_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Error finding MDR image file.");
    }
}

} // namespace
} // namespace mpl

namespace mpl {
namespace {

TEST(FileMedia, ReadWriteMakesOrKeepsTheFileAndReadOnlyNeedsOne)
{
    const auto folder = support::MakeFolder();
    const auto path = win::FromSystemPath((folder / "image.img").string());
    {
        // The inner scopes destroy each medium before the next one opens the same path.
        FileMedia_t made(path, FileMedia_t::ReadWrite, L"Card", nullptr);
        made.Write("abc", 3);
        EXPECT_EQ(made.GetName(), L"Card");
        EXPECT_FALSE(made.IsReadOnly());
    }
    {
        FileMedia_t kept(path, FileMedia_t::ReadWrite, L"", nullptr);
        EXPECT_EQ(kept.GetSize(), 3u) << "an existing file is not emptied";
        // An empty name makes the medium go by its path.
        EXPECT_EQ(kept.GetName(), path);
    }
    FileMedia_t read(path, FileMedia_t::ReadOnly, L"", nullptr);
    EXPECT_TRUE(read.IsReadOnly());
    char bytes[3] = {};
    EXPECT_EQ(read.Read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    EXPECT_THROW(FileMedia_t(path + L"x", FileMedia_t::ReadOnly, L"", nullptr), fil::FileNotFound_t);

    thr::CancelRequestedFunctor_t cancel;
    FileMedia_t cancelled(path, FileMedia_t::ReadOnly, L"", &cancel);
    // Requested after the medium was opened, so it is the read that has to notice it.
    cancel.RequestCancel();
    EXPECT_THROW(cancelled.Read(bytes, 3), glo::Terminate_t);
}

} // namespace
} // namespace mpl
