/*
 * Pairs resource numbers with their English texts: the names of activities, courses, workouts and
 * their parts, and the mark left in a shortened note.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fds::strings {

// The blank at the end is part of the text and keeps apart what is appended; `Lap` is the bare
// word.
inline constexpr win::String_t LapPrefix{10923, L"Lap "};
inline constexpr win::String_t Activity{10936, L"Activity"};
inline constexpr win::String_t Lap{10937, L"Lap"};
inline constexpr win::String_t CoursePoint{10975, L"Course Point"};
inline constexpr win::String_t Course{10979, L"Course"};
inline constexpr win::String_t Folder{10982, L"Folder"};
inline constexpr win::String_t Week{10983, L"Week"};
inline constexpr win::String_t MultisportTransition{10984, L"MultiSport Transition"};
inline constexpr win::String_t Transition{10985, L"Transition"};
inline constexpr win::String_t MultisportActivity{10986, L"MultiSport Activity"};
inline constexpr win::String_t MultisportSession{10987, L"MultiSport Session"};
inline constexpr win::String_t Workout{11047, L"Workout"};
// The first placeholder is the length kept, the second the length given. They are numbered, so a
// wording may use them in either order.
inline constexpr win::String_t NoteCut{
    26690, L"[This note was cut to its first %1$@ characters: the file gave it %2$@, more than a note can hold.]"};

} // namespace fds::strings
