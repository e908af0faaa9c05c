#pragma once

#include "afx/controls/ComboBox.h"
#include "ftx/Sport.h"

#include <map>
#include <string>

namespace ko {

/// The sports by number, with their names: Running, Biking, Other.
const std::map<ftx::Sport_t, std::wstring>& GetSportNames();

/// Appends one entry of a sport: its name, the icon that the trees show for it, and its number as the value.
void InsertSportItem(afx::ComboBox_t<int>& combo, const std::pair<const ftx::Sport_t, std::wstring>& sport);
/// Appends every sport, in order.
void FillSportCombo(afx::ComboBox_t<int>& combo);

} // namespace ko
