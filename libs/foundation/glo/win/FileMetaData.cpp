#include "glo/win/FileMetaData.h"

#include "glo/NumberText.h"
#include "glo/Text.h"
#include "glo/win/Error.h"
#include "glo/win/File.h"

namespace win {
namespace {

std::wstring Unescape(std::wstring_view text)
{
    constexpr std::wstring_view Letters = L"nrt\\";
    constexpr std::wstring_view Meanings = L"\n\r\t\\";

    std::wstring plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t escape = text[at] == L'\\' && at + 1 < text.size() ? Letters.find(text[at + 1]) : text.npos;
        plain += escape == text.npos ? text[at] : Meanings[escape];
        at += escape != text.npos;
    }
    return plain;
}

} // namespace

FileMetaData_t::FileMetaData_t(std::wstring_view path) : path_(path)
{
    constexpr std::wstring_view LineEndAndByteOrderMark = L"\r\uFEFF";
    for (const std::wstring& rawLine : glo::Split(glo::FromUtf8(glo::AsText(ReadWholeFile(path))), L'\n')) {
        const std::wstring line = glo::Trim(rawLine, LineEndAndByteOrderMark);
        if (const std::size_t equals = line.find(L'='); equals != line.npos && !line.starts_with(L'#'))
            texts_[glo::Trim(line.substr(0, equals))] = Unescape(line.substr(equals + 1));
    }

    const auto text = [&](std::wstring_view name) { return GetString(name).GetOr({}); };
    const auto version = VersionInfo_t::FileVersion_t::Parse(text(L"FileVersion"));
    const auto language = glo::ParseNumber<glo::LocaleId_t>(text(L"Language"));
    if (!version || !language)
        throw FileError_t{path, ENODATA};
    fileVersion_ = *version;
    // The texts are UTF-8 whatever code page the file names, and nothing reads it but as a record of the translation,
    // so a file that leaves it out is not refused for it.
    translation_ = {*language, glo::ParseNumber<glo::CodePage_t>(text(L"CodePage")).GetOr(glo::DefaultCodePage)};
}

glo::Optional_t<std::wstring> FileMetaData_t::GetString(std::wstring_view name) const
{
    const auto found = texts_.find(name);
    if (found == texts_.end())
        return {};
    return found->second;
}

} // namespace win
