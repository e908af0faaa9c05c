/*
 * Models the activities of a v2 file as flat lists, apart from the folders that refer to them. An
 * activity carries its own id, sport and creator, since its place in the file no longer tells
 * them. Laps and track points come from the shared templates, filled with v2's heart rate and
 * cadence types. A multisport session wraps whole activities as its legs, and the Members methods
 * give a binder the XML name of each field.
 */
#pragma once

#include "ko2/Sources.h"
#include "ko2/Values.h"
#include "kwx_common/Activities.h"
#include "xml/Element.h"

namespace ko2 {

using kwx::common::Plan_t;
using kwx::common::Position_t;
using kwx::common::QuickWorkout_t;
using kwx::common::SensorState_t;
using kwx::common::Training_t;
using kwx::common::TrainingType_t;
using kwx::common::TriggerMethod_t;

using Trackpoint_t = kwx::common::Trackpoint_t<HeartRateInBeatsPerMinute_t, CadenceValue_t>;
using Track_t = kwx::common::Track_t<Trackpoint_t>;
using ActivityLap_t = kwx::common::ActivityLap_t<HeartRateInBeatsPerMinute_t, CadenceValue_t>;

struct Activity_t {
    glo::Time_t id; ///< What folders refer to it by, unique in the file.
    // May be empty in memory; the vector itself asks for no lap.
    xml::Vector_t<ActivityLap_t> laps;
    glo::Optional_t<std::wstring> notes;
    glo::Optional_t<Training_t> training;
    glo::Optional_t<AbstractSourcePtr_t> creator;
    glo::Optional_t<xml::Extensions_t> extensions;
    // Not optional, and bound as an attribute while the other fields are child elements.
    Sport_t sport;

    void Members(auto& bind)
    {
        bind.Child("Id", id);
        bind.Child("Lap", laps);
        bind.Child("Notes", notes);
        bind.Child("Training", training);
        bind.Child("Creator", creator);
        bind.Child("Extensions", extensions);
        bind.Attribute("Sport", sport);
    }
};

// Has no transition, as no sport comes before it. Keeping it apart from NextSport_t also means
// that a session cannot be built without a first leg.
struct FirstSport_t {
    Activity_t activity;

    void Members(auto& bind) { bind.Child("Activity", activity); }
};

struct NextSport_t {
    // The way from the leg before to this one, recorded as a lap; empty when none was recorded.
    glo::Optional_t<ActivityLap_t> transition;
    Activity_t activity;

    void Members(auto& bind)
    {
        bind.Child("Transition", transition);
        bind.Child("Activity", activity);
    }
};

// A session of three sports holds one FirstSport_t and two NextSport_t, in the order in which they
// were done.
struct MultiSportSession_t {
    glo::Time_t id;
    FirstSport_t firstSport;
    xml::Vector_t<NextSport_t> nextSports;
    glo::Optional_t<std::wstring> notes;

    void Members(auto& bind)
    {
        bind.Child("Id", id);
        bind.Child("FirstSport", firstSport);
        bind.Child("NextSport", nextSports);
        bind.Child("Notes", notes);
    }
};

// The two kinds are kept in separate vectors, so how they were mixed in a file is not remembered;
// the order within one kind is.
struct ActivityList_t {
    xml::Vector_t<Activity_t> activities;
    xml::Vector_t<MultiSportSession_t> multiSportSessions;

    void Members(auto& bind)
    {
        bind.Child("Activity", activities);
        bind.Child("MultiSportSession", multiSportSessions);
    }
};

} // namespace ko2
