#pragma once

#include "glo/QtText.h"
#include "glo/win/ResourceString.h"

#include <QString>

#include <string>

namespace afx {

/// A text for the screen, from whatever the caller has at hand: `label.setText(afx::Text_t{strings::Weight})`.
class Text_t : public QString {
public:
    Text_t() = default;
    Text_t(QString text) : QString(std::move(text)) {}
    Text_t(const std::wstring& text) : QString(glo::ToQString(text)) {}
    Text_t(const wchar_t* text) : QString(glo::ToQString(text)) {}
    Text_t(const win::String_t& text) : Text_t(win::ResourceString_t{text}.GetText()) {}
};

} // namespace afx
