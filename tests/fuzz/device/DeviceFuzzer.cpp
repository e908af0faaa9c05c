#include "fdb/history/History.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"
#include "fit/profile/Fields.h"
#include "fit/testing/DeviceFiles.h"
#include "fit/testing/FileBuilder.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "zdx/DeviceFile.h"
#include "zdx/Exception.h"
#include "zdx/Transfer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The description file of a mass-storage unit, as the device search reads it and a transfer asks it where files lie.
// Besides the sanitizers it checks the promise of every query: no device path that the description gives leads out
// of the unit's root, and a rename keeps the file readable. The folders that the description names then hold links
// out of the unit, to a ride's file and to a folder of them, and links that loop: no file that a listing finds lies
// outside the root once its links are followed, and a receive takes no ride from outside.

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

/// Where a FIT unit says which of its files it gives: activities, among others.
void WriteCapabilities(const fs::path& unit)
{
    static const glo::Bytes_t bytes = [] {
        constexpr std::uint8_t Readable = 2;
        fit::testing::FileBuilder_t capabilities;
        for (const fit::FileType_t type : {fit::FileType_t::Activity, fit::FileType_t::Course})
            capabilities.Add(
                fit::testing::Message_t::FileCapabilities,
                {{fit::testing::file_capabilities::Type, type}, {fit::testing::file_capabilities::Flags, Readable}});
        return capabilities.Build();
    }();
    fit::testing::WriteFitFile(unit / "Velmor" / "DeviceCapabilities.fit", bytes);
}

/// Whether a path of the computer lies below the unit's root once every link in it is followed.
bool LiesBelow(const fs::path& root, const std::wstring& path)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(win::ToFilesystemPath(path), error);
    const std::string inside = fs::canonical(root).string() + "/";
    return !error && (real.string() + "/").starts_with(inside);
}

/// Beside the unit: a ride of a day that no file of the unit holds, under each name that a pattern may want, and a
/// folder of them.
void WriteOutside(const fs::path& outside)
{
    static const glo::Bytes_t ride = fit::testing::MakeFitRun(fit::testing::SampleStart, 600, 300);
    fs::create_directories(outside / "folder");
    for (const char* name : {"secret.fit", "folder/secret.fit"})
        fit::testing::WriteFitFile(outside / name, ride);
}

/// Links where a pattern of the unit looks: to the outside ride, to the outside folder, to themselves and up.
void LayLinks(const fs::path& unit, const fs::path& outside, const zdx::MSTORTransferIntf_t& transfer,
              const std::set<std::wstring>& patterns)
{
    std::error_code error;
    std::set<fs::path> folders{unit / "Velmor", unit / "Velmor" / "Activities", unit / "Map"};
    std::set<std::string> names{"out.fit", "OUT.FIT", "out.img", "out.kwx", "out.gpx", "out.jpg"};
    for (const std::wstring& pattern : patterns) {
        const std::wstring mapped = transfer.GetFullPath(pattern);
        if (mapped.empty() || !LiesBelow(unit, mapped))
            continue;
        const fs::path path{glo::ToUtf8(mapped)};
        folders.insert(path.parent_path());
        std::string name = path.filename().string();
        std::ranges::replace(name, '*', 'x');
        std::ranges::replace(name, '?', 'x');
        names.insert(name);
    }
    for (const fs::path& folder : folders) {
        fs::create_directories(folder, error);
        for (const std::string& name : names)
            fs::create_symlink(outside / "secret.fit", folder / name, error);
        fs::create_directory_symlink(outside / "folder", folder / "outside", error);
        fs::create_directory_symlink(outside / "folder", folder / "folder.fit", error);
        fs::create_symlink(folder / "loop.fit", folder / "loop.fit", error);
        fs::create_directory_symlink("..", folder / "up", error);
    }
}

/// What the unit's listings find, on both sides of a transfer: the files that its patterns match, the map images
/// and the photos.
void Walk(const fs::path& unit, const std::wstring& root, const std::wstring& description,
          const std::set<std::wstring>& patterns)
{
    const fdx::VelmorDeviceFileFactory_t factory;
    fdx::VelmorMassStorage_t device{root, L"Unit", description, factory};
    const auto check = [&](const std::vector<std::wstring>& found) {
        for (const std::wstring& path : found)
            glo::Assert(LiesBelow(unit, path));
    };
    for (const std::wstring& pattern : patterns) {
        if (const std::wstring mapped = device.GetTransfer().GetFullPath(pattern); !mapped.empty())
            check(fdx::FindMatchingFiles(mapped, root));
    }
    check(device.ListMapImages());
    check(device.FindDevicePaths(L"GeotaggedPhotos", L"JPG", L"Velmor/Photos", L"DCIM", zdx::FromUnit));
    // The unit's own files are junk, so every ride that comes in came from outside.
    fdb::History_t history;
    const thr::CancelRequestedFunctor_t cancel;
    support::Refusing([&] { device.ReceiveFitnessData(history, cancel, nullptr); });
    glo::Assert(history.IsEmpty());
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
        for (const zdx::Direction_t direction : {zdx::ToUnit, zdx::FromUnit}) {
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
    support::Refusing([&] {
        const zdx::VelmorDeviceFilePtr_t description = factory.Read(path);
        const std::set<std::wstring> patterns = description->GetFilePatternsFromUnit();
        static const fs::path outside = support::SandboxFolder() / "outside";
        static const bool written = (WriteOutside(outside), true);
        (void)written;
        WriteCapabilities(unit);
        LayLinks(unit, outside, transfer, patterns);
        Walk(unit, root, path, patterns);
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
