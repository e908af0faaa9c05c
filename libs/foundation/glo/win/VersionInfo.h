#pragma once

#include "glo/Optional.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace win {

/// Who the running program is.
class VersionInfo_t {
public:
    struct FileVersion_t {
        std::uint16_t major = 0;
        std::uint16_t minor = 0;
        std::uint16_t build = 0;
        std::uint16_t revision = 0;

        /// "1.2.3.4"
        std::wstring ToString() const;

        /// Absent unless the text has that form.
        static glo::Optional_t<FileVersion_t> Parse(std::wstring_view text);

        friend constexpr auto operator<=>(const FileVersion_t&, const FileVersion_t&) = default;
    };

    struct Record_t {
        std::wstring productName;

        /// Names the program's folders.
        std::wstring internalName;
        FileVersion_t fileVersion;

        /// Three, five and two capitals or digits, joined by hyphens. Exchange files reject any other form.
        std::wstring partNumber;
        std::wstring betaEmail;

        /// "Jan  5 2024" and "13:05:59".
        std::wstring buildDate;
        std::wstring buildTime;
        std::wstring builder;
        std::wstring classNameGuid;

        /// "Internal", "Alpha", "Beta" or "Release".
        std::wstring buildType;
        std::wstring copyright;
        std::wstring revision;
        bool modified = false;
    };

    explicit VersionInfo_t(Record_t record);

    /// Korrimo's record, unless another was installed.
    static const VersionInfo_t& Get();

    /// For the other programs, first thing in `main`: copy `Get().GetRecord()` and change what differs.
    static void Install(Record_t record);

    const Record_t& GetRecord() const { return record_; }
    const std::wstring& GetProductName() const { return record_.productName; }
    const std::wstring& GetInternalName() const { return record_.internalName; }
    const FileVersion_t& GetFileVersion() const { return record_.fileVersion; }
    const std::wstring& GetPartNumber() const { return record_.partNumber; }
    const std::wstring& GetBetaEmail() const { return record_.betaEmail; }
    const std::wstring& GetBuildDate() const { return record_.buildDate; }
    const std::wstring& GetBuildTime() const { return record_.buildTime; }
    const std::wstring& GetBuilder() const { return record_.builder; }
    const std::wstring& GetClassNameGuid() const { return record_.classNameGuid; }
    const std::wstring& GetBuildType() const { return record_.buildType; }
    const std::wstring& GetCopyright() const { return record_.copyright; }
    bool IsModified() const { return record_.modified; }

    bool IsRelease() const;
    bool IsSqaBuild() const;

    /// "2.4.1" for a release, else "2.4.1.0 Beta".
    std::wstring GetVersionText() const;

    /// Present for internal and alpha builds.
    glo::Optional_t<std::wstring> GetBuildDateTimeText() const;

    /// In parentheses; present for internal builds.
    glo::Optional_t<std::wstring> GetBuilderText() const;

    /// Present for internal, alpha and beta builds.
    glo::Optional_t<std::wstring> GetRevision() const;

private:
    Record_t record_;
};

} // namespace win
