/*
 * Runs overlay files through reading, import and export, with real files in sandbox folders, a
 * store made for the test and an HTTP server on the loopback address. Small builders make the
 * input: `Overlay` gives one element, `Kml21` wraps elements in a document, and `MakePackage` zips
 * that document with its images. The import tests then compare the records in the store, the files
 * left in the unpack folder and the messages, while the reading tests stop at the document and
 * need no store. The debug log is tested in a child process, whose log file the parent reads
 * afterwards.
 */
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "kml/overlay/Overlays.h"
#include "net/testing/LoopbackServer.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zip/ZipFile.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace kml {
namespace {

namespace fs = std::filesystem;

/// A KML 2.1 document of ground overlays, in a namespace of the older family.
std::string Kml21(const std::string& overlays)
{
    // The text goes into the Folder as it is, so a caller may pass network links as well as
    // overlays. The Placemark gives each such file something that is not an overlay and has to be
    // passed over.
    return "<?xml version='1.0' encoding='UTF-8'?>\n<kml xmlns='http://earth.example/kml/2.1'><Document>"
           "<name>Maps</name><Placemark><name>dropped</name></Placemark><Folder>" +
           overlays + "</Folder></Document></kml>\n";
}

// `drawOrder` is a whole element or empty, and nothing is escaped, so a name or address with
// markup characters must come escaped. Without `wholeBox` the east side is missing, which makes
// the box unusable. The visibility is 0 throughout, so that an import that shows the overlay can
// be told from one that copies the value.
std::string Overlay(const std::string& name, const std::string& href, const std::string& drawOrder,
                    bool wholeBox = true)
{
    return "<GroundOverlay><name>" + name + "</name><visibility>0</visibility>" + drawOrder + "<Icon><href>" + href +
           "</href></Icon><LatLonBox><north>48.2</north><south>48.1</south>" + (wholeBox ? "<east>11.6</east>" : "") +
           "<west>11.5</west></LatLonBox><color>ff00ff00</color>"
           "</GroundOverlay>";
}

// Returns nothing because `ASSERT_TRUE` leaves the function with a plain return, which compiles
// only in a void function.
void WriteImage(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    QImage image{4, 4, QImage::Format_RGB32};
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

/// A package of doc.kml and the images below files/.
fs::path MakePackage(const std::string& kml, const std::vector<std::string>& images, const std::string& name)
{
    // The sources stay in this folder beside the package. A test therefore unpacks into another
    // folder, or an image could be found that never came out of the package.
    const fs::path folder = support::MakeFolder();
    support::WriteFile(folder / "doc.kml", kml);
    zip::ZipFile_t archive{win::FromFilesystemPath(folder / name)};
    archive.AddFile(win::FromFilesystemPath(folder / "doc.kml"));
    for (const std::string& image : images) {
        WriteImage(folder / image);
        // The second argument is the folder within the package: "files" for "files/a.png".
        archive.AddFile(win::FromFilesystemPath(folder / image),
                        win::FromFilesystemPath(fs::path{image}.parent_path()));
    }
    archive.Create();
    return folder / name;
}

zgb::Database_t MakeStore()
{
    return zgb::Database_t{zgb::KeyName_t{L"WPT"}, 30};
}

// The set must exist, since the result of the search is used unchecked. Identifiers differ from
// store to store, so the boxes are sorted by north and then east, and two stores can be compared
// by content alone.
std::vector<geo::Box_t> Boxes(zgb::Database_t& store, const std::wstring& name)
{
    std::vector<geo::Box_t> boxes;
    const auto set = store.GetKmlOverlays().find(zgb::KmlOverlayDataId_t{zgb::KeyName_t{name}});
    for (const zgb::KmlGroundOverlayId_t& id : set->second.groundOverlays)
        boxes.push_back(store.FindGroundOverlay(id)->second.GetMapBox());
    std::sort(boxes.begin(), boxes.end(), [](const geo::Box_t& a, const geo::Box_t& b) {
        return a.GetNorth() < b.GetNorth() || (a.GetNorth() == b.GetNorth() && a.GetEast() < b.GetEast());
    });
    return boxes;
}

TEST(KmzImport, APackageBecomesOneSetWithOneDrawOrderAndOnlyItsUsedImages)
{
    // "One", "Two" and "Again" name the same image in three spellings: plain, with a backslash and
    // a capital, and with steps that cancel out. "North" lacks a side of its box and drops out, so
    // four of the five overlays are stored. The first draw order in the file is the 150 of "Two",
    // which is cut to 100; the 5 of "Three" comes later and has no effect.
    const fs::path package = MakePackage(
        Kml21(Overlay("One", "files/a.png", "") + Overlay("Two", "files\\A.png", "<drawOrder>150</drawOrder>") +
              Overlay("Three", "files/b.png", "<drawOrder>5</drawOrder>") + Overlay("North", "files/a.png", "", false) +
              Overlay("Again", "./files/../files/a.png", "")),
        {"files/a.png", "files/b.png", "files/unused.png"}, "Maps.kmz");
    // The closing slash is part of what `LoadOverlays` expects of an unpack folder.
    const fs::path unpack = support::MakeFolder() / "Maps/";
    zgb::Database_t store = MakeStore();
    const auto messages =
        LoadOverlays(win::FromFilesystemPath(package), L"KmlOverlays", store, win::FromFilesystemPath(unpack));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"GroundOverlay:North:Invalid LatLonBox.");
    ASSERT_EQ(store.GetKmlOverlays().size(), 1u);
    ASSERT_EQ(store.GetGroundOverlayMap().size(), 4u);
    for (const auto& [id, overlay] : store.GetGroundOverlayMap()) {
        EXPECT_EQ(*overlay.drawOrder, 100) << "the first draw order of the file, at most 100";
        // The file says 0 for each overlay, and the import shows them all the same.
        EXPECT_TRUE(overlay.visible);
    }
    EXPECT_TRUE(fs::exists(unpack / "files/a.png")) << "an image that two overlays share is moved once";
    EXPECT_TRUE(fs::exists(unpack / "files/b.png"));
    EXPECT_FALSE(fs::exists(unpack / "files/unused.png"));
    // The KML file is no image that an overlay uses, so it goes with the rest once the records are
    // stored.
    EXPECT_FALSE(fs::exists(unpack / "doc.kml"));

    // From here the stored set is exported and imported into a second, empty store, which shows
    // that the package written is one that can be read.
    GroundOverlays_t set;
    store.GetGroundOverlays(store.GetKmlOverlays().begin()->second.groundOverlays, set);
    const fs::path saved = support::MakeFolder() / "Copy.kmz";
    SaveKmz(set, win::FromFilesystemPath(saved));
    zgb::Database_t again = MakeStore();
    // The package is unpacked into a new folder, so the images found below can only have come out
    // of the package itself.
    EXPECT_TRUE(LoadOverlays(win::FromFilesystemPath(saved), L"KmlOverlays", again,
                             win::FromFilesystemPath(support::MakeFolder() / "Copy/"))
                    .empty());
    // Each set is named after its file, hence "Copy" against "Maps".
    EXPECT_EQ(Boxes(again, L"Copy"), Boxes(store, L"Maps"));
    // The cast is needed because `ImageExists` is not a const method, while the store hands out a
    // const map.
    for (const auto& [id, overlay] : again.GetGroundOverlayMap())
        EXPECT_TRUE(const_cast<zgb::KmlGroundOverlay_t&>(overlay).ImageExists());
}

// The two packages are "Set.kmz" and "set.kmz", so names that differ only in case count as the
// same set. Both imports are given the same unpack folder, which is the hard case: the second must
// fail without touching the images that the first set still uses.
TEST(KmzImport, ASecondImportUnderTheSameNameFailsAndLeavesTheFirst)
{
    const fs::path package = MakePackage(Kml21(Overlay("One", "files/a.png", "")), {"files/a.png"}, "Set.kmz");
    const fs::path unpack = support::MakeFolder() / "Set/";
    zgb::Database_t store = MakeStore();
    LoadOverlays(win::FromFilesystemPath(package), L"KmlOverlays", store, win::FromFilesystemPath(unpack));
    fs::remove(package);
    const fs::path other = MakePackage(Kml21(Overlay("Two", "files/c.png", "")), {"files/c.png"}, "set.kmz");
    try {
        LoadOverlays(win::FromFilesystemPath(other), L"KmlOverlays", store, win::FromFilesystemPath(unpack));
        // Reached only when the import went through; it ends the test there.
        FAIL();
    } catch (const InvalidKmlFile_t& error) {
        EXPECT_EQ(error.GetMessage(), L"File could not be imported.");
    }
    EXPECT_TRUE(fs::exists(unpack / "files/a.png"));
    // The second package's image must not stay behind among those of the first set.
    EXPECT_FALSE(fs::exists(unpack / "files/c.png"));
}

// The KML file lies one folder down, in "maps", so that "../outside.png" names a file that does
// exist. It is then the place, and not a missing file, that keeps the image out.
TEST(KmzImport, ImagesOutsideTheFileAndLinksElsewhereAreNotTaken)
{
    const fs::path folder = support::MakeFolder();
    WriteImage(folder / "outside.png");
    WriteImage(folder / "maps/inside.png");
    // "*.png" would match "inside.png" if it were taken as a pattern. The draw order 0 is below
    // the range and becomes 1 for all three overlays, those without a draw order included.
    const fs::path kml = support::WriteFile(
        folder / "maps/Plain.kml", Kml21(Overlay("Out", "../outside.png", "") + Overlay("Glob", "*.png", "") +
                                         Overlay("In", "inside.png", "<drawOrder>0</drawOrder>") +
                                         "<NetworkLink><Link><href>file:///etc/hosts</href></Link></NetworkLink>"));
    zgb::Database_t store = MakeStore();
    // The unpack folder is only a name here: a plain KML file has nothing to unpack.
    const auto messages =
        LoadOverlays(win::FromFilesystemPath(kml), L"KmlOverlays", store, win::FromFilesystemPath(folder / "unused/"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Unable to load NetworkLink: file:///etc/hosts");
    int withImages = 0;
    int waiting = 0;
    // The cast gives access to methods of the record that are not const; nothing is changed
    // through it.
    for (auto& [id, overlay] : const_cast<zgb::Database_t::GroundOverlays_t&>(store.GetGroundOverlayMap())) {
        EXPECT_EQ(*overlay.drawOrder, 1);
        if (overlay.IsRemote()) {
            // The files outside are not taken: their overlays wait for an image in the set's own folder.
            ++waiting;
            EXPECT_TRUE(overlay.GetImagePathAsStored().starts_with(L"KmlOverlays/Plain/"));
        } else if (overlay.GetIcon() && overlay.GetIcon()->reference) {
            ++withImages;
            // An image inside the folder is used by its full path, where it lies.
            EXPECT_EQ(overlay.GetImagePath(), win::FromFilesystemPath(folder / "maps/inside.png"));
        }
    }
    EXPECT_EQ(withImages, 1);
    EXPECT_EQ(waiting, 2);

    // The first address holds "%2F", which would turn into slashes and climb two folders if it
    // were decoded into a path; the last part of the second is nothing but "..". Neither may reach
    // the name of the file that the download is to be stored in.
    const fs::path web =
        support::WriteFile(folder / "Web.kml", Kml21(Overlay("Web", "http://tiles.example/a/..%2F..%2Fx.png", "") +
                                                     Overlay("Dots", "https://tiles.example/..", "")));
    LoadOverlays(win::FromFilesystemPath(web), L"KmlOverlays", store, win::FromFilesystemPath(folder / "unused/"));
    int remote = 0;
    for (auto& [id, overlay] : const_cast<zgb::Database_t::GroundOverlays_t&>(store.GetGroundOverlayMap())) {
        // The store still holds the overlays of "Plain.kml", two of them waiting too, so the
        // source file tells them apart.
        if (!overlay.IsRemote() || !overlay.GetSourcePath().ends_with(L"Web.kml"))
            continue;
        ++remote;
        const std::wstring image = overlay.GetImagePathAsStored();
        EXPECT_TRUE(image.starts_with(L"KmlOverlays/Web/")) << "an image to download lands in the set's folder";
        EXPECT_EQ(image.find(L".."), std::wstring::npos);
    }
    // Without this count the loop would also pass if it had skipped every overlay.
    EXPECT_EQ(remote, 2);
    EXPECT_TRUE(fs::exists(folder / "outside.png"));
    EXPECT_TRUE(fs::exists(folder / "maps/inside.png")) << "a plain file's images stay where they are";
}

// Follows one overlay whose image file does not exist. Its stored path is made of the base folder,
// the name of the KML file and the last part of the address: "images/a.png" in "Gone.kml" gives
// "KmlOverlays/Gone/a.png".
TEST(KmzImport, AnOverlayWhoseImageIsNotAtHandWaitsForItAndIsStillExported)
{
    const fs::path folder = support::MakeFolder();
    const fs::path kml = support::WriteFile(folder / "Gone.kml", Kml21(Overlay("Gone", "images/a.png", "")));
    zgb::Database_t store = MakeStore();
    LoadOverlays(win::FromFilesystemPath(kml), L"KmlOverlays", store, win::FromFilesystemPath(folder / "unused/"));
    ASSERT_EQ(store.GetGroundOverlayMap().size(), 1u);
    // Both names refer into the store's map, which has to stay as it is while they are used.
    const auto& [id, overlay] = *store.GetGroundOverlayMap().begin();
    EXPECT_EQ(overlay.GetImagePathAsStored(), L"KmlOverlays/Gone/a.png");
    EXPECT_TRUE(overlay.IsRelative());
    EXPECT_TRUE(overlay.IsRemote());

    GroundOverlays_t set;
    store.GetGroundOverlays(store.GetKmlOverlays().begin()->second.groundOverlays, set);
    const fs::path written = folder / "Out.kml";
    WriteKmlFile(win::FromFilesystemPath(written), set);
    // The address is written in the layout of a package, below the identifier of the overlay, even
    // though there is no image to go with it yet.
    EXPECT_THAT(support::ReadFile(written), ::testing::HasSubstr("<href>files/" + id.id + "/a.png</href>"));
}

// One store serves all the cases, so the check at the end shows that none of the refused files
// left a set behind.
TEST(KmzImport, FilesThatHoldNoOverlaysAreRefused)
{
    zgb::Database_t store = MakeStore();
    const fs::path folder = support::MakeFolder();
    // Gives the message of the refusal, or an empty string when the import went through. A check
    // that the result is not empty is therefore a check that the file was refused.
    const auto refused = [&](const std::string& name, const std::string& text) {
        const fs::path file = support::WriteFile(folder / name, text);
        try {
            LoadOverlays(win::FromFilesystemPath(file), L"KmlOverlays", store, win::FromFilesystemPath(folder / "x/"));
        } catch (const InvalidKmlFile_t& error) {
            return error.GetMessage();
        }
        return std::wstring{};
    };
    // The file is sound KML, but its only feature is the Placemark, which is not an overlay.
    EXPECT_EQ(refused("none.kml", Kml21("")), L"File contains no GroundOverlays.");
    EXPECT_EQ(refused("extension.kml", "<gx:Tour xmlns:gx='http://earth.example/kml/ext/2.2'><gx:Playlist/></gx:Tour>"),
              L"Failed to read the file.")
        << "an element of the KML extensions keeps its namespace, and is no KML 2.2 root";
    EXPECT_NE(refused("other.kml", "<other xmlns='urn:x'><y/></other>"), L"")
        << "a root of another vocabulary that wraps nothing of KML leaves nothing to read";
    EXPECT_NE(refused("entity.kml", "<!DOCTYPE kml [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
                                    "<kml xmlns='http://www.opengis.net/kml/2.2'>&e;</kml>"),
              L"")
        << "an external entity is never resolved";
    std::string outOfRange = Kml21(Overlay("A", "a.png", ""));
    // Replaces the first "48.2", the north side, with 200, which is no latitude. The file stays
    // well-formed XML, so it is the value that is refused.
    outOfRange.replace(outOfRange.find("48.2"), 4, "200");
    const std::wstring invalid = refused("range.kml", outOfRange);
    EXPECT_NE(invalid.find(win::FromFilesystemPath(folder / "range.kml")), std::wstring::npos) << glo::ToUtf8(invalid);
    EXPECT_EQ(invalid.find(L"tmp2"), std::wstring::npos)
        << "the copy that was parsed is gone: " << glo::ToUtf8(invalid);
    EXPECT_TRUE(store.GetKmlOverlays().empty());
}

// An overlay without a name shows as "-", so that it still takes its place in the list and a
// comparison notices it.
std::vector<std::wstring> OverlayNames(const DocumentIntf_t& document)
{
    std::vector<std::wstring> names;
    for (const kml22::GroundOverlay_t& overlay : document.GetOverlays())
        names.push_back(overlay.name ? *overlay.name : L"-");
    return names;
}

// The root, the document and one overlay each mix default and prefixed names from vocabularies
// that are not KML 2.2. Elements are matched by their local names, and both overlays are found in
// the order of the file. The `gx` element between the name and the box must not disturb the fields
// that follow it.
TEST(KmlReading, ElementsOfOtherVocabulariesAreReadAsKml22)
{
    const fs::path folder = support::MakeFolder();
    const fs::path kml = support::WriteFile(
        folder / "Other.kml",
        "<?xml version='1.0'?>\n<kml xmlns='urn:maps:v1' xmlns:o='urn:other' "
        "xmlns:gx='http://earth.example/kml/ext/2.2'>"
        "<o:Document><o:name>Mixed</o:name>" +
            Overlay("Plain", "", "") +
            "<o:GroundOverlay><name>Foreign</name><gx:LatLonQuad><gx:coordinates>1,2</gx:coordinates></gx:LatLonQuad>"
            "<o:LatLonBox><north>2</north><south>1</south><east>2</east><west>1</west></o:LatLonBox></o:GroundOverlay>"
            "</o:Document></kml>\n");
    const DocumentPtr_t document = ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetName(), L"Mixed");
    EXPECT_THAT(OverlayNames(*document), ::testing::ElementsAre(L"Plain", L"Foreign"));
    ASSERT_TRUE(document->GetOverlays()[1].latLonBox);
    // The box is written with a prefix and its sides without one, so this value is read only if
    // both are understood.
    EXPECT_EQ(document->GetOverlays()[1].latLonBox->north, 2);
}

// Covers the roots that a file may have besides `kml`: a Document, a single GroundOverlay, and a
// foreign element around one overlay. The first comes from saving a document that was read, which
// also tests the way from file to file.
TEST(KmlReading, ASavedFileAndAFileOfOneGroundOverlayReadBack)
{
    const fs::path folder = support::MakeFolder();
    const fs::path kml = support::WriteFile(folder / "Two.kml", Kml21(Overlay("A", "", "") + Overlay("B", "", "")));
    const DocumentPtr_t read = ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(read);
    const fs::path saved = folder / "Saved.kml";
    read->Save(win::FromFilesystemPath(saved));
    const std::string text = support::ReadFile(saved);
    EXPECT_THAT(text, ::testing::HasSubstr("<Document xmlns=\"http://www.opengis.net/kml/2.2\""));
    EXPECT_EQ(text.find("<kml"), std::string::npos) << "the root is the document, with no name";
    const DocumentPtr_t again = ReadKmlFile(win::FromFilesystemPath(saved), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(again);
    EXPECT_THAT(OverlayNames(*again), ::testing::ElementsAre(L"A", L"B"));
    EXPECT_EQ(again->GetName(), L"Saved") << "a document without a name takes the file's";
    // `GetOverlays` returns a copy of the list at each call, so an element of it may be used only
    // within the expression that asks for it.
    EXPECT_EQ(again->GetOverlays()[1].latLonBox->east, read->GetOverlays()[1].latLonBox->east);

    const fs::path one = support::WriteFile(
        folder / "One.kml", "<GroundOverlay xmlns='http://www.opengis.net/kml/2.2'><name>Alone</name></GroundOverlay>");
    const DocumentPtr_t alone = ReadKmlFile(win::FromFilesystemPath(one), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(alone);
    EXPECT_THAT(OverlayNames(*alone), ::testing::ElementsAre(L"Alone"));

    // A root of another vocabulary falls away, and the one overlay inside it becomes the root.
    const fs::path wrapped = support::WriteFile(folder / "Wrapped.kml", "<maps xmlns='urn:maps:v1'>\n  " +
                                                                            Overlay("Inside", "", "") + "\n</maps>\n");
    const DocumentPtr_t inside = ReadKmlFile(win::FromFilesystemPath(wrapped), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(inside);
    EXPECT_THAT(OverlayNames(*inside), ::testing::ElementsAre(L"Inside"));

    // A name that a file name cannot hold any of gives way to the file's.
    const fs::path unfit = support::WriteFile(
        folder / "Unfit.kml", "<Document xmlns='http://www.opengis.net/kml/2.2'><name>&lt;\t|&gt;</name>" +
                                  Overlay("A", "", "") + "</Document>");
    const DocumentPtr_t renamed = ReadKmlFile(win::FromFilesystemPath(unfit), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->GetName(), L"Unfit");
}

} // namespace
} // namespace kml

namespace kml {
namespace {

// The main file has one overlay of its own and four links, each with its own outcome: a package
// that loads, a file that links to itself, a file on the local disk and an address that the server
// does not serve. The messages keep the order of the links, with the end of the loop first, which
// is why the local file is at index 1 and the missing one last.
TEST(KmlNetworkLinks, LinkedPackagesBringTheirOverlaysAndImagesAndLoopsEnd)
{
    net::LoopbackServer_t server;
    const fs::path linked = MakePackage(Kml21(Overlay("Linked", "files/n.png", "")), {"files/n.png"}, "linked.kmz");
    server.Answer("/linked.kmz", {{.body = support::ReadFile(linked)}});
    // The handler needs its own address in its answer, so the address is made before the handler
    // is set.
    const std::string self = glo::ToUtf8(server.GetUrl("/self.kml"));
    server.Handle("/self.kml", [&](const auto&) {
        return net::LoopbackServer_t::Response_t{
            .body = Kml21("<NetworkLink><Link><href>" + self + "</href></Link></NetworkLink>")};
    });
    const fs::path folder = support::MakeFolder();
    WriteImage(folder / "own.png");
    // The file exists and holds a valid overlay. If the link were followed, a third overlay would
    // appear, so the refusal can only come from the kind of address.
    const fs::path local = support::WriteFile(support::MakeFolder() / "local.kml", Kml21(Overlay("Local", "", "")));
    const std::string localUrl = "file://" + local.string();
    const fs::path kml = support::WriteFile(
        folder / "Main.kml",
        Kml21(Overlay("Own", "own.png", "") + "<NetworkLink><Link><href>" + glo::ToUtf8(server.GetUrl("/linked.kmz")) +
              "</href></Link></NetworkLink><NetworkLink><Link><href>" + self +
              "</href></Link></NetworkLink><NetworkLink><Link><href>" + localUrl +
              "</href></Link></NetworkLink><NetworkLink><Link><href>" + glo::ToUtf8(server.GetUrl("/missing.kmz")) +
              "</href></Link></NetworkLink>"));

    const DocumentPtr_t document = ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->GetOverlays().size(), 2u);
    EXPECT_EQ(*document->GetOverlays()[1].name, L"Linked") << "linked overlays follow the file's own";
    EXPECT_TRUE(fs::exists(folder / "files/n.png")) << "images of a linked package are copied beside the file";
    const auto& messages = document->GetMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], L"Unable to load NetworkLink: " + glo::FromUtf8(localUrl)) << "only the web is fetched";
    EXPECT_EQ(messages.back(), L"Unable to load NetworkLink: " + server.GetUrl("/missing.kmz"));
    // The bound is 2 * (2 + 4) = 12 requests: one for each of the two packages and one for the
    // looping file at each of four depths, with as many again allowed.
    EXPECT_LE(server.GetRequestedPaths().size(), 2 * (2u + MaxNetworkLinkDepth)) << "a link back to itself ends";
}

TEST(KmlNetworkLinks, LinksAreFollowedOnlySoManyAndLeaveNoDownloadBehind)
{
    // Each file answers with ten more links, four levels down: 11,110 files, were they all followed.
    net::LoopbackServer_t server;
    // Gives the file at `path` one overlay and links to ten others, each named by one more digit:
    // "/l3" leads to "/l30.kml" up to "/l39.kml".
    const auto links = [&](const std::string& path) {
        std::string text = Overlay("At " + path, "", "");
        for (char digit = '0'; digit <= '9'; ++digit)
            text += "<NetworkLink><Link><href>" + glo::ToUtf8(server.GetUrl(path + digit + ".kml")) +
                    "</href></Link></NetworkLink>";
        return Kml21(text);
    };
    std::vector<std::string> paths{"/l"};
    // Each round extends the paths that the round before has added, from `begin` to `end`. The
    // list grows from 1 to 11, 111, 1111 and 11111 paths, the first being the main file's own.
    // `end` is fixed before the inner loops, since they append to the same vector, and indices are
    // used because appending may move its elements.
    for (std::size_t level = 0, begin = 0; level < MaxNetworkLinkDepth; ++level) {
        const std::size_t end = paths.size();
        for (std::size_t at = begin; at < end; ++at)
            for (char digit = '0'; digit <= '9'; ++digit)
                paths.push_back(paths[at] + digit);
        begin = end;
    }
    // `path` is captured by value, as the loop variable is gone by the time that a request comes
    // in.
    for (const std::string& path : paths)
        server.Handle(path + ".kml",
                      [&, path](const auto&) { return net::LoopbackServer_t::Response_t{.body = links(path)}; });

    const fs::path folder = support::MakeFolder();
    const fs::path kml = support::WriteFile(folder / "Main.kml", links("/l"));
    const DocumentPtr_t document = ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(document);
    // The count is exact: the read stops at the limit of 32, and no file is asked for twice.
    EXPECT_EQ(server.GetRequests().size(), std::size_t{MaxNetworkLinks});
    // The main file's overlay and one from each link that was followed, 33 in all.
    EXPECT_EQ(document->GetOverlays().size(), 1u + MaxNetworkLinks);
    const fs::path transit = win::ToFilesystemPath(win::GetMakerAppDataFolder(L"Korrimo")) / "KmlOverlays";
    EXPECT_TRUE(!fs::exists(transit) || fs::is_empty(transit)) << "a link's download goes once it is read";
}

TEST(KmlNetworkLinks, ThePackagesOfAllLinksTogetherUnpackNoMoreThanTheReadMay)
{
    // Each package of a link was bounded by itself alone, so that 32 links of small packages could bring 32 GiB.
    net::LoopbackServer_t server;
    const fs::path linked = MakePackage(Kml21(Overlay("Linked", "files/n.png", "")), {"files/n.png"}, "linked.kmz");
    server.Answer("/linked.kmz", {{.body = support::ReadFile(linked)}});
    // The package is unpacked once here to measure it, so the limit below follows the real size of
    // the document and image rather than a fixed number.
    const fs::path unpacked = support::MakeFolder();
    ExtractKmz(win::FromFilesystemPath(linked), win::FromFilesystemPath(unpacked));
    std::uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator{unpacked})
        bytes += entry.is_regular_file() ? entry.file_size() : 0;

    std::string links;
    for (int link = 0; link < 4; ++link)
        links +=
            "<NetworkLink><Link><href>" + glo::ToUtf8(server.GetUrl("/linked.kmz")) + "</href></Link></NetworkLink>";
    const fs::path folder = support::MakeFolder();
    const fs::path kml = support::WriteFile(folder / "Main.kml", Kml21(links));
    // The limit is two and a half times what one package unpacks to. With a package of 1000 bytes
    // it is 2500: two links take 2000, and the 500 left are too few for the third and the fourth,
    // which each give a message. The depth is passed only to reach the argument after it.
    const DocumentPtr_t document = ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/", 0,
                                               {.unpackedBytes = 2 * bytes + bytes / 2});
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetOverlays().size(), 2u);
    EXPECT_THAT(document->GetMessages(), testing::ElementsAre(testing::HasSubstr(L"Unable to load NetworkLink"),
                                                              testing::HasSubstr(L"Unable to load NetworkLink")));
}

TEST(KmlNetworkLinks, ServersThatNeverAnswerHoldTheReadNoLongerThanItsTimeForLinks)
{
    // Each of the three tries of a download had all the time that was left, and a stalled one ended after a minute.
    // Outlives the server, whose thread may still be in the handler when the test ends.
    std::atomic<bool> released = false;
    net::LoopbackServer_t server;
    // Holds each request until the test ends, so the client gets a connection but no answer.
    server.Handle("/silent.kml", [&](const auto&) {
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        return net::LoopbackServer_t::Response_t{};
    });
    // Declared after the server and so destroyed before it: the handlers are let go first, also
    // when an assertion ends the test early, and the server does not have to wait for a loop
    // without end.
    struct Release_t {
        std::atomic<bool>& released;
        ~Release_t() { released = true; }
    } release{released};

    const std::string link =
        "<NetworkLink><Link><href>" + glo::ToUtf8(server.GetUrl("/silent.kml")) + "</href></Link></NetworkLink>";
    const fs::path folder = support::MakeFolder();
    // Two links to the silent address tell a limit for all links together from one for each link,
    // which would take four seconds.
    const fs::path kml = support::WriteFile(folder / "Main.kml", Kml21(Overlay("Own", "", "") + link + link));
    constexpr std::chrono::seconds LinkTime{2};
    const auto began = std::chrono::steady_clock::now();
    const DocumentPtr_t document =
        ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/", 0, {.linkTime = LinkTime});
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetOverlays().size(), 1u);
    EXPECT_EQ(document->GetMessages().size(), 2u);
    EXPECT_GE(took, LinkTime);
    // The upper bound is 2 s * 3 / 2 = 3 s, so the second link may add hardly any time once the
    // first has used it up. The file's own overlay is kept, and each link has its message.
    EXPECT_LT(took, LinkTime * 3 / 2);
}

TEST(KmzImport, APackageBeyondItsBoundIsRefusedAndLeavesNothing)
{
    const fs::path folder = support::MakeFolder();
    // A small package of a large image.
    support::WriteFile(folder / "doc.kml", Kml21(Overlay("One", "files/a.png", "")));
    // Zeros pack extremely well, so 40 MiB of them make a package of less than 1 MiB. Only its
    // size counts here, as the package is refused before an image is looked at.
    support::WriteFile(folder / "files/a.png", std::string(std::size_t{40} << 20, '\0'));
    zip::ZipFile_t archive{win::FromFilesystemPath(folder / "Bomb.kmz")};
    archive.AddFile(win::FromFilesystemPath(folder / "doc.kml"));
    archive.AddFile(win::FromFilesystemPath(folder / "files/a.png"), L"files");
    archive.Create();
    // Makes sure of the premise: twenty times less than 1 MiB is less than 20 MiB, and the lower
    // bound is 16 MiB, so the 40 MiB are too many in either case.
    EXPECT_LT(fs::file_size(folder / "Bomb.kmz"), std::uintmax_t{1} << 20);

    zgb::Database_t store = MakeStore();
    const fs::path unpack = support::MakeFolder() / "Set/";
    EXPECT_THROW(LoadOverlays(win::FromFilesystemPath(folder / "Bomb.kmz"), L"KmlOverlays", store,
                              win::FromFilesystemPath(unpack)),
                 InvalidKmlFile_t);
    // Not even the folder is made, since the size is checked before the first write.
    EXPECT_FALSE(fs::exists(unpack));
    EXPECT_TRUE(store.GetKmlOverlays().empty());
}

TEST(KmlImport, AFileOfAnySizeIsReadWhereALinkOfThatSizeIsNot)
{
    // Placemarks and the like, which are dropped, can make a file of few overlays long; the user chose it, but a
    // link's file comes from elsewhere and is bounded.
    const auto padded = [](const std::string& overlays) {
        std::string text = Kml21(overlays);
        text.insert(text.find("<Folder>"), MaxLinkedKmlBytes, ' ');
        return text;
    };
    net::LoopbackServer_t server;
    server.Answer("/large.kml", {{.body = padded(Overlay("Linked", "", ""))}});
    const std::wstring url = server.GetUrl("/large.kml");
    const fs::path folder = support::MakeFolder();
    // The main file and the linked one are padded alike, so the only difference between them is
    // how they were reached.
    const fs::path kml =
        support::WriteFile(folder / "Main.kml", padded(Overlay("Own", "", "") + "<NetworkLink><Link><href>" +
                                                       glo::ToUtf8(url) + "</href></Link></NetworkLink>"));
    ASSERT_GT(fs::file_size(kml), MaxLinkedKmlBytes);

    const DocumentPtr_t document = ReadKmlFile(win::FromFilesystemPath(kml), win::FromFilesystemPath(folder) + L"/");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->GetOverlays().size(), 1u);
    EXPECT_EQ(*document->GetOverlays()[0].name, L"Own");
    EXPECT_THAT(document->GetMessages(), testing::ElementsAre(L"Unable to load NetworkLink: " + url));
}

/// Imports the file with the debug log on, which the log reads from the settings once in a process, and ends.
[[noreturn]] void ImportWithTheLogOn(const std::wstring& path)
{
    const auto config = support::MakeFolder();
    support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
    // Has to be set before the import, which is the first thing in this process to need the
    // setting.
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
    zgb::Database_t store = MakeStore();
    try {
        // Both tests pass a file that is refused, one for broken XML and one for having no
        // overlays. The refusal is expected, and the log is what counts; another exception would
        // end the process differently and fail the test.
        LoadOverlays(path, L"KmlOverlays", store, win::FromFilesystemPath(support::MakeFolder() / "unpack/"));
    } catch (const InvalidKmlFile_t&) {
    }
    // Leaves at once, without running destructors, so the exit code is 0 however the import ended.
    std::_Exit(0);
}

TEST(KmlImport, TheDebugLogSaysWhyAFileWasNotImportedInTheCharactersOfItsMessage)
{
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, instead of going on from a copy of the parent with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Not in a folder of its own: the test runs again in that process, which would make another.
    const fs::path kml =
        support::WriteFile(support::SandboxFolder() / "\xD0\x96\xC3\xA9.kml", "<?xml version='1.0'?>\n<kml><Document>");
    // The import runs in the child only. The parent waits for it and then reads the log, which
    // therefore has to be a file that both processes find under the same path.
    EXPECT_EXIT(ImportWithTheLogOn(win::FromSystemPath(kml.native())), ::testing::ExitedWithCode(0), "");
    // The reader's message names the file: a name past the narrow code page comes out whole.
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({}))),
                ::testing::HasSubstr("Log: Error importing file " + kml.string() + ": " + kml.string() + "\n"));
}

TEST(KmlNetworkLinks, TheDebugLogSaysWhyALinkWasNotFollowed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file has a fixed place for the same reason as in the test above: parent and child each
    // write it, and the address of the link must be found in the log of either run.
    const fs::path kml =
        support::WriteFile(support::SandboxFolder() / "Elsewhere.kml",
                           Kml21("<NetworkLink><Link><href>file:///etc/hosts</href></Link></NetworkLink>"));
    EXPECT_EXIT(ImportWithTheLogOn(win::FromSystemPath(kml.native())), ::testing::ExitedWithCode(0), "");
    // The link is refused before the import fails for want of overlays, so its reason is logged
    // although nothing is imported.
    EXPECT_THAT(
        support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({}))),
        ::testing::HasSubstr("Log: Network link file:///etc/hosts not followed: not an http or https address\n"));
}

// Takes three overlays from KML fields to store records and back, calling `Document2x_t` directly
// with no file to parse. The first uses an image that exists, the second one that is missing and
// the third a web address, which are the three ways in which an image is recorded.
TEST(KmlOverlayFields, ReadAndWrittenBackKeepTheirFieldsAndNameImagesInThePackagesLayout)
{
    const fs::path folder = support::MakeFolder();
    // The content is not a picture; for this step it is enough that the file exists.
    support::WriteFile(folder / "files" / "a.png", "image");
    std::vector<kml22::GroundOverlay_t> read(3);
    read[0].icon.Emplace().href = L"files/a.png";
    read[0].icon->viewBoundScale = 0.1;
    read[0].icon->refreshMode = L"onExpire";
    read[0].visibility = false;
    read[0].altitudeMode = L"absolute";
    read[0].description = L"Ä";
    read[0].latLonBox = kml22::LatLonBox_t{48.2, 48.1, 11.6, 11.5, {}};
    read[1].icon.Emplace().href = L"images/b.png";
    read[1].oldSnippet = L"the lower-case element is not mapped";
    read[2].icon.Emplace().href = L"http://maps.example/3/4.png";
    const std::wstring kmlPath = win::FromFilesystemPath(folder / "x.kml");
    const Document2x_t document{kmlPath, {}, read};
    std::vector<zgb::KmlGroundOverlay_t> records;
    std::vector<std::wstring> used;
    // Only the first overlay adds to `used`, because the others have no local image yet.
    document.ReadOverlays(records, used, kmlPath, L"KmlOverlays/x.kml");

    ASSERT_EQ(records.size(), 3u);
    EXPECT_THAT(used, ::testing::ElementsAre(win::FromFilesystemPath(folder / "files" / "a.png")));
    // An image used where it lies has no stored path, unlike the two that wait for a file below
    // the image folder.
    EXPECT_EQ(records[0].GetImagePathAsStored(), L"");
    EXPECT_FALSE(records[0].visible);
    // The mode is kept as a number in the record, 2 for "absolute", and has to come back as the
    // same word.
    EXPECT_EQ(records[0].altitudeMode, 2);
    // No visibility was given for this overlay, which counts as visible; it is then written out as
    // true and no longer left open.
    EXPECT_TRUE(records[1].visible);
    EXPECT_EQ(records[1].GetImagePathAsStored(), L"KmlOverlays/x.kml/b.png");
    EXPECT_FALSE(records[1].snippet);
    EXPECT_TRUE(records[1].IsRelative() && records[1].IsRemote());
    // The name of the file for a web image is not fixed, so only its folder and the extension are
    // checked.
    EXPECT_TRUE(records[2].GetImagePathAsStored().starts_with(L"KmlOverlays/x.kml/"));
    EXPECT_TRUE(records[2].GetImagePathAsStored().ends_with(L".png"));

    GroundOverlays_t stored;
    // Identifiers "id0", "id1" and "id2" sort in the order of the records, so `overlays[n]` below
    // belongs to `records[n]`.
    for (std::size_t index = 0; index < records.size(); ++index)
        stored.emplace(zgb::KmlGroundOverlayId_t{"id" + std::to_string(index)}, records[index]);
    Document2x_t written;
    written.AddOverlays(stored);
    const std::vector<kml22::GroundOverlay_t> overlays = written.GetOverlays();
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_EQ(overlays[0].icon->href, L"files/id0/a.png");
    // The record holds the scale as a float, so 0.1 comes back as the double nearest to the float,
    // about 0.1000000015, and not as the double 0.1.
    EXPECT_EQ(overlays[0].icon->viewBoundScale, double{0.1f});
    EXPECT_EQ(overlays[0].icon->refreshMode, L"onExpire");
    EXPECT_EQ(overlays[0].visibility, false);
    EXPECT_EQ(overlays[0].altitudeMode, L"absolute");
    // A rotation that was not given stays absent and does not turn into 0.
    EXPECT_FALSE(overlays[0].latLonBox->rotation);
    EXPECT_EQ(overlays[1].icon->href, L"files/id1/b.png");
    EXPECT_EQ(overlays[1].visibility, true);
    EXPECT_FALSE(overlays[1].description || overlays[1].altitudeMode);

    // A record whose icon names no image leaves the overlays as they were.
    zgb::KmlGroundOverlay_t noImage;
    // `SetIcon` may refuse the icon itself. The test goes on with the record in either case, as it
    // is `AddOverlays` that has to raise for it.
    try {
        noImage.SetIcon(zgb::KmlIcon_t{});
    } catch (const zgb::InvalidOverlay_t&) {
    }
    GroundOverlays_t bad{{zgb::KmlGroundOverlayId_t{"z"}, noImage}};
    EXPECT_THROW(written.AddOverlays(bad), zgb::InvalidOverlay_t);
    // The three overlays from before are still there: the new list takes their place only when all
    // of it could be made.
    EXPECT_EQ(written.GetOverlays().size(), 3u);
}

} // namespace
} // namespace kml
