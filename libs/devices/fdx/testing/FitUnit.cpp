/*
 * Turns a folder into a FIT unit by writing its description and then a capabilities file with one
 * message for each file type it gives.
 */
#include "fdx/testing/FitUnit.h"

#include "devicexml/testing/Samples.h"
#include "fit/profile/Fields.h"
#include "fit/testing/DeviceFiles.h"
#include "fit/testing/FileBuilder.h"
#include "glo/win/Path.h"

namespace fdx::testing {

namespace {

/// The flag of a file type that the unit gives.
constexpr std::uint8_t Readable = 2;

} // namespace

std::wstring WriteFitUnit(const std::filesystem::path& folder)
{
    // Also makes the folder itself and "Velmor" where they are missing, and leaves existing ones
    // alone, so a folder that already holds a unit can be passed.
    std::filesystem::create_directories(folder / "Velmor" / "Activities");
    std::wstring root = win::WithTrailingSlash(win::FromSystemPath(folder.native()));
    devicexml::testing::WriteUnit(root, devicexml::testing::FitUnitDescription());
    fit::testing::FileBuilder_t capabilities;
    // A type left out of this list is not declared by the unit.
    for (const fit::FileType_t type : {fit::FileType_t::Settings, fit::FileType_t::Sport, fit::FileType_t::Activity,
                                       fit::FileType_t::Workout, fit::FileType_t::Course, fit::FileType_t::Schedules})
        capabilities.Add(
            fit::testing::Message_t::FileCapabilities,
            {{fit::testing::file_capabilities::Type, type}, {fit::testing::file_capabilities::Flags, Readable}});
    fit::testing::WriteFitFile(folder / "Velmor" / "DeviceCapabilities.fit", capabilities.Build());
    return root;
}

} // namespace fdx::testing
