#pragma once

#include "glo/win/ResourceString.h"

namespace ko::strings {

inline constexpr win::String_t NoSeries{298, L"None"};
inline constexpr win::String_t NoGraphForItem{218, L"There is no graph for the \"%1$@\" item."};
inline constexpr win::String_t NoGraphAvailable{30300, L"No Graph Available"};
inline constexpr win::String_t Legend{30301, L"Legend"};
inline constexpr win::String_t CloseButton{30302, L"Close"};

// Commands: the status line, then after a line feed the tool tip where it differs.
inline constexpr win::String_t ZoomToFit{32825, L"Zoom To Fit"};
inline constexpr win::String_t ZoomIn{32826, L"Zoom In"};
inline constexpr win::String_t ZoomOut{32827, L"Zoom Out"};
inline constexpr win::String_t SmoothData{32857, L"Smooth the lines of the graph\nSmooth Data"};
inline constexpr win::String_t ShowZones{32858, L"Show the zones of the left series behind the graph\nShow Zones"};
inline constexpr win::String_t ShowSelector{32859, L"Show the range selector on the graph\nShow Selector"};
inline constexpr win::String_t CompareTwoItems{32871, L"Compare two items\nCompare"};

// The picker of the second item.
inline constexpr win::String_t PickSecondItem{30304, L"Compare \"%1$@\" with:"};
inline constexpr win::String_t PickerTitle{30305, L"Choose an Item to Compare"};
inline constexpr win::String_t PickerActivities{30306, L"Activities"};
inline constexpr win::String_t PickerCourses{30307, L"Courses"};

// What a screen reader says of the graph on show: the item, the left series and the bottom axis.
inline constexpr win::String_t GraphDescription{30308, L"Graph of \"%1$@\": %2$@ against %3$@"};

} // namespace ko::strings
