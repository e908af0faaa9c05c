#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"
#include "glo/Optional.h"

#include <QPlainTextEdit>

namespace afx {

/// Shows a text, or a text file, for reading.
class TextWindow_t : public NoRegDialog_t {
public:
    explicit TextWindow_t(glo::Optional_t<std::wstring> path, QWidget* owner = nullptr);

    /// What is shown when there is no path.
    void SetNotice(const Text_t& text) { SetText(text_, text); }

    /// The window's title in place of "Notice".
    void SetCaption(const Text_t& caption) { caption_ = caption; }

protected:
    void OnInitDialog() override;

private:
    std::wstring ReadTextFile() const;

    glo::Optional_t<std::wstring> path_;
    glo::Optional_t<Text_t> caption_;
    Ctrl_t<QPlainTextEdit> text_{"text"};
};

} // namespace afx
