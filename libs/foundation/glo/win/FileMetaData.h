#pragma once

#include "glo/Encoding.h"
#include "glo/LocaleId.h"
#include "glo/Optional.h"
#include "glo/win/VersionInfo.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace win {

/// A language file: UTF-8 lines of the form name=text, with \n, \r, \t and \\ as escapes and "#" for comments.
/// A text whose name is a number replaces the `String_t` of that number.
///
///     FileVersion=1.0.0.0
///     Language=1031
///     CodePage=1252
///     4000=Tag
class FileMetaData_t {
public:
    struct Translation_t {
        glo::LocaleId_t language = glo::DefaultLanguageId;
        glo::CodePage_t codePage = glo::DefaultCodePage;
    };

    /// Throws `Error_t` when the file cannot be read, or lacks its version or its language.
    explicit FileMetaData_t(std::wstring_view path);

    const std::wstring& GetPath() const { return path_; }
    const VersionInfo_t::FileVersion_t& GetFileVersion() const { return fileVersion_; }
    Translation_t GetTranslation() const { return translation_; }
    glo::LocaleId_t GetLanguage() const { return translation_.language; }
    glo::Optional_t<std::wstring> GetString(std::wstring_view name) const;

private:
    std::wstring path_;
    std::map<std::wstring, std::wstring, std::less<>> texts_;
    VersionInfo_t::FileVersion_t fileVersion_;
    Translation_t translation_;
};

} // namespace win
