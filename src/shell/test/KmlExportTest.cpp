/*
 * Checks the way from stored activities and courses to a KML file, and beside it the search for a
 * viewer, the unit id switch on the command line and the save dialog. The KmlExport tests import a
 * file, load it back through the node that the import returned, and pass a history and a course
 * set, one of them empty, to WriteKml together with the box computed from the same pair. The path
 * and balloon tests need no database and build their tracks in memory. Where a dialog or message
 * is expected, its script or handler is in place before the call that raises it.
 */
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/track/FitnessTrack.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Encoding.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "kwx/testing/KwxText.h"
#include "shell/Application.h"
#include "shell/Registry.h"
#include "shell/commands/SaveFileDialog.h"
#include "shell/kml/EarthViewer.h"
#include "shell/kml/KmlConversion.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <vector>

namespace ko {
namespace {

using ::testing::HasSubstr;

// Gives each test a user and an initialized front database, and closes that user afterwards so
// that the next test can open its own. The user is created first, so that Initialize finds it.
class KmlExport : public ::testing::Test {
protected:
    KmlExport()
    {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Front().Initialize();
    }
    ~KmlExport() override { Front().CloseUser(); }

    static Database_t& Front() { return Database_t::Instance(); }

    const std::filesystem::path folder_ = support::MakeFolder();
};

TEST_F(KmlExport, WritesACourseWithItsTrackAndPointsStylesFirst)
{
    // Filled by the import with the tree node of what it stored, which is then the key for loading
    // the same course back. The name holds an ampersand so that escaping is tested on the way out.
    TreeNodePtr_t imported;
    ASSERT_EQ(
        Database_t::ImportFitCourses(testing::WriteFitFile(folder_ / "c.fit", testing::MakeFitCourse("A&B")), imported),
        ImportResult_t::Stored);
    const fdb::CourseData_t courses = Front().GetCourseData(*imported->GetNode());
    ASSERT_EQ(courses.size(), 1u);
    const fdb::History_t none;
    const auto path = folder_ / "temp.kml";

    ASSERT_TRUE(WriteKml(none, courses, GetKmlBox(none, courses), win::FromFilesystemPath(path)));

    const std::string text = support::ReadFile(path);
    // Steps through each line feed and requires a carriage return before it, so a single line
    // ended by a bare line feed fails.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r');
    EXPECT_THAT(text, HasSubstr("<Folder><name>Courses</name><Folder><name>A&amp;B</name>"));
    // rfind gives the last path style and find the first placemark, so this one comparison puts
    // all path styles ahead of the placemarks. Having no style fails too, because npos is the
    // largest value and cannot be less than anything.
    EXPECT_LT(text.rfind("<Style id='path"), text.find("<Placemark>"));
    EXPECT_THAT(text, HasSubstr("grn-play.png"));
    EXPECT_THAT(text, HasSubstr("<LookAt>"));
    // The history has no run: none of its folders is written.
    EXPECT_EQ(text.find("<name>Running</name>"), std::string::npos);
}

TEST_F(KmlExport, AFileThatCannotBeWrittenIsToldAndNotHandedOn)
{
    TreeNodePtr_t imported;
    ASSERT_EQ(Database_t::ImportFitCourses(testing::WriteFitFile(folder_ / "c.fit", testing::MakeFitCourse("Loop")),
                                           imported),
              ImportResult_t::Stored);
    const fdb::CourseData_t courses = Front().GetCourseData(*imported->GetNode());
    const fdb::History_t none;
    // A folder that is not there cannot be opened; a full disk takes the file's opening but not its content.
    std::vector<std::filesystem::path> paths{folder_ / "missing" / "temp.kml"};
    // This device exists on Linux; where it is absent, just the missing folder is tried.
    if (std::filesystem::exists("/dev/full"))
        paths.emplace_back("/dev/full");
    for (const std::filesystem::path& path : paths) {
        // A new script for each path keeps the messages apart, so each failure has to be told
        // exactly once.
        afx::testing::ModalScript_t script;
        script.Answer(QMessageBox::Ok);
        EXPECT_FALSE(WriteKml(none, courses, GetKmlBox(none, courses), win::FromFilesystemPath(path))) << path;
        EXPECT_THAT(script.GetMessages(), ::testing::ElementsAre(L"There was an error viewing in Google Earth"))
            << path;
    }
}

TEST_F(KmlExport, SaysSoWhenNothingSelectedHasAPosition)
{
    using namespace kwx::testing;
    const glo::Time_t start{1'300'000'000};
    TreeNodePtr_t imported;
    ASSERT_EQ(
        Database_t::ImportKwxActivities(
            MakeFile(DatabaseText("<Activities>" + ActivityText(start, LapText(start)) + "</Activities>")), imported),
        ImportResult_t::Stored);
    const fdb::History_t history = Front().GetFitnessData(*imported->GetNode());
    // Makes sure that the activity was really loaded. Otherwise an empty history could bring up
    // the same message and the test would pass without testing a run that lacks positions.
    ASSERT_EQ(history.CountActivities(), 1u);
    const fdb::CourseData_t none;
    const auto path = folder_ / "temp.kml";

    afx::testing::ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    EXPECT_FALSE(WriteKml(history, none, GetKmlBox(history, none), win::FromFilesystemPath(path)));
    EXPECT_THAT(script.GetMessages(), ::testing::ElementsAre(L"Google Earth is only used to display data that has "
                                                             L"GPS positional information."));
    // The refusal has to come before the file is opened, so that not even an empty one is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(KmlPaths, GiveEachSegmentWithAPositionOnePathThroughItsPositionsAfterThoseGiven)
{
    // Builds a segment with points one second apart, counting up its own copy of start. An empty
    // latitude gives a point that has a time but no position.
    const auto segment = [](std::initializer_list<glo::Optional_t<double>> latitudes, int start) {
        fdb::TrackSegment_t points;
        for (const glo::Optional_t<double>& latitude : latitudes) {
            fdb::TrackPoint_t point;
            if (latitude)
                point.position = geo::Position_t::FromDegrees(*latitude, 10);
            points.Insert(glo::Time_t{1'000'000 + start++}, point);
        }
        return points;
    };
    // The first segment has positions 1 and 3 around a point without one and gives a single path
    // {1, 3}: the gap is bridged, not split. The second has no positions and the third no points,
    // so neither gives a path. The last gives {5}, as one position is enough.
    fdb::FitnessTrack_t track;
    track.AppendSegment(segment({1.0, {}, 3.0}, 0));
    track.AppendSegment(segment({{}, {}}, 10));
    track.AppendSegment(fdb::TrackSegment_t{});
    track.AppendSegment(segment({5.0}, 20));
    // One path is there beforehand, to show that new ones are appended behind it and that its name
    // and its empty positions stay as they were.
    kml::Paths_t paths(1);
    paths[0].name = L"Given";
    fdb::MakeKmlPaths(paths, track);

    std::vector<std::vector<double>> latitudes;
    for (const kml::Path_t& path : paths) {
        latitudes.emplace_back();
        // Rounding to whole degrees keeps the comparison independent of small errors from
        // converting degrees to a position and back.
        for (const geo::Position_t& position : path.positions)
            latitudes.back().push_back(std::round(position.GetLatitudeDegrees()));
    }
    EXPECT_EQ(latitudes, (std::vector<std::vector<double>>{{}, {1, 3}, {5}}));
    EXPECT_EQ(paths[0].name, L"Given");
    // The new path carries positions only; name, colour, width and snippet are left for the caller
    // to set.
    EXPECT_TRUE(paths[1].name.empty() && !paths[1].colour && paths[1].width.empty() && paths[1].snippet.empty());
}

TEST(KmlBalloon, CountsTimeAndDistanceFromThePreviousPositionedPointAcrossSegments)
{
    // Points 10 s apart; each flag says whether the point has a position, the number is its recorded distance.
    const auto segment = [](std::initializer_list<std::pair<bool, float>> points, int start) {
        fdb::TrackSegment_t segment;
        for (const auto& [positioned, distance] : points) {
            fdb::TrackPoint_t point;
            if (positioned)
                point.position = geo::Position_t::FromDegrees(1, 10);
            point.distance = distance;
            // start is the local copy and moves on for points without a position as well, so such
            // a point still takes up its 10 s.
            segment.Insert(glo::Time_t{1'000'000 + start}, point);
            start += 10;
        }
        return segment;
    };
    // What one placemark must show. Speed and pace are separate because a point reached without
    // moving has the first but not the second.
    struct Expected_t {
        bool icon;
        const char* elapsed; ///< Empty for no time lines at all.
        bool speed;
        bool pace;
    };
    // In "standing", 0 m in 10 s gives a speed but no pace, which would divide by the distance. In
    // "first without position", the point at 0 s gets no placemark and time counts from the one at
    // 10 s, so the point at 20 s shows 0:00:10. In "two segments", the points lie at 0, 10, 100
    // and 110 s but show 0, 10, 10 and 20: the 90 s between the segments are not counted, and the
    // first point of the second segment has neither speed nor pace.
    const struct {
        const char* track;
        std::vector<fdb::TrackSegment_t> segments;
        std::vector<Expected_t> placemarks;
    } cases[] = {
        {"moving",
         {segment({{true, 0}, {true, 40}, {true, 80}}, 0)},
         {{true, "0:00:00", false, false}, {false, "0:00:10", true, true}, {false, "0:00:20", true, true}}},
        {"standing",
         {segment({{true, 0}, {true, 0}}, 0)},
         {{true, "0:00:00", false, false}, {false, "0:00:10", true, false}}},
        {"first without position",
         {segment({{false, 0}, {true, 40}, {true, 80}}, 0)},
         {{true, "", false, false}, {false, "0:00:10", true, true}}},
        {"two segments",
         {segment({{true, 0}, {true, 40}}, 0), segment({{true, 1000}, {true, 1040}}, 100)},
         {{true, "0:00:00", false, false},
          {false, "0:00:10", true, true},
          {false, "0:00:10", false, false},
          {false, "0:00:20", true, true}}},
    };
    for (const auto& [name, segments, expected] : cases) {
        fdb::FitnessTrack_t track;
        for (const fdb::TrackSegment_t& part : segments)
            track.AppendSegment(part);
        kml::Placemarks_t placemarks;
        fdb::MakeKmlBalloon(placemarks, track, L"start.png");
        // Stops here on a wrong number, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(placemarks.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string text = glo::ToUtf8(placemarks[i].description);
            const std::string where = std::string{name} + ", placemark " + std::to_string(i);
            // Only the first placemark gets the start icon; the icon of each later one must be
            // empty.
            EXPECT_EQ(placemarks[i].icon, expected[i].icon ? L"start.png" : L"") << where;
            if (*expected[i].elapsed)
                EXPECT_THAT(text, HasSubstr(std::string{"Time Elapsed: </b>"} + expected[i].elapsed)) << where;
            else
                EXPECT_EQ(text.find("Elapsed"), std::string::npos) << where;
            // Compares presence with expectation in both directions, so a line that should not be
            // there fails as well as a missing one.
            EXPECT_EQ(text.find("Speed: ") != std::string::npos, expected[i].speed) << where;
            EXPECT_EQ(text.find("Pace: ") != std::string::npos, expected[i].pace) << where;
        }
    }
}

TEST(EarthViewer, TheDesktopsOpenerIsAViewerOnlyWhenADesktopProgramTakesKml)
{
    // The desktop's opener comes with the packages that the project installs.
    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
                 QStandardPaths::findExecutable("xdg-open").isEmpty())
        << "xdg-utils is missing";
    // The sandbox's desktop has no programs at all.
    EXPECT_FALSE(EarthViewer_t::Instance().IsInstalled());

    const std::filesystem::path data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    // This entry only says that the program can open KML; the list written below makes it the
    // default for that type.
    support::WriteFile(data / "applications" / "globe.desktop",
                       "[Desktop Entry]\nType=Application\nName=Globe\nExec=true %f\n"
                       "MimeType=application/vnd.google-earth.kml+xml;\n");
    const std::filesystem::path config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    support::WriteFile(config / "mimeapps.list",
                       "[Default Applications]\napplication/vnd.google-earth.kml+xml=globe.desktop\n");
    // The same instance said no a moment ago, so the answer must be looked up on each call and not
    // kept from the first.
    EXPECT_TRUE(EarthViewer_t::Instance().IsInstalled());
}

TEST(EarthViewer, ASiteThatCannotBeOpenedIsTold)
{
    // With PATH naming just this new folder, no program that opens sites can be found, and the
    // launch has to fail.
    const support::ScopedVariable_t path{"PATH", support::MakeFolder().string()};
    std::vector<std::wstring> told;
    // The handler writes to a local vector by reference, so the previous one must be put back
    // before this test ends.
    const auto previous = win::SetMessageBoxHandler([&](const win::MessageBox_t& box) {
        told.push_back(box.text);
        return win::Answer_t::Ok;
    });
    // accept is called directly on a dialog that was never shown, as if its button had been
    // pressed.
    InstallEarthViewerDialog_t{}.accept();
    win::SetMessageBoxHandler(previous);
    EXPECT_THAT(told, ::testing::ElementsAre(::testing::HasSubstr(
                          L"Unable to launch web browser while trying to access the following URL:\n" +
                          Registry_t::Instance().earthViewerSite.Get())));
}

TEST(CommandLine, TakesTheUnitIdAfterItsSwitchInEitherCase)
{
    struct Case_t {
        std::vector<std::wstring> arguments;
        glo::Optional_t<std::uint32_t> unitId;
    };
    // The switch waits for the next argument that is not itself a switch: "-other" is passed over
    // and 42 taken. That argument uses it up even when it is no number, so "bad" leaves nothing
    // for the 5. A number must fill the whole argument, which rules out "12ab", and fit 32
    // unsigned bits: 3456789012 does, 99999999999 exceeds 4294967295. A number without the switch
    // is ignored.
    const Case_t cases[]{
        {{L"-UsbUnitId", L"3456789012"}, 3'456'789'012u},
        {{L"/usbunitid", L"17"}, 17u},
        {{L"-USBUnitId", L"-other", L"42"}, 42u},
        {{L"-UsbUnitId", L"12ab"}, {}},
        {{L"-UsbUnitId", L"99999999999"}, {}},
        {{L"-UsbUnitId", L"bad", L"5"}, {}},
        {{L"5"}, {}},
    };
    // The switch contains the letter i in both cases, whose pairing depends on the locale, so a
    // comparison that follows the current locale could miss it.
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        for (const Case_t& test : cases) {
            // A new object for each case, so that an id found earlier cannot pass for the result
            // of a later one.
            CommandLineInfo_t info;
            info.Parse(test.arguments);
            EXPECT_EQ(info.GetUnitId(), test.unitId) << locale << " " << glo::ToUtf8(test.arguments.back());
        }
    }
}

TEST(SaveFileDialog, AnExtensionTypedInAnyCaseChoosesItsTypeInEveryLocale)
{
    const FileExtensionFilters_t filters{{1, L"KWX Files (*.kwx)|*.kwx|"}, {2, L"FIT Files (*.fit)|*.fit|"}};
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        // The second argument is the type to fall back on. It differs from the expected one here,
        // so the right answer can come only from matching the extension.
        EXPECT_EQ(filters.FindType(L"/tmp/RUN.FIT", 1), 2) << locale;
        EXPECT_EQ(filters.FindType(L"/tmp/run.Fit", 1), 2) << locale;
        EXPECT_EQ(filters.FindType(L"/tmp/RUN.KWX", 2), 1) << locale;
        // No filter has this extension, so the type passed in is returned unchanged.
        EXPECT_EQ(filters.FindType(L"/tmp/run.gpx", 2), 2) << locale;
        EXPECT_EQ(filters.FindType(L"/tmp/L\u00e4ufe/\u00dcBER.FIT", 1), 2) << locale;
    }
}

TEST(SaveFileDialog, GivesANameTypedWithoutAnExtensionThatOfTheChosenTypeInAnyFolder)
{
    const FileExtensionFilters_t filters{{1, L"GPX Files (*.gpx)|*.gpx|"}, {2, L"KWX Files (*.kwx)|*.kwx|"}};
    const std::filesystem::path folder = support::MakeFolder() / "L\u00e4ufe";
    std::filesystem::create_directories(folder);
    win::RegValue_t<std::int16_t>& remembered = Registry_t::Instance().historyExportFilter;
    // Sets a known start: the first dialog must open on type 2, although the first case then
    // chooses type 1.
    remembered.Set(2);
    // A name without a dot gets the extension of the chosen type. "track.txt" stays as typed
    // although no filter has that extension, and so does "track.", where nothing follows the dot.
    const struct {
        const char* typed;
        int chosen;
        const char* saved;
    } cases[]{{"track", 1, "track.gpx"},
              {"track.txt", 1, "track.txt"},
              {"track.", 1, "track."},
              {"tr\u00e4ck", 2, "tr\u00e4ck.kwx"},
              {"tr\u00e4ck", 1, "tr\u00e4ck.gpx"}};
    // Holds the type that the next dialog must open on, which is the one chosen in the round
    // before. Over the five cases that is 2, 1, 1, 1, 2, so the cases depend on their order.
    int openedOn = 2;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        afx::testing::ModalScript_t script;
        script.Then<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Save As");
            // Types are numbered from 1 in the order of the filters while indexOf counts from 0,
            // hence the added 1. A filter that is not in the list gives -1 and so 0, which matches
            // no type.
            EXPECT_EQ(dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1, openedOn);
            afx::testing::Choose(dialog, "fileTypeCombo", dialog.nameFilters().at(test.chosen - 1).toStdWString());
            afx::testing::Find<QLineEdit>(dialog, "fileNameEdit")
                .setText(QString::fromStdString((folder / test.typed).string()));
            static_cast<QDialog&>(dialog).accept();
        });
        const SaveChoice_t choice = ShowSaveFileDialog(L"default", filters, &remembered);
        EXPECT_EQ(choice.path, glo::FromUtf8((folder / test.saved).string()));
        // Accepting the dialog must store the chosen type, even when the typed name kept an
        // extension of its own.
        EXPECT_EQ(remembered.Get(), test.chosen);
        openedOn = test.chosen;
    }
}

} // namespace
} // namespace ko
