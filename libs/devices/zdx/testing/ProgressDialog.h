#pragma once

#include "tui/ProgressDlgIntf.h"

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zdx::testing {

/// Keeps what a transfer or an adapter did to its progress dialog.
class RecordingProgressDlg_t : public tui::ProgressDlgIntf_t {
public:
    void SetControlText(std::string_view control, const std::wstring& text) override
    {
        texts[std::string{control}] = text;
    }
    void ShowControl(std::string_view control, bool shown) override { visible[std::string{control}] = shown; }
    void SetPosition(int position) override { positions.push_back(position); }
    void SetTitle(const std::wstring& text) override { title = text; }
    void ShowDialog() override {}
    void HideDialog() override {}
    void ShowProgressBar() override { bar = true; }
    void HideProgressBar() override { bar = false; }
    void StartIndefinite() override { ++indefinite; }
    void StopIndefinite() override {}
    void DisableCancel() override {}
    void EnableCancel() override {}
    void HideCancel() override {}
    void ShowCancel() override {}
    void ShowFinished() override { finished = true; }
    void End() override { ended = true; }

    /// The three lines of text.
    std::wstring Heading() { return texts[tui::controls::Heading]; }
    std::wstring Status() { return texts[tui::controls::Status]; }
    std::wstring Detail() { return texts[tui::controls::Detail]; }

    std::map<std::string, std::wstring> texts;
    std::map<std::string, bool> visible;
    std::vector<int> positions;
    std::wstring title;
    bool bar = false;
    int indefinite = 0;
    bool finished = false;
    bool ended = false;
};

/// A progress adapter whose phase has lasted as long as the test says, so that its remaining-time rules can be seen.
template <class Base_t>
class AgedAdapter_t : public Base_t {
public:
    using Base_t::Base_t;
    std::chrono::milliseconds GetPhaseElapsed() const override { return elapsed; }
    std::chrono::milliseconds elapsed{0};
};

} // namespace zdx::testing
