#include "mic/MapImage.h"

#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/Sizing.h"
#include "glo/Exception.h"
#include "glo/win/Drives.h"
#include "glo/win/FileSystem.h"
#include "glo/win/ResourceString.h"
#include "glo/win/VersionInfo.h"
#include "mic/Strings.h"
#include "mic/impl/Builders.h"
#include "mic/impl/Estimate.h"
#include "mic/impl/Families.h"
#include "mic/impl/TypeFiles.h"
#include "mic/impl/Writer.h"
#include "mpl_access/FileMedia.h"
#include "tui/MessageBox.h"

#include <new>

namespace mic {

namespace {

/// Blocks that each partition of the image keeps in memory.
constexpr std::uint32_t PartitionCacheBlocks = 32;

/// The largest image, and the size of one whose destination does not say.
constexpr std::uint64_t LargestImageBytes = 0xFFFFFFFF;

[[noreturn]] void Stop(tui::MessageBoxIntf_t& messageBox, const std::wstring& text)
{
    messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
    throw glo::ExitThread_t{};
}

} // namespace

std::wstring FormatMapSetSizeMessage(std::uint64_t size, std::uint64_t capacity)
{
    return win::ResourceString_t{strings::MapSetTooLarge}.Format(
        {win::FormatByteSize(size), win::FormatByteSize(capacity)});
}

void CreateMapImage(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                    MapImagePhaseChangeIntf_t& phases, const std::wstring& path, zgb::Database_t& store,
                    const std::wstring& destination, const glo::Optional_t<std::uint64_t>& available,
                    bool includeElevation, bool fillMedium, bool includeJunctionViews, bool keepRouting)
{
    const bool excludeRouting = !keepRouting;
    // The estimate and both builders work from the same families: they are gathered once, here, where a cancel is
    // already heard, rather than once for each of them (the estimate would gather them with a cancel that nobody sets).
    const SelectedFamilies_t families = CollectSelectedFamilies(store, cancel);

    std::uint32_t estimate = 0;
    try {
        estimate = EstimateMapImageSize(store, families, includeElevation, includeJunctionViews, excludeRouting);
    } catch (const dsk::ExceededMaxDiskSize_t&) {
        Stop(messageBox,
             win::ResourceString_t{strings::MapSetAbove4Gb}.Format(win::VersionInfo_t::Get().GetProductName()));
    }
    const std::uint32_t mapsOnly = EstimateMapsOnlySize(store, includeElevation, excludeRouting);

    // The computer's disk is named by the mount point that holds the image, where drives have no letters.
    if (win::GetFreeDiskSpaceOfPath(path) < estimate)
        Stop(messageBox, win::ResourceString_t{strings::NoDiskSpace}.Format(win::GetMountPoint(path)));
    // The maps alone decide whether the destination can take them; the message tells the whole.
    if (available && *available < mapsOnly)
        Stop(messageBox, FormatMapSetSizeMessage(estimate, *available));

    phases.OnIndexPhase();
    const OwnedFiles_t indexFiles = BuildIndexFiles(progress, cancel, families);
    phases.OnTrafficPhase();
    const OwnedFiles_t trafficFiles = BuildTrafficFiles(progress, cancel, families);
    const std::vector<std::wstring> typeFiles = GetTypeFiles(cancel, store);
    phases.OnWritePhase();

    const auto medium = glo::SmartPtr_t<dsk::Media_t>{
        glo::MakeSmart<mpl::FileMedia_t>(path, mpl::FileMedia_t::ReadWrite, std::wstring_view{}, &cancel)};
    dsk::Geometry_t geometry;
    try {
        geometry = dsk::MakeGeometry(available ? std::min(*available, LargestImageBytes) : LargestImageBytes);
    } catch (const glo::OutOfRange_t&) {
        Stop(messageBox, win::ResourceString_t{strings::NoDiskSpace}.Format(destination));
    }
    const auto image = glo::MakeSmart<dsk::Disk_t>(medium, PartitionCacheBlocks, geometry);
    try {
        WriteMapImage(*image, cancel, messageBox, store, indexFiles.GetPaths(), trafficFiles.GetPaths(), typeFiles,
                      progress, includeElevation, fillMedium, excludeRouting);
    } catch (const dsk::DiskFull_t&) {
        if (available)
            Stop(messageBox, FormatMapSetSizeMessage(estimate, *available));
        // Without a known room the user learns of the overflow as well, not from a transfer that only stops.
        Stop(messageBox,
             win::ResourceString_t{strings::MapSetAbove4Gb}.Format(win::VersionInfo_t::Get().GetProductName()));
    } catch (const std::bad_alloc&) {
        Stop(messageBox, win::ResourceString_t{strings::NoMemory}.GetText());
    }
}

} // namespace mic
