#include "gdi/Desktop.h"

#include "gdi/impl/Text.h"
#include "glo/QtText.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace gdi {

SizeF GetScreenDpi()
{
    constexpr float usualDpi = 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Fonts and layouts are still wanted where no screen is attached (a tool that prints, a tile worker run without
    // a display): they get the resolution that the program's layouts are made for instead of a failure.
    if (screen == nullptr)
        return {usualDpi, usualDpi};
    return {static_cast<float>(screen->logicalDotsPerInchX()), static_cast<float>(screen->logicalDotsPerInchY())};
}

LogFont_t GetDefaultGuiFont()
{
    constexpr float points = 8;
    constexpr std::uint8_t scalableOnly = 7;
    constexpr std::uint8_t proofQuality = 2;
    constexpr std::uint8_t variablePitchSansSerif = 0x22;

    LogFont_t font;
    font.height = -static_cast<int>(std::lround(points * GetScreenDpi().height / PointsPerInch));
    font.weight = QFont::Normal;
    font.outPrecision = scalableOnly;
    font.quality = proofQuality;
    font.pitchAndFamily = variablePitchSansSerif;
    // The application's font is the desktop's own font for dialogs; Qt tells no character set of it, so the record
    // keeps that of the user's language.
    font.SetFaceName(glo::FromQString(QGuiApplication::font().family()));
    return font;
}

Color GetHighlightColor()
{
    constexpr std::uint8_t half = 128;
    return Color{QGuiApplication::palette().color(QPalette::Highlight).rgba()}.WithAlpha(half);
}

} // namespace gdi
