/*
 * Checks that a GPX file converted while it is read gives the same KWX tree as the XSLT stylesheet
 * run into a temporary file and read back. AsRead and ByStylesheet take these two ways for one
 * path, and both end in Outcome, which turns a tree or an XML failure into a string, so one
 * comparison covers values and refusals alike. Sensors, Timed, Point, Track and Gpx nest into the
 * documents that are compared. Further tests cover a longitude where the two ways differ, sample
 * files, progress and cancelling.
 */
#include "kwx/convert/Conversion.h"

#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/convert/DistinctKeys.h"
#include "kwx/convert/Stylesheets.h"
#include "kwx/testing/KwxText.h"
#include "kwx_registry/Factories.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/Reader.h"
#include "xml/testing/Texts.h"
#include "xsl/TransformXml.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kwx {
namespace {

using testing::MakeFile;

/// What a file gives, written out, or the word "refused".
std::string Outcome(const std::function<xml::WildcardPtr_t()>& convert)
{
    try {
        return xml::testing::Write(*convert());
    } catch (const xml::Exception_t&) {
        // Only XML failures count as a refusal. Any other exception leaves this function and fails
        // the test, so it cannot pass for a file that was merely turned down.
        return "refused";
    }
}

/// The stylesheet's way: a KWX file, read back.
std::string ByStylesheet(const std::wstring& path)
{
    return Outcome([&] {
        // Declared before the stream, so it is destroyed after it: the stream that reads the
        // converted file is gone before the temporary file's owner is.
        const win::SmartTempFile_t converted;
        try {
            xsl::TransformXml(path, converted.GetPath(), stylesheets::FromGpx);
        } catch (const glo::XsltException_t&) {
            // Outcome catches XML exceptions only, so a failed transform is rethrown as one;
            // otherwise a file that the stylesheet cannot take would end the test instead of
            // giving "refused".
            throw xml::ParseException_t{};
        }
        xml::IFileStream_t stream{converted.GetPath(), RegisterAllFactories()};
        // Keys are left alone during the read and settled by MakeKeysDistinct on the finished
        // tree, so the order matters: the whole tree must be there first.
        stream.IgnoreKeys();
        xml::WildcardPtr_t root;
        root.Read(stream);
        MakeKeysDistinct(root.Get<ko2::KorrimoDatabase_t>());
        return root;
    });
}

// The direct way: Gpx_t::Convert is handed to the read itself and no intermediate file is written.
// The factories are the same as in ByStylesheet, so a difference between the two strings comes
// from the conversion.
std::string AsRead(const std::wstring& path)
{
    return Outcome([&] { return ReadConverting(path, RegisterAllFactories(), Gpx_t::Convert); });
}

// Unprefixed elements of the content fall into the GPX 1.1 namespace. The prefix x is for names
// that look right but belong elsewhere, and t is for the sensor extension.
std::string Gpx(const std::string& content)
{
    return "<?xml version='1.0' encoding='UTF-8'?><gpx version='1.1' creator='phone' "
           "xmlns='http://www.topografix.com/GPX/1/1' xmlns:x='urn:other' "
           "xmlns:t='http://velmor.example/xmlschemas/TrackPointExtension/v1'>" +
           content + "</gpx>";
}

// The attributes are pasted in as they are, so a case can leave one out, misspell its value or
// give it a foreign prefix. An empty string leaves "<trkpt >", which is still well-formed.
std::string Point(const std::string& attributes, const std::string& content)
{
    return "<trkpt " + attributes + ">" + content + "</trkpt>";
}

// A point without a usable time is dropped, and the value under test with it, hence the valid time
// here. It follows the content, so extensions stand before it, and it is the same second for each
// point.
std::string Timed(const std::string& attributes, const std::string& content = {})
{
    return Point(attributes, content + "<time>2009-03-07T10:00:00Z</time>");
}

std::string Sensors(const std::string& content)
{
    return "<extensions><t:TrackPointExtension>" + content + "</t:TrackPointExtension></extensions>";
}

// One track of one segment; cases that need several segments, or a name or description, write the
// elements out.
std::string Track(const std::string& points)
{
    return "<trk><trkseg>" + points + "</trkseg></trk>";
}

/// A ride of one point a second, with everything a point can carry, in segments of an hour.
std::string LongRide(int points)
{
    std::string text = "<trk><name>Day</name><desc>All day</desc><trkseg>";
    for (int i = 0; i < points; ++i) {
        // The check for i > 0 keeps the first segment from being empty. 12,000 points break at
        // 3600, 7200 and 10,800, which makes four segments.
        if (i > 0 && i % 3600 == 0)
            text += "</trkseg><trkseg>";
        // Point 3661 is at 01:01:01, and the hour wraps after 86,400 points, so a longer ride
        // would repeat its times. Cadence runs from 0 to 299, more than a byte holds, so the
        // bounding of large values is met here too.
        text += fmt::format("<trkpt lat='{:.9f}' lon='{:.9f}'><ele>{}.5</ele><time>2009-03-07T{:02}:{:02}:{:02}Z</time>"
                            "<extensions><t:TrackPointExtension><t:hr>{}</t:hr><t:cad>{}</t:cad>"
                            "</t:TrackPointExtension></extensions></trkpt>\n",
                            45 + i * 1e-6, 6 + i * 2e-6, i % 900, i / 3600 % 24, i / 60 % 60, i % 60, 100 + i % 80,
                            i % 300);
    }
    return Gpx(text + "</trkseg></trk>");
}

TEST(GpxTracks, GiveWhatTheStylesheetGaveForEveryKindOfValue)
{
    // Each entry becomes a file of its own. A value that may spoil its file stands alone, because
    // "refused" replaces the whole output and would hide how its neighbours were read.
    const std::vector<std::string> cases{
        // Coordinates: XPath's numbers know no exponent and no plus, so those are read as KWX reads them.
        Track(Timed("lat='1.5E-4' lon=' 6 '") + Timed("lat='+5' lon='180.0'") + Timed("lat='90' lon='-180'") +
              Timed("lat='-90.5' lon='6'") + Timed("lat='5' lon='180.5'") + Timed("lat='' lon='6'") + Timed("lat='5'") +
              Timed("lat='NaN' lon='6'") + Timed("x:lat='5' lon='6'")),
        Track(Timed("lat='1e3' lon='6'")),
        Track(Timed("lat='1.2.3' lon='6'")),
        Track(Timed("lat='5' lon='179.9999999'")),
        // Elevations: only the first counts, and only if it looks like a number.
        Track(Timed("lat='1' lon='2'", "<ele> 35.5 </ele><ele>7</ele>") + Timed("lat='1' lon='2'", "<ele>NaN</ele>") +
              Timed("lat='1' lon='2'", "<ele/>") + Timed("lat='1' lon='2'", "<ele>1.</ele>") +
              Timed("lat='1' lon='2'", "<ele>1e999</ele>") + Timed("lat='1' lon='2'", "<ele>-.5E+2</ele>") +
              Timed("lat='1' lon='2'", "<ele>1<x:unit>2</x:unit></ele>")),
        Track(Timed("", "<ele>.</ele>")),
        Track(Timed("", "<ele>1 2</ele>")),
        Track(Timed("", "<ele>+</ele>")),
        // Sensors: rounded, bounded, and taken from the extension of that name on any host.
        Track(Timed("", Sensors("<t:hr>142.5</t:hr><t:cad>300</t:cad>")) +
              Timed("", Sensors("<t:hr>0.4</t:hr><t:cad>-0.4</t:cad>")) +
              Timed("", Sensors("<t:hr>255.4</t:hr><t:cad>254.5</t:cad>")) +
              Timed("", Sensors("<t:hr>1e2</t:hr><t:cad> 85 </t:cad><t:hr>99</t:hr>")) +
              Timed("", "<extensions><x:hr>99</x:hr><TrackPointExtension xmlns='urn:elsewhere'><hr>98</hr>"
                        "</TrackPointExtension></extensions>" +
                            Sensors("<x:hr>97</x:hr><t:cad>-1</t:cad>")) +
              Timed("", "<extensions><t:TrackPointExtension><t:hr>-3</t:hr></t:TrackPointExtension>"
                        "<t:TrackPointExtension><t:hr>96</t:hr></t:TrackPointExtension></extensions>")),
        // Times: a year outside 1970 to 2037, or none, drops the point; one that passes for a time and is none
        // spoils the file.
        "<trk><trkseg>" + Point("lat='1' lon='2'", "<time> 2009-03-07T12:00:00.750+02:00 </time>") +
            Point("lat='1' lon='2'", "<time>1969-12-31T23:59:59Z</time>") +
            Point("lat='1' lon='2'", "<time>2038-01-01T00:00:00Z</time>") +
            Point("lat='1' lon='2'", "<time>garbage</time>") + Point("lat='1' lon='2'", "") +
            Point("lat='1' lon='2'", "<time>2009-03-07T10:00:05</time>") +
            Point("lat='1' lon='2'", "<time>02009-03-07T10:00:06Z</time>") +
            Point("lat='1' lon='2'", "<time>2009-03-07T10:00:07Z</time><time>1900-01-01T00:00:00Z</time>") +
            "</trkseg><trkseg/><trkseg>" + Point("lat='3' lon='4'", "<time>1960-01-01T00:00:00Z</time>") +
            "</trkseg><trkseg>" + Point("lat='3' lon='4'", "<time>2009-03-08T10:00:00Z</time>") + "</trkseg></trk>",
        Track(Point("", "<time>2009-13-45T00:00:00Z</time>")),
        Track(Point("", "<time>2009.5-03-07T00:00:00Z</time>")),
        Track(Point("", "<time>2009-03-07</time>")),
        // A track whose only timely time is a point's second has no lap.
        Track(Point("", "<time>1900-01-01T00:00:00Z</time><time>2009-03-07T10:00:00Z</time>")),
        // Notes: the first description, whole, wherever it stands; tracks without time are left out.
        "<trk><name>Ferry</name><trkseg>" + Timed("lat='1' lon='2'") +
            "</trkseg><desc>Line one&#13;\n\tline <![CDATA[<two>]]> &amp; <x:b>three</x:b></desc><desc>Not this</desc>"
            "</trk><trk><desc>Untimed</desc><trkseg>" +
            Point("lat='1' lon='2'", "") + "</trkseg></trk><trk><desc/><trkseg>" + Timed("lat='1' lon='2'") +
            "</trkseg></trk><wpt lat='1' lon='2'><time>2009-03-07T10:00:00Z</time></wpt>"
            "<extensions><trk><trkseg>" +
            Timed("lat='1' lon='2'") + "</trkseg></trk></extensions>",
        "",
        // What is not a track of GPX 1.1 is not one.
        "<rte><rtept lat='1' lon='2'><time>2009-03-07T10:00:00Z</time></rtept></rte>"
        "<x:trk><trkseg>" +
            Timed("lat='1' lon='2'") + "</trkseg></x:trk>",
    };
    for (const std::string& content : cases) {
        const std::wstring path = MakeFile(Gpx(content));
        // Two refusals are as equal as two trees, so this shows agreement only; the loop below and
        // the test of the sample files state which outcome is expected.
        EXPECT_EQ(AsRead(path), ByStylesheet(path)) << content;
    }
    // Written without Gpx() because the frame itself is at fault: the first has a track as its
    // root, the second ends before its elements are closed.
    for (const std::string& text : {std::string{"<trk xmlns='http://www.topografix.com/GPX/1/1'/>"},
                                    std::string{"<gpx xmlns='http://www.topografix.com/GPX/1/1'><trk>"}}) {
        const std::wstring path = MakeFile(text);
        EXPECT_EQ(AsRead(path), "refused") << text;
        EXPECT_EQ(ByStylesheet(path), "refused") << text;
    }
}

// The stylesheet copies the text of such a longitude; a number written with seven decimals would be 180, which KWX
// refuses, and the same meridian is written as -180 instead.
TEST(GpxTracks, WriteALongitudeThatRoundsTo180AsTheMeridianOfMinus180)
{
    // To seven decimals 179.99999996 is 180.0000000, while the 179.9999999 among the cases above
    // already has seven and stays below 180.
    const std::string converted = AsRead(MakeFile(Gpx(Track(Timed("lat='5' lon='179.99999996'")))));
    EXPECT_THAT(converted, ::testing::HasSubstr("<LongitudeDegrees>-180.0000000</LongitudeDegrees>"));
    // An empty string means no parse error: the written text can be read back as KWX with its
    // longitude of -180.
    EXPECT_EQ(xml::testing::ParseErrorOf(converted, RegisterAllFactories()), "");
}

TEST(GpxTracks, GiveWhatTheStylesheetGaveForTheSampleFilesAndALongRide)
{
    struct Case_t {
        std::wstring path;
        bool readable;
    };
    // Twice the limit, so a reader that counted the start of an empty element but not its end
    // would exceed the depth and refuse the file. These points have no time and are dropped; the
    // timed one after them leaves the track something to keep.
    std::string emptyPoints;
    for (int i = 0; i < 2 * xml::MaxNestingDepth; ++i)
        emptyPoints += "<trkpt lat='1' lon='2'/>";
    // Empty elements are no nesting, however many there are.
    std::vector<Case_t> cases{{MakeFile(LongRide(12'000)), true},
                              {MakeFile(Gpx(Track(emptyPoints + Timed("lat='1' lon='2'")))), true}};
    // The flag is the outcome expected of both ways: the last two files must be refused, the
    // others must give a tree.
    for (const auto& [file, readable] : {std::pair{"examples/ridge-walk.gpx", true},
                                         {"tests/fuzz/kwx/corpus/track.gpx", true},
                                         {"tests/fuzz/gpx/corpus/units.gpx", true},
                                         {"tests/fuzz/gpx/corpus/geocaches.gpx", false},
                                         {"tests/fuzz/gpx/corpus/entity.gpx", false}})
        cases.push_back({win::FromFilesystemPath(support::SourceFolder() / file), readable});
    for (const auto& [path, readable] : cases) {
        const std::string read = AsRead(path);
        EXPECT_EQ(read, ByStylesheet(path)) << glo::ToUtf8(path);
        // Pins the outcome itself, since the comparison above would also hold if both ways refused
        // a file that should be readable.
        EXPECT_EQ(read != "refused", readable) << glo::ToUtf8(path);
    }
}

TEST(GpxTracks, ReportTheBytesReadAndStopOnACancel)
{
    const std::wstring path = MakeFile(LongRide(20'000));
    thr::Progress_t progress;
    // Called directly, as AsRead passes on neither progress nor cancel.
    const auto root = ReadConverting(path, RegisterAllFactories(), Gpx_t::Convert, {.progress = &progress});
    // 20,000 points in segments of 3600 make five full ones and a sixth of 2000, and each segment
    // becomes a lap.
    EXPECT_EQ(root.Get<ko2::KorrimoDatabase_t>().activities->activities.at(0).laps.size(), 6u);
    // The total is in units of 1024 bytes, plus one: 5000 bytes give 4 + 1 = 5, and even a tiny
    // file has a total of 1.
    EXPECT_EQ(progress.GetTotal(), std::filesystem::file_size(win::ToFilesystemPath(path)) / 1024 + 1);
    EXPECT_GT(progress.GetCurrent(), progress.GetTotal() * 9 / 10);

    // The cancel is requested before the read begins, so the result does not depend on timing.
    thr::CancelRequestedFunctor_t cancel;
    cancel.RequestCancel();
    EXPECT_THROW(ReadConverting(path, RegisterAllFactories(), Gpx_t::Convert, {.cancel = &cancel}), glo::Terminate_t);
}

} // namespace
} // namespace kwx
