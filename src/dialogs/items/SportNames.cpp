/*
 * Fills combo boxes with the sports a user can choose from. One map of localized names drives the
 * entries, and each entry also carries the sport's icon and its number, so a choice can be read
 * back without its text.
 */
#include "dialogs/items/SportNames.h"

#include "afx/drawing/Icon.h"
#include "dialogs/Strings.h"

namespace ko {
namespace {

/// Where each sport's icon lies in the list that the trees and lists share.
constexpr int RunningImage = 4;
constexpr int BikingImage = 6;
constexpr int OtherImage = 8;

int GetSportImage(ftx::Sport_t sport)
{
    // A sport without an icon of its own shares the one of Other.
    switch (sport) {
    case ftx::Sport_t::Running:
        return RunningImage;
    case ftx::Sport_t::Biking:
        return BikingImage;
    default:
        return OtherImage;
    }
}

} // namespace

const std::map<ftx::Sport_t, std::wstring>& GetSportNames()
{
    namespace strings = dialogs::strings;
    // The strings are read once, on the first call, and the map then lives until exit, so callers
    // may keep the reference.
    static const std::map<ftx::Sport_t, std::wstring> names{
        {ftx::Sport_t::Running, win::ResourceString_t{strings::Running}.GetText()},
        {ftx::Sport_t::Biking, win::ResourceString_t{strings::Biking}.GetText()},
        {ftx::Sport_t::Other, win::ResourceString_t{strings::Other}.GetText()}};
    return names;
}

void InsertSportItem(afx::ComboBox_t<int>& combo, const std::pair<const ftx::Sport_t, std::wstring>& sport)
{
    combo.AddItem(sport.second, static_cast<int>(sport.first),
                  afx::ImageListReference_t::Instance().GetIcon(GetSportImage(sport.first)));
}

void FillSportCombo(afx::ComboBox_t<int>& combo)
{
    for (const auto& sport : GetSportNames())
        InsertSportItem(combo, sport);
}

} // namespace ko
