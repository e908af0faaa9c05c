#pragma once

#include "fdb/track/FitnessTrack.h"
#include "glo/Optional.h"

#include <string>

// Small rules that several conversions share.
namespace fds {

/// The model keeps no notes as an empty text, the database as NULL.
inline glo::Optional_t<std::wstring> NotesOrNone(const std::wstring& notes)
{
    if (notes.empty())
        return {};
    return notes;
}

/// Gives a lap of an activity or a course the first and last positions that its stretch of the track passes, with
/// their altitudes.
template <class LapValues>
void SetEndsFromTrack(const fdb::FitnessTrack_t& stretch, LapValues& values)
{
    for (const auto& [time, point] : stretch) {
        if (!point.position)
            continue;
        if (!values.beginPosition) {
            values.beginPosition = point.position;
            values.beginAltitude = point.altitude;
        }
        values.endPosition = point.position;
        values.endAltitude = point.altitude;
    }
}

} // namespace fds
