/*
 * Turns a record of activities and a set of courses into a tree of KML folders and writes it to a
 * file. WriteKml has the whole tree built by the folders' constructors, while placemarks and paths
 * are made when they are asked for. Folders of laps, transitions, courses and course points refer
 * into the history and the courses, so both must stay unchanged while the tree lives, which is for
 * one call of WriteKml. Tracks become lines through MakeKmlPaths and described points through
 * MakeKmlBalloon, and both pass over points without a position.
 */
#include "shell/kml/KmlConversion.h"

#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/activity/Run.h"
#include "fdb/course/Course.h"
#include "fdb/course/CourseData.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/history/History.h"
#include "fdb/track/FitnessTrack.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/MessageBox.h"
#include "glo/win/VersionInfo.h"
#include "kml/Document.h"
#include "mat/Units.h"
#include "shell/Registry.h"
#include "shell/Strings.h"

#include <algorithm>

namespace fdb {
namespace {

/// The slowest pace worth showing: just under an hour per statute mile, in seconds per metre.
constexpr double SlowestPace = 3599 / 1609.344;

bool HasPosition(const glo::Optional_t<FitnessTrack_t>& track)
{
    // Stops at the first position found; no track, an empty track and a track without positions
    // all give false.
    if (track)
        for (const TimedPoint_t& point : *track)
            if (point.point.position)
                return true;
    return false;
}

std::wstring StartIcon()
{
    // The host comes from the settings and the path begins with a slash, so the setting should not
    // end with one.
    return ko::Registry_t::Instance().kmlStartIconHost.Get() + L"/image/main/icons/kml/grn-play.png";
}

/// A folder that draws a track: the points and lines of a lap, a transition or a course.
class TrackFolder_t : public kml::Folder_t {
public:
    // Judged by the track alone: the points of a course do not count here.
    bool IsEmpty() const override { return !HasPosition(GetTrack()); }
    kml::Placemarks_t GetPlacemarks() const override
    {
        kml::Placemarks_t placemarks;
        if (GetTrack())
            MakeKmlBalloon(placemarks, *GetTrack(), StartIcon());
        return placemarks;
    }
    kml::Paths_t GetPaths() const override
    {
        kml::Paths_t paths;
        if (GetTrack())
            MakeKmlPaths(paths, *GetTrack());
        return paths;
    }

protected:
    // Returned by reference, so an override must refer to a track that outlives the call, never to
    // a local copy.
    virtual const glo::Optional_t<FitnessTrack_t>& GetTrack() const = 0;
};

/// The record outlives the folders, which refer to what it holds.
class LapFolder_t final : public TrackFolder_t {
public:
    // Takes the base that laps and transitions share, so that one folder type serves both.
    explicit LapFolder_t(const HistoryNode_t& lap) : lap_(lap) {}

    std::wstring GetName() const override { return lap_.GetName(); }

protected:
    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override { return lap_.GetTrack(); }

private:
    const HistoryNode_t& lap_;
};

/// A run or leg that the record lists no laps for gets an empty folder, which is not written, rather than fail: the
/// record read from the database gives a leg only the laps that lie wholly inside it, which may be none.
class RunFolder_t final : public kml::Folder_t {
public:
    // The name is kept as a string of its own, so the run is needed only during construction. The
    // lap folders go on referring to the elements of `laps`, which must therefore be the record's
    // own list and not a temporary.
    RunFolder_t(const HistoryNode_t& run, const Laps_t& laps) : name_(run.GetName())
    {
        for (const Lap_t& lap : laps)
            AddSubfolder(std::make_unique<LapFolder_t>(lap));
    }

    std::wstring GetName() const override { return name_; }

private:
    std::wstring name_;
};

class SportRootFolder_t final : public kml::Folder_t {
public:
    SportRootFolder_t(const History_t& history, ftx::Sport_t sport) : sport_(sport)
    {
        // A sport without runs may have no entry in the map; its folder is then left without
        // subfolders.
        const auto runs = history.RunsBySport().find(sport);
        if (runs == history.RunsBySport().end())
            return;
        // Laps are found by the start time of their run, so a run must have one to get here.
        for (const Run_t& run : runs->second)
            AddSubfolder(std::make_unique<RunFolder_t>(run, history.GetRunLaps(*run.GetStartTime())));
    }

    std::wstring GetName() const override
    {
        switch (sport_) {
        case ftx::Sport_t::Running:
            return win::ResourceString_t{ko::strings::KmlRunning}.GetText();
        case ftx::Sport_t::Biking:
            return win::ResourceString_t{ko::strings::KmlBiking}.GetText();
        default:
            return win::ResourceString_t{ko::strings::KmlOther}.GetText();
        }
    }

private:
    ftx::Sport_t sport_;
};

class MultiSportSessionFolder_t final : public kml::Folder_t {
public:
    MultiSportSessionFolder_t(const History_t& history, const MultisportSession_t& session) : name_(session.GetName())
    {
        const glo::Time_t start = *session.GetStartTime();
        const Transitions_t& transitions = history.GetTransitions(start);
        // The two lists are walked together, which relies on both being in order of start time.
        // With legs at 9:00 and 10:00 and a transition at 9:50, the first leg starts before 9:50
        // and is followed by the transition; the second leg then finds none left.
        auto transition = transitions.begin();
        // Leg, transition, leg...: a transition follows the leg that starts before it.
        for (const MultisportRun_t& leg : history.GetLegs(start)) {
            AddSubfolder(std::make_unique<RunFolder_t>(leg, history.GetLegLaps(*leg.GetStartTime())));
            if (transition != transitions.end() && *leg.GetStartTime() < *transition->GetStartTime()) {
                AddSubfolder(std::make_unique<LapFolder_t>(*transition));
                ++transition;
            }
        }
    }

    std::wstring GetName() const override { return name_; }

private:
    std::wstring name_;
};

class MultiSportRootFolder_t final : public kml::Folder_t {
public:
    explicit MultiSportRootFolder_t(const History_t& history)
    {
        for (const MultisportSession_t& session : history.Sessions())
            AddSubfolder(std::make_unique<MultiSportSessionFolder_t>(history, session));
    }

    std::wstring GetName() const override { return win::ResourceString_t{ko::strings::KmlMultiSport}.GetText(); }
};

class HistoryFolder_t final : public kml::Folder_t {
public:
    explicit HistoryFolder_t(const History_t& history)
    {
        for (ftx::Sport_t sport : {ftx::Sport_t::Running, ftx::Sport_t::Biking, ftx::Sport_t::Other})
            AddSubfolder(std::make_unique<SportRootFolder_t>(history, sport));
        AddSubfolder(std::make_unique<MultiSportRootFolder_t>(history));
    }

    std::wstring GetName() const override { return win::ResourceString_t{ko::strings::KmlHistory}.GetText(); }
};

/// Always empty, so that its placemark stands in the course's folder.
class CoursePointFolder_t final : public kml::Folder_t {
public:
    explicit CoursePointFolder_t(const CoursePoint_t& point) : point_(point) {}

    std::wstring GetName() const override { return point_.GetName(); }
    kml::Placemarks_t GetPlacemarks() const override
    {
        kml::Placemark_t placemark;
        // Read without a test, unlike the position of a track's point, which is optional.
        placemark.latitude = point_.GetPosition().GetLatitude();
        placemark.longitude = point_.GetPosition().GetLongitude();
        placemark.altitude = point_.GetAltitude();
        placemark.name = point_.GetName();
        placemark.description = L"<b> Type: </b>" + GetCoursePointTypeName(point_.GetPointType());
        placemark.icon = ko::Registry_t::Instance().kmlIconHost.Get() + L"/mapfiles/kml/pushpin/ylw-pushpin.png";
        return {placemark};
    }

private:
    const CoursePoint_t& point_;
};

class CourseFolder_t final : public TrackFolder_t {
public:
    // Both the course and its points are referred to inside the entry, not copied, so the entry
    // must stay in place as long as the folder.
    explicit CourseFolder_t(const CourseEntry_t& entry) : course_(entry.GetCourse())
    {
        for (const CoursePoint_t& point : entry.GetPoints())
            AddSubfolder(std::make_unique<CoursePointFolder_t>(point));
    }

    std::wstring GetName() const override { return course_.GetName(); }

protected:
    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override { return course_.GetTrack(); }

private:
    const Course_t& course_;
};

class CoursesRootFolder_t final : public kml::Folder_t {
public:
    explicit CoursesRootFolder_t(const CourseData_t& courses)
    {
        for (const CourseEntry_t& entry : courses)
            AddSubfolder(std::make_unique<CourseFolder_t>(entry));
    }

    std::wstring GetName() const override { return win::ResourceString_t{ko::strings::KmlCourses}.GetText(); }
};

class RootFolder_t final : public kml::Folder_t {
public:
    RootFolder_t(const History_t& history, const CourseData_t& courses)
    {
        AddSubfolder(std::make_unique<HistoryFolder_t>(history));
        AddSubfolder(std::make_unique<CoursesRootFolder_t>(courses));
    }

    std::wstring GetName() const override { return win::VersionInfo_t::Get().GetProductName(); }
};

} // namespace

void MakeKmlPaths(kml::Paths_t& paths, const FitnessTrack_t& track)
{
    // Only a new segment breaks the line. A point without a position is dropped and its neighbours
    // are joined: A, none, B gives one path from A to B.
    for (const auto& segment : track.GetSegments()) {
        kml::Path_t path;
        for (const TimedPoint_t& point : segment)
            if (point.point.position)
                path.positions.Add(*point.point.position);
        // A segment without any position would otherwise leave a path with no coordinates in the
        // list.
        if (path.positions.begin() != path.positions.end())
            paths.push_back(std::move(path));
    }
}

void MakeKmlBalloon(kml::Placemarks_t& placemarks, const FitnessTrack_t& track, const std::wstring& startIcon)
{
    const auto& units = mat::Units_t::Get();
    // These totals run on through all segments, but what lies between two segments is not counted:
    // two segments of 60 s with a pause of five minutes between them end at 120 s.
    double elapsedTime = 0;
    double elapsedDistance = 0;
    bool first = true;
    for (const auto& segment : track.GetSegments()) {
        // The first point is measured against itself. With a position, it gets dt and d of 0, so
        // it shows its time and the totals so far, but no speed or pace.
        const TimedPoint_t* previous = segment.empty() ? nullptr : &segment.GetFirst();
        for (const TimedPoint_t& point : segment) {
            // Leaves `previous` as it was, so the next positioned point is measured across the
            // gap: with positions at 0 s and 10 s and none at 5 s, dt is 10.
            if (!point.point.position)
                continue;
            std::wstring description;
            // The position is missing here only when the segment opens without one, since
            // `previous` moves on to positioned points alone. There is then nothing to measure a
            // distance from.
            if (previous && previous->point.position) {
                const double dt = (point.time - previous->time).GetSeconds();
                const double d = previous->point.DistanceTo(point.point);
                elapsedTime += dt;
                elapsedDistance += d;
                description += L"<b>" + win::LocalizedTime_t{point.time}.FormatTime() +
                               L"</b><br/><b> Time Elapsed: </b>" + glo::TimeSpan_t{elapsedTime}.Format() +
                               L"<br/><b> Distance Elapsed: </b>" +
                               units.GetDistanceConverter()->FormatWithUnits(elapsedDistance);
                // Two points with the same time would divide by zero, and a time that runs back
                // would give a negative speed.
                if (dt > 0)
                    description += L"<br/><b> Speed: </b>" + units.GetSpeedConverter()->FormatWithUnits(d / dt);
                // Pace is time over distance, so standing still has none; the speed above is then
                // shown as zero if time has passed.
                if (d > 0) {
                    const auto* pace = units.GetPaceConverter();
                    // The limit applies in seconds per metre, before the conversion to the user's
                    // unit. 30 s over 5 m is 6 s/m, which is cut to about 2.236, or some 37:16 per
                    // kilometre; 10 s over 30 m is 0.333 and stays, at about 8:56 per mile.
                    const double shown = pace->BaseToMajor(std::min(dt / d, SlowestPace));
                    description += L"<br/><b> Pace: </b>" +
                                   glo::TimeSpan_t{shown}.Format(glo::TimeSpan_t::Days_t::IntoHours,
                                                                 glo::TimeSpan_t::Precision_t::Seconds,
                                                                 glo::TimeSpan_t::ZeroHours_t::Omit) +
                                   L" " + pace->GetMajorUnitLabel();
                }
            }
            // Heart rate and cadence belong to the point itself, so they are told even where there
            // was nothing to measure from.
            if (point.point.heartRate)
                description += L"<br/><b> Heart Rate: </b>" + std::to_wstring(*point.point.heartRate) + L" bpm";
            if (point.point.cadence.HasValue())
                description += L"<br/><b> Cadence: </b>" + std::to_wstring(point.point.cadence.GetValue()) + L" rpm";

            kml::Placemark_t placemark;
            placemark.latitude = point.point.position->GetLatitude();
            placemark.longitude = point.point.position->GetLongitude();
            placemark.altitude = point.point.altitude;
            placemark.description = std::move(description);
            // The flag stands outside both loops, so the start icon goes to the first positioned
            // point of the whole track and not to that of each segment.
            if (first)
                placemark.icon = startIcon;
            first = false;
            placemark.time = point.time.ToIso8601();
            placemarks.push_back(std::move(placemark));
            previous = &point;
        }
    }
}

} // namespace fdb

namespace ko {

geo::Box_t GetKmlBox(const fdb::History_t& history, const fdb::CourseData_t& courses)
{
    // The first position found replaces the empty box with one of no extent, and later ones widen
    // it. Without any position the box is returned empty.
    geo::Box_t box;
    const auto extend = [&](const glo::Optional_t<fdb::FitnessTrack_t>& track) {
        if (!track)
            return;
        for (const fdb::TimedPoint_t& point : *track)
            if (point.point.position)
                box = box.IsEmpty() ? geo::Box_t{*point.point.position, *point.point.position}
                                    : box.Union(geo::Box_t{*point.point.position, *point.point.position});
    };
    // Laps are held in two maps, by run and by leg, and both are drawn, so both count. A position
    // met twice does not change the box.
    for (const auto& [start, laps] : history.LapsByRun())
        for (const fdb::Lap_t& lap : laps)
            extend(lap.GetTrack());
    for (const auto& [start, laps] : history.LapsByLeg())
        for (const fdb::Lap_t& lap : laps)
            extend(lap.GetTrack());
    for (const auto& [start, transitions] : history.TransitionsBySession())
        for (const fdb::MultisportTransition_t& transition : transitions)
            extend(transition.GetTrack());
    for (const fdb::CourseEntry_t& entry : courses)
        extend(entry.GetCourse().GetTrack());
    return box;
}

bool WriteKml(const fdb::History_t& history, const fdb::CourseData_t& courses, const geo::Box_t& box,
              const std::wstring& path)
{
    const fdb::RootFolder_t root{history, courses};
    // Asked before the document opens its file, so that a selection without positions leaves the
    // path untouched.
    if (root.IsEmpty()) {
        win::ShowMessageBox(win::ResourceString_t{strings::NoPositions}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
        return false;
    }
    bool written = false;
    try {
        // Made outside the inner try, since only a document that was opened needs closing on
        // failure.
        kml::Document_t document{box, path, Registry_t::Instance().kmlIconHost.Get()};
        try {
            document.WriteFolder(root, true);
        } catch (...) {
            // The document is closed on any failure, which then goes on.
            document.Close();
            // Unless it is a FileOpenError_t, the exception passes the outer handler too and
            // reaches the caller, without the message box below.
            throw;
        }
        // A file cut short, by a full disk say, would show the viewer part of the selection as if it were all.
        written = document.Close();
    } catch (const kml::FileOpenError_t&) {
        written = false;
    }
    // Reached with false for a file that could not be opened and for a Close that reported
    // failure.
    if (!written)
        win::ShowMessageBox(win::ResourceString_t{strings::EarthViewerError}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Warning);
    return written;
}

} // namespace ko
