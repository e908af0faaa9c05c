#pragma once

#include <string>
#include <string_view>

namespace tui {

/// The names of the three lines of text that every progress dialog has, from the top.
namespace controls {
inline constexpr const char* Heading = "heading";
inline constexpr const char* Status = "status";
inline constexpr const char* Detail = "detail";
} // namespace controls

/// What a long operation can do to the dialog that shows its progress.
class ProgressDlgIntf_t {
public:
    virtual ~ProgressDlgIntf_t() = default;

    /// `control` is one of `controls`, or the name of one that a derived dialog added.
    virtual void SetControlText(std::string_view control, const std::wstring& text) = 0;
    virtual void ShowControl(std::string_view control, bool shown) = 0;

    /// In percent. Switches from the indefinite bar to the definite one.
    virtual void SetPosition(int position) = 0;

    virtual void SetTitle(const std::wstring& title) = 0;

    /// A hidden dialog keeps running, and a modal one keeps the other windows from the user.
    virtual void ShowDialog() = 0;
    virtual void HideDialog() = 0;

    virtual void ShowProgressBar() = 0;
    virtual void HideProgressBar() = 0;

    /// Switches to the bar of moving stripes. Once stopped, it stays on show with its stripes standing still.
    virtual void StartIndefinite() = 0;
    virtual void StopIndefinite() = 0;

    /// While Cancel is disabled or hidden, Esc and the close box do nothing either.
    virtual void DisableCancel() = 0;
    virtual void EnableCancel() = 0;
    virtual void HideCancel() = 0;
    virtual void ShowCancel() = 0;

    /// The operation is over: Cancel becomes OK.
    virtual void ShowFinished() = 0;

    /// Closes the dialog: with OK after ShowFinished, otherwise with Cancel.
    virtual void End() = 0;
};

} // namespace tui
