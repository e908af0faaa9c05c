// The map-set file inside a unit's map image.

#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/FileMedia.h"
#include "glo/fil/FileError.h"
#include "glo/win/Error.h"
#include "zdx/Names.h"
#include "zdx/Transfer.h"

namespace zdx {

namespace {

constexpr std::uint32_t ImageCacheBlocks = 8;

} // namespace

void FileTransfer_t::ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                                       const thr::CancelRequested_t&) const
{
    // Only the root folder's list and one small file are read, so there is no point at which to wait for a cancel.
    const std::wstring image = Confine(imagePath);
    if (image.empty())
        throw MSTORFileNotFound_t{L"Not a path on the unit: " + imagePath};
    try {
        const auto disk = glo::MakeSmart<dsk::Disk_t>(
            glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{image, dsk::FileMedia_t::Mode_t::Read}},
            ImageCacheBlocks);
        // An image without partitions holds no map-set file either.
        if (disk->GetPartitionCount() == 0)
            return;
        for (dsk::File_t& file : disk->GetPartition(0).GetRootDirectory()) {
            if (file.GetName() == names::MapSetFile) {
                file.Open(dsk::File_t::Mode_t::Read);
                file.ExportToHostFile(localPath);
                return;
            }
        }
    } catch (const dsk::BadStream_t& failure) {
        throw MSTORBadStream_t{L"The map image " + image + L" is damaged: " + failure.GetMessage()};
    } catch (const dsk::BadImageHeader_t& failure) {
        // A record that points past its partition is as damaged as a stream that ends early.
        throw MSTORBadStream_t{L"The map image " + image + L" has a damaged header: " + failure.GetMessage()};
    } catch (const fil::FileNotFound_t& failure) {
        throw MSTORFileNotFound_t{failure.GetMessage()};
    } catch (const win::Error_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetSystemMessage()};
    } catch (const fil::FileError_t& failure) {
        throw MSTORTroubleCommunicating_t{failure.GetMessage()};
    }
}

} // namespace zdx
