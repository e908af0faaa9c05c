#include "tui/ProgressDlgBase.h"

#include "tui/Strings.h"

#include <algorithm>

namespace tui {
namespace {

constexpr int LineCharacters = 58;
constexpr int Complete = 100;

} // namespace

ProgressDlgBase_t::ProgressDlgBase_t(QWidget& window, Bar_t bar) : window_(window), bar_(bar)
{
    for (QLabel* line : {&heading_, &status_, &detail_}) {
        line->setWordWrap(true);
        line->setMinimumSize(afx::TextSize(*line, LineCharacters));
    }
    extras_.hide();
    definiteBar_.setTextVisible(false);
    definiteBar_.setValue(0);
    (bar == Bar_t::Definite ? indefiniteBar_ : static_cast<QProgressBar&>(definiteBar_)).hide();
}

afx::Item_t ProgressDlgBase_t::MakeForm(afx::Item_t besideBar)
{
    using namespace afx;
    return Column({heading_, status_, detail_, extras_,
                   Row({Grow(Panel(bars_, Row({definiteBar_, indefiniteBar_}))), std::move(besideBar)})});
}

void ProgressDlgBase_t::SetExtraControls(const afx::Item_t& extras)
{
    afx::LayOut(extras_, extras, afx::Margins_t::None);
    extras_.show();
}

void ProgressDlgBase_t::InitControls()
{
    heading_.clear();
    status_.SetText(strings::Initializing);
    detail_.clear();

    // Not on a button, where a key meant for another window could abort the operation.
    detail_.setFocus();
}

// The controls are made with the dialog object, not when it is shown, so a text or a position given before then is
// kept rather than lost; showing sets the three lines anew, and the others keep what their owner gave them.
void ProgressDlgBase_t::SetControlText(std::string_view control, const std::wstring& text)
{
    afx::SetText(afx::GetDlgItemChecked(window_, control), text);
}

void ProgressDlgBase_t::ShowControl(std::string_view control, bool shown)
{
    afx::GetDlgItemChecked(window_, control).setVisible(shown);
}

void ProgressDlgBase_t::SetPosition(int position)
{
    StopIndefinite();
    SwitchTo(Bar_t::Definite);
    // A bar takes a position outside its range as its nearest end; this one would ignore it and keep the old one.
    definiteBar_.setValue(std::clamp(position, 0, Complete));
}

void ProgressDlgBase_t::SetTitle(const std::wstring& title)
{
    window_.setWindowTitle(afx::Text_t{title});
}

void ProgressDlgBase_t::ShowProgressBar()
{
    GetCurrentBar().show();
}

void ProgressDlgBase_t::HideProgressBar()
{
    GetCurrentBar().hide();
}

void ProgressDlgBase_t::StartIndefinite()
{
    SwitchTo(Bar_t::Indefinite);
    indefiniteBar_.SetRunning(true);
}

void ProgressDlgBase_t::StopIndefinite()
{
    indefiniteBar_.SetRunning(false);
}

void ProgressDlgBase_t::ShowFinished()
{
    finished_ = true;
}

bool ProgressDlgBase_t::IsHalfDone() const
{
    return bar_ == Bar_t::Definite && definiteBar_.value() >= Complete / 2;
}

QProgressBar& ProgressDlgBase_t::GetCurrentBar()
{
    if (bar_ == Bar_t::Definite)
        return definiteBar_;
    return indefiniteBar_;
}

void ProgressDlgBase_t::SwitchTo(Bar_t bar)
{
    if (bar == bar_)
        return;
    GetCurrentBar().hide();
    bar_ = bar;
    GetCurrentBar().show();
}

} // namespace tui
