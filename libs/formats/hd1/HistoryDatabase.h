/*
 * Describes the tree of a history document as plain structs that an XML binder can walk. Each
 * struct has a Members template that hands its fields to the binder by element or attribute name,
 * and the binder goes on into the nested types. The root holds three folder trees of runs and one
 * of multisport sessions. Runs hold laps, laps hold tracks, and tracks hold trackpoints.
 */
#pragma once

#include "glo/win/Resource.h"
#include "kwx_common/Activities.h"
#include "kwx_common/MultiSport.h"
#include "kwx_common/Week.h"
#include "xml/Element.h"

namespace hd1 {

// GLO_SCHEMA_ROOT has to expand to a string literal, since it is joined to the next one at compile
// time.
inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"HistoryDatabase/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25653, "kwx_common/HistoryDatabasev1.xsd"};

using kwx::common::DegreesLatitude_t;
using kwx::common::DegreesLongitude_t;
using kwx::common::Sport_t;
using kwx::common::Week_t;

// Both coordinates are plain fields, while the altitude may be absent. A trackpoint without any
// position leaves out the whole struct.
struct Position_t {
    DegreesLatitude_t latitudeDegrees;
    DegreesLongitude_t longitudeDegrees;
    glo::Optional_t<double> altitudeMeters;

    void Members(auto& bind)
    {
        bind.Child("LatitudeDegrees", latitudeDegrees);
        bind.Child("LongitudeDegrees", longitudeDegrees);
        bind.Child("AltitudeMeters", altitudeMeters);
    }
};

struct Trackpoint_t {
    glo::Time_t time;
    glo::Optional_t<Position_t> position;
    glo::Optional_t<std::uint8_t> heartRateBpm;

    void Members(auto& bind)
    {
        bind.Child("Time", time);
        bind.Child("Position", position);
        bind.Child("HeartRateBpm", heartRateBpm);
    }
};

using Track_t = kwx::common::Track_t<Trackpoint_t>;

struct Lap_t {
    double totalTimeSeconds = 0;
    double distanceMeters = 0;
    std::uint16_t calories = 0;
    glo::Optional_t<std::uint8_t> averageHeartRateBpm;
    xml::Vector_t<Track_t> tracks;
    glo::Optional_t<std::wstring> notes;
    glo::Time_t startTime;

    void Members(auto& bind)
    {
        bind.Child("TotalTimeSeconds", totalTimeSeconds);
        bind.Child("DistanceMeters", distanceMeters);
        bind.Child("Calories", calories);
        bind.Child("AverageHeartRateBpm", averageHeartRateBpm);
        bind.Child("Track", tracks);
        bind.Child("Notes", notes);
        // The start time is bound as an attribute of the lap, unlike the fields above, which are
        // child elements.
        bind.Attribute("StartTime", startTime);
    }
};

struct Run_t {
    xml::Vector_t<Lap_t> laps;
    glo::Optional_t<std::wstring> notes;

    void Members(auto& bind)
    {
        bind.Child("Lap", laps);
        bind.Child("Notes", notes);
    }
};

using FirstSport_t = kwx::common::FirstSport_t<Run_t>;
using NextSport_t = kwx::common::NextSport_t<Run_t, Lap_t>;
using MultiSportSession_t = kwx::common::MultiSportSession_t<Run_t, Lap_t>;

struct Folder_t {
    // A folder holds folders of its own type to any depth, so the vector has to accept a type that
    // is still incomplete here.
    xml::Vector_t<Folder_t> folders;
    xml::Vector_t<Run_t> runs;
    xml::Vector_t<Week_t> weeks;
    glo::Optional_t<std::wstring> notes;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("Run", runs);
        bind.Child("Week", weeks);
        bind.Child("Notes", notes);
        bind.Attribute("Name", name);
    }
};

struct MultiSportFolder_t {
    // Nested folders use the same element name, "Folder", as in Folder_t, but hold sessions in
    // place of runs.
    xml::Vector_t<MultiSportFolder_t> folders;
    xml::Vector_t<MultiSportSession_t> multiSportSessions;
    xml::Vector_t<Week_t> weeks;
    glo::Optional_t<std::wstring> notes;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("MultiSportSession", multiSportSessions);
        bind.Child("Week", weeks);
        bind.Child("Notes", notes);
        bind.Attribute("Name", name);
    }
};

/// A file of history alone, from before KWX.
struct HistoryDatabase_t : xml::Root_t<HistoryDatabase_t, Namespace> {
    static constexpr std::wstring_view RootName = L"HistoryDatabase";

    // These three share one type, and a run has no sport field: the branch that it lies in tells
    // its sport.
    Folder_t running;
    Folder_t biking;
    Folder_t other;
    MultiSportFolder_t multiSport;

    void Members(auto& bind)
    {
        bind.Child("Running", running);
        bind.Child("Biking", biking);
        bind.Child("Other", other);
        bind.Child("MultiSport", multiSport);
    }
};

} // namespace hd1
