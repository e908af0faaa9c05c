/*
 * Builds the form that the zone pages share and steers its events. A click on either choice stores
 * the edits, takes the new kind and shows the zones again, while leaving the limit's field checks
 * the limit alone. The derived page supplies the storing, showing and checking.
 */
#include "dialogs/profile/ZonesPage.h"

#include "afx/dialog/FieldLeft.h"

#include <QApplication>

namespace ko {
namespace {

constexpr int LimitDigits = 5;

} // namespace

ZonesPage_t::ZonesPage_t(const Controls_t& controls)
    : EmbeddedDialog_t(controls.page),
      limit_(controls.limit, controls.limitOptions),
      absolute_(controls.absolute, controls.absoluteText),
      percent_(controls.percent, controls.percentText),
      reset_(controls.reset, dialogs::strings::ResetToDefaults),
      absoluteText_(controls.absoluteText)
{
    afx::SetWidthInDigits(limit_, LimitDigits);
}

bool ZonesPage_t::Validate()
{
    TakeShownKind();
    return ValidateLimit() && ValidateZones(QApplication::focusWidget());
}

void ZonesPage_t::LayOut(const std::vector<afx::Items_t>& grid, const win::String_t& title,
                         const win::String_t& limitLabel)
{
    SetForm(
        afx::Group(title, afx::Column({afx::Row({limitLabel, limit_, absoluteText_, afx::Stretch()}), afx::Grid(grid),
                                       afx::Row({absolute_, percent_, afx::Stretch(), reset_}), afx::Stretch()})));
    afx::OnClick(absolute_, [this] { OnKindClicked(); });
    afx::OnClick(percent_, [this] { OnKindClicked(); });
    afx::OnClick(reset_, [this] { OnReset(); });
    afx::OnFieldLeft(limit_, validation_.Guard([this] { ValidateLimit(); }));
}

void ZonesPage_t::OnKindClicked()
{
    // The fields still hold numbers in the old unit, so they are stored before the kind changes;
    // afterwards they would be converted as if typed in the new one.
    StoreZones();
    TakeShownKind();
    ShowZones();
}

} // namespace ko
