/*
 * Answers questions about a mounted unit from its description and copies files in chunks. The
 * device combines two helpers: the description names locations as device paths, and the transfer
 * maps them to paths on the computer, with an empty result for a path that leads out of the root.
 * The methods that list paths drop such results. CopyFile stands apart from the class and works on
 * plain computer paths.
 */
#include "zdx/massstorage/VelmorMassStorage.h"

#include "devicexml/Description.h"
#include "glo/Exception.h"
#include "glo/Host.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "win/Path.h"
#include "win/SafeFile.h"

#include <fstream>
#include <vector>

namespace zdx {

namespace {

constexpr std::wstring_view GpxNamespace = L"http://www.topografix.com/GPX/1/1";
constexpr std::wstring_view AdmIdentifier = L"ADM 1.1 Default";
constexpr std::wstring_view KmlNamespace = L"http://www.opengis.net/kml/2.2";

} // namespace

const KnownFileIdentifiers_t& GetKnownFileIdentifiers()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference; the initialization of a local static is thread-safe.
    static const KnownFileIdentifiers_t known = [] {
        // Three data types share this pair, so a format added here counts for GPSData,
        // UserDataSync and LinkedPhotos alike.
        const std::vector<std::wstring> gps{std::wstring{GpxNamespace}, std::wstring{AdmIdentifier}};
        const std::vector<std::wstring> maps{L"IMG", L"IMG-Format1", L"IMG-Format2"};
        return KnownFileIdentifiers_t{
            {L"GPSData", gps},
            {L"UserDataSync", gps},
            {L"LinkedPhotos", gps},
            {L"GeotaggedPhotos", {L"JPG"}},
            {L"SupplementalMaps", maps},
            {L"PreProgrammedMaps", maps},
            {L"CustomPOI", {L"ZPI0.0"}},
            {L"PreProgrammedLaneAssist", {L"JCV"}},
            {L"LaneAssist", {L"JCV"}},
            {L"FitnessHistory", {L"" GLO_SCHEMA_ROOT L"KorrimoDatabase/v2"}},
            {L"CustomMaps", {std::wstring{KmlNamespace}}},
            {L"Hovrin", {L"ZJX"}},
        };
    }();
    return known;
}

// The description is read through the member descriptionPath_, since the parameter has been moved
// from by then. This relies on descriptionPath_ being declared before description_.
VelmorMassStorage_t::VelmorMassStorage_t(std::wstring root, std::wstring name, std::wstring descriptionPath,
                                         const VelmorDeviceFileFactoryIntf_t& factory)
    : name_(std::move(name)), descriptionPath_(std::move(descriptionPath)), description_(factory.Read(descriptionPath_))
{
    // Made in the body because GetDescription needs both name_ and description_ to be ready.
    transfer_.Reset(new MSDTransfer_t{std::move(root), GetDescription()});
}

std::wstring VelmorMassStorage_t::GetDescription() const
{
    return description_->GetDisplayName().GetOr(name_);
}

const std::set<int>& VelmorMassStorage_t::GetCapabilities()
{
    if (!capabilities_)
        capabilities_ = description_->GetCapabilities(GetKnownFileIdentifiers());
    return *capabilities_;
}

std::set<std::wstring> VelmorMassStorage_t::ListDescribedFiles() const
{
    // Being a set, it lists a path once even when two patterns map to it.
    std::set<std::wstring> files;
    for (const std::wstring& pattern : description_->GetFilePatternsFromUnit()) {
        if (const std::wstring path = transfer_->MapPath(pattern); !path.empty())
            files.insert(win::NormalizeForwardSlashes(path));
    }
    return files;
}

glo::Optional_t<std::wstring> VelmorMassStorage_t::GetUpdateFileLocation(const std::wstring& partNumber) const
{
    return description_->GetUpdateFileLocation(partNumber);
}

std::wstring VelmorMassStorage_t::GetDevicePath(const std::wstring& dataType, const std::wstring& identifier,
                                                const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                                int direction) const
{
    const auto paths = description_->GetFilePaths(dataType, identifier, defaultFolder, defaultBaseName, direction);
    // Empty has two causes here: the description knows no location, or the first one leads out of
    // the root. Later locations are not tried.
    return paths.empty() ? std::wstring{} : transfer_->MapPath(paths.front());
}

std::vector<std::wstring> VelmorMassStorage_t::FindDevicePaths(const std::wstring& dataType,
                                                               const std::wstring& identifier,
                                                               const std::wstring& defaultFolder,
                                                               const std::wstring& defaultBaseName, int direction) const
{
    std::vector<std::wstring> paths;
    // The description gets the transfer for its search but returns device paths, so each result is
    // still mapped here. The order of the description is kept.
    for (const std::wstring& devicePath :
         description_->FindFiles(dataType, identifier, defaultFolder, defaultBaseName, direction, *transfer_)) {
        if (std::wstring path = transfer_->MapPath(devicePath); !path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

void CopyFile(const std::wstring& source, const std::wstring& destination, thr::Progress_t& progress,
              const thr::CancelRequested_t& cancel, std::size_t chunkSize)
{
    // The source is opened before the output is created, so a missing source leaves the
    // destination alone.
    std::ifstream input{win::ToSystemPath(source), std::ios::binary};
    if (!input)
        throw MSTORTroubleCommunicating_t{L"Cannot read " + source};
    win::SafeFile_t output{destination};
    // chunkSize must be above zero: a read of zero bytes would look like the end of the file.
    std::vector<char> chunk(chunkSize);
    for (;;) {
        input.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto count = static_cast<std::size_t>(input.gcount());
        // A short last read sets the fail bit together with the end-of-file bit, which is normal.
        // Failure without end of file is an error.
        if (input.bad() || (!input && !input.eof()))
            throw MSTORTroubleCommunicating_t{L"Cannot read " + source};
        // Reached when the size is a multiple of the chunk: with chunks of 4096, 8192 bytes need a
        // third, empty read, while 10000 bytes end with a read of 1808 and leave below.
        if (count == 0)
            break;
        if (cancel.IsCancelRequested())
            throw glo::Terminate_t{};
        output.Write(glo::ByteView_t{reinterpret_cast<const std::uint8_t*>(chunk.data()), count});
        progress.Advance(static_cast<std::uint32_t>(count));
        if (input.eof())
            break;
    }
    // Reached only after the whole source was read; an exception or a cancel leaves the function
    // without a commit.
    output.Commit();
}

} // namespace zdx
