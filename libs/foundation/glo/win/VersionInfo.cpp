/*
 * Keeps one record of the program's identity for the whole process and derives from it the texts
 * that are shown. Readers and `Install` reach the same object through `GetInstalled`, which builds
 * the default record on first use. The build type decides how much is told: the builder for
 * internal builds, the build time for alpha too, the revision for beta as well. Those getters
 * return nothing for other types.
 */
#include "glo/win/VersionInfo.h"

#include "glo/Host.h"
#include "glo/NoCase.h"
#include "glo/NumberText.h"
#include "glo/Text.h"

#include <fmt/xchar.h>

#include <array>

namespace win {
namespace {

constexpr std::wstring_view Internal = L"Internal";
constexpr std::wstring_view Alpha = L"Alpha";
constexpr std::wstring_view Beta = L"Beta";
constexpr std::wstring_view Release = L"Release";

VersionInfo_t& GetInstalled()
{
    // The program's file on this system carries no version resource to read the record from, so the record is built
    // into the program: the build gives the version numbers, the compiler the build date and time.
    // Never destroyed: dumps and logs need it to the very end of the process.
    static auto& installed = *new VersionInfo_t{{
        .productName = L"Korrimo",
        .internalName = L"Korrimo",
        .fileVersion = {KORRIMO_VERSION_PARTS},
        .partNumber = L"100-A0001-00",
        .betaEmail = L"korrimo.beta@" GLO_MAKER_HOST,
        .buildDate = L"" __DATE__,
        .buildTime = L"" __TIME__,
        .builder = L"sqa",
        .classNameGuid = L"{5B0E7C34-9A61-4D28-B7F3-1C84E2D96A05}",
        .buildType = std::wstring{Release},
        .copyright = L"Copyright © Velmor",
    }};
    return installed;
}

} // namespace

std::wstring VersionInfo_t::FileVersion_t::ToString() const
{
    return fmt::format(L"{}.{}.{}.{}", major, minor, build, revision);
}

// The text must split into exactly four pieces, each a number that `ParseNumber` accepts as 16
// bits. "1.2.3" gives three pieces and so no version; one bad piece rejects the whole text.
glo::Optional_t<VersionInfo_t::FileVersion_t> VersionInfo_t::FileVersion_t::Parse(std::wstring_view text)
{
    const std::vector<std::wstring> pieces = glo::Split(text, L'.');
    std::array<std::uint16_t, 4> parts{};
    if (pieces.size() != parts.size())
        return {};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto part = glo::ParseNumber<std::uint16_t>(pieces[i]);
        if (!part)
            return {};
        parts[i] = *part;
    }
    return FileVersion_t{parts[0], parts[1], parts[2], parts[3]};
}

VersionInfo_t::VersionInfo_t(Record_t record) : record_(std::move(record)) {}

const VersionInfo_t& VersionInfo_t::Get()
{
    return GetInstalled();
}

void VersionInfo_t::Install(Record_t record)
{
    // Assigns into the shared object, so references obtained from `Get` earlier stay valid and
    // show the new record. No lock guards this, so it must not run while another thread reads.
    GetInstalled().record_ = std::move(record);
}

bool VersionInfo_t::IsRelease() const
{
    // An exact comparison, case included: "release" would count as no release and get the long
    // version text.
    return record_.buildType == Release;
}

bool VersionInfo_t::IsSqaBuild() const
{
    // Case is ignored here, so the built-in "sqa" matches.
    return glo::EqualsIgnoringCase(record_.builder, L"SQA");
}

std::wstring VersionInfo_t::GetVersionText() const
{
    const FileVersion_t& version = record_.fileVersion;
    if (IsRelease())
        return fmt::format(L"{}.{}.{}", version.major, version.minor, version.build);
    // Any type other than "Release", an unknown one included, gets all four numbers and its own
    // name.
    return version.ToString() + L" " + record_.buildType;
}

glo::Optional_t<std::wstring> VersionInfo_t::GetBuildDateTimeText() const
{
    if (record_.buildType != Internal && record_.buildType != Alpha)
        return {};
    return record_.buildDate + L" " + record_.buildTime;
}

glo::Optional_t<std::wstring> VersionInfo_t::GetBuilderText() const
{
    if (record_.buildType != Internal)
        return {};
    return L"(" + record_.builder + L")";
}

glo::Optional_t<std::wstring> VersionInfo_t::GetRevision() const
{
    if (record_.buildType != Internal && record_.buildType != Alpha && record_.buildType != Beta)
        return {};
    // Present does not mean filled in: a record that leaves the revision unset yields an empty
    // text here.
    return record_.revision;
}

} // namespace win
