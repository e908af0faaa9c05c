/*
 * Checks the conversion of GPX and of older KWX formats to KWX v2, the refusal of damaged input,
 * and the export from KWX v2 to GPX. Most tests change a sample or assemble a small text and pass
 * it to Convert, which writes the result out and parses it again before it hands over the
 * database. The expected values show where a conversion has to alter data: values that KWX cannot
 * hold, activities of one start and workouts of one name.
 */
#include "kwx/convert/Conversion.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/convert/Stylesheets.h"
#include "kwx/testing/KwxText.h"
#include "kwx_common/Names.h"
#include "kwx_registry/Factories.h"
#include "kwx_registry/testing/Samples.h"
#include "xml/Exception.h"
#include "xml/testing/Texts.h"
#include "xsl/TransformXml.h"

#include <gmock/gmock.h>

namespace kwx {
namespace {

using ::testing::HasSubstr;
using testing::MakeFile;
using ::testing::Not;
using testing::Sample;
using xml::testing::Replaced;

const glo::Time_t Start{2009, 3, 7, 10, 0, 0};

/// Also proves that the result, keys and all, is valid KWX v2.
ko2::KorrimoDatabase_t Convert(const std::string& text)
{
    const auto root = ReadConverting(MakeFile(text), RegisterAllFactories(), Gpx_t::Convert);
    // This expects and does not assert, because a fatal assertion of GoogleTest can stand only in
    // a function that returns void.
    EXPECT_EQ(xml::testing::ParseErrorOf(xml::testing::Write(*root), RegisterAllFactories()), "");
    return root.Get<ko2::KorrimoDatabase_t>();
}

/// The first element of that name, with its tags.
std::string ElementIn(const std::string& text, const std::string& name)
{
    // The opening tag must have no attributes, since the search includes its closing bracket. The
    // element ends at the first end tag of that name, so one nested in another of the same name
    // would be cut short. If the name does not occur, substr throws.
    const auto begin = text.find("<" + name + ">");
    const std::string endTag = "</" + name + ">";
    return text.substr(begin, text.find(endTag, begin) + endTag.size() - begin);
}

/// The outline of the first workout's steps, whatever the format.
std::string StepsOf(const std::string& text)
{
    // The cut ends at the first ScheduledOn of the text, so the first workout needs a date after
    // its steps. Without one, everything up to the end of the text would be compared.
    const auto begin = text.find("<Step ");
    return xml::testing::Outline(testing::DatabaseText(text.substr(begin, text.find("<ScheduledOn") - begin)));
}

std::string Gpx(const std::string& content)
{
    return "\xEF\xBB\xBF<?xml version='1.0'?><gpx version='1.1' creator='phone' "
           "xmlns='http://www.topografix.com/GPX/1/1' xmlns:x='urn:other' "
           "xmlns:t='https://www8.elsewhere.example/xmlschemas/TrackPointExtension/v1'>" +
           content + "</gpx>";
}

std::string Segment(const std::string& time)
{
    return "<trkseg><trkpt lat='1' lon='2'><time>" + time + "</time></trkpt></trkseg>";
}

std::string Sensors(const std::string& content)
{
    // The heart rate of 99 is in a foreign namespace and must be ignored; what counts is the
    // content of TrackPointExtension.
    return "<extensions><x:hr>99</x:hr><t:TrackPointExtension>" + content + "</t:TrackPointExtension></extensions>";
}

TEST(Conversion, GpxKeepsWhatKwxCanHoldOfEachPoint)
{
    const auto root =
        Convert(Gpx("<wpt lat='0' lon='0'/><trk><desc>Ferry \xF0\x9F\x9A\xB2\nhome</desc><trkseg/><trkseg>"
                    "<trkpt lat='1' lon='1'/><trkpt lat='1' lon='1'><time>0001-01-01T00:00:00Z</time></trkpt>"
                    "<trkpt lat='-12.5' lon='180'><ele> 35.5 </ele><time> 2009-03-07T12:00:00.750+02:00 </time>" +
                    Sensors("<t:hr>142.0</t:hr><t:cad>300</t:cad>") +
                    "</trkpt><trkpt lat='1.5E-4' lon='6'><ele/><time>2009-03-07T10:00:01Z</time>" +
                    Sensors("<t:hr>0</t:hr><t:cad>0</t:cad>") +
                    "</trkpt><trkpt lat='91' lon='6'><ele>NaN</ele><time>2009-03-07T10:00:02Z</time></trkpt>"
                    "<trkpt lat='' lon='6'><time>2009-03-07T10:00:03Z</time></trkpt></trkseg></trk>"));

    ASSERT_EQ(root.activities->activities.size(), 1u);
    // 12:00:00.750 at two hours ahead of UTC is 10:00:00 UTC, with the fraction dropped.
    const ko2::Activity_t& activity = root.activities->activities[0];
    EXPECT_EQ(activity.id, Start);
    EXPECT_EQ(*activity.notes, L"Ferry \U0001F6B2\nhome");
    ASSERT_EQ(activity.laps.size(), 1u);
    const auto& points = activity.laps[0].tracks.at(0).trackpoints;
    // Six points go in. The one without a time and the one in the year 1 are dropped, while a
    // point with a bad position or altitude stays without that value.
    ASSERT_EQ(points.size(), 4u);

    // 180 and -180 degrees are the same meridian, and the converted file has the negative one.
    EXPECT_EQ(points[0].position->longitudeDegrees.Get(), -180);
    EXPECT_EQ(points[0].altitudeMeters, 35.5);
    EXPECT_EQ(points[0].heartRateBpm->value.Get(), 142);
    // The cadence of 300 is cut to 254, the greatest that comes out.
    EXPECT_EQ(points[0].cadence->Get(), 254);
    EXPECT_EQ(points[1].position->latitudeDegrees.Get(), 1.5E-4);
    EXPECT_EQ(points[1].cadence->Get(), 0);
    // A heart rate of 0 means that there is none, whereas a cadence of 0 is a value and stays. The
    // empty altitude element counts as missing.
    EXPECT_FALSE(points[1].heartRateBpm || points[1].altitudeMeters);
    // A latitude of 91 is out of range and an empty one is no number. Either costs the point its
    // whole position, though the longitude of 6 is valid.
    EXPECT_FALSE(points[2].position || points[2].altitudeMeters || points[2].cadence || points[3].position);
}

TEST(Conversion, TracksAndSegmentsOfOneSecondGetSecondsOfTheirOwn)
{
    const auto root = Convert(Gpx("<trk>" + Segment("2009-03-07T10:00:00Z") + Segment("2009-03-07T10:00:00Z") +
                                  "</trk><trk>" + Segment("2009-03-07T11:00:00.5+01:00") + "</trk><trk>" +
                                  Segment("2009-03-07T09:59:59Z") + "</trk><trk>" + Segment("1970-01-01T00:00:00Z") +
                                  "</trk><trk>" + Segment("1970-01-01T00:00:00Z") + "</trk>"));

    std::vector<int> starts;
    for (const ko2::Activity_t& activity : root.activities->activities) {
        for (const ko2::ActivityLap_t& lap : activity.laps)
            starts.push_back(lap.startTime.GetSeconds());
    }
    const int start = Start.GetSeconds();
    // The second segment moves on by one second. The second track, 11:00:00.5 an hour ahead of
    // UTC, is at 10:00:00 as well and moves back, past the second that the third track has
    // already, to start - 2. The last track shares second 0 with the one before it and moves
    // forward to 1, as nothing lies before 0.
    EXPECT_THAT(starts, ::testing::ElementsAre(start, start + 1, start - 2, start - 1, 0, 1));
}

TEST(Conversion, KwxV1MovesItsItemsToListsAndMendsForbiddenValues)
{
    const auto root = Convert(Replaced(Sample("KorrimoDatabasev1"), "<Notes>Windy</Notes>",
                                       "<Notes>Windy</Notes><Extensions><FatCalories xmlns='" GLO_SCHEMA_ROOT
                                       "FatCalories/v1'><Value>40</Value></FatCalories></Extensions>"));

    const ko2::Activity_t& run = root.activities->activities.at(0);
    EXPECT_EQ(run.sport, L"Running");
    EXPECT_EQ(*run.training->plan->name, L"Intervals");
    EXPECT_EQ(run.laps.at(0).maximumHeartRateBpm->value.Get(), 165);
    // The extension put behind the lap's notes above must come through the conversion with the
    // lap.
    EXPECT_EQ(run.laps[0].extensions->elements.at(0)->ElementName(), L"FatCalories");
    const ko2::Trackpoint_t& point = run.laps[0].tracks.at(0).trackpoints.at(0);
    EXPECT_EQ(point.cadence->Get(), 254);
    // The sample has a heart rate of 0 here, which becomes a missing element.
    EXPECT_FALSE(point.heartRateBpm);

    const ko2::HistoryFolder_t& running = root.folders->history->running;
    // The run itself is now in the list of activities, and the folder keeps a reference with the
    // run's Id.
    EXPECT_EQ(running.folders.at(0).folders.at(0).activityRefs.at(0).id, Start);
    EXPECT_EQ(*running.weeks.at(0).notes, L"Base week");
    EXPECT_EQ(*running.notes, L"All runs");

    EXPECT_EQ(root.courses->courses.at(0).laps.at(0).averageHeartRateBpm->value.Get(), 150);
    EXPECT_EQ(root.folders->courses->courseFolder.folders.at(0).courseNameRefs.at(0).id, L"Hill loop");
}

TEST(Conversion, HistoryDatabaseMovesTheAltitudeOutOfThePosition)
{
    const auto root = Convert(Sample("HistoryDatabasev1"));

    const ko2::ActivityLap_t& lap = root.activities->activities.at(0).laps.at(0);
    EXPECT_EQ(lap.averageHeartRateBpm->value.Get(), 140);
    EXPECT_EQ(*lap.notes, L"Windy");
    EXPECT_EQ(lap.tracks.at(0).trackpoints.at(0).altitudeMeters, 35.5);
    EXPECT_EQ(lap.tracks[0].trackpoints[0].heartRateBpm->value.Get(), 120);
}

TEST(Conversion, RunsOfOneStartStayApartInTheirOwnFolders)
{
    for (const char* kind : {"KorrimoDatabasev1", "HistoryDatabasev1"}) {
        SCOPED_TRACE(kind);
        const std::string text = Sample(kind);
        // A copy of the run goes into the biking folder, so that two runs of one start meet in the
        // single list that KWX v2 has.
        const auto root = Convert(Replaced(text, "<Biking Name=\"Biking\"/>",
                                           "<Biking Name='Biking'>" + ElementIn(text, "Run") + "</Biking>"));

        ASSERT_EQ(root.activities->activities.size(), 2u);
        const ko2::Activity_t& ride = root.activities->activities[1];
        EXPECT_EQ(ride.sport, L"Biking");
        // The second run gives way by one second. Its folder must refer to the changed Id, or the
        // reference would lead to the other run.
        EXPECT_EQ(ride.laps[0].startTime, Start - glo::TimeSpan_t{1});
        EXPECT_EQ(root.folders->history->biking.activityRefs.at(0).id, ride.id);

        const ko2::MultiSportSession_t& session = root.activities->multiSportSessions.at(0);
        EXPECT_EQ(session.firstSport.activity.sport, L"Biking");
        EXPECT_EQ(session.nextSports.at(0).activity.sport, L"Running");
        EXPECT_TRUE(session.nextSports[0].transition);
    }
}

TEST(Conversion, WorkoutsOfOneNameAreAllKeptWithTheirSteps)
{
    for (const char* kind : {"KorrimoDatabasev1", "WorkoutDatabasev1"}) {
        SCOPED_TRACE(kind);
        const std::string text = Sample(kind);
        // The copy has the name of the first workout but another target value, so dropping it as a
        // duplicate would lose data.
        const std::string second = Replaced(ElementIn(text, "Workout"), "<Value>170</Value>", "<Value>0</Value>");
        const auto root =
            Convert(Replaced(text, "<Folder Name=\"Long\"/>", "<Folder Name='Long'>" + second + "</Folder>"));

        ASSERT_EQ(root.workouts->workouts.size(), 2u);
        EXPECT_EQ(root.workouts->workouts[0].name, L"Intervals");
        // Folders refer to workouts by name, so the later one gets a number and the reference in
        // its folder has to follow.
        EXPECT_EQ(root.workouts->workouts[1].name, L"Intervals 2");
        EXPECT_EQ(root.workouts->workouts[1].sport, L"Running");
        EXPECT_EQ(root.folders->workouts->running.folders.at(1).workoutNameRefs.at(0).id, L"Intervals 2");
        EXPECT_EQ(StepsOf(xml::testing::Write(root)), StepsOf(text));
    }
}

TEST(Conversion, AnOlderFileMayUseAPrefix)
{
    // The prefix occurs in the tags and also in the values of i:type, which are qualified names
    // too and must be resolved like them.
    const auto root = Convert(
        "<w:WorkoutDatabase xmlns:w='" GLO_SCHEMA_ROOT "WorkoutDatabase/v1' "
        "xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><w:Running Name='R'/><w:Biking Name='B'><w:Workout>"
        "<w:Name>Spin</w:Name><w:Step i:type='w:Step_t'><w:StepId>1</w:StepId><w:Duration i:type='w:UserInitiated_t'/>"
        "<w:Intensity>Active</w:Intensity><w:Target i:type='w:None_t'/></w:Step></w:Workout></w:Biking>"
        "<w:Other Name='O'/></w:WorkoutDatabase>");

    EXPECT_EQ(root.workouts->workouts.at(0).sport, L"Biking");
}

TEST(Conversion, WhatIsInvalidIsRefused)
{
    // The entity below names a file that exists, so the refusal cannot be due to a file that is
    // not there.
    const std::string secret = support::WriteFile(support::MakeFolder() / "secret", "secret");
    // The texts fail at different stages: no XML at all, XML that is not closed, a namespace or
    // root element that no format has, a document type with an entity, values of the wrong type
    // and, last, a well-formed file with an Id changed so that a name and its reference no longer
    // agree.
    for (const std::string& text : {
             std::string{},
             std::string{"plain text"},
             Gpx("<trk>"),
             Replaced(Gpx(""), "GPX/1/1", "GPX/1/0"),
             Replaced(Gpx("<trk><desc>&e;</desc>" + Segment("2009-03-07T10:00:00Z") + "</trk>"), "<gpx",
                      "<!DOCTYPE gpx [<!ENTITY e SYSTEM 'file://" + secret + "'>]><gpx"),
             std::string{"<trk xmlns='http://www.topografix.com/GPX/1/1'/>"},
             Replaced(Sample("KorrimoDatabasev1"), "<Calories>130", "<Calories>many"),
             Replaced(Sample("KorrimoDatabasev1"), "<HeartRateBpm>0", "<HeartRateBpm>none"),
             Replaced(Sample("KorrimoDatabasev2"), "<Id>Hill loop", "<Id>No such"),
         }) {
        EXPECT_THROW(ReadConverting(MakeFile(text), RegisterAllFactories(), Gpx_t::Convert), xml::Exception_t) << text;
    }
}

TEST(Conversion, AnOlderFileThatBreaksItsSchemaIsRefusedWithItsOwnPlaceOfTheFault)
{
    const std::pair<const char*, const char*> damages[] = {
        {"HistoryDatabasev1", "<HeartRateBpm>120"},
        {"KorrimoDatabasev1", "<Calories>130"},
        {"WorkoutDatabasev1", "<Value>170"},
    };
    // An unknown element is put in front of a value that each sample is known to contain, so the
    // fault lies inside the file and not at its root.
    for (const auto& [kind, value] : damages) {
        const std::string text = Sample(kind);
        const std::wstring path = MakeFile(Replaced(text, value, "<Unexpected/>" + std::string{value}));
        try {
            ReadConverting(path, RegisterAllFactories(), Gpx_t::Convert);
            ADD_FAILURE() << kind << " was read";
        } catch (const xml::Exception_t& error) {
            const std::string message = glo::ToUtf8(error.GetMessage());
            // The message has to name the path that the caller gave and a line in it, not a place
            // in the converted text.
            EXPECT_THAT(message, HasSubstr("File Path: " + glo::ToUtf8(path) + ", line: ")) << kind;
            EXPECT_THAT(message, HasSubstr("Unexpected")) << kind;
        }
    }
}

TEST(Conversion, ExportedGpxHasWaypointsFirstAndOnlyPointsWithAPosition)
{
    // The transition gets a track of its own, seven seconds after the start, which must not show
    // up in the export.
    const std::string withTransitionTrack =
        Replaced(Sample("KorrimoDatabasev2"), "</Transition>",
                 ElementIn(testing::LapText(Start + glo::TimeSpan_t{7}, 1), "Track") + "</Transition>");
    const std::wstring output = MakeFile("");
    xsl::TransformXml(MakeFile(withTransitionTrack), output, stylesheets::ToGpx);
    const std::string gpx = support::ReadFile(win::ToFilesystemPath(output));

    // The GPX schema wants the waypoints of a file before its tracks.
    EXPECT_LT(gpx.find("<wpt "), gpx.find("<trk>"));
    EXPECT_THAT(gpx, HasSubstr("<desc>Water here</desc>"));
    EXPECT_LT(gpx.find("<name>2009-03-09T10:00:00Z</name>"), gpx.find("<name>Hill loop</name>"));
    EXPECT_THAT(gpx, Not(HasSubstr("10:01:00Z")));
    // This is the time of the track put into the transition above.
    EXPECT_THAT(gpx, Not(HasSubstr("10:00:07Z")));

    // The exported file is read as an import, to see that altitude, heart rate and cadence survive
    // the way out and back.
    const auto again = Convert(gpx);
    const ko2::Trackpoint_t& point = again.activities->activities.at(0).laps.at(0).tracks.at(0).trackpoints.at(0);
    EXPECT_EQ(point.altitudeMeters, 35.5);
    EXPECT_EQ(point.heartRateBpm->value.Get(), 120);
    EXPECT_EQ(point.cadence->Get(), 254);
}

TEST(UniqueNames, DifferEvenAfterAReaderHasCollapsedTheirBlanks)
{
    common::UniqueNames_t names;
    // Names are cut to 15 characters. Here the fifteenth is the blank after "long", which goes too
    // and leaves 14.
    EXPECT_EQ(names.Claim(L"Lake loop long way"), L"Lake loop long");
    // With its blanks collapsed this is the name claimed before. The number has to fit into the 15
    // characters as well, so "long" loses its last letter: 13 characters, a blank and the 2.
    EXPECT_EQ(names.Claim(L" Lake \t loop long"), L"Lake loop lon 2");
    EXPECT_EQ(names.Claim(L"Lake loop long"), L"Lake loop lon 3");
}

} // namespace
} // namespace kwx
