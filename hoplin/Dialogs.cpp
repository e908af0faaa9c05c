/*
 * Builds the launcher's About and exit dialogs. The constructors lay out the controls and set the
 * fixed texts, and OnInitDialog then fills in the version details or ticks the box. The exit
 * dialog acts on its box only in OnOK, before it hands over to the base class.
 */
#include "hoplin/Dialogs.h"

#include "afx/drawing/Icon.h"
#include "glo/win/Error.h"
#include "glo/win/RegKey.h"
#include "hoplin/Format.h"
#include "hoplin/Settings.h"
#include "hoplin/Strings.h"
#include "hoplin/Version.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>

namespace app {
namespace {

constexpr int IconSize = 48;

void ShowProgramIcon(afx::Static_t& label)
{
    label.setPixmap(ProgramIcon().pixmap(IconSize, IconSize));
    label.setAlignment(Qt::AlignTop);
}

} // namespace

QIcon ProgramIcon()
{
    return QIcon{":/hoplin/Hoplin.svg"};
}

AboutDialog_t::AboutDialog_t(QWidget* owner) : NoRegDialog_t(strings::AboutTitle, owner)
{
    ShowProgramIcon(icon_);
    copyright_.setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetForm(afx::Column({afx::Row({icon_, afx::Gap(), afx::Column({version_, copyright_, build_})}), afx::Gap(),
                         Buttons(QDialogButtonBox::Ok)}));
}

void AboutDialog_t::OnInitDialog()
{
    const win::VersionInfo_t& version = win::VersionInfo_t::Get();
    version_.SetText(FormatString(strings::ProductVersion, {ProgramName, version.GetVersionText()}));
    version_.SetBold(true);
    copyright_.SetText(std::wstring{Copyright});
    std::wstring build;
    // The builder is looked up only when a build time exists, so a builder alone shows nothing and
    // the label is hidden.
    if (const auto when = version.GetBuildDateTimeText()) {
        build = *when;
        if (const auto builder = version.GetBuilderText())
            build += L" " + *builder;
    }
    build_.SetText(build);
    build_.setVisible(!build.empty());
}

ExitDialog_t::ExitDialog_t(QWidget* owner) : NoRegDialog_t(strings::ExitTitle, owner)
{
    ShowProgramIcon(icon_);
    question_.SetText(strings::ExitQuestion);
    question_.setWordWrap(true);
    // A wrapping label can be squeezed very narrow, so its width gets a lower bound.
    question_.setMinimumWidth(afx::TextSize(question_, 40).width());
    afx::SetText(startAtLogin_, strings::StartAtLogin);
    QDialogButtonBox& buttons = Buttons();
    // The button that ends the program says so.
    afx::SetText(*buttons.button(QDialogButtonBox::Ok), strings::Exit);
    SetForm(afx::Column(
        {afx::Row({icon_, afx::Gap(), afx::Column({question_, afx::Gap(), startAtLogin_})}), afx::Gap(), buttons}));
}

void ExitDialog_t::OnInitDialog()
{
    startAtLogin_.setChecked(true);
}

void ExitDialog_t::OnOK()
{
    // Only a cleared box has an effect: a ticked one writes no entry, so an autostart entry that
    // was already gone stays gone.
    if (!startAtLogin_.isChecked()) {
        try {
            RemoveAutostart();
        } catch (const win::FileError_t&) {
            // The program ends all the same.
        }
    }
    // Reached after a caught FileError_t too; any other exception would skip it.
    NoRegDialog_t::OnOK();
}

} // namespace app
