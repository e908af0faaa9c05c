#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "zdx/DeviceFile.h"
#include "zdx/Exception.h"
#include "zdx/Transfer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The description file of a mass-storage unit, as the device search reads it and a transfer asks it where files lie.
// Besides the sanitizers it checks the promise of every query: no device path that the description gives leads out
// of the unit's root, and a rename keeps the file readable.

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::wstring_view, 11> DataTypes{
    L"FITBinary",      L"FIT_TYPE_3",      L"FIT_TYPE_4",     L"FIT_TYPE_5",         L"FIT_TYPE_6", L"GPSData",
    L"FitnessHistory", L"FitnessWorkouts", L"FitnessCourses", L"FitnessUserProfile", L"FIT_TYPE_7"};

const zdx::KnownFileIdentifiers_t& KnownIdentifiers()
{
    static const zdx::KnownFileIdentifiers_t known{
        {L"FITBinary", {L"FIT"}},
        {L"GPSData", {L"http://www.topografix.com/GPX/1/1"}},
        {L"FitnessHistory", {L"http://velmor.example/xmlschemas/KorrimoDatabase/v2"}},
        {L"FitnessCourses", {L"http://velmor.example/xmlschemas/KorrimoDatabase/v2"}},
        {L"FIT_TYPE_4", {L"FIT_TYPE_4"}},
    };
    return known;
}

/// A path that the unit names must stay below its root once mapped; mapping refuses the others.
void CheckInside(const zdx::MSTORTransferIntf_t& transfer, const std::wstring& root, const std::wstring& devicePath)
{
    if (devicePath.empty())
        return;
    const std::wstring mapped = transfer.GetFullPath(devicePath);
    glo::Assert(mapped.empty() || mapped.starts_with(root));
    for (std::size_t begin = 0; begin <= devicePath.size();) {
        const std::size_t end = std::min(devicePath.find_first_of(L"/\\", begin), devicePath.size());
        glo::Assert(devicePath.substr(begin, end - begin) != L"..");
        begin = end + 1;
    }
}

void Query(zdx::VelmorDeviceFileIntf_t& description, const zdx::MSTORTransferIntf_t& transfer, const std::wstring& root)
{
    description.GetAppPath();
    description.GetCapabilities(KnownIdentifiers());
    description.GetDisplayName();
    description.GetDescription();
    description.GetSoftwareVersion();
    description.GetId();
    description.GetCustomMapsExtension();
    description.GetUpdateFiles();
    description.GetUpdateFileVersion(description.GetPartNumber());
    for (const std::wstring& pattern : description.GetFilePatternsFromUnit())
        CheckInside(transfer, root, pattern);

    for (const std::wstring& partNumber : description.GetUpdateFilePartNumbers()) {
        CheckInside(transfer, root, description.GetUpdateFilePath(partNumber, L"Velmor/RemoteSW", L"Update.rgn"));
        description.GetUpdateFileVersion(partNumber);
        if (const auto location = description.GetUpdateFileLocation(partNumber)) {
            const fs::path file{glo::ToUtf8(*location)};
            description.GetUpdateFileFolder(glo::FromUtf8(file.filename().string()));
            description.GetUpdateFilePartNumber(glo::FromUtf8(file.filename().string()));
            description.FindUpdateFilePartNumber(glo::FromUtf8(file.parent_path().string()),
                                                 glo::FromUtf8(file.filename().string()));
        }
    }

    for (const std::wstring_view name : DataTypes) {
        const std::wstring dataType{name};
        description.GetDataTypePath(dataType, L"");
        for (const int direction : {zdx::ToUnit, zdx::FromUnit}) {
            std::vector<std::wstring> identifiers = description.GetFileIdentifiers(dataType, direction);
            identifiers.emplace_back();
            for (const std::wstring& identifier : identifiers) {
                description.SupportsFileIdentifier(dataType, direction, identifier);
                for (const std::wstring& path :
                     description.GetFilePaths(dataType, identifier, L"Velmor/Data", L"Data", direction))
                    CheckInside(transfer, root, path);
                for (const std::wstring& path :
                     description.FindFiles(dataType, identifier, L"Velmor/Data", L"", direction, transfer))
                    CheckInside(transfer, root, path);
            }
            for (const std::wstring& path :
                 description.GetFilePathsForIdentifiers(dataType, identifiers, L"Velmor/Data", L"Data", direction))
                CheckInside(transfer, root, path);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path unit = support::SandboxFolder() / "unit";
    fs::remove_all(unit);
    const fs::path file = support::WriteFile(unit / "Velmor" / "VelmorDevice.xml", support::AsText(data, size));
    // A file in a folder that descriptions often name, for the searches to find.
    support::WriteFile(unit / "Velmor" / "Activities" / "a.fit", "-");

    const std::wstring root = glo::FromUtf8(unit.string()) + L"/";
    const zdx::MSDTransfer_t transfer{root, L"Unit"};
    const zdx::VelmorDeviceFileFactory_t factory;
    const std::wstring path = glo::FromUtf8(file.string());
    bool renamed = false;
    support::Refusing([&] {
        const zdx::VelmorDeviceFilePtr_t description = factory.Read(path);
        Query(*description, transfer, root);
        description->SetDisplayName(L"Renamed Unit");
        renamed = true;
    });
    if (renamed) {
        support::Refusing([&] {
            zdx::VelmorDeviceFilePtr_t again;
            try {
                again = factory.Read(path);
            } catch (const zdx::InvalidVelmorDeviceFile_t&) {
                glo::FailAssertion(); // A unit that could be read is found again under its new name.
            }
            Query(*again, transfer, root);
        });
    }
    return 0;
}
