#pragma once

#include "fdb/track/FitnessTrack.h"
#include "fds/Strings.h"
#include "glo/Optional.h"

#include <string>

// Small rules that several conversions share.
namespace fds {

/// No note of a person's is longer; a file that claims one is cut there, with a line that says so, so that what
/// shows the note never meets a text of any length.
inline constexpr std::size_t MaxNoteCharacters = std::size_t{1} << 20;

/// The model keeps no notes as an empty text, the database as NULL.
inline glo::Optional_t<std::wstring> NotesOrNone(const std::wstring& notes)
{
    if (notes.empty())
        return {};
    if (notes.size() <= MaxNoteCharacters)
        return notes;
    return notes.substr(0, MaxNoteCharacters) + L"\r\n" +
           win::ResourceString_t{strings::NoteCut}.Format(
               {std::to_wstring(MaxNoteCharacters), std::to_wstring(notes.size())});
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
