#pragma once

#include <QProxyStyle>

namespace afx {

/// The style of the program: the platform's, with the rings of radio buttons and the frames of check boxes drawn in
/// the palette's text colour where the palette is dark, in which the platform's style draws them nearly black on black.
class IndicatorStyle_t final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

/// Sets the style for the whole program. User-interface thread, once a QApplication exists.
void InstallIndicatorStyle();

} // namespace afx
