/*
 * Copies linked photos between the computer and a unit, tells whether a copy is out of date, and
 * makes waypoints from geotagged photos. CopyPhoto settles on a name using the caller's map of
 * names taken, which has to be the same map throughout a run for two photos of one name to be kept
 * apart. KeepTimes and IsCopyCurrent belong together: the first stamps the copy with the
 * modification time that the second compares.
 */
#include "zdx_userdata/Photos.h"

#include "glo/Char.h"
#include "glo/TimeSpan.h"
#include "glo/win/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "xif/Image.h"
#include "zdx/Transfer.h"
#include "zgb/Database.h"

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace zdx {

namespace {

/// The rounding of times on FAT, in seconds.
constexpr int TimeGrain = 2;
/// A photo waypoint begins with this display, which units show as the photo.
constexpr auto PhotoDisplay = static_cast<zgb::DisplayMode_t>(4);

bool SameFile(const std::wstring& a, const std::wstring& b)
{
    // A failed query gives false instead of throwing, so a destination that does not exist yet
    // counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent(win::ToSystemPath(a), win::ToSystemPath(b), error);
}

bool SameContent(const std::wstring& a, const std::wstring& b)
{
    std::error_code error;
    // Sizes are compared first, so that both files are read whole into memory only when they are
    // equally long.
    const auto size = std::filesystem::file_size(win::ToSystemPath(a), error);
    if (error || size != std::filesystem::file_size(win::ToSystemPath(b), error) || error)
        return false;
    return win::ReadWholeFile(a) == win::ReadWholeFile(b);
}

} // namespace

bool IsLocalPhotoLink(const std::wstring& link)
{
    // A bare "photo.jpg" fails here, as it has no folder to be found in.
    if (link.find(L"://") != std::wstring::npos || win::SplitPath_t{link}.GetFolder().empty())
        return false;
    return win::IsFile(link);
}

std::wstring CopyPhoto(const std::wstring& source, const std::wstring& destination, PhotoNames_t& taken,
                       thr::Progress_t& progress, const thr::CancelRequested_t& cancel)
{
    if (SameFile(source, destination))
        return destination;
    const win::SplitPath_t parts{destination};
    std::wstring target = destination;
    for (int number = 1;; ++number) {
        // Names are compared in upper case because a card takes "img.jpg" and "IMG.JPG" for the
        // same file.
        const std::wstring folded = glo::ToUpper(target);
        // A name taken in this run is accepted only for the same source; any other name must be
        // free or hold the same content. With a/IMG.jpg already copied to IMG.jpg, a different
        // b/IMG.jpg goes to IMG_1.jpg.
        const auto before = taken.find(folded);
        if (before != taken.end() ? SameFile(before->second, source)
                                  : !win::IsFile(target) || SameContent(source, target))
            break;
        // Each try is built from the destination's parts, not from the last target, so the names
        // run _1, _2 and not _1_2.
        target = parts.GetFolder() + parts.GetFileName() + L"_" + std::to_wstring(number) + parts.GetExtension();
    }
    if (!win::IsFile(target) || !SameContent(source, target))
        CopyFile(source, target, progress, cancel);
    // The name is recorded after the copy, so a copy that was cancelled or failed claims none.
    taken[glo::ToUpper(target)] = source;
    return target;
}

bool IsCopyCurrent(const std::wstring& photo, const std::wstring& copy)
{
    const win::FoundFile_t local{photo};
    const win::FoundFile_t found{copy};
    if (!local.IsFound() || !found.IsFound() || found.IsDirectory())
        return false;
    // A photo of 10:00:05 may have its copy stored as 10:00:04, which passes since 04 + 2 is not
    // before 05. A copy of 10:00:02 does not pass.
    return found.GetLastWriteTime() + glo::TimeSpan_t{double(TimeGrain)} >= local.GetLastWriteTime();
}

// The creation time stays the copy's own: the kernel sets a file's birth time and lets nobody change it. A copy
// whose times cannot be set is still whole, and was written after the photo, so it counts as current.
void KeepTimes(const std::wstring& photo, const std::wstring& copy)
{
    struct stat status {};
    if (::stat(win::ToSystemPath(photo).c_str(), &status) != 0)
        return;
    // utimensat expects the access time first and the modification time second; swapped,
    // IsCopyCurrent would compare the wrong one.
    const timespec times[] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, win::ToSystemPath(copy).c_str(), times, 0);
}

void AddPhotoWaypoint(zgb::Database_t& store, const std::wstring& photo)
{
    glo::Optional_t<geo::Position_t> position;
    try {
        position = xif::Image_t{photo}.GetPosition();
    } catch (const xif::Exception_t&) {
        return;
    }
    if (!position)
        return;
    zgb::WaypointId_t key{zgb::KeyName_t{win::SplitPath_t{photo}.GetFileName()}, zgb::WaypointType_t::Photo};
    // The key is changed in place, so this must come before the insertion that uses it.
    store.MakeUniqueWaypointId(key);
    zgb::Waypoint_t waypoint;
    waypoint.position = *position;
    waypoint.displayMode = PhotoDisplay;
    waypoint.SetLinks({photo});
    store.InsertWaypoint(key, waypoint);
}

} // namespace zdx
