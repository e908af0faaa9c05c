#pragma once

#include "glo/Time.h"

#include <string>
#include <string_view>

/// Pieces of KWX v2 written by hand, so that a reader is tested on more than our own writer's output.
namespace kwx::testing {

/// "2009-03-07T10:00:00Z"
std::string TimeText(glo::Time_t time);

/// A lap of a minute, with a track of one point a second when `points` is not 0. `tail` comes after the track.
std::string LapText(glo::Time_t start, int points = 0, std::string_view tail = {}, std::string_view element = "Lap");

/// `content` is its laps and whatever follows them.
std::string ActivityText(glo::Time_t id, std::string_view content, std::string_view sport = "Running");

std::string DatabaseText(std::string_view content);

/// A new file in the sandbox.
std::wstring MakeFile(std::string_view text);

} // namespace kwx::testing
