#pragma once

#include "kwx/Forward.h"

namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr

namespace xml {
class IStream_t;
} // namespace xml

namespace kwx {

/// Where a long conversion reports how far it is, and learns that it should stop. Either may be null.
struct Watch_t {
    /// Gets the work done out of a total that the conversion sets: here, kibibytes of the file.
    thr::Progress_t* progress = nullptr;
    /// Once set, the conversion raises glo::Terminate_t.
    const thr::CancelRequested_t* cancel = nullptr;
};

/// The timed tracks of a GPX 1.1 file as KWX v2 activities of sport "Other", a lap for each segment with timed
/// points, and nothing else of the file. GPX comes from all kinds of devices, so a value that KWX cannot hold is left
/// out; a value that passes for one but is none, such as a time "2009-13-45T00:00:00Z", makes the file unreadable.
///
/// The file is read once, in time and memory in proportion to the points that it keeps. Start times may repeat in
/// the result, as in what ReadConverting converts. The root is a ko2::KorrimoDatabase_t. Raises
/// xml::ParseException_t.
xml::WildcardPtr_t ReadGpxTracks(const xml::IStream_t& file, const Watch_t& watch = {});

} // namespace kwx
