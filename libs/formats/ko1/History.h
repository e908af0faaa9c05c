/*
 * Models the recorded history of a v1 file by filling the shared templates with byte-sized heart
 * rates and cadences and with Run_t as the activity. History_t puts HistoryFolder_t under running,
 * biking and other, and MultiSportFolder_t under the multisport branch. Activities sit in the
 * folders themselves, so the place in the tree carries meaning that v2 writes into the activity.
 * The Members methods pair fields with XML names for a binder.
 */
#pragma once

#include "kwx_common/Activities.h"
#include "kwx_common/MultiSport.h"
#include "kwx_common/Week.h"
#include "xml/Element.h"

namespace ko1 {

using kwx::common::Plan_t;
using kwx::common::Position_t;
using kwx::common::QuickWorkout_t;
using kwx::common::SensorState_t;
using kwx::common::Sport_t;
using kwx::common::Training_t;
using kwx::common::TrainingType_t;
using kwx::common::TriggerMethod_t;
using kwx::common::Week_t;

// Heart rates and cadences are plain bytes here: 0 and 255 occur.
using Trackpoint_t = kwx::common::Trackpoint_t<std::uint8_t, std::uint8_t>;
using Track_t = kwx::common::Track_t<Trackpoint_t>;
using ActivityLap_t = kwx::common::ActivityLap_t<std::uint8_t, std::uint8_t>;

/// An activity. Its sport is that of the top folder, or of the multisport leg, that holds it.
struct Run_t {
    // The lap type is the one given to NextSport_t and MultiSportSession_t below, so a change to
    // it reaches multisport sessions as well.
    xml::Vector_t<ActivityLap_t> laps;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<Training_t> training;
    // Empty when absent, as with the notes and the training, so a binder can tell a missing
    // element from an empty one.
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Lap", laps);
        bind.Child("Notes", notes);
        bind.Child("Training", training);
        bind.Child("Extensions", extensions);
    }
};

using FirstSport_t = kwx::common::FirstSport_t<Run_t>;
using NextSport_t = kwx::common::NextSport_t<Run_t, ActivityLap_t>;
using MultiSportSession_t = kwx::common::MultiSportSession_t<Run_t, ActivityLap_t>;

// Nests to any depth through its own type. It has no sport field: moving a run from the running
// tree to the biking tree changes its sport.
struct HistoryFolder_t {
    xml::Vector_t<HistoryFolder_t> folders;
    xml::Vector_t<Run_t> runs;
    xml::Vector_t<Week_t> weeks;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    // Bound as an attribute, and not optional: a folder without a name can be held only as one
    // with an empty name.
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("Run", runs);
        bind.Child("Week", weeks);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

// Differs from HistoryFolder_t in holding whole sessions in place of single runs; the sport then
// comes from the legs within a session.
struct MultiSportFolder_t {
    xml::Vector_t<MultiSportFolder_t> folders;
    xml::Vector_t<MultiSportSession_t> multiSportSessions;
    xml::Vector_t<Week_t> weeks;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<xml::Extensions_t> extensions;
    std::wstring name;

    void Members(auto& bind)
    {
        bind.Child("Folder", folders);
        bind.Child("MultiSportSession", multiSportSessions);
        bind.Child("Week", weeks);
        bind.Child("Notes", notes);
        bind.Child("Extensions", extensions);
        bind.Attribute("Name", name);
    }
};

using History_t = kwx::common::History_t<HistoryFolder_t, MultiSportFolder_t>;

} // namespace ko1
