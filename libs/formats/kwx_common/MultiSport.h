/*
 * Binds a multisport session as one first sport followed by a list of next ones, each a run with
 * its sport.
 */
#pragma once

#include "kwx_common/Values.h"
#include "xml/Element.h"

namespace kwx::common {

// A multisport session as the two formats before KWX v2 have it.

template <class Run>
struct FirstSport_t {
    Run run;
    Sport_t sport;

    void Members(auto& bind)
    {
        bind.Child("Run", run);
        bind.Attribute("Sport", sport);
    }
};

template <class Run, class Lap>
struct NextSport_t {
    // Bound before the run, and only here: FirstSport_t has no transition.
    glo::Optional_t<Lap> transition;
    Run run;
    Sport_t sport;

    void Members(auto& bind)
    {
        bind.Child("Transition", transition);
        bind.Child("Run", run);
        bind.Attribute("Sport", sport);
    }
};

template <class Run, class Lap>
struct MultiSportSession_t {
    FirstSport_t<Run> firstSport;
    // Empty for a session of a single sport, as firstSport is not part of the list.
    xml::Vector_t<NextSport_t<Run, Lap>> nextSports;
    glo::Optional_t<std::wstring> notes;

    void Members(auto& bind)
    {
        bind.Child("FirstSport", firstSport);
        bind.Child("NextSport", nextSports);
        bind.Child("Notes", notes);
    }
};

} // namespace kwx::common
