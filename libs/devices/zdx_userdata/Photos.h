#pragma once

// What the photo transfers of units share: which links name photos on the computer, the copy of one photo under a
// name that no other photo of the run has taken, the times that tell whether a unit's copy is current, and the
// photo waypoint made of a geotagged photo.

#include <map>
#include <string>

namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr
namespace zgb {
class Database_t;
}

namespace zdx {

/// The destinations of one run, upper case, and the photos copied there.
using PhotoNames_t = std::map<std::wstring, std::wstring>;

/// A link with a folder that names an existing file; a web address is none. A link whose file is gone is left as
/// it is rather than ending the transfer: one stale link among the many that a store gathers would otherwise keep
/// every other photo from the unit.
bool IsLocalPhotoLink(const std::wstring& link);

/// Copies the photo to the destination, or beside it under "<name>_<n>" when another photo has that name, and
/// returns where the copy lies. A photo that is already there, or is the destination itself, is not copied again.
/// The source is opened first; the copy is whole or absent, and a cancel raises glo::Terminate_t, so that no link is
/// rewritten to a photo cut off halfway.
std::wstring CopyPhoto(const std::wstring& source, const std::wstring& destination, PhotoNames_t& taken,
                       thr::Progress_t& progress, const thr::CancelRequested_t& cancel);

/// Whether the copy exists and was last written no earlier than the photo, allowing for the two seconds to which
/// the cards' file systems round their times.
bool IsCopyCurrent(const std::wstring& photo, const std::wstring& copy);
/// Gives the copy the photo's times.
void KeepTimes(const std::wstring& photo, const std::wstring& copy);

/// Adds a photo waypoint (kind 14, named after the file, made unique) at the photo's position; a photo without
/// one, or that cannot be read, adds nothing. The caller ends the transaction.
void AddPhotoWaypoint(zgb::Database_t& store, const std::wstring& photo);

} // namespace zdx
