#include "zdx_massstorage/VelmorMassStorage.h"

#include "devicexml/Description.h"
#include "glo/Exception.h"
#include "glo/Host.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/Path.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "zdx/Names.h"
#include "zgb/Database.h"

#include <vector>

namespace zdx {

namespace {

constexpr std::wstring_view KmlNamespace = L"http://www.opengis.net/kml/2.2";

} // namespace

const KnownFileIdentifiers_t& GetKnownFileIdentifiers()
{
    static const KnownFileIdentifiers_t known = [] {
        const std::vector<std::wstring> gps{names::Gpx11, names::AdmImage};
        const std::vector<std::wstring> maps{names::Img, names::Img1, names::Img2};
        return KnownFileIdentifiers_t{
            {names::GpsData, gps},
            {names::UserDataSync, gps},
            {names::LinkedPhotos, gps},
            {names::GeotaggedPhotos, {names::Jpg}},
            {names::SupplementalMaps, maps},
            {names::PreProgrammedMaps, maps},
            {names::CustomPoi, {names::Zpi}},
            {names::PreProgrammedLaneAssist, {names::Jcv}},
            {names::LaneAssist, {names::Jcv}},
            {names::FitnessHistory, {names::Kwx2}},
            {names::CustomMaps, {std::wstring{KmlNamespace}}},
            {names::Hovrin, {L"ZJX"}},
        };
    }();
    return known;
}

VelmorMassStorage_t::VelmorMassStorage_t(const std::wstring& root, std::wstring name, std::wstring descriptionPath,
                                         const VelmorDeviceFileFactoryIntf_t& factory)
    : name_(std::move(name)), descriptionPath_(std::move(descriptionPath)), description_(factory.Read(descriptionPath_))
{
    transfer_.Reset(new MSDTransfer_t{root, GetDescription()});
}

VelmorMassStorage_t::VelmorMassStorage_t(std::wstring name, std::wstring descriptionPath,
                                         const VelmorDeviceFileFactoryIntf_t& factory,
                                         glo::AutoPtr_t<MSTORTransferIntf_t> transfer)
    : name_(std::move(name)),
      descriptionPath_(std::move(descriptionPath)),
      description_(factory.Read(descriptionPath_)),
      transfer_(std::move(transfer))
{
}

VelmorMassStorage_t::~VelmorMassStorage_t() = default;

std::wstring VelmorMassStorage_t::GetDescription() const
{
    return description_->GetDisplayName().GetOr(name_);
}

const std::set<int>& VelmorMassStorage_t::GetCapabilities() const
{
    if (!capabilities_)
        capabilities_ = description_->GetCapabilities(GetKnownFileIdentifiers());
    return *capabilities_;
}

std::set<std::wstring> VelmorMassStorage_t::ListDescribedFiles() const
{
    std::set<std::wstring> files;
    // A device path that the transfer maps to nothing would lead off the unit, and is no file of it.
    for (const std::wstring& pattern : description_->GetFilePatternsFromUnit()) {
        if (const std::wstring path = transfer_->GetFullPath(pattern); !path.empty())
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
                                                Direction_t direction) const
{
    const auto paths = description_->GetFilePaths(dataType, identifier, defaultFolder, defaultBaseName, direction);
    return paths.empty() ? std::wstring{} : transfer_->GetFullPath(paths.front());
}

std::vector<std::wstring> VelmorMassStorage_t::FindDevicePaths(const std::wstring& dataType,
                                                               const std::wstring& identifier,
                                                               const std::wstring& defaultFolder,
                                                               const std::wstring& defaultBaseName,
                                                               Direction_t direction) const
{
    std::vector<std::wstring> paths;
    // As for the described files, a path that leads off the unit is left out.
    for (const std::wstring& devicePath :
         description_->FindFiles(dataType, identifier, defaultFolder, defaultBaseName, direction, *transfer_)) {
        if (std::wstring path = transfer_->GetFullPath(devicePath); !path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace zdx
