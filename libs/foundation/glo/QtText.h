#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace glo {

inline QString ToQString(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::wstring FromQString(const QString& text)
{
    return text.toStdWString();
}

} // namespace glo
