/*
 * Shows a transfer's progress on a dialog: construction sets the title, clears the text lines and
 * puts the bar at 0, and later changes move the bar.
 */
#include "zdx/userdata/DialogProgress.h"

#include "win/ResourceString.h"
#include "zdx/Strings.h"

namespace zdx {

DialogProgress_t::DialogProgress_t(tui::ProgressDlgIntf_t& dialog, Direction_t direction, const std::wstring& location)
    : dialog_(dialog)
{
    dialog_.ShowProgressBar();
    dialog_.SetTitle(
        win::ResourceString_t{direction == ToUnit ? strings::SendingTo : strings::ReceivingFrom}.Format(location));
    for (const char* line : {tui::controls::Heading, tui::controls::Status, tui::controls::Detail})
        dialog_.SetControlText(line, L"");
    dialog_.SetPosition(0);
}

void DialogProgress_t::OnChanged()
{
    const int percent = GetPercentRounded();
    // Changes within the same rounded percentage are not sent to the dialog. As shown_ starts at
    // -1, the first change is sent even at 0 percent.
    if (percent != shown_) {
        shown_ = percent;
        dialog_.SetPosition(percent);
    }
}

} // namespace zdx
