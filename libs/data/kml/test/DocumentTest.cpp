/*
 * Builds folder trees in memory, has `Document_t` write them as a KML file and checks the text
 * that comes out, character by character where the layout matters. `TestFolder_t` holds fixed
 * placemarks, paths and subfolders. `Write` sends a tree to a file in a sandbox folder, closes the
 * document and reads the file back, so the checks see what reached the disk. The last test covers
 * an output path that cannot be opened.
 */
#include "kml/Document.h"

#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <cmath>
#include <string>

namespace kml {
namespace {

// Positions are counted in semicircles, 2^31 of them to 180 degrees.
constexpr double SemicirclesPerDegree = 11930464.711111112;

// 33.75 degrees is 3/16 of 180 and so exactly 402653184 semicircles; 11.25, 22.5 and 45 come out
// whole too, which lets the tests expect 33.7500000000 with no rounding error. 180 itself would
// give 2^31, one more than the type holds.
std::int32_t Semicircles(double degrees)
{
    return static_cast<std::int32_t>(std::lround(degrees * SemicirclesPerDegree));
}

/// A folder of fixed content.
class TestFolder_t : public Folder_t {
public:
    TestFolder_t(std::wstring name, Placemarks_t placemarks = {}, Paths_t paths = {})
        : name_(std::move(name)), placemarks_(std::move(placemarks)), paths_(std::move(paths))
    {
    }

    std::wstring GetName() const override { return name_; }
    Placemarks_t GetPlacemarks() const override { return placemarks_; }
    Paths_t GetPaths() const override { return paths_; }
    bool IsEmpty() const override { return placemarks_.empty() && paths_.empty() && Folder_t::IsEmpty(); }

    // Takes the folder over and returns it by reference, so that a caller can go on filling a
    // child that is already in the tree.
    TestFolder_t& Add(std::unique_ptr<TestFolder_t> folder)
    {
        // Taken before the move, which leaves `folder` null.
        TestFolder_t& added = *folder;
        AddSubfolder(std::move(folder));
        return added;
    }

private:
    std::wstring name_;
    Placemarks_t placemarks_;
    Paths_t paths_;
};

Path_t MakePath(std::wstring name)
{
    Path_t path;
    path.name = std::move(name);
    // Latitude comes first in a position, while the coordinates in the file have longitude first.
    path.positions.Add(geo::Position_t{Semicircles(33.75), Semicircles(11.25)});
    path.positions.Add(geo::Position_t{Semicircles(45), Semicircles(22.5)});
    return path;
}

std::string Write(const Folder_t& root, const geo::Box_t& box = {})
{
    const auto path = support::MakeFolder() / "out.kml";
    Document_t document{box, win::FromFilesystemPath(path)};
    document.WriteFolder(root, true);
    // Closing comes before the read, so that the file is whole when its text is taken.
    EXPECT_TRUE(document.Close());
    return support::ReadFile(path);
}

TEST(KmlDocument, WritesWellFormedFileWithStylesFirstAndCrLfLines)
{
    TestFolder_t root{L"Korrimo"};
    TestFolder_t& courses = root.Add(std::make_unique<TestFolder_t>(L"Courses"));
    // This placemark has an altitude and a description but no name; `next` has a name and neither
    // of the others.
    Placemark_t start{Semicircles(33.75),     Semicircles(11.25), 412.0, {}, L"x ]]> y", L"http://velmor.example/i.png",
                      L"2021-06-01T10:00:00Z"};
    Placemark_t next{Semicircles(45), Semicircles(22.5), {}, L"Top", {}, {}, L"2021-06-01T10:00:10Z"};
    Paths_t paths;
    // Eleven paths bring the index to 10, so that a style identifier with two digits occurs. The
    // first path is the one without a name.
    for (int index = 0; index < 11; ++index)
        paths.push_back(MakePath(index == 0 ? L"" : L"P"));
    // The alpha byte is zero here, yet the style is expected as ff112233, opaque. The other paths
    // show the default colour and width.
    paths.back().colour = 0x00112233u;
    paths.back().width = L"2";
    courses.Add(std::make_unique<TestFolder_t>(L"A&B", Placemarks_t{start, next}, paths));
    // The view is expected at the middle of this box: latitude (45 + 33.75) / 2 = 39.375 and
    // longitude (22.5 + 11.25) / 2 = 16.875.
    const geo::Box_t box{geo::Position_t{Semicircles(45), Semicircles(22.5)},
                         geo::Position_t{Semicircles(33.75), Semicircles(11.25)}};

    const std::string text = Write(root, box);

    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "at " << at;
    EXPECT_TRUE(text.ends_with("</Document>\r\n</kml>\r\n"));
    // A parser joins the text of adjoining CDATA sections, so the description can be compared as a
    // reader of the file would get it.
    QXmlStreamReader reader{QByteArray::fromStdString(text)};
    QStringList descriptions;
    QString rootNamespace;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            if (rootNamespace.isEmpty())
                rootNamespace = reader.namespaceUri().toString();
            if (reader.name() == QLatin1String{"description"})
                descriptions << reader.readElementText();
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(rootNamespace, "http://earth.google.com/kml/2.1");

    // The last style stands before the first placemark. A style that is missing gives `npos`, the
    // largest value, and fails as well.
    EXPECT_LT(text.rfind("<Style id='path10Style'>"), text.find("<Placemark>"));
    EXPECT_NE(text.find("<Folder><name>A&amp;B</name>"), std::string::npos);
    EXPECT_NE(text.find("<styleUrl>#path10Style</styleUrl>"), std::string::npos);
    EXPECT_NE(text.find("<Style id='path10Style'><LineStyle><color>ff112233</color><width>2</width>"),
              std::string::npos);
    EXPECT_NE(text.find("<Style id='path0Style'><LineStyle><color>B20000FF</color><width>4</width>"),
              std::string::npos);
    EXPECT_NE(text.find("<name><![CDATA[]]></name>"), std::string::npos);
    // The description keeps its "]]>", and the file stays well formed.
    EXPECT_EQ(descriptions.value(0), "x ]]> y");
    // The first placemark has no predecessor, so its span begins and ends at its own time; the
    // second begins at the time of the first and ends at its own.
    EXPECT_NE(text.find("<TimeSpan><begin>2021-06-01T10:00:00Z</begin><end>2021-06-01T10:00:00Z</end></TimeSpan>"),
              std::string::npos);
    EXPECT_NE(text.find("<TimeSpan><begin>2021-06-01T10:00:00Z</begin><end>2021-06-01T10:00:10Z</end></TimeSpan>"),
              std::string::npos);
    EXPECT_NE(text.find("<coordinates>11.2500000000, 33.7500000000, 412.0000000000</coordinates>"), std::string::npos);
    // A placemark without a description gets its position as one.
    EXPECT_NE(text.find("<description>Latitude: 45.0000000000 Longitude : 22.5000000000</description>"),
              std::string::npos);
    EXPECT_NE(
        text.find("<LookAt><longitude>16.875</longitude><latitude>39.375</latitude><altitude>0</altitude><range>"),
        std::string::npos);
    EXPECT_TRUE(text.find("</LookAt></Document>") != std::string::npos);
}

TEST(KmlDocument, EmptyFoldersGetNoElementButKeepWhatTheirChildrenHold)
{
    TestFolder_t root{L"Korrimo"};
    TestFolder_t& empty = root.Add(std::make_unique<TestFolder_t>(L"Hidden"));
    // One default placemark is enough for a folder to count as filled.
    empty.Add(std::make_unique<TestFolder_t>(L"Inner", Placemarks_t{Placemark_t{}}));
    root.Add(std::make_unique<TestFolder_t>(L"Nothing"));

    const std::string text = Write(root);

    EXPECT_NE(text.find("<Folder><name>Inner</name><Placemark>"), std::string::npos);
    EXPECT_EQ(text.find("Nothing"), std::string::npos);
    // `Write` was given no box, so there is no view to point at.
    EXPECT_EQ(text.find("<LookAt>"), std::string::npos);
    EXPECT_TRUE(text.ends_with("</Folder>\r\n</Document>\r\n</kml>\r\n"));
}

TEST(KmlDocument, RefusesAnOutputThatCannotBeOpened)
{
    const auto folder = support::MakeFolder();
    const std::wstring path = win::FromFilesystemPath(folder / "missing" / "out.kml");
    // The folder "missing" is not made, so the file cannot be opened. The inner parentheses keep
    // the macro from splitting its argument at the comma within the braces.
    EXPECT_THROW((Document_t{{}, path}), FileOpenError_t);
    try {
        Document_t{{}, path};
    } catch (const FileOpenError_t& failure) {
        EXPECT_NE(failure.GetMessage().find(path), std::wstring::npos);
    }
}

} // namespace
} // namespace kml
