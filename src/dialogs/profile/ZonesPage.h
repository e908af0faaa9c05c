#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "dialogs/Strings.h"
#include "dialogs/profile/Fields.h"
#include "dialogs/profile/Validation.h"
#include "dialogs/profile/ZoneEditRow.h"
#include "glo/win/ResourceString.h"

#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace ko {

/// What the heart-rate and the power zone pages share: a limit that percentages are taken of, a table of zones, the
/// choice between absolute values and percentages, and a reset to default percentages. A page keeps its zones in
/// absolute values. A value is checked when the user leaves its field, and all of them on Validate, one check at a
/// time; a refused value is told in a message box, and the focus goes back to it.
class ZonesPage_t : public afx::EmbeddedDialog_t {
public:
    /// Takes the kind on show, then checks the limit and the zones. False when one was refused; the user has been
    /// told.
    bool Validate();

protected:
    /// The object names of the page and its controls, the limit's range, and the texts of the two choices; the
    /// absolute one also names the limit's unit.
    struct Controls_t {
        const char* page;
        const char* limit;
        afx::EditCtrl_t::Options_t limitOptions;
        const char* absolute;
        const win::String_t& absoluteText;
        const char* percent;
        const win::String_t& percentText;
        const char* reset;
    };

    explicit ZonesPage_t(const Controls_t& controls);

    /// Lays the page out around the table and connects the controls. The page's constructor calls it once.
    template <class Zone, afx::FieldNumber Number>
    void SetUpForm(ZoneTable_t<Zone, Number>& rows, const win::String_t& title, const win::String_t& limitLabel)
    {
        LayOut(rows.GetGrid(dialogs::strings::Low, dialogs::strings::High), title, limitLabel);
        rows.OnFieldLeft(validation_.Guard([this](QWidget& field) { ValidateZones(&field); }));
    }

    /// Checks the zones as typed with `check`, which gives the message of a refusal. Refused, `refused` runs, the user
    /// is told and the focus goes to `refocus`; accepted, each zone ends where the next begins, and they are stored.
    template <class Zone, afx::FieldNumber Number, class Check, class Refused>
    bool AcceptZones(ZoneTable_t<Zone, Number>& rows, QWidget* refocus, Check check, Refused refused)
    {
        const Validation_t::Hold_t hold{validation_};
        std::vector<Zone> zones = rows.Read();
        const std::wstring message = check(zones);
        if (!message.empty()) {
            refused();
            ShowWarning(message);
            RefocusControl(refocus);
            return false;
        }
        for (std::size_t zone = 0; zone + 1 < zones.size(); ++zone)
            zones[zone].high = zones[zone + 1].low;
        rows.Write(zones);
        StoreZones();
        return true;
    }

    /// Takes the kind that the choice shows as the kind of the zones.
    virtual void TakeShownKind() = 0;
    /// Shows the zones in the kind taken.
    virtual void ShowZones() = 0;
    /// Takes the edits of the table into the zones.
    virtual void StoreZones() = 0;
    virtual void OnReset() = 0;
    virtual bool ValidateLimit() = 0;
    virtual bool ValidateZones(QWidget* refocus) = 0;

    afx::EditCtrl_t limit_;
    afx::Ctrl_t<QRadioButton> absolute_;
    afx::Ctrl_t<QRadioButton> percent_;
    afx::Ctrl_t<QPushButton> reset_;
    Validation_t validation_;

private:
    void LayOut(const std::vector<afx::Items_t>& grid, const win::String_t& title, const win::String_t& limitLabel);
    void OnKindClicked();

    const win::String_t& absoluteText_;
};

} // namespace ko
