#pragma once

#include "ftx/Sport.h"
#include "kwx/Strings.h"

#include <array>
#include <string>

namespace kwx {

/// In the order of the top folders of a workout library.
inline constexpr std::array FolderSports{ftx::Sport_t::Running, ftx::Sport_t::Biking, ftx::Sport_t::Other};

inline std::wstring GetSportFolderName(ftx::Sport_t sport)
{
    static constexpr std::array Names{strings::Running, strings::Biking, strings::Other};
    return win::ResourceString_t{Names.at(static_cast<std::size_t>(sport))}.GetText();
}

/// The member for that sport of an element with the three top folders.
auto& GetSportFolder(auto& top, ftx::Sport_t sport)
{
    return sport == ftx::Sport_t::Running ? top.running : sport == ftx::Sport_t::Biking ? top.biking : top.other;
}

} // namespace kwx
