#pragma once

#include "afx/core/Guard.h"
#include "afx/core/Text.h"
#include "glo/Optional.h"

#include <QLabel>

namespace afx {

/// A label that shows its text as it is (names may hold "<" and "&"), in colors and a style of the owner's choice.
class Static_t : public Guarded_t<QLabel> {
public:
    explicit Static_t(const char* name, const Text_t& text = {});

    void SetText(const Text_t& text) { setText(text); }
    void SetTextColor(const QColor& color);

    /// Without a color, whatever lies behind the label shows through.
    void SetBackgroundColor(const glo::Optional_t<QColor>& color);

    void SetBold(bool bold);
    void SetUnderline(bool underline);

private:
    void SetColor(QPalette::ColorRole role, const QColor& color);
};

/// A label that opens a web address when it is clicked, or on Space or Enter.
class HyperLink_t : public Static_t {
public:
    explicit HyperLink_t(const char* name);

    void SetLink(const Text_t& text, const std::wstring& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Open();

    std::wstring target_;
};

} // namespace afx
