#include "zdx_palm/Palm.h"

#include "glo/Assert.h"
#include "glo/bin/fstream.h"
#include "glo/doc/FileHeader.h"
#include "glo/win/MessageBox.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/VersionInfo.h"
#include "ioa/Protocols.h"
#include "plm/HotSync.h"
#include "xml/Exception.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx_palm/PalmXfer.h"
#include "zdx_palm/Strings.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/TransferScope.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/ReadContext.h"

#include <QCursor>
#include <QGuiApplication>

#include <array>
#include <string_view>
#include <utility>

namespace zdx {

namespace {

/// Our HotSync conduits and the capability numbers that each brings.
struct Conduit_t {
    std::string_view creatorId;
    std::array<int, 2> capabilities;
    int count;
};

constexpr std::array<Conduit_t, 4> Conduits{{{"NTRK", {CapReceiveTracks, 0}, 1},
                                             {"NFLT", {CapA650, 0}, 1},
                                             {plm::StatusConduitId, {10, CapUnitId}, 2},
                                             {"rgnL", {CapA901, CapA901D902}, 2}}};

ioa::Protocols_t ToProtocols(const ps1::ProtocolCapabilities_t& capabilities)
{
    ioa::Protocols_t protocols;
    for (const ps1::AppProtocol_t& application : capabilities.applications) {
        protocols.Append({'A', application.id});
        for (const ps1::Protocol_t& data : application.data)
            protocols.Append({'D', data.id});
    }
    return protocols;
}

/// The wait cursor while the track conduit's file is read, in a program that shows cursors at all.
class WaitCursor_t {
public:
    WaitCursor_t() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(QCursor{Qt::WaitCursor});
    }
    ~WaitCursor_t()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor_t(const WaitCursor_t&) = delete;
    WaitCursor_t& operator=(const WaitCursor_t&) = delete;

private:
    bool shown_;
};

std::wstring ProductName()
{
    return win::ResourceString_t{palm::strings::ProductName}.GetText();
}

} // namespace

PalmLocationPanels_t& PalmLocationPanels()
{
    static PalmLocationPanels_t panels;
    return panels;
}

Palm_t::Palm_t(std::wstring userName, const CapabilitiesFinderList_t& finders)
    : description_(ProductName() + L" (" + userName + L")"), userName_(std::move(userName))
{
    bool statusRead = false;
    try {
        plm::PdaStatusFile_t file = plm::PdaStatusFile_t::ForUser(userName_);
        file.Read();
        const ps1::PdaStatus_t& status = file.GetStatus();
        if (status.displayName)
            description_ = *status.displayName + L" (" + userName_ + L")";
        FindCapabilities(finders, ToProtocols(status.protocolCapabilities), capabilities_);
        capabilities_.erase(CapMapSupport);
        statusRead = true;
    } catch (const plm::Error_t&) {
        capabilities_.insert(CapSendMaps);
    } catch (const xml::Exception_t&) {
        capabilities_.insert(CapSendMaps);
    }
    const plm::Libraries_t libraries;
    for (const Conduit_t& conduit : Conduits) {
        const bool installed = plm::IsConduitInstalled(conduit.creatorId);
        for (int index = 0; index < conduit.count; ++index) {
            // A registered conduit adds its numbers only to a handheld that said nothing of itself.
            if (installed && !statusRead)
                capabilities_.insert(conduit.capabilities[static_cast<std::size_t>(index)]);
            else if (!installed && statusRead)
                capabilities_.erase(conduit.capabilities[static_cast<std::size_t>(index)]);
        }
    }
}

Palm_t::~Palm_t() = default;

bool Palm_t::HasSettingsPanel(const std::set<int>& capabilities)
{
    return std::any_of(capabilities.begin(), capabilities.end(),
                       [this](int number) { return HasSettingsPanelFor(number); });
}

bool Palm_t::HasSettingsPanelFor(int capability)
{
    return capability == CapSendMaps || capability == CapSendMapsFormat2 || capability == CapSendCustomPoi;
}

SettingsPanel_t& Palm_t::GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent)
{
    glo::Assert(HasSettingsPanel(capabilities));
    // The panel is a child of the dialog that asked for it and goes with that dialog; a later dialog gets a new one.
    if (panel_ && panel_->GetWidget())
        return *panel_;
    std::vector<std::wstring> names{win::ResourceString_t{palm::strings::InternalStorage}.GetText()};
    {
        const plm::Libraries_t libraries;
        for (const auto& [name, slot] : plm::GetSlots(userName_))
            names.push_back(name);
    }
    panel_.reset();
    panel_ = MakeSettingsPanel(PalmLocationPanels(), parent, names, DeviceSettings_t::Instance().palmLocation.Get());
    return *panel_;
}

std::wstring Palm_t::GetStorageLocation()
{
    // A row can stay current after the user took its selection away; only a selected row counts.
    const glo::Optional_t<std::wstring> selected =
        panel_ ? panel_->GetSelectedLocation() : glo::Optional_t<std::wstring>{};
    if (!selected.IsPresent())
        return win::ResourceString_t{palm::strings::InternalStorage}.GetText();
    DeviceSettings_t::Instance().palmLocation.Set(*selected);
    return *selected;
}

void Palm_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    const plm::Libraries_t libraries;
    const win::SmartTempFile_t image{L"tmp"};
    const PalmXferArgs_t args{.kinds = kinds,
                              .store = &store,
                              .direction = ToUnit,
                              .imagePath = image.GetPath(),
                              .userName = userName_,
                              .storageLocation = GetStorageLocation()};
    if (!RunXferDialogs(PalmXferDialogs(), args))
        throw IncompleteTransfer_t{};
}

zgb::Database_t& Palm_t::ReceiveUserDataInDialog(const ItemKinds_t&)
{
    const plm::Libraries_t libraries;
    const WaitCursor_t wait;
    store_.Reset(MakeReceiveStore());
    try {
        const glo::Optional_t<std::wstring> fileName = plm::UserSettings_t::Get(userName_).GetFileName();
        if (fileName) {
            bin::ifstream stream{*fileName};
            if (stream) {
                doc::FileHeader_t header;
                bool headerRead = false;
                try {
                    headerRead = static_cast<bool>(doc::ReadFileHeader(stream, header));
                } catch (const doc::InvalidRecordTypeException_t&) {
                    // No header of a stored file at all: refused as a file of another version is.
                }
                // The 102 that a file may not pass is the header's own version; its store version is held to the
                // store's current 109, since a limit of 102 there would refuse every file that this program writes.
                // A file that a newer release of the program wrote is refused as well, even at the same versions:
                // the conduit that wrote it may store items in forms that this release does not know.
                const std::uint16_t release = zgb::GetStoreFileHeader().buildInfo.version;
                const bool newer = headerRead && header.buildInfo.version > release;
                if (!headerRead || !zgb::IsReadableStoreFile(header) || newer) {
                    win::ShowMessageBox(win::ResourceString_t{palm::strings::OtherVersion}.Format(
                                            win::VersionInfo_t::Get().GetProductName()),
                                        win::Buttons_t::Ok, win::Icon_t::Warning);
                    const std::wstring file = L"The handheld's file " + *fileName;
                    if (!headerRead)
                        throw IncompleteTransfer_t{file + L" has no header of a stored file"};
                    if (!zgb::IsReadableStoreFile(header))
                        throw IncompleteTransfer_t{file + L" is of header version " +
                                                   std::to_wstring(header.headerVersion) + L" and store version " +
                                                   std::to_wstring(header.dataVersion) + L", not one that can be read"};
                    throw IncompleteTransfer_t{file + L" was written by release " +
                                               std::to_wstring(header.buildInfo.version) +
                                               L" of the program, newer than " + std::to_wstring(release)};
                }
                zgb::ReadContext_t context{stream, header};
                try {
                    store_->Read(context);
                } catch (const zgb::BadStream_t&) {
                    store_->Clear();
                }
            }
        }
    } catch (const plm::Exception_t&) {
        // The conduit keeps no file for this user.
    }
    if (!store_->IsEmpty()) {
        store_->EndTransaction();
        return *store_;
    }
    win::ShowMessageBox(win::ResourceString_t{userdata::strings::NothingOfOne}.Format(
                            win::ResourceString_t{userdata::strings::TracksWord}.GetText()),
                        win::Buttons_t::Ok, win::Icon_t::Warning);
    throw IncompleteTransfer_t{};
}

std::uint32_t Palm_t::GetUnitId()
{
    plm::PdaStatusFile_t file = plm::PdaStatusFile_t::ForUser(userName_);
    try {
        file.Read();
    } catch (const xml::Exception_t& error) {
        throw glo::CommunicationsError_t{error.GetMessage()};
    }
    return file.GetStatus().unitId;
}

} // namespace zdx
