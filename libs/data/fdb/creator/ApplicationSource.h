#pragma once

#include "fdb/creator/AbstractSource.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fdb {

/// A program, this one or another. Its manufacturer follows from its part number.
class ApplicationSource_t final : public AbstractSource_t {
public:
    /// The running program.
    ApplicationSource_t();
    ApplicationSource_t(std::wstring name, std::wstring partNumber, Version_t version, std::wstring languageId,
                        glo::Optional_t<std::wstring> buildTime = {}, glo::Optional_t<std::wstring> builder = {},
                        glo::Optional_t<std::wstring> buildType = {});
    explicit ApplicationSource_t(const ko2::Application_t& element);

    static const ApplicationSource_t& ThisApplication();

    const std::wstring& GetPartNumber() const { return partNumber_; }
    /// The number inside the part number, if it has one.
    glo::Optional_t<std::uint16_t> GetProductNumber() const;
    /// Two letters.
    const std::wstring& GetLanguageId() const { return languageId_; }
    const glo::Optional_t<std::wstring>& GetBuildTime() const { return buildTime_; }
    const glo::Optional_t<std::wstring>& GetBuilder() const { return builder_; }
    /// "Internal", "Alpha", "Beta" or "Release".
    const glo::Optional_t<std::wstring>& GetBuildType() const { return buildType_; }

    bool IsDevice() const override { return false; }
    ko2::AbstractSourcePtr_t ToKwx() const override;
    /// What an old record lacks is taken from the running program.
    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;
    /// Compares everything but the manufacturer.
    bool Equals(const AbstractSource_t& other) const override;
    glo::AutoPtr_t<AbstractSource_t> Clone() const override;

private:
    std::wstring partNumber_;
    std::wstring languageId_;
    glo::Optional_t<std::wstring> buildTime_;
    glo::Optional_t<std::wstring> builder_;
    glo::Optional_t<std::wstring> buildType_;
};

/// "Jan 5 2024, 13:05:59": the two joined, with each run of white space cut to its first character.
std::wstring FormatBuildTime(std::wstring_view date, std::wstring_view time);

} // namespace fdb
